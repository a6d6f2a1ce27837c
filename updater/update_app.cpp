/*
 * Runs the updater library's exports on one application object. Construction calls InitInstance,
 * which creates the update manager, binds the translator when the language module loads, and
 * registers this object as the message and browser interface; destruction undoes it through
 * ExitInstance. Each export hands its work to the manager and opens the display only when
 * something must be shown, falling back to the debug log when there is none.
 */
#include "updater/update_app.h"

#include "updater/dlg_update_status.h"
#include "updater/extraction_command.h"
#include "updater/file_download_http.h"
#include "updater/install_finished.h"
#include "updater/update_paths.h"
#include "updater/update_strings.h"

#include "platform/controls/common_dialogs.h"
#include "platform/system/desktop_open.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "platform/window/x11_backend.h"

namespace {

constexpr const wchar_t* kLanguageModule = L"Lingbox.so";

void Log(const std::wstring& text)
{
    OutputDebugStringW((text + L"\n").c_str());
}

} // namespace

CZqUpdateApp::CZqUpdateApp()
{
    InitInstance();
}

CZqUpdateApp::~CZqUpdateApp()
{
    ExitInstance();
}

BOOL CZqUpdateApp::InitInstance()
{
    UpgradeMessage();
    m_manager = std::make_unique<CUpdateManager>();
    const std::filesystem::path language = UpdaterLibraryFolder() / WideToUtf8(kLanguageModule);
    std::error_code ec;
    if (std::filesystem::exists(language, ec) && SUCCEEDED(m_language.Load(Utf8ToWide(language.string()).c_str())))
        SetUpdateTranslator(m_language.GetInterface());
    SetUpdateUserInterface(this);
    return TRUE;
}

int CZqUpdateApp::ExitInstance()
{
    // Both registrations are cleared before the manager goes and the module unloads, since the
    // translator's interface comes from that module.
    SetUpdateUserInterface(nullptr);
    SetUpdateTranslator(nullptr);
    m_manager.reset();
    m_language.Unload();
    return 0;
}

bool CZqUpdateApp::EnsureWindowSystem()
{
    std::string error;
    if (EnsureWindowBackend(&error))
        return true;
    Log(L"Update: no display: " + Utf8ToWide(error));
    return false;
}

void CZqUpdateApp::ShowMessage(const std::wstring& text)
{
    // Without a display the text still reaches the debug log.
    if (!EnsureWindowSystem()) {
        Log(L"Update: " + text);
        return;
    }
    // The caption of the update dialog, in the user's language.
    MessageBox(nullptr, text.c_str(), TranslateUpdateText(L"更新").c_str(), MB_OK | MB_ICONINFORMATION);
}

void CZqUpdateApp::OpenWebPage(const std::wstring& url)
{
    if (!OpenUrlWithDesktop(WideToUtf8(url)))
        Log(L"Update: the page could not be opened: " + ShownUrl(url));
}

HRESULT CZqUpdateApp::UpdateMain(wchar_t** argv, int argc)
{
    CCommandLineUpdate commandLine;
    commandLine.Parse(argv, argc);
    // A missing address is answered with the usage text before any display is needed.
    if (commandLine.url.empty()) {
        TellUser(LoadUpdateString(IDS_UPDATE_USAGE), false);
        return E_INVALIDARG;
    }
    if (!m_manager || !EnsureWindowSystem())
        return E_FAIL;
    CDlgUpdateStatus dialog(*m_manager, commandLine, false);
    const INT_PTR ended = dialog.DoModal();
    Log(L"CDlgUpdateStatus::DoModal()");
    // A dialog that could not be made installed nothing.
    return ended == -1 ? E_FAIL : dialog.GetResult();
}

HRESULT CZqUpdateApp::GetUpdates(wchar_t* buffer, int capacity)
{
    // Returns E_FAIL when InitInstance made no manager; otherwise the manager's extraction command
    // is copied into `buffer`.
    return m_manager ? CopyExtractionCommand(*m_manager, buffer, capacity) : E_FAIL;
}

int CZqUpdateApp::NotifyEvent(int event)
{
    // A failed install is answered as such, so that the updater program does
    // not report a success.
    if (event == 0 && m_manager)
        return static_cast<int>(OnInstallFinished(*m_manager));
    // Events other than 0, or a missing manager, are answered with 0.
    return 0;
}

HRESULT CZqUpdateApp::IsAutoUpdate(wchar_t** argv, int argc)
{
    CCommandLineUpdate commandLine;
    commandLine.Parse(argv, argc);
    if (commandLine.url.empty() || !m_manager)
        return E_INVALIDARG;
    SetUpdateErrorsReported(false);
    commandLine.silent = true;
    const HRESULT hr = m_manager->CheckForUpdate(commandLine);
    if (FAILED(hr))
        return hr;
    // A failed check returns before the display is opened, so a check that finds no update needs
    // no window system.
    if (!EnsureWindowSystem())
        return E_FAIL;
    CDlgUpdateStatus dialog(*m_manager, commandLine, true);
    // Anything but IDOK from the dialog is answered with E_NOTIMPL, not with the dialog's result.
    return dialog.DoModal() == IDOK ? dialog.GetResult() : E_NOTIMPL;
}

int CZqUpdateApp::SetUserProgramHWnd(HWND window)
{
    // The window goes to the manager when there is one; the return is 0 either way.
    if (m_manager)
        m_manager->SetHostWindow(window);
    return 0;
}
