/*
 * Builds the application's module bus and fills it in a fixed order. CZintarApplication owns a
 * reference-counted soft bus made in its constructor; Initialize first has LoadModules register
 * every module and only then calls InitAll. CApplication's LoadModules loads the Verdex and
 * Prefhub libraries from the program folder, registers the user-interface module made by a
 * callback, then loads Discwright, checking the interfaces that must answer. Any failure stops
 * loading and makes Initialize return E_FAIL. QueryModuleInterface looks a module up on the bus
 * and then asks it for an interface.
 */
#include "core/application.h"

#include "interfaces/app_config.h"
#include "interfaces/discwright.h"
#include "interfaces/module_loader.h"
#include "interfaces/verdex_info.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <new>

namespace {
// An interface of a module registered on `bus`.
bool ModuleAnswers(IZintarSoftBus* bus, const CLSID& clsid, const IID& iid)
{
    // True only when the bus finds the module, gives a non-null pointer and the module gives the
    // interface; the interface pointer itself is not kept.
    IZintarAppModule* module = nullptr;
    void* out = nullptr;
    return SUCCEEDED(bus->QueryModule(&clsid, &module)) && module &&
           SUCCEEDED(module->QueryInterface(iid, &out));
}
} // namespace

std::wstring GetModulePath(const std::wstring& name)
{
    // A slash is added when missing, so the name joins directly; an empty folder becomes "/".
    std::wstring folder = Utf8ToWide(ProgramFolder().string());
    if (folder.empty() || folder.back() != L'/')
        folder += L'/';
    // An empty name yields just the folder.
    if (name.empty()) {
        OutputDebugStringW(L"GetModulePath function 's Param Invalied !");
        return folder;
    }
    return folder + name;
}

// With nothrow, a failed allocation leaves m_softBus null instead of throwing; Uninitialize and
// QueryModule check for that.
CZintarApplication::CZintarApplication() : m_softBus(new (std::nothrow) CZintarSoftBus) {}

CZintarApplication::~CZintarApplication()
{
    if (m_softBus)
        m_softBus->Release();
    m_softBus = nullptr;
}

HRESULT CZintarApplication::Initialize()
{
    // Every module must be registered before InitAll runs; on failure InitAll is never called.
    if (!LoadModules(m_softBus))
        return E_FAIL;
    return m_softBus->InitAll();
}

HRESULT CZintarApplication::Uninitialize()
{
    if (!m_softBus)
        return E_UNEXPECTED;
    return m_softBus->UninitAll();
}

HRESULT CZintarApplication::QueryModule(const CLSID* clsid, IZintarAppModule** out)
{
    if (!m_softBus)
        return E_POINTER;
    return m_softBus->QueryModule(clsid, out);
}

CApplication::CApplication(UIModuleMaker makeUIModule) : m_makeUIModule(std::move(makeUIModule)) {}

HRESULT CApplication::QueryModuleInterface(const CLSID* clsid, const IID* iid, void** out)
{
    IZintarAppModule* module = nullptr;
    HRESULT hr = QueryModule(clsid, &module);
    if (SUCCEEDED(hr) && module) {
        // The iid is checked only once a module is found; a failed lookup returns its own HRESULT
        // even when iid is null.
        if (!iid)
            return E_POINTER;
        return module->QueryInterface(*iid, out);
    }
    return hr;
}

BOOL CApplication::LoadModules(IZintarSoftBus* bus)
{
    // Each step depends on the ones before it: Verdex, then Prefhub, then the user-interface
    // module, then Discwright. Modules already registered stay on the bus when a later step fails.
    if (!LoadModuleDll(bus, &CLSID_Verdex, GetModulePath(L"Verdex.dll").c_str())) {
        OutputDebugStringW(L"Init Verdex Module Error.\n");
        return FALSE;
    }
    if (!LoadModuleDll(bus, &CLSID_Prefhub, GetModulePath(L"Prefhub.dll").c_str())) {
        OutputDebugStringW(L"Init Prefhub Module Error.\n");
        return FALSE;
    }
    if (!ModuleAnswers(bus, CLSID_Prefhub, IID_IAppConfig))
        return FALSE;

    // A missing callback, or one that returns null, counts as a failed registration.
    IZintarAppModule* uiModule = m_makeUIModule ? m_makeUIModule() : nullptr;
    if (!uiModule || FAILED(bus->RegisterModule(&CLSID_UIMain, uiModule, nullptr))) {
        // A module the bus did not take is still ours to destroy.
        if (uiModule)
            uiModule->Release();
        OutputDebugStringW(L"Init UIMain Module Error.\n");
        return FALSE;
    }

    if (!LoadModuleDll(bus, &CLSID_Discwright, GetModulePath(L"Discwright.dll").c_str())) {
        OutputDebugStringW(L" Load Discwright.dll failed!\n");
        return FALSE;
    }
    // The user-interface module fetches its own pointer in its Init.
    if (!ModuleAnswers(bus, CLSID_Discwright, IID_IDiscwright)) {
        OutputDebugStringW(L"Query IID_IDiscwright Interface failed!\n");
        return FALSE;
    }
    return TRUE;
}
