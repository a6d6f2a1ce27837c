/*
 * Implements the source page: it creates its three views, runs file loads on a worker thread
 * behind the modal loading dialog, previews the selected chapter with the player, and samples
 * processor load once a second. AddFiles and ImportTitles both go through RunLoad. RunLoad starts
 * the worker from the dialog's onStart callback. The worker hands LoadStep values to m_loadSteps
 * and posts WM_SOURCE_LOADED, and the page's thread moves them into the job document in
 * TakeLoadSteps, once more after the dialog returns. Progress goes straight to the dialog window
 * through LoadingReports. The player reports length, position and end to the page as window
 * messages.
 */
#include "ui/pages/source/source_page.h"

#include "core/player/player_protocol.h"
#include "core/utilities.h"
#include "platform/controls/common_dialogs.h"
#include "platform/system/format.h"
#include "platform/system/profile.h"
#include "platform/system/text.h"
#include "platform/system/user_folders.h"
#include "platform/system/utf8.h"
#include "platform/window/message_queue.h"
#include "skin/skin_value.h"
#include "ui/pages/source/loading_dialog.h"
#include "ui/pages/source/tree_list.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr UINT kSourcePageTemplate = 136;
constexpr UINT kPlainViewTemplate = 129;
constexpr UINT_PTR kCpuTimer = 1;

constexpr const wchar_t* kSourceFilter =
    L"Supported Files|*.RM;*.RMVB;*.AVI;*.WMV;*.ASF;*.MPG;*.MPEG;*.MP4;*.DAT;*.FLV;*.MOV;*.VOB;*.MKV|"
    L"Real Media Files(*.RM;*.RMVB)|*.RM;*.RMVB|Windows AVI Files(*.AVI)|*.AVI|"
    L"Windows Media Video Files(*.WMV)|*.WMV|Advanced System Format(*.ASF)|*.ASF|"
    L"MPEG(*.MPG;*.MPEG;*.MPE;*.M1V;*.MPV2)|*.MPG;*.MPEG;*.MPE;*.M1V;*.MPV2|MPEG4 Files(*.MP4)|*.MP4|"
    L"VCD(*.DAT)|*.DAT|FLV(*.FLV)|*.FLV|Quicktime Files(*.MOV)|*.MOV|DVD(*.VOB)|*.VOB|Matroska Files(*.MKV)|*.MKV|"
    L"All Files(*.*)|*.*||";

// Negative time shows as zero and the fraction is dropped, so 3725.9 gives 01:02:05.
std::wstring ClockText(double seconds)
{
    int s = seconds > 0 ? static_cast<int>(seconds) : 0;
    return FormatW(L"%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
}

using CPlainView = CSkinDialogChildT<CSkinDialogEx, CZintarAppModuleUIMain>;

}  // namespace

CDlgSource::CDlgSource() : CPageBase(kSourcePageTemplate) {}

CDlgSource::~CDlgSource()
{
    // The worker is joined first because it uses this page's members; it must finish before they
    // are destroyed.
    JoinLoader();
    m_player.Stop();
}

// --- loader reports -----------------------------------------------------------------

void CDlgSource::LoadingReports::OnProgress(int current, int total)
{
    // The handle is read once into a local, so a handle RunLoad clears at the same moment is not
    // read twice. A null handle drops the report.
    if (HWND to = dialog)
        ::PostMessage(to, CDlgLoadingFile::WM_LOADING_PROGRESS, static_cast<WPARAM>(current),
                      static_cast<LPARAM>(total));
}

void CDlgSource::LoadingReports::OnFinished(int result)
{
    if (HWND to = dialog)
        ::PostMessage(to, CDlgLoadingFile::WM_LOADING_END, static_cast<WPARAM>(result), 0);
}

void CDlgSource::LoadingReports::OnTitle(const wchar_t* text)
{
    // Only the pointer crosses threads; the sink's rule that the text outlives the load is what
    // lets the dialog read it later.
    if (HWND to = dialog)
        ::PostMessage(to, CDlgLoadingFile::WM_LOADING_TITLE, reinterpret_cast<WPARAM>(text), 0);
}

// --- views ---------------------------------------------------------------------------

HRESULT CDlgSource::CreateView(const wchar_t* name, HWND parent, const RECT* rect, UINT id,
                               IZintarAppModuleView** out)
{
    if (!name || !parent || !rect)
        return E_INVALIDARG;
    std::wstring_view view = name;
    // Every view gets the page's executive, view control, settings and language, and takes its
    // skin section from the view name.
    auto bind = [&](CSkinDialogEx* child) {
        child->executive = executive;
        child->viewControl = viewControl;
        child->settings = settings;
        child->language = language;
        child->SetSectionName(name);
    };
    if (view == L"LoadingFileDlg") {
        // Shown modally for each load; no window until then.
        auto* dialog = new CDlgLoadingFile;
        bind(dialog);
        // Kept for RunLoad. Unlike the other views, this dialog is not created, moved or shown
        // here.
        m_loading = dialog;
        if (out)
            *out = dialog;
        return S_OK;
    }
    CSkinDialogEx* child = nullptr;
    if (view == L"DVDTreeList") {
        auto* tree = new CTreeListCtrl;
        // The add-chapter button loads files into that title. A double click plays the selected
        // chapter, and PlayPause(false) restarts playback rather than toggle it.
        tree->onAddChapter = [this](int title) { AddFilesToTitle(title); };
        tree->onPlayChapter = [this] { PlayPause(false); };
        tree->SetDocument(m_document);
        child = tree;
    } else if (view == L"PlayWnd") {
        child = new CPlainView(kPlainViewTemplate);
    } else {
        return E_FAIL;
    }
    bind(child);
    child->anchored = FALSE;
    // On failure the child is deleted, and none of the page's view pointers is set.
    if (!child->CreateChild(*rect, parent, id, child->m_nIDTemplate)) {
        delete child;
        return E_FAIL;
    }
    child->MoveWindow(*rect, TRUE);
    child->ShowWindow(SW_SHOW);
    if (view == L"DVDTreeList")
        m_tree = static_cast<CTreeListCtrl*>(child);
    else
        m_playWnd = child;
    if (out)
        *out = child;
    return S_OK;
}

BOOL CDlgSource::OnInitDialog()
{
    CPageBase::OnInitDialog();
    // The curve's rectangle comes from the CPUInfo entry of this page's skin section. A rectangle
    // of zero width turns the curve off, since SampleCpu and PaintCurve both check the width.
    std::wstring curve = GetPrivateProfileStringW(SectionName(), L"CPUInfo", L"", SkinFile());
    m_cpu.SetRect(ExtractRect(curve));
    // Timer 1 reaches SampleCpu once a second through OnWndMsg.
    SetTimer(kCpuTimer, 1000);
    m_player.m_hNotifyWnd = m_hWnd;
    // What "set the default folder" gives: the user's documents, as on the burning page.
    m_defaultDestFolder = PathText(UserDocumentsFolder());
    return TRUE;
}

// --- adding files --------------------------------------------------------------------

std::vector<std::wstring> CDlgSource::ChooseSourceFiles()
{
    CFileDialog dialog(TRUE, nullptr, nullptr,
                       OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                       kSourceFilter, this);
    std::wstring title = L"Open File";
    TranslateText(title, nullptr);
    dialog.m_ofn.lpstrTitle = title.c_str();
    std::wstring folder;
    if (settings)
        settings->GetString(CurrentInputPathKey().c_str(), folder, 0);
    // A stored folder longer than 260 characters is dropped, and the dialog opens at its own
    // default.
    if (folder.size() > 260)
        folder.clear();
    dialog.m_ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    if (dialog.DoModal() != IDOK)
        return {};
    return dialog.GetPathNames();
}

int CDlgSource::AddFilesAsOneTitle()
{
    return AddFiles(LoadMode::OneTitle, -1);
}

int CDlgSource::AddFilesAsTitles()
{
    return AddFiles(LoadMode::TitlePerFile, -1);
}

int CDlgSource::AddFilesToTitle(int titleId)
{
    return AddFiles(LoadMode::IntoTitle, titleId);
}

int CDlgSource::AddFiles(LoadMode mode, int titleId)
{
    // Returns 0 without a dialog when there is no tree view or a load is running. An empty choice,
    // as from cancelling the file dialog, still counts as done.
    if (!m_tree || IsBusy())
        return 0;
    std::vector<std::wstring> files = ChooseSourceFiles();
    if (files.empty())
        return 1;
    // The chosen files go into one title made now; a title that got none goes again.
    m_loadTarget = mode == LoadMode::OneTitle ? m_document->AddTitle() : titleId;
    // Copied because TakeLoadSteps moves m_loadTarget to each title that a step creates.
    const int target = m_loadTarget;
    std::atomic<bool>& cancel = m_tree->cancel;
    // The worker gets only the mode, its own copy of the file list, the tree's cancel flag, the
    // report sink and a step sink made now.
    int result = RunLoad([this, mode, files = std::move(files), &cancel, steps = StepsToPage()] {
        AddFilesThreadProc(mode, files, cancel, &m_reports, steps);
    });
    // Runs after RunLoad has joined the worker and taken the last steps, so a title that got no
    // chapter is seen as empty. The index is checked against the count before the title is read.
    if (mode == LoadMode::OneTitle && target < m_document->TitleCount() &&
        m_document->Titles()[static_cast<size_t>(target)].chapters.empty())
        m_document->DeleteTitle(target);
    // Finished and cancelled both count as success. Any other answer, such as a load that never
    // started, gives 0.
    return result == CDlgLoadingFile::kFinished || result == CDlgLoadingFile::kCancelled ? 1 : 0;
}

LoadSteps CDlgSource::StepsToPage()
{
    HWND page = m_hWnd;
    // The step is queued before the post, so by the time WM_SOURCE_LOADED is handled the step is
    // already in m_loadSteps.
    return [this, page](LoadStep step) {
        m_loadSteps.Put(std::move(step));
        ::PostMessage(page, WM_SOURCE_LOADED, 0, 0);
    };
}

void CDlgSource::TakeLoadSteps()
{
    // A step either starts a new title, which then receives the chapter steps after it, or adds
    // one chapter to the current target. Made thumbnail paths go to the tree, which deletes those
    // files when it is destroyed.
    for (LoadStep& step : m_loadSteps.TakeAll()) {
        if (!step.madeThumbnail.empty() && m_tree)
            m_tree->AddMadeThumbnail(std::move(step.madeThumbnail));
        if (step.newTitle) {
            m_loadTarget = m_document->AddTitle();
            m_document->RenameTitle(m_loadTarget, step.titleName);
        } else {
            m_document->AddChapter(m_loadTarget, std::move(step.chapter));
        }
    }
}

int CDlgSource::RunLoad(std::function<void()> work)
{
    CTreeListCtrl* tree = m_tree;
    CDlgLoadingFile fallback;
    // Without a skinned loading view, a local dialog with the page's services and the
    // LoadingFileDlg section is used for this one load.
    CDlgLoadingFile& dialog = m_loading ? *m_loading : fallback;
    if (!m_loading) {
        fallback.executive = executive;
        fallback.settings = settings;
        fallback.language = language;
        fallback.SetSectionName(L"LoadingFileDlg");
    }
    // Cleared before the dialog starts, so a cancel left over from an earlier load does not stop
    // this one at once.
    tree->cancel = false;
    dialog.cancelFlag = &tree->cancel;
    dialog.m_pParentWnd = GetTopLevelParent();
    // onStart gets the dialog's window, which becomes the target of the loader's reports. `work`
    // is taken by reference here but copied into the thread. If the thread cannot be created, busy
    // is cleared and false is returned to the dialog.
    dialog.onStart = [this, tree, &work](HWND window) {
        m_reports.dialog = window;
        tree->busy = true;
        try {
            m_loader = std::thread([tree, work] {
                work();
                // The worker clears busy itself when the work ends. After that IsBusy still stays
                // true through joinable() until the thread is joined.
                tree->busy = false;
            });
        } catch (const std::system_error&) {
            tree->busy = false;
            return false;
        }
        return true;
    };
    // The tree takes no input while the modal dialog runs.
    tree->EnableWindow(FALSE);
    INT_PTR result = dialog.DoModal();
    // A cancel takes effect between files: the file being added is finished first.
    JoinLoader();
    // The worker is joined before the last steps are taken, so every step it handed over reaches
    // the document. Only after that is the report target cleared and the tree's flags reset.
    TakeLoadSteps();
    m_reports.dialog = nullptr;
    dialog.onStart = nullptr;
    tree->cancel = false;
    tree->busy = false;
    tree->EnableWindow(TRUE);
    return static_cast<int>(result);
}

void CDlgSource::JoinLoader()
{
    if (m_loader.joinable())
        m_loader.join();
}

bool CDlgSource::IsBusy()
{
    // True from onStart until the worker is joined: busy covers the start, and joinable() covers
    // the time after the work has cleared busy.
    return m_loader.joinable() || (m_tree && m_tree->busy);
}

void CDlgSource::StartLoader(int mode)
{
    // Any mode other than 0 or 1 does nothing.
    if (mode == 0)
        AddFilesAsOneTitle();
    else if (mode == 1)
        AddFilesAsTitles();
}

void CDlgSource::AddEmptyTitle()
{
    if (!IsBusy())
        m_document->AddTitle();
}

void CDlgSource::DeleteSelection()
{
    if (m_tree && !IsBusy())
        m_tree->Clear();
}

// --- project ------------------------------------------------------------------------

bool CDlgSource::HasProject()
{
    return m_document->TitleCount() > 0;
}

void CDlgSource::ExportTitles(ProjectFileRecord& record)
{
    m_document->SaveTitles(record);
}

void CDlgSource::ImportTitles(const ProjectFileRecord& record)
{
    if (!m_tree || IsBusy())
        return;
    // The list is cleared even for a record with no titles, so importing an empty record leaves an
    // empty list.
    m_tree->Clear();
    if (record.titles.empty())
        return;
    std::atomic<bool>& cancel = m_tree->cancel;
    // The titles are copied into the worker's lambda. The dialog's answer is not used here.
    RunLoad([this, titles = record.titles, &cancel, steps = StepsToPage()] {
        LoadProjectTitles(titles, cancel, &m_reports, steps);
    });
}

HRESULT CDlgSource::FillProject(CProject* project, IBurnEventSink* sink)
{
    return m_document->FillProject(project, sink);
}

std::vector<TitleEntry> CDlgSource::MenuTitles()
{
    return m_document->MenuTitles();
}

std::vector<std::wstring> CDlgSource::CollectTitleFiles(int title)
{
    return m_document->TitleFiles(title);
}

// --- player ---------------------------------------------------------------------------

bool CDlgSource::IsPlaying()
{
    return m_player.IsPlaying() != FALSE;
}

void CDlgSource::PlayPause(bool toggle)
{
    // With a file playing, a toggle only pauses or resumes. The button value is read from the
    // state before the toggle: 4 when resuming, 0 when pausing.
    if (toggle && m_player.IsPlaying()) {
        SetValue(L"BtnPlayPause", m_player.IsPaused() ? 4 : 0);
        m_player.TogglePause();
        UpdateControls(L"BtnPlayPause");
        return;
    }
    // Otherwise any playback is stopped, and the selected chapter's file starts in the play window
    // at the size of its client area.
    if (m_player.IsPlaying())
        StopPlayer();
    std::wstring file = m_tree ? m_tree->GetSelectedFile() : L"";
    if (file.empty() || !m_playWnd)
        return;
    RECT area{};
    m_playWnd->GetClientRect(&area);
    m_player.m_hNotifyWnd = m_hWnd;
    if (!m_player.Play(file, m_playWnd->m_hWnd, area))
        return;
    SetValue(L"BtnPlayPause", 4);
    SetValue(L"PlayProgress", 0);
    SetState(L"PlayProgress", 1);
    SetState(L"Progress_Volume", 1);
    SetState(L"BtnStopPlay", 1);
    UpdateControls(L"BtnPlayPause,PlayProgress,Progress_Volume,BtnStopPlay");
}

void CDlgSource::StopPlayer()
{
    m_player.Stop();
    // The joined worker may have posted reports of the playback that ended; they
    // must not reach the next one.
    MSG stale;
    // Removes every queued message for this window from WM_PLAYER_LENGTH_OR_SIZE through
    // WM_PLAYER_END.
    if (m_hWnd)
        while (PeekMessage(&stale, m_hWnd, CMPlayer::WM_PLAYER_LENGTH_OR_SIZE, CMPlayer::WM_PLAYER_END, PM_REMOVE)) {
        }
}

void CDlgSource::StopPlay()
{
    OnPlayerEnd();
}

void CDlgSource::SetMute(bool mute)
{
    if (!m_player.IsPlaying())
        return;
    // Mute and volume go to the player thread as thread messages. Unmuting sends the level shown
    // by the volume slider.
    if (mute)
        PostThreadMessage(m_player.GetThreadId(), PlayerProtocol::kMute, 0, 0);
    else
        PostThreadMessage(m_player.GetThreadId(), PlayerProtocol::kVolume,
                          static_cast<WPARAM>(GetValue(L"Progress_Volume")), 0);
}

void CDlgSource::SetVolume(int volume)
{
    if (m_player.IsPlaying())
        PostThreadMessage(m_player.GetThreadId(), PlayerProtocol::kVolume, static_cast<WPARAM>(volume), 0);
}

void CDlgSource::SeekPercent(int percent)
{
    if (!m_player.IsPlaying())
        return;
    // The position is a share of the length: 25 % of a 600 s file seeks to 150 s.
    m_player.Seek(m_player.GetLength() * percent / 100.0);
    // A seek sets a paused player playing: the button shows what it does now.
    SetValue(L"BtnPlayPause", m_player.IsPaused() ? 0 : 4);
    UpdateControls(L"BtnPlayPause");
}

void CDlgSource::OnPlayerLength(double seconds)
{
    // A length of zero or less shows as 00:00:00.
    m_lengthText = seconds > 0 ? ClockText(seconds) : L"00:00:00";
}

void CDlgSource::OnPlayerPosition(double seconds, int percent)
{
    SetValue(L"PlayProgress", percent);
    // MediaTime reads position over length, for example 00:02:30/00:10:00.
    SetText(L"MediaTime", FormatW(L"%s/%s", ClockText(seconds).c_str(), m_lengthText.c_str()).c_str());
    UpdateControls(L"PlayProgress,MediaTime");
}

void CDlgSource::OnPlayerEnd()
{
    // The worker has ended (or is being ended): joining it does not wait.
    StopPlayer();
    SetValue(L"BtnPlayPause", 0);
    SetValue(L"PlayProgress", 0);
    SetState(L"PlayProgress", 0);
    SetState(L"Progress_Volume", 0);
    SetState(L"BtnStopPlay", 0);
    SetText(L"MediaTime", L"00:00:00/00:00:00");
    UpdateControls(nullptr);
}

// --- destination folder, processor meter, messages ------------------------------------

BOOL CDlgSource::OnSkinCommand(const wchar_t* name)
{
    // The name is compared without regard to case. Any other command goes to the base page.
    if (name && EqualNoCase(name, L"BtnSelectDestFolder")) {
        std::wstring title = L"Select dest folder";
        TranslateText(title, nullptr);
        wchar_t display[MAX_PATH] = {};
        BROWSEINFO info;
        info.hwndOwner = m_hWnd;
        info.pszDisplayName = display;
        info.lpszTitle = title.c_str();
        info.ulFlags = BIF_RETURNONLYFSDIRS;
        if (LPITEMIDLIST chosen = SHBrowseForFolder(&info)) {
            wchar_t path[MAX_PATH] = {};
            // A choice that is not an existing directory leaves the folder as it was. The item
            // list is freed either way.
            if (SHGetPathFromIDList(chosen, path) && fs::is_directory(WidePath(path))) {
                m_destFolder = path;
                SetText(L"editDestFolder", m_destFolder.c_str());
                UpdateControls(L"editDestFolder");
            }
            CoTaskMemFree(chosen);
        }
        return TRUE;
    }
    return CPageBase::OnSkinCommand(name);
}

void CDlgSource::OnEditChanged(const wchar_t* name, const wchar_t* text)
{
    // A null text is passed on as empty.
    DestFolderCheck::KeepTyped(*this, name, text ? text : L"");
    CPageBase::OnEditChanged(name, text);
}

void CDlgSource::OnEditKillFocus()
{
    // The folder's control row is shared with the burning page: only a skin
    // that gives this page an edit for it makes the folder this page's to check.
    if (FindSkinControl(DestFolderCheck::kEdit))
        m_folderCheck.Check(*this, m_destFolder, m_defaultDestFolder);
}

void CDlgSource::SampleCpu()
{
    // Each sample is added to the curve and shown as a percentage, so 37 gives "37 %". Only the
    // curve's rectangle is repainted, without erasing.
    int load = m_cpu.Sample();
    m_cpu.AddPoint(load);
    SetText(L"labCupUsage", FormatW(L"%d %%", load).c_str());
    UpdateControls(L"labCupUsage");
    if (m_hWnd && m_cpu.Rect().Width() > 0)
        InvalidateRect(&m_cpu.Rect(), FALSE);
}

void CDlgSource::PaintCurve()
{
    if (m_cpu.Rect().Width() <= 0)
        return;
    std::unique_ptr<PaintTarget> target = GetPaintTarget(m_hWnd);
    if (!target)
        return;
    {
        // The painter lives in its own scope so that it ends before the target is released.
        Painter painter = MakePainter(*target);
        m_cpu.Draw(painter);
    }
    ReleasePaintTarget(m_hWnd, std::move(target));
}

BOOL CDlgSource::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_TIMER:
        if (wParam == kCpuTimer) {
            SampleCpu();
            *result = 0;
            return TRUE;
        }
        break;
    case WM_PAINT: {
        // The base page, or else the default procedure, paints first, and the curve is drawn over
        // it afterwards.
        BOOL handled = CPageBase::OnWndMsg(msg, wParam, lParam, result);
        if (!handled)
            *result = DefWindowProc(msg, wParam, lParam);
        PaintCurve();
        return TRUE;
    }
    case CMPlayer::WM_PLAYER_LENGTH_OR_SIZE:
        // Only wParam 0 carries a length, in seconds in lParam. Other wParam values are consumed
        // with no effect.
        if (wParam == 0)
            OnPlayerLength(static_cast<double>(lParam));
        *result = 0;
        return TRUE;
    case CMPlayer::WM_PLAYER_POSITION:
        // wParam carries the percent and lParam the seconds.
        OnPlayerPosition(static_cast<double>(lParam), static_cast<int>(wParam));
        *result = 0;
        return TRUE;
    case WM_SOURCE_LOADED:
        TakeLoadSteps();
        *result = 0;
        return TRUE;
    case CMPlayer::WM_PLAYER_END:
        OnPlayerEnd();
        *result = 0;
        return TRUE;
    case WM_DESTROY:
        // The loader and the player use the views that go with the window.
        KillTimer(kCpuTimer);
        JoinLoader();
        StopPlayer();
        // The view pointers are cleared because their objects go with the window. The message
        // still reaches the base page.
        m_tree = nullptr;
        m_loading = nullptr;
        m_playWnd = nullptr;
        break;
    default:
        break;
    }
    return CPageBase::OnWndMsg(msg, wParam, lParam, result);
}
