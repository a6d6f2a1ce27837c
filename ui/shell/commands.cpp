// The handlers of the control table: exit and minimize, project open and save,
// tabs, the title tree and player buttons, the burn button, volumes and the
// menu bar's commands.
#include "ui/shell/ui_module.h"

#include "core/project_file.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/menu.h"
#include "platform/system/format.h"
#include "platform/system/utf8.h"
#include "platform/window/message_queue.h"
#include "platform/window/winapp.h"
#include "ui/pages/pages.h"
#include "ui/shell/main_window.h"

#include <cwctype>

namespace {

// The pipes separate each description from its pattern, and the doubled pipe ends the list. The
// open and save dialogs both use this filter, and the save dialog adds "kzv" when the typed name
// has no extension.
const wchar_t* const kProjectFilter = L"Project file(*.kzv)|*.kzv||";

// These identifiers arrive as the value of a MenuID event. OnMenuCommand treats the tab
// identifiers as a range, so 32775 and 32776 reach tabs 1 and 2 without names of their own.
enum MenuCommand {
    ID_OPEN_PROJECT = 32771,
    ID_SAVE_PROJECT = 32772,
    ID_EXIT = 32773,
    ID_TAB_SOURCE = 32774,
    ID_TAB_BURNING = 32777,
    ID_UPGRADE = 32781,
    ID_ABOUT = 32782,
    ID_ONLINE_HELP = 32783,
};

// The dialog that owns the program's questions: the source page, else the main window.
CSkinDialogEx* QuestionOwner(CDlgSource* source, CMainAppDlg* main)
{
    // A source page whose window is not created cannot own a message box, so the main window is
    // used instead. That may still be null if there is no main window.
    if (source && source->GetHwnd())
        return source;
    return main;
}

} // namespace

// When the m_quit callback is installed, it takes over the shutdown. Otherwise the message loop is
// ended with exit code 0.
void CZintarAppModuleUIMain::Quit()
{
    if (m_quit)
        m_quit();
    else
        PostQuitMessage(0);
}

// Quitting is refused while the source page or the burning page reports work in progress, or while
// a menu loop is tracking.
bool CZintarAppModuleUIMain::CanQuit()
{
    if (m_source && m_source->IsBusy())
        return false;
    if (m_burning && m_burning->IsBusy())
        return false;
    // A modal dialog or menu of the program is up: its own code ends it first.
    if (m_mainWindow && m_mainWindow->GetHwnd() && !m_mainWindow->IsWindowEnabled())
        return false;
    return !IsMenuTracking();
}

// A running burn is checked before CanQuit, because CanQuit would refuse silently; here the user
// is offered the stop instead. Every path returns 0.
HRESULT CZintarAppModuleUIMain::OnPowerOff(const wchar_t*, WPARAM, LPARAM)
{
    if (m_burning && m_burning->IsBusy()) {
        OfferToStopJob();
        return 0;
    }
    if (!CanQuit())
        return 0;
    // A save the user cancelled or that failed keeps the program running.
    if (!OfferToSaveChanges())
        return 0;
    Quit();
    return 0;
}

// Returns true when closing or replacing the project may go on. That is the case with no source
// page, no project, or an unchanged project. No discards the changes and returns true. Yes returns
// whether the save worked, so cancelling the save dialog also stops the caller.
bool CZintarAppModuleUIMain::OfferToSaveChanges()
{
    if (!m_source || !m_source->HasProject() || !ProjectChanged())
        return true;
    CSkinDialogEx* owner = QuestionOwner(m_source, m_mainWindow.get());
    int answer = owner->SkinMessageBox(L"The project was changed and not saved. Do you want to save it now?",
                                       MB_YESNOCANCEL);
    if (answer == IDCANCEL)
        return false;
    return answer != IDYES || SaveProjectInteractive();
}

void CZintarAppModuleUIMain::OfferToStopJob()
{
    CDlgBurnState* progress = m_burning->ProgressDialog();
    // While the progress dialog is on screen, it owns the question, so the box appears over the
    // running job.
    CSkinDialogEx* owner = progress && progress->GetHwnd() ? progress : QuestionOwner(m_source, m_mainWindow.get());
    // No is the default: a stray Enter never throws away the work done so far.
    int answer = owner->SkinMessageBox(L"A DVD is being made. Do you want to stop it and close the program?",
                                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // Without a progress dialog, a Yes changes nothing.
    if (answer != IDYES || !progress)
        return;
    // The job ends with its result; the program closes once the job is over.
    m_closeAfterJob = true;
    progress->RequestCancel();
}

HRESULT CZintarAppModuleUIMain::OnMinimize(const wchar_t*, WPARAM, LPARAM)
{
    // A minimized main window is restored. Any other state is minimized.
    if (CWnd* main = AfxGetMainWnd())
        main->ShowWindow(main->IsIconic() ? SW_RESTORE : SW_MINIMIZE);
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnOpenProject(const wchar_t*, WPARAM, LPARAM)
{
    // The opened project takes the pages' place: their own one is not lost unasked.
    if (!OfferToSaveChanges())
        return 0;
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                       kProjectFilter, m_source);
    // The title is kept in a local that outlives DoModal, because m_ofn stores only the pointer.
    const std::wstring title = m_mainWindow ? m_mainWindow->Translated(L"Open File") : L"Open File";
    dialog.m_ofn.lpstrTitle = title.c_str();
    if (dialog.DoModal() != IDOK)
        return 0;
    std::wstring path = dialog.GetPathName();
    if (path.empty())
        return 0;
    // The status starts as NotFound, so a reader that never sets it still counts as a failure.
    ProjectFileReadStatus status = ProjectFileReadStatus::NotFound;
    std::string detail;
    ProjectFileRecord record = ReadProjectFile(WidePath(path), &status, &detail);
    if (status != ProjectFileReadStatus::Opened) {
        // The pages keep what they hold: a default record would reset them.
        CSkinDialogEx* owner = QuestionOwner(m_source, m_mainWindow.get());
        std::wstring problem = Utf8ToWide(ProjectFileProblem(WidePath(path), status, detail));
        // The problem text's first letter is raised to upper case for display.
        problem[0] = static_cast<wchar_t>(std::towupper(problem[0]));
        owner->SkinMessageBox(problem.c_str(), MB_OK | MB_ICONERROR);
        return 0;
    }
    // The document takes the whole job at once and every page shows it; the
    // titles' files are probed by the source page's loader.
    m_document->LoadProject(record);
    if (m_source)
        m_source->ImportTitles(record);
    // What the pages made of the file: looking at it changes nothing.
    ProjectFileRecord opened;
    // The snapshot is taken after both pages have loaded. ProjectChanged then compares against
    // what the pages really hold, not against the file's bytes.
    CollectProject(opened);
    m_keptProject = std::move(opened);
    m_projectPath = path;
    return 0;
}

bool CZintarAppModuleUIMain::ProjectChanged()
{
    // Until a project is opened or saved there is no snapshot, so any project counts as changed
    // and OfferToSaveChanges always asks.
    if (!m_keptProject)
        return true;
    ProjectFileRecord now;
    CollectProject(now);
    return now != *m_keptProject;
}

void CZintarAppModuleUIMain::CollectProject(ProjectFileRecord& record)
{
    // Collection always runs the document first and then the menu page. Saving and comparing go
    // through here, so both see the same record layout.
    m_document->SaveProject(record);
    if (m_menuPage)
        m_menuPage->SaveProject(record);
}

bool CZintarAppModuleUIMain::SaveProjectInteractive()
{
    // The last path is the suggested file name. OFN_OVERWRITEPROMPT asks before an existing file
    // is replaced.
    CFileDialog dialog(FALSE, L"kzv", m_projectPath.empty() ? nullptr : m_projectPath.c_str(), OFN_OVERWRITEPROMPT,
                       kProjectFilter, m_source);
    const std::wstring title = m_mainWindow ? m_mainWindow->Translated(L"Save File") : L"Save File";
    dialog.m_ofn.lpstrTitle = title.c_str();
    if (dialog.DoModal() != IDOK || dialog.GetPathName().empty())
        return false;
    std::wstring path = dialog.GetPathName();
    ProjectFileRecord record;
    CollectProject(record);
    // Only a successful write replaces the snapshot and path. After a failure the project still
    // counts as changed.
    if (WriteProjectFile(WidePath(path), record)) {
        m_keptProject = std::move(record);
        m_projectPath = path;
        return true;
    }
    CSkinDialogEx* owner = QuestionOwner(m_source, m_mainWindow.get());
    // The format text is translated before the path is put in, so each translation must keep its
    // single %s.
    const std::wstring text = FormatW(
        owner->Translated(L"The project cannot be saved to\n%s\nCheck that the folder exists and can be written.").c_str(),
        path.c_str());
    owner->SkinMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
    return false;
}

HRESULT CZintarAppModuleUIMain::OnSaveProject(const wchar_t*, WPARAM, LPARAM)
{
    SaveProjectInteractive();
    return 0;
}

int CZintarAppModuleUIMain::SwitchTab(int index)
{
    // The pre-player stops on every call, even for a bad index or for the tab already shown.
    if (m_menuPage)
        m_menuPage->StopPrePlayer();
    // Returns 0 outside 0..3 and 1 otherwise. Asking for the current tab changes nothing further.
    if (index < 0 || index > 3)
        return 0;
    if (index == m_currentTab)
        return 1;
    for (int tab = 0; tab < 4; ++tab) {
        CSkinDialogEx* page = m_tabPages[static_cast<size_t>(tab)];
        if (!page)
            continue;
        bool chosen = tab == index;
        // The menu page's preview is refreshed before the page is shown.
        if (chosen && page == m_menuPage)
            m_menuPage->RefreshPreview();
        page->ShowWindow(chosen ? SW_SHOW : SW_HIDE);
        const std::wstring& tabName = m_tabNames[static_cast<size_t>(tab)];
        // State 0 marks the chosen tab's button and 1 marks the others. UpdateControls redraws
        // each of them.
        SetState(tabName.c_str(), chosen ? 0 : 1, TRUE);
        UpdateControls(tabName.c_str());
    }
    m_currentTab = index;
    return 1;
}

// --- title tree and player -------------------------------------------------------

HRESULT CZintarAppModuleUIMain::OnAddTitle(const wchar_t*, WPARAM, LPARAM)
{
    // Both BtnAddTitle and BtnCreateTitleTree land here. OnCreateTitleGroup passes 1 to the same
    // loader.
    if (m_source)
        m_source->StartLoader(0);
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnCreateTitleGroup(const wchar_t*, WPARAM, LPARAM)
{
    if (m_source)
        m_source->StartLoader(1);
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnAddEmptyTitle(const wchar_t*, WPARAM, LPARAM)
{
    if (m_source)
        m_source->AddEmptyTitle();
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnDeleteTitle(const wchar_t*, WPARAM, LPARAM)
{
    if (m_source)
        m_source->DeleteSelection();
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnPlayPause(const wchar_t*, WPARAM, LPARAM params)
{
    const ControlEventParams* p = Params(params);
    // An event with extra 100 passes false. Any other event, or none, passes true.
    if (m_source)
        m_source->PlayPause(!(p && p->extra == 100));
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnStopPlay(const wchar_t*, WPARAM, LPARAM)
{
    if (m_source)
        m_source->StopPlay();
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnMute(const wchar_t*, WPARAM, LPARAM)
{
    // Button value 0 is the muted picture, matching the control table's start value of 1 for sound
    // on.
    m_muted = !m_muted;
    SetValue(L"BtnMute", m_muted ? 0 : 1, TRUE);
    UpdateControls(L"BtnMute");
    if (m_source)
        m_source->SetMute(m_muted);
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnPlayerVolume(const wchar_t*, WPARAM, LPARAM params)
{
    const ControlEventParams* p = Params(params);
    // While nothing plays, slider events are dropped. The value is cut to an int.
    if (p && m_source && m_source->IsPlaying())
        m_source->SetVolume(static_cast<int>(p->value));
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnPlayerSeek(const wchar_t*, WPARAM, LPARAM params)
{
    const ControlEventParams* p = Params(params);
    if (p && m_source && m_source->IsPlaying())
        m_source->SeekPercent(static_cast<int>(p->value));
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnTargetVolume(const wchar_t*, WPARAM, LPARAM params)
{
    const ControlEventParams* p = Params(params);
    if (p && m_setting)
        m_setting->SetAudioVolume(static_cast<int>(p->value));
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnPrePlayTitle(const wchar_t*, WPARAM, LPARAM params)
{
    const ControlEventParams* p = Params(params);
    if (!p || !m_source || !m_menuPage)
        return 0;
    // The event value picks the title. A title with no files plays nothing.
    std::vector<std::wstring> files = m_source->CollectTitleFiles(static_cast<int>(p->value));
    if (!files.empty())
        m_menuPage->PlayTitleFiles(files);
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnBurnOrStop(const wchar_t*, WPARAM, LPARAM)
{
    if (m_burning)
        m_burning->BurnOrStop();
    // The flag is cleared before OnPowerOff runs, so that call can set it again if the job is
    // still busy.
    if (m_closeAfterJob) {
        m_closeAfterJob = false;
        OnPowerOff(nullptr, 0, 0);
    }
    return 0;
}

// --- menu bar --------------------------------------------------------------------

HRESULT CZintarAppModuleUIMain::OnMenuCommand(const wchar_t*, WPARAM, LPARAM params)
{
    const ControlEventParams* p = Params(params);
    if (!p)
        return 0;
    auto id = static_cast<UINT>(p->value);
    switch (id) {
    case ID_OPEN_PROJECT:
        OnOpenProject(nullptr, 0, 0);
        break;
    case ID_SAVE_PROJECT:
        OnSaveProject(nullptr, 0, 0);
        break;
    case ID_EXIT:
        OnPowerOff(nullptr, 0, 0);
        break;
    case ID_UPGRADE:
        CheckForUpgrade();
        break;
    case ID_ABOUT:
        if (m_config)
            m_config->ShowDialog(APP_DIALOG_ABOUT, 0);
        break;
    case ID_ONLINE_HELP:
        if (m_config)
            m_config->ShowHelp();
        break;
    default:
        // Example: 32776 − 32774 = 2, which selects tab 2. Any other id goes to OnLanguageCommand,
        // which ignores ids below LANGUAGE_COMMAND_BASE.
        if (id >= ID_TAB_SOURCE && id <= ID_TAB_BURNING)
            SwitchTab(static_cast<int>(id - ID_TAB_SOURCE));
        else
            OnLanguageCommand(id);
        break;
    }
    return 0;
}

HRESULT CZintarAppModuleUIMain::OnUpgrade(const wchar_t*, WPARAM, LPARAM)
{
    // The button's picture promises updates: it does what the menu's Upgrade does.
    CheckForUpgrade();
    return 0;
}

void CZintarAppModuleUIMain::CheckForUpgrade()
{
    // Without a settings module the result is S_FALSE, reported as a missing update address. S_OK
    // says nothing. No message is shown without a created main window.
    HRESULT hr = m_config ? m_config->CheckForUpgrade() : S_FALSE;
    if (hr == S_OK || !m_mainWindow || !m_mainWindow->GetHwnd())
        return;
    // The settings module only writes its reasons to the log: the user is told here.
    m_mainWindow->SkinMessageBox(hr == S_FALSE ? L"No update address is set, so no update can be looked for."
                                               : L"The updater could not be started.",
                                 MB_OK | MB_ICONINFORMATION);
}
