// The module framework: the interface every module object implements, the view
// interfaces of modules that own embedded dialogs, and the base classes and
// glue templates that module classes derive from.
#pragma once

#include "platform/system/com.h"
#include "platform/system/types.h"

#include <vector>

struct IZintarSoftBus;

constexpr IID IID_IZintarAppModuleUICtrl = MakeGuid("{525F9D75-0264-46B1-B930-73D329DA8516}");
constexpr CLSID CLSID_UIMain = MakeGuid("{6EA5A959-E4BD-4D88-9F72-5D6843B026AF}");

// Every module object. Modules are not reference-counted: AddRef counts nothing
// and Release destroys the object; the soft bus is the only caller of Release.
struct IZintarAppModule : IUnknown {
    virtual HRESULT SetSoftBus(IZintarSoftBus* bus) = 0;
    virtual HRESULT SetClassInfo(const CLSID* clsid) = 0;
    virtual HRESULT Init() = 0;
    // Called by the bus at exit for every registered module, also for one whose
    // Init never ran because an earlier module failed.
    virtual HRESULT Uninit() = 0;
    virtual INT_PTR Reserved(void* unused) = 0;
    virtual ~IZintarAppModule() = default;
};

// A view (embedded dialog) as its module and host see it.
inline constexpr UINT WM_VIEW_EVENT = 0x87D0;
inline constexpr UINT VIEW_EVENT_CODE = 0x87D1;
inline constexpr UINT VIEW_NOTIFY_RELOAD_SKIN = 0x87D2;
inline constexpr UINT VIEW_MSG_PRETRANSLATE = 0x87D3;

struct IZintarAppModuleView {
    virtual LRESULT OnHostMessage(HWND host, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // `what`: VIEW_NOTIFY_RELOAD_SKIN, or the address of a comma-separated list of
    // control names to refresh (null: all), so it is pointer-sized.
    virtual void Notify(IZintarAppModuleView* sender, UINT_PTR what) = 0;
    virtual HWND GetHwnd() = 0;
    virtual HRESULT GetName(wchar_t* buffer, int count) = 0;
    // Destroys the view's window and the view object.
    virtual int Destroy() = 0;

protected:
    ~IZintarAppModuleView() = default;
};

// A module that creates views by name for a host window.
struct IZintarAppModuleUICtrl : IUnknown {
    virtual HRESULT CreateView(const wchar_t* name, HWND parent, const RECT* rect, UINT id,
                               IZintarAppModuleView** out) = 0;
    virtual HRESULT DestroyView(IZintarAppModuleView* view) = 0;
    virtual void NotifyViews(IZintarAppModuleView* sender, UINT code) = 0;
    virtual HRESULT AttachView(IZintarAppModuleView* view) = 0;
    virtual HRESULT DetachView(IZintarAppModuleView* view) = 0;

protected:
    ~IZintarAppModuleUICtrl() = default;
};

// The default module: holds the bus and its own CLSID, answers no interface,
// and has nothing to start or stop (so Uninit without Init is harmless).
class CZintarAppModuleBase : public IZintarAppModule {
public:
    CZintarAppModuleBase() = default;
    CZintarAppModuleBase(const CZintarAppModuleBase&) = delete;
    CZintarAppModuleBase& operator=(const CZintarAppModuleBase&) = delete;

    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetSoftBus(IZintarSoftBus* bus) override;
    HRESULT SetClassInfo(const CLSID* clsid) override;
    HRESULT Init() override;
    HRESULT Uninit() override;
    INT_PTR Reserved(void* unused) override;

    // Another module's interface: the bus finds the module, the module answers
    // the IID. E_POINTER before the module is registered.
    HRESULT QueryModuleInterface(const CLSID* clsid, const IID* iid, void** out);

    IZintarSoftBus* GetSoftBus() const { return m_softBus; }
    const CLSID& GetClassId() const { return m_classId; }

protected:
    IZintarSoftBus* m_softBus = nullptr;
    CLSID m_classId{};
};

// The module base of module libraries that own views: keeps the views created
// through CreateView in creation order and notifies them.
class CZintarAppModuleBaseEx : public CZintarAppModuleBase, public IZintarAppModuleUICtrl {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override { return CZintarAppModuleBase::AddRef(); }
    ULONG Release() override { return CZintarAppModuleBase::Release(); }

    // Records the view a derived class has just made and stored in *out.
    HRESULT CreateView(const wchar_t* name, HWND parent, const RECT* rect, UINT id,
                       IZintarAppModuleView** out) override;
    HRESULT DestroyView(IZintarAppModuleView* view) override;
    void NotifyViews(IZintarAppModuleView* sender, UINT code) override;
    HRESULT AttachView(IZintarAppModuleView* view) override;
    // Hands the view to the user-interface module found on the bus.
    HRESULT DetachView(IZintarAppModuleView* view) override;

    const std::vector<IZintarAppModuleView*>& Views() const { return m_views; }

protected:
    std::vector<IZintarAppModuleView*> m_views;
};

// The user-interface module's own view-control defaults; the module class
// supplies QueryInterface, AddRef, Release, CreateView and DestroyView.
template <class Module>
class CAppModuleUICtrlBaseT : public IZintarAppModuleUICtrl {
public:
    void NotifyViews(IZintarAppModuleView*, UINT) override {}
    HRESULT AttachView(IZintarAppModuleView*) override { return E_NOTIMPL; }
    HRESULT DetachView(IZintarAppModuleView*) override { return E_NOTIMPL; }
};

// Adds one interface part I to a module base: QueryInterface answers exactly
// `iid` with the I part of the object.
template <class I, class Base, class Module, IID iid>
class IInterface : public Base, public I {
public:
    HRESULT QueryInterface(const IID& asked, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (asked == iid) {
            *out = static_cast<I*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
};
