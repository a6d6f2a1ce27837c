/*
 * Implements the user-interface module. It creates the main window, obtains the other modules'
 * interfaces in Init and makes views by name in CreateView. CreateView records the four tab pages
 * in both their typed slots and m_tabPages. Names of sub-views are routed to the page that owns
 * them, so those pages must already exist. DestroyView clears every record of a view before
 * destroying it. Attach, detach, update and reload requests are forwarded to the main window, and
 * do nothing before the main window exists or after Uninit has released it.
 */
#include "ui/shell/ui_module.h"

#include "core/work_folder.h"
#include "interfaces/soft_bus_host.h"
#include "platform/controls/common_dialogs.h"
#include "platform/system/process_info.h"
#include "platform/system/text.h"
#include "platform/window/message_queue.h"
#include "platform/window/winapp.h"
#include "ui/pages/pages.h"
#include "ui/shell/main_window.h"

#include <algorithm>

namespace {

// View names this module accepts, compared without regard to case. "DVDTreeList" is checked
// separately by each caller.
const wchar_t* const kKnownViews[] = {L"DVDSource",  L"DVDMenu",        L"DVDSetting",    L"DVDBurning",
                                      L"MenuPreview", L"MenuTemplateList", L"LoadingFileDlg", L"BurnStateDlg",
                                      L"MenuBar",    L"MenuPrePlayer",  L"PlayWnd"};

bool IsKnownViewName(const wchar_t* name)
{
    return std::any_of(std::begin(kKnownViews), std::end(kKnownViews),
                       [name](const wchar_t* known) { return EqualNoCase(known, name); });
}

template <class Interface>
Interface* QueryFrom(IZintarSoftBus* bus, const CLSID& clsid, const IID& iid)
{
    IZintarAppModule* module = nullptr;
    void* out = nullptr;
    if (!bus || FAILED(bus->QueryModule(&clsid, &module)) || !module || FAILED(module->QueryInterface(iid, &out)))
        return nullptr;
    return static_cast<Interface*>(out);
}

} // namespace

CZintarAppModuleUIMain::CZintarAppModuleUIMain()
    : CAppModuleCmdExecBaseT<CZintarAppModuleUIMain>(ControlTable()), m_mainWindow(std::make_unique<CMainAppDlg>())
{
    // The lambda captures this. The window is owned by the module, so it cannot outlive it.
    m_mainWindow->switchTab = [this](int tab) { SwitchTab(tab); };
}

CZintarAppModuleUIMain::~CZintarAppModuleUIMain()
{
    // Uninit releases the window only when it has a window handle. A window object that was never
    // created is still handled below.
    Uninit();
    // A window never made still holds this module as its view control.
    if (m_mainWindow) {
        m_mainWindow->viewControl = nullptr;
        m_mainWindow.reset();
    }
}

HRESULT CZintarAppModuleUIMain::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_ICommandExecutive)
        *out = static_cast<ICommandExecutive*>(this);
    else if (iid == IID_IUIOperation)
        *out = static_cast<IUIOperation*>(this);
    else if (iid == IID_IZintarAppModuleUICtrl)
        *out = static_cast<IZintarAppModuleUICtrl*>(this);
    else if (iid == IID_IZintarSoftBusPointer)
        *out = m_softBus;
    else
        return E_NOINTERFACE;
    return S_OK;
}

ULONG CZintarAppModuleUIMain::Release()
{
    // Each Release deletes the module, so exactly one Release may ever be called.
    delete this;
    return 0;
}

HRESULT CZintarAppModuleUIMain::Init()
{
    // Init needs the bus. Any later failure returns at once: the fields set so far are kept and no
    // window is made.
    if (!m_softBus)
        return E_POINTER;
    IZintarAppModule* prefhub = nullptr;
    HRESULT hr = m_softBus->QueryModule(&CLSID_Prefhub, &prefhub);
    if (FAILED(hr))
        return hr;
    void* out = nullptr;
    if (FAILED(hr = prefhub->QueryInterface(IID_IAppConfig, &out)))
        return hr;
    m_config = static_cast<IAppConfig*>(out);
    if (FAILED(hr = prefhub->QueryInterface(IID_ILanguageTranslater, &out)))
        return hr;
    m_translator = static_cast<ILanguageTranslater*>(out);
    // The layer's message boxes and file and folder dialogs speak the program's language.
    SetCommonDialogTranslator(CommonDialogTexts(m_translator));
    // The job's own texts: the names of new titles and its reports' patterns.
    m_document->SetTranslator([translator = m_translator](const wchar_t* english) {
        std::wstring text = english;
        translator->TranslateText(text, L"MiscStrings");
        return text;
    });
    if (FAILED(hr = QueryModuleInterface(&CLSID_Verdex, &IID_IVerdexInfo, &out)))
        return hr;
    m_versionInfo = static_cast<IVerdexInfo*>(out);
    if (FAILED(hr = QueryModuleInterface(&CLSID_Discwright, &IID_IDiscwright, &out)))
        return hr;
    m_builder = static_cast<IDiscwright*>(out);

    CMainAppDlg& main = *m_mainWindow;
    // These are set before the window is created so that its start-up can reach the module, its
    // settings and its language.
    main.executive = this;
    main.viewControl = this;
    main.settings = m_config;
    main.language = m_translator;
    if (!main.CreateModeless(IDD_MAIN))
        return E_FAIL;
    if (CWinApp* app = AfxGetApp())
        app->m_pMainWnd = &main;
    main.Invalidate();
    // A missing work folder is only logged; Init still succeeds.
    if (!EnsureMenuWorkFolder({}))
        OutputDebugStringW(L"The work folder MenuImage cannot be created.\n");
    return S_OK;
}

HRESULT CZintarAppModuleUIMain::Uninit()
{
    // Cleared first so the common dialogs stop using the translator before the window goes.
    SetCommonDialogTranslator(nullptr);
    if (m_mainWindow && m_mainWindow->GetHwnd()) {
        // The application's main-window pointer is cleared only while it still points at this
        // window.
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == m_mainWindow.get())
            app->m_pMainWnd = nullptr;
        m_mainWindow->DestroyWindow();
        m_mainWindow.reset();
    }
    return S_OK;
}

// --- views -------------------------------------------------------------------

HRESULT CZintarAppModuleUIMain::MakePage(CSkinDialogEx* page, const wchar_t* name, HWND parent, const RECT* rect,
                                         UINT id, bool attach, IZintarAppModuleView** out)
{
    page->executive = this;
    page->viewControl = this;
    // Each page queries the bus afresh, and gets IAppSettings rather than the main window's
    // IAppConfig.
    page->settings = QueryFrom<IAppSettings>(m_softBus, CLSID_Prefhub, IID_IAppSettings);
    page->language = QueryFrom<ILanguageTranslater>(m_softBus, CLSID_Prefhub, IID_ILanguageTranslater);
    page->SetSectionName(name);
    if (!page->CreateChild(*rect, parent, id, page->m_nIDTemplate))
        return E_FAIL;
    // With attach set, the page is handed to the bus's UI-control module. Its AttachView passes
    // the page to the main window.
    if (attach)
        if (auto* host = QueryFrom<IZintarAppModuleUICtrl>(m_softBus, CLSID_UIMain, IID_IZintarAppModuleUICtrl))
            host->AttachView(page);
    if (out)
        *out = page;
    return S_OK;
}

HRESULT CZintarAppModuleUIMain::CreateView(const wchar_t* name, HWND parent, const RECT* rect, UINT id,
                                           IZintarAppModuleView** out)
{
    if (!name || !parent || !rect)
        return E_INVALIDARG;
    // Unknown names fail before anything is allocated.
    if (!EqualNoCase(name, L"DVDTreeList") && !IsKnownViewName(name))
        return E_FAIL;

    // Takes ownership of the page: on every failure path the page is deleted and the records set
    // for it are cleared again.
    auto placePage = [&](auto* page, int tab, const wchar_t* tabName, bool show, bool attach,
                         auto& slot) -> HRESULT {
        if (!IsWindow(parent)) {
            delete page;
            return E_INVALIDARG;
        }
        // Stored first: the page's own start-up asks for its child views.
        slot = page;
        // Tab indices are fixed: 0 source, 1 menu, 2 setting, 3 burning.
        m_tabPages[tab] = page;
        m_tabNames[tab] = tabName;
        HRESULT hr = MakePage(page, name, parent, rect, id, attach, out);
        if (FAILED(hr)) {
            slot = nullptr;
            m_tabPages[tab] = nullptr;
            m_tabNames[tab].clear();
            delete page;
            return hr;
        }
        page->MoveWindow(*rect, TRUE);
        page->ShowWindow(show ? SW_SHOW : SW_HIDE);
        return S_OK;
    };

    if (EqualNoCase(name, L"DVDSource")) {
        CDlgSource* source = m_pageFactory.source ? m_pageFactory.source() : new CDlgSource;
        source->SetDocument(m_document);
        // Only the source page is shown at start and is not attached. The other three are attached
        // but start hidden.
        return placePage(source, 0, L"TabSource", true, false, m_source);
    }
    if (EqualNoCase(name, L"DVDMenu")) {
        HRESULT hr = placePage(m_pageFactory.menu ? m_pageFactory.menu() : new CDlgMenu, 1, L"TabMenu", false, true,
                               m_menuPage);
        // The menu page shows the job's titles as they change.
        if (SUCCEEDED(hr) && m_menuPage)
            m_menuPage->SetDocument(m_document);
        return hr;
    }
    if (EqualNoCase(name, L"DVDSetting")) {
        CDlgSetting* setting = m_pageFactory.setting ? m_pageFactory.setting() : new CDlgSetting;
        setting->SetDocument(m_document);
        return placePage(setting, 2, L"TabSetting", false, true, m_setting);
    }
    if (EqualNoCase(name, L"DVDBurning")) {
        CDlgBurning* burning = m_pageFactory.burning ? m_pageFactory.burning() : new CDlgBurning;
        burning->SetDocument(m_document);
        // Both callbacks capture this, so the module must outlive the burning page.
        burning->fillJobProject = [this](CProject* project, IBurnEventSink* sink) {
            return FillJobProject(project, sink);
        };
        burning->jobBuilder = [this] { return m_builder; };
        return placePage(burning, 3, L"TabBurning", false, true, m_burning);
    }

    // Sub-views are made by the page that owns them. When that page is missing, nothing is made,
    // out is left unset and the result is still S_OK.
    if (EqualNoCase(name, L"DVDTreeList") || EqualNoCase(name, L"LoadingFileDlg") || EqualNoCase(name, L"PlayWnd")) {
        if (m_source)
            m_source->CreateView(name, parent, rect, id, out);
        return S_OK;
    }
    if (EqualNoCase(name, L"MenuPreview") || EqualNoCase(name, L"MenuTemplateList") ||
        EqualNoCase(name, L"MenuPrePlayer")) {
        if (m_menuPage)
            m_menuPage->CreateView(name, parent, rect, id, out);
        return S_OK;
    }
    if (EqualNoCase(name, L"BurnStateDlg")) {
        if (m_burning)
            m_burning->CreateView(name, parent, rect, id, out);
        return S_OK;
    }

    if (!IsWindow(parent))
        return E_INVALIDARG;
    if (std::wstring_view(name) == L"MenuBar") {
        auto* bar = new CMainDlgMenu;
        bar->executive = this;
        bar->viewControl = this;
        bar->settings = m_config;
        bar->language = m_translator;
        // The language pop-up is filled before the bar's window is created.
        BuildLanguageMenu(GetLanguageMenu(bar->Menu()));
        // The bar is deleted if its window cannot be created.
        if (!bar->CreateChild(*rect, parent, id, IDD_MENU_BAR)) {
            delete bar;
            return E_FAIL;
        }
        m_menuBar = bar;
        bar->MoveWindow(*rect, TRUE);
        bar->ShowWindow(SW_SHOW);
        if (out)
            *out = bar;
        return S_OK;
    }
    using Generic = CSkinDialogInfo<CSkinDialogEx, CZintarAppModuleUIMain>;
    Generic* view = Generic::Make();
    if (!view)
        return E_OUTOFMEMORY;
    view->anchored = FALSE;
    // The generic view is not attached, and it is deleted if its window fails.
    HRESULT hr = MakePage(view, name, parent, rect, id, false, out);
    if (FAILED(hr)) {
        delete view;
        return hr;
    }
    view->MoveWindow(*rect, TRUE);
    view->ShowWindow(SW_SHOW);
    return S_OK;
}

HRESULT CZintarAppModuleUIMain::FillJobProject(CProject* project, IBurnEventSink* sink)
{
    // A job needs the menu, setting and burning pages to exist.
    if (!m_menuPage || !m_setting || !m_burning)
        return E_FAIL;
    HRESULT hr = m_document->FillJobProject(project, sink);
    if (FAILED(hr))
        return hr;
    // The burner is loaded only once the document has filled the project.
    return m_burning->LoadBurnerFor(*project);
}

HRESULT CZintarAppModuleUIMain::DestroyView(IZintarAppModuleView* view)
{
    if (!view)
        return E_POINTER;
    wchar_t name[128] = {};
    // Names are read into a 128-character buffer. A name cut short there fails the check below.
    view->GetName(name, 128);
    if (!EqualNoCase(name, L"DVDTreeList") && !IsKnownViewName(name))
        return E_FAIL;
    // The module forgets a page before it goes.
    auto* dialog = CSkinDialogEx::FromView(view);
    // Every record of the view is cleared before Destroy, so no slot keeps a pointer to a
    // destroyed page.
    for (size_t i = 0; i < m_tabPages.size(); ++i)
        if (m_tabPages[i] == dialog)
            m_tabPages[i] = nullptr;
    if (dialog == m_source)
        m_source = nullptr;
    if (dialog == m_menuPage)
        m_menuPage = nullptr;
    if (dialog == m_setting)
        m_setting = nullptr;
    if (dialog == m_burning)
        m_burning = nullptr;
    if (dialog == m_menuBar)
        m_menuBar = nullptr;
    return view->Destroy();
}

HRESULT CZintarAppModuleUIMain::AttachView(IZintarAppModuleView* view)
{
    if (!view)
        return E_INVALIDARG;
    // With no main window, this still reports success and does nothing.
    if (m_mainWindow)
        m_mainWindow->AttachView(view);
    return S_OK;
}

HRESULT CZintarAppModuleUIMain::DetachView(IZintarAppModuleView* view)
{
    if (!view)
        return E_INVALIDARG;
    if (m_mainWindow)
        m_mainWindow->DetachView(view);
    return S_OK;
}

int CZintarAppModuleUIMain::OnEvent(int code, int, int, int)
{
    // Returns 0 only for EVT_QUERY_CANCEL and 1 for every other code.
    return code == EVT_QUERY_CANCEL ? 0 : 1;
}

void CZintarAppModuleUIMain::UpdateControls(const wchar_t* names)
{
    if (m_mainWindow)
        m_mainWindow->UpdateControls(names);
}

void CZintarAppModuleUIMain::ReloadUI()
{
    if (!m_mainWindow)
        return;
    // The window is hidden while it reloads and shown again afterwards.
    m_mainWindow->ShowWindow(SW_HIDE);
    m_mainWindow->ReloadUI();
    m_mainWindow->ShowWindow(SW_SHOW);
}
