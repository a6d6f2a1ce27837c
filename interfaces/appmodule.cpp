/*
 * Supplies the default behaviour of module objects. CZintarAppModuleBase stores the bus and its
 * own CLSID and reaches other modules through the bus. CZintarAppModuleBaseEx adds the view list
 * and the view-control interface. A derived class creates a view, stores it in *out and then calls
 * CreateView here to record it; DestroyView removes the view from the list before destroying it.
 */
#include "interfaces/appmodule.h"

#include "interfaces/soft_bus.h"

#include <algorithm>
#include <cstring>

HRESULT CZintarAppModuleBase::QueryInterface(const IID&, void**)
{
    return E_NOINTERFACE;
}

ULONG CZintarAppModuleBase::AddRef()
{
    return 0;
}

ULONG CZintarAppModuleBase::Release()
{
    // Each call deletes the object, so no call may follow the first.
    delete this;
    return 0;
}

HRESULT CZintarAppModuleBase::SetSoftBus(IZintarSoftBus* bus)
{
    m_softBus = bus;
    return S_OK;
}

HRESULT CZintarAppModuleBase::SetClassInfo(const CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    m_classId = *clsid;
    return S_OK;
}

HRESULT CZintarAppModuleBase::Init()
{
    return S_OK;
}

HRESULT CZintarAppModuleBase::Uninit()
{
    return S_OK;
}

INT_PTR CZintarAppModuleBase::Reserved(void*)
{
    return 0;
}

HRESULT CZintarAppModuleBase::QueryModuleInterface(const CLSID* clsid, const IID* iid, void** out)
{
    if (!m_softBus)
        return E_POINTER;
    IZintarAppModule* module = nullptr;
    // The bus finds the module by CLSID and its failure code passes through unchanged; a null
    // module or IID gives E_POINTER.
    HRESULT hr = m_softBus->QueryModule(clsid, &module);
    if (FAILED(hr))
        return hr;
    if (!module || !iid)
        return E_POINTER;
    return module->QueryInterface(*iid, out);
}

HRESULT CZintarAppModuleBaseEx::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IZintarAppModuleUICtrl) {
        *out = static_cast<IZintarAppModuleUICtrl*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CZintarAppModuleBaseEx::CreateView(const wchar_t*, HWND, const RECT*, UINT,
                                           IZintarAppModuleView** out)
{
    // The view must already be in *out; a null out, or a null pointer in *out, is refused and
    // nothing is recorded.
    if (!out || !*out)
        return E_POINTER;
    m_views.push_back(*out);
    return S_OK;
}

HRESULT CZintarAppModuleBaseEx::DestroyView(IZintarAppModuleView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    // A view that is not in the list, null included, is rejected before Destroy is called.
    if (!view || it == m_views.end())
        return E_INVALIDARG;
    m_views.erase(it);
    view->Destroy();
    return S_OK;
}

void CZintarAppModuleBaseEx::NotifyViews(IZintarAppModuleView* sender, UINT code)
{
    // A view may be destroyed by its notification; walk a copy.
    std::vector<IZintarAppModuleView*> views = m_views;
    for (IZintarAppModuleView* view : views)
        if (view && view != sender)
            view->Notify(sender, code);
}

HRESULT CZintarAppModuleBaseEx::AttachView(IZintarAppModuleView*)
{
    return E_NOTIMPL;
}

HRESULT CZintarAppModuleBaseEx::DetachView(IZintarAppModuleView* view)
{
    if (!m_softBus)
        return E_POINTER;
    IZintarAppModule* uiModule = nullptr;
    IZintarAppModuleUICtrl* uiControl = nullptr;
    if (FAILED(m_softBus->QueryModule(&CLSID_UIMain, &uiModule)) || !uiModule ||
        FAILED(uiModule->QueryInterface(IID_IZintarAppModuleUICtrl, reinterpret_cast<void**>(&uiControl))) ||
        !uiControl)
        return E_POINTER;
    // When the bus's user-interface module is this very object, the call ends here instead of
    // calling itself again.
    if (uiControl == static_cast<IZintarAppModuleUICtrl*>(this))
        return S_OK;
    return uiControl->DetachView(view);
}
