/*
 * Runs the snapshot dialog. It plays the video in a box, grabs single frames or a burst of
 * kBurstCount frames spaced kBurstStep seconds apart into its own temp folder, shows the burst
 * frames on the Image_<i> buttons, adds the pictures the user picks to the preview strip, and on
 * Save moves the strip's pictures to a chosen folder. Setup must come before RunModal, whose
 * DoModal calls OnInitDialog, which starts playback by timer and builds the strip. The player
 * reports position, size and end through the sink methods. stopBurst, m_burstRunning,
 * m_burstPending and m_snapshotPending coordinate a running burst with the commands handled while
 * its message pump runs.
 */
#include "snapshot/dialog/snapshot_dlg.h"

#include "platform/controls/common_dialogs.h"
#include "platform/controls/controls.h"
#include "platform/system/format.h"
#include "platform/system/text.h"
#include "platform/system/user_folders.h"
#include "platform/system/utf8.h"
#include "platform/window/dialog_template.h"
#include "platform/window/file_drop.h"
#include "platform/window/rect_set.h"
#include "platform/window/window.h"
#include "platform/window/x11_backend.h"
#include "snapshot/browse_for_folder.h"
#include "snapshot/dialog/play_wnd.h"
#include "snapshot/module_utils.h"
#include "snapshot/skin/skin_values.h"

#include <algorithm>
#include <filesystem>

namespace Stillgrab {

namespace {

// The folder picker's flags: file-system folders only, an edit box, the new look.
constexpr UINT kSaveFolderFlags = 0x51;

// Gives Image_0, Image_1 and so on: the skin names of the burst buttons and the keys of
// `snapshots`.
std::wstring ImageName(int i)
{
    return FormatW(L"Image_%d", i);
}

}  // namespace

void RegisterSnapshotTemplates()
{
    // Each template is registered only while its id is still free.
    if (!FindDialogTemplate(CSkinDialogEx::kDefaultTemplate)) {
        DialogTemplate dialog;
        dialog.width = 279;
        dialog.height = 154;
        dialog.style = WS_POPUP | WS_SYSMENU | DS_SETFONT;
        dialog.fontFace = L"MS Shell Dlg";
        dialog.fontSize = 8;
        RegisterDialogTemplate(CSkinDialogEx::kDefaultTemplate, dialog);
    }
    RegisterPreviewTemplate();
    RegisterPlayWndTemplate();
}

ISnapshotDialog* MakeSnapshotDlg()
{
    return new CSnapshotDlg();
}

// The templates and the temp folder exist before any window is made.
CSnapshotDlg::CSnapshotDlg() : CSkinDialogInfo(CSkinDialogEx::DefaultTemplate{})
{
    RegisterSnapshotTemplates();
    InitTempFolder();
}

void CSnapshotDlg::InitTempFolder()
{
    // The grabbed pictures live in a folder of this dialog's own.
    tempFolder.Create();
    DebugTrace(L"Snapshot temp folder: %s\n", PathText(tempFolder.Path()).c_str());
}

CSnapshotDlg::~CSnapshotDlg()
{
    // The strip's window goes before its object. The sink is cleared only if it still points at
    // this dialog, so a player handed to another sink keeps that sink.
    snapshots.clear();
    if (preview && preview->m_hWnd)
        preview->DestroyWindow();
    preview.reset();
    if (player && player->m_pSink == this)
        player->m_pSink = nullptr;
}

LRESULT CSnapshotDlg::OnGraphNotify()
{
    // Graph events are handled on the dialog's thread.
    if (player)
        player->OnGraphEvent();
    return 0;
}

void CSnapshotDlg::Setup(const SnapshotDialogSetup& setup)
{
    // These pointers are used by OnInitDialog and by the strip, so Setup must run before RunModal.
    executive = setup.executive;
    viewControl = setup.hostViews;
    settings = setup.settings;
    language = setup.translater;
    capture = setup.capture;
    SetSection(setup.viewName.c_str());
}

INT_PTR CSnapshotDlg::RunModal(CDShowPlayer* runPlayer, const std::wstring& file)
{
    // A host that shows no windows of its own has no window backend yet: the
    // dialog opens the display for itself.
    std::string error;
    // Without a window backend the result is -1 and no window is made.
    if (!EnsureWindowBackend(&error)) {
        DebugTrace(L"Snapshot dialog: %s\n", Utf8ToWide(error).c_str());
        return -1;
    }
    InitCommonControls();
    player = runPlayer;
    videoFile = file;
    // The folder picker and the message boxes speak the dialog's language,
    // also in a host that gave them no translator.
    CommonDialogTranslator previous;
    // The previous translator is put back after the dialog closes, so the host's common dialogs
    // are unchanged afterwards.
    if (language)
        previous = SetCommonDialogTranslator(CommonDialogTexts(language));
    const INT_PTR result = DoModal();
    if (language)
        SetCommonDialogTranslator(std::move(previous));
    return result;
}

BOOL CSnapshotDlg::OnInitDialog()
{
    CSkinDialogInfo::OnInitDialog();
    // The skin draws the title; the desktop's window lists and task bars need
    // it as the window's name.
    SetWindowText(Translated(L"Snapshots").c_str());
    // The executive is cast to the module's own class; `module` is null when it is some other
    // class.
    module = dynamic_cast<CAppModuleStillgrabUI*>(executive);
    std::wstring rect = nsSkin::CIniFile(SkinIniPath()).GetString(m_skinSection, L"PlayerRect", L"").substr(0, 64);
    playerRect = nsSkin::ExtractRect(rect);
    // Play value 0 is the stopped face, 4 the playing one.
    SetValue(L"Play", 0);
    UpdateControls(L"Play");
    if (player)
        player->m_pSink = this;
    // Playback starts from the timer, once the dialog is up, rather than inside initialisation.
    SetTimer(kPlayTimer, kPlayDelayMs);
    DisableImages();
    HideImages();
    CreatePreview(m_hWnd);
    return TRUE;
}

HRESULT CSnapshotDlg::CreatePreview(HWND parent)
{
    // Any earlier strip is destroyed first, so calling this again replaces it.
    if (preview && preview->m_hWnd)
        preview->DestroyWindow();
    preview.reset();
    CWnd* parentWindow = CWnd::FromHandle(parent);
    // Without a parent the result is E_INVALIDARG; a failed CreateChild still returns S_OK.
    if (!parent || !parentWindow)
        return E_INVALIDARG;
    preview = std::make_unique<CPreviewDlg>();
    preview->executive = executive;
    preview->viewControl = viewControl;
    preview->settings = settings;
    preview->language = language;
    std::wstring text = nsSkin::CIniFile(SkinIniPath()).GetString(m_skinSection, L"PreviewDlgRect", L"").substr(0, 256);
    const RECT place = nsSkin::ExtractRect(text);
    RegisterPreviewTemplate();
    if (preview->CreateChild(place, parent, 0, CPreviewDlg::kTemplate)) {
        preview->MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
        preview->ShowWindow(SW_SHOW);
        preview->ClearItems();
        preview->startList.clear();
        // The strip's one-shot start timer fires in 200 ms and adds whatever startList holds by
        // then.
        preview->SetTimer(CPreviewDlg::kStartTimer, 200);
        preview->ModifyStyleEx(0, WS_EX_ACCEPTFILES);
    }
    return S_OK;
}

// --- the player's reports ----------------------------------------------------------

void CSnapshotDlg::OnPosition(double, int percent)
{
    // Only the percent is forwarded, as the value of the "UpdateProgress" command.
    ControlEventParams params{};
    params.value = percent;
    Execute(L"UpdateProgress", 0, &params);
}

void CSnapshotDlg::OnVideoSize(int, int, int, int)
{
    PlaceVideo();
}

RECT CSnapshotDlg::FitVideo(const RECT& box, int width, int height)
{
    const int boxWidth = box.right - box.left;
    const int boxHeight = box.bottom - box.top;
    // A zero or negative size on either side returns the whole box.
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return box;
    // Full width when the video is wider than the box, else full height;
    // the rest is split evenly into bars.
    RECT place = box;
    // The products are taken in 64 bits. For a 400x300 box and a 1920x1080 video, 576000 >=
    // 432000, so the video takes the full width: 400*1080/1920 = 225 high, with top bars of
    // (300-225)/2 = 37. A 1080x1920 clip instead gets 300*1080/1920 = 168 wide, starting 116 in.
    if (static_cast<long long>(width) * boxHeight >= static_cast<long long>(height) * boxWidth) {
        const int fitted = static_cast<int>(static_cast<long long>(boxWidth) * height / width);
        place.top = box.top + (boxHeight - fitted) / 2;
        place.bottom = place.top + fitted;
    } else {
        const int fitted = static_cast<int>(static_cast<long long>(boxHeight) * width / height);
        place.left = box.left + (boxWidth - fitted) / 2;
        place.right = place.left + fitted;
    }
    return place;
}

void CSnapshotDlg::PlaceVideo()
{
    if (!player)
        return;
    // The pictures come upright from the player, turned clips included: their
    // size gives the shape to keep.
    int width = 0, height = 0;
    // If the video size cannot be read, the video fills the whole box.
    videoPlace = SUCCEEDED(player->GetVideoSize(&width, &height)) ? FitVideo(playerRect, width, height) : playerRect;
    // The VMR-9 control is used when present, else the VMR-7 one, and a video window is moved as
    // well.
    if (player->m_pVmr9Control)
        player->m_pVmr9Control->SetVideoPosition(nullptr, &videoPlace);
    else if (player->m_pVmr7Control)
        player->m_pVmr7Control->SetVideoPosition(nullptr, &videoPlace);
    if (player->m_pVideoWindow)
        player->m_pVideoWindow->SetWindowPosition(videoPlace.left, videoPlace.top, videoPlace.right - videoPlace.left,
                                                  videoPlace.bottom - videoPlace.top);
    // The whole box is invalidated so that PaintVideoBox redraws the bars.
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, &playerRect, TRUE);
}

void CSnapshotDlg::PaintVideoBox()
{
    const bool playing = player && player->m_pGraph && player->m_hOwner == m_hWnd;
    // After play ran to its end, its last frame stays in the box.
    const Surface* ended = !playing && player && player->m_hOwner == m_hWnd ? player->EndFrame().get() : nullptr;
    // Nothing is painted for an empty box, or when there is no playback, no last frame and no
    // message.
    if (playerRect.IsEmpty() || (!playing && !ended && m_videoMessage.empty()))
        return;
    auto target = GetPaintTarget(m_hWnd);
    if (!target)
        return;
    {
        Painter painter = MakePainter(*target);
        const COLORREF black = RGB(0, 0, 0);
        if (playing || ended) {
            // The bars beside or above and below a video of another shape.
            const RECT& v = videoPlace;
            const RECT& b = playerRect;
            // Bars of zero size are skipped. In the full-width case above only the top and bottom
            // bars are filled.
            for (const RECT& bar : {RECT{b.left, b.top, b.right, v.top}, RECT{b.left, v.bottom, b.right, b.bottom},
                                    RECT{b.left, v.top, v.left, v.bottom}, RECT{v.right, v.top, b.right, v.bottom}})
                if (bar.right > bar.left && bar.bottom > bar.top)
                    painter.FillRect(bar, black);
            if (ended) {
                painter.SetStretchBltMode(HALFTONE);
                painter.StretchBlt(v.left, v.top, v.Width(), v.Height(), *ended, 0, 0, ended->Width(), ended->Height());
            }
        } else {
            painter.FillRect(playerRect, black);
            painter.SetBkMode(TRANSPARENT);
            painter.SetTextColor(RGB(255, 255, 255));
            // Word-wrapped, centred both ways.
            constexpr int kMargin = 12;
            RECT text{playerRect.left + kMargin, playerRect.top, playerRect.right - kMargin, playerRect.bottom};
            RECT measured = text;
            painter.DrawText(m_videoMessage, measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
            // The text is measured first, then moved down by half the spare height. The offset is
            // clamped at 0, so text taller than the box starts at its top.
            text.top += std::max(0, (text.bottom - text.top - (measured.bottom - measured.top)) / 2);
            painter.DrawText(m_videoMessage, text, DT_CENTER | DT_WORDBREAK);
        }
    }
    ReleasePaintTarget(m_hWnd, std::move(target));
}

void CSnapshotDlg::OnEnd()
{
    // Zeroed params send progress 0.
    ControlEventParams params{};
    Execute(L"UpdateProgress", 0, &params);
    SetValue(L"Play", 0);
    UpdateControls(L"Play");
}

// --- commands ----------------------------------------------------------------------

BOOL CSnapshotDlg::OnSkinCommand(const wchar_t* name)
{
    if (!name)
        return FALSE;
    // The burst buttons are checked before the named commands.
    if (OnImageClicked(name))
        return TRUE;
    if (EqualNoCase(name, L"Close") || EqualNoCase(name, L"Cancel")) {
        if (player)
            player->Stop();
        EndDialog(0);
        return TRUE;
    }
    if (EqualNoCase(name, L"Play")) {
        // The value toggles between 0 and 4 before OnPlay decides what the player does.
        SetValue(L"Play", GetValue(L"Play") != 0 ? 0 : 4);
        UpdateControls(L"Play");
        OnPlay();
        return TRUE;
    }
    if (EqualNoCase(name, L"TakeSnapshot")) {
        TakeSnapshot();
        return TRUE;
    }
    if (EqualNoCase(name, L"Save")) {
        SaveSnapshots();
        return TRUE;
    }
    return CSkinDialogInfo::OnSkinCommand(name);
}

// It returns TRUE for any Image_<i> name, even when nothing is added (no grab yet, file gone, no
// strip), so the click never reaches the base.
BOOL CSnapshotDlg::OnImageClicked(const wchar_t* name)
{
    for (int i = 0; i < kBurstCount; ++i) {
        const std::wstring image = ImageName(i);
        if (!EqualNoCase(name, image))
            continue;
        auto found = snapshots.find(image);
        std::error_code ignored;
        if (found != snapshots.end() && std::filesystem::exists(WidePath(found->second.file), ignored) && preview)
            preview->AddItem(found->second.file.c_str(), TRUE);
        return TRUE;
    }
    return FALSE;
}

bool CSnapshotDlg::GraphRunning() const
{
    OAFilterState state = State_Stopped;
    // A paused graph counts as running; only a stopped state or a failed query gives false.
    return player && player->m_pGraph && player->m_pMediaControl &&
           SUCCEEDED(player->m_pMediaControl->GetState(0, &state)) && state != State_Stopped;
}

void CSnapshotDlg::OnPlay()
{
    HideImages();
    OAFilterState state = State_Stopped;
    // A graph that is not stopped is paused or resumed. Once it is paused, the slider is disabled
    // and a burst starts 1 ms later from the pause point. Every path sets stopBurst, which ends
    // any burst loop at its next check.
    if (player && player->m_pMediaControl && SUCCEEDED(player->m_pMediaControl->GetState(0, &state)) &&
        state != State_Stopped) {
        player->TogglePause();
        if (GraphRunning() && player->m_paused) {
            SetState(L"ProgressSlider", 0);
            stopBurst = 1;
            HideImages();
            UpdateControls(L"");
            SetTimer(kBurstTimer, 1);
        } else {
            SetState(L"ProgressSlider", 1);
            stopBurst = 1;
        }
        return;
    }
    stopBurst = 1;
    OpenAndPlay();
    SetState(L"ProgressSlider", 1);
}

void CSnapshotDlg::OpenAndPlay()
{
    if (!player)
        return;
    // The player renders windowless into this dialog, and WM_PAINT below calls its Paint.
    player->m_windowless = true;
    if (FAILED(player->Open(videoFile.c_str(), this, &playerRect))) {
        // In place of the player's "Loading...", which would stay for good.
        m_videoMessage = Translated(L"This video cannot be played.");
        if (m_hWnd)
            ::InvalidateRect(m_hWnd, &playerRect, TRUE);
        return;
    }
    m_videoMessage.clear();
    PlaceVideo();
    SetValue(L"Play", 4);
    UpdateControls(L"Play");
}

void CSnapshotDlg::ScheduleNewBurst()
{
    // Any running burst is told to stop, and a new one is armed kBurstAfterSliderMs later.
    stopBurst = 1;
    HideImages();
    UpdateControls(L"");
    if (m_hWnd)
        SetTimer(kBurstTimer, kBurstAfterSliderMs);
}

// --- grabs -------------------------------------------------------------------------

std::filesystem::path CSnapshotDlg::GrabPicture()
{
    if (!player)
        return {};
    // The last frame of an ended playback is the fallback. While the graph runs, the windowless
    // grab is tried first, then the basic video one. No frame gives an empty path, and each frame
    // grabbed is saved as a new picture in the temp folder.
    SurfacePtr frame = player->EndFrame();
    if (GraphRunning()) {
        frame = player->GrabWindowlessFrame();
        if (!frame)
            frame = player->GrabBasicVideoFrame();
    }
    if (!frame)
        return {};
    return tempFolder.SaveNewPicture(*frame);
}

void CSnapshotDlg::TakeSnapshot()
{
    // After play ran to its end, its last frame is still on screen.
    if (!capture || (!GraphRunning() && !(player && player->EndFrame())))
        return;
    // A burst shows the frames after the pause one by one; the picture asked
    // for meanwhile is the frame the video was paused at, taken once the burst
    // has put the video back there.
    if (m_burstRunning) {
        m_snapshotPending = true;
        return;
    }
    const std::filesystem::path picture = GrabPicture();
    if (!picture.empty() && preview)
        preview->AddItem(PathText(picture).c_str(), TRUE);
}

LONGLONG CSnapshotDlg::BurstPosition(double seconds)
{
    const float rounded = static_cast<float>(seconds);
    // Seconds become 100-ns units (10,000,000 per second), passing through float on the way: 1.5 s
    // gives 15,000,000.
    return static_cast<LONGLONG>(rounded * 10000000.0f);
}

void CSnapshotDlg::SeekTo(double seconds)
{
    if (!player || !player->m_pMediaSeeking)
        return;
    LONGLONG at = BurstPosition(seconds);
    // The seek is absolute and leaves the stop position unchanged.
    player->m_pMediaSeeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

void CSnapshotDlg::TakeSnapshotBurst()
{
    // A burst asked for while one runs (its message pump handled the pause or
    // the slider) waits for it and then starts at once.
    if (m_burstRunning) {
        m_burstPending = true;
        return;
    }
    // The flag is set only for the length of RunBurst, so calls made from its message pump are
    // deferred. A pending burst is re-armed by timer rather than called here, so this call returns
    // first.
    m_burstRunning = true;
    RunBurst();
    m_burstRunning = false;
    if (m_snapshotPending) {
        m_snapshotPending = false;
        TakeSnapshot();
    }
    if (m_burstPending) {
        m_burstPending = false;
        if (m_hWnd)
            SetTimer(kBurstTimer, 1);
    }
}

void CSnapshotDlg::RunBurst()
{
    LONGLONG start = 0;
    if (player && player->m_pMediaSeeking)
        player->m_pMediaSeeking->GetCurrentPosition(&start);
    // The current position, in 100-ns units, becomes seconds. Frame i is taken at base +
    // kBurstStep * i, so frame 0 is the paused frame itself.
    const double base = static_cast<double>(start) / 10000000.0;
    HideImages();
    UpdateControls(L"");
    stopBurst = 0;
    for (int i = 0; i < kBurstCount; ++i) {
        // Pumping first lets a pause or a slider move set stopBurst before the seek.
        PumpMessages();
        SeekTo(base + kBurstStep * i);
        if (stopBurst) {
            HideImages();
            UpdateControls(L"");
            break;
        }
        const std::filesystem::path picture = GrabPicture();
        if (picture.empty())
            break;
        // stopBurst is checked again after the grab, so a stopped burst shows no further frame.
        if (stopBurst) {
            HideImages();
            UpdateControls(L"");
            break;
        }
        const std::wstring name = ImageName(i);
        const std::wstring file = PathText(picture);
        if (CSkinButton* button = FindButton(name.c_str())) {
            SetButtonPictures(button, file.c_str(), file.c_str(), file.c_str(), file.c_str(), FALSE, RGB(0, 0, 0));
            if (button->m_hWnd)
                button->ShowWindow(SW_SHOW);
        }
        UpdateControls(name.c_str());
        EnableButton(name, TRUE);
        // The recorded file is what OnImageClicked later adds to the strip.
        snapshots[name].file = file;
    }
    // The video returns to the pause point, where a pending snapshot then grabs.
    SeekTo(base);
}

// --- saving ------------------------------------------------------------------------

void CSnapshotDlg::SaveSnapshots()
{
    std::wstring folder;
    if (settings)
        settings->GetString(L"LastSnapshotSaveFolder", folder, 0);
    // Without a saved folder the picker starts in the user's Pictures folder, which is created if
    // it is missing.
    if (folder.empty()) {
        const std::filesystem::path pictures = UserPicturesFolder();
        std::error_code ignored;
        if (!pictures.empty())
            std::filesystem::create_directories(pictures, ignored);
        folder = PathText(pictures);
    }
    CBrowseForFolder picker(Translated(L"Save").c_str());
    picker.SetFlags(kSaveFolderFlags);
    picker.SetStartFolder(folder);
    // A cancelled picker moves nothing.
    if (!picker.SelectFolder())
        return;
    folder = picker.GetSelectedPath();
    // The chosen folder is remembered before any move, even if moves fail.
    if (settings)
        settings->SetString(L"LastSnapshotSaveFolder", folder.c_str(), 0);
    if (!preview)
        return;
    // startList is used when it is not empty, else the strip's shown files.
    const std::vector<std::wstring> pictures = preview->startList.empty() ? preview->files : preview->startList;
    std::vector<std::wstring> failed;
    for (const std::wstring& file : pictures) {
        const std::filesystem::path source = WidePath(file);
        std::error_code error;
        // A picture an earlier save moved is in its folder already.
        if (!std::filesystem::exists(source, error))
            continue;
        // An empty result from the move means failure; only the file's name is listed.
        if (MoveFileToFolder(source, WidePath(folder), error).empty())
            failed.push_back(PathText(source.filename()));
    }
    if (!failed.empty())
        ReportUnsavedPictures(folder, failed);
}

void CSnapshotDlg::ReportUnsavedPictures(const std::wstring& folder, const std::vector<std::wstring>& names)
{
    // The pictures stay in the dialog's folder and in the list, so the user
    // can save them into another folder before closing.
    std::wstring text = Translated(L"These pictures could not be saved in %s:");
    // The first "%s" of the translated text is replaced by the folder; each name gets a line of
    // its own.
    if (size_t at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, folder);
    text += L"\n";
    for (const std::wstring& name : names)
        text += L"\n" + name;
    text += L"\n\n" + Translated(L"They stay in the list; save them into another folder.");
    MessageBox(m_hWnd, text.c_str(), Translated(L"Save").c_str(), MB_OK | MB_ICONWARNING);
}

std::wstring CSnapshotDlg::Translated(const wchar_t* english)
{
    std::wstring text = english;
    // The text is translated with the dialog's own section.
    TranslateText(text, nullptr);
    return text;
}

// --- controls ----------------------------------------------------------------------

void CSnapshotDlg::HideImages()
{
    // Only controls that have a window are hidden.
    for (int i = 0; i < kBurstCount; ++i)
        if (CWnd* control = FindSkinControl(ImageName(i).c_str()); control && control->m_hWnd)
            control->ShowWindow(SW_HIDE);
}

void CSnapshotDlg::DisableImages()
{
    for (int i = 0; i < kBurstCount; ++i)
        EnableButton(ImageName(i), FALSE);
}

BOOL CSnapshotDlg::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_TIMER:
        if (wParam == kPlayTimer) {
            // The one-shot play timer pumps first so the dialog is drawn before playback starts.
            KillTimer(kPlayTimer);
            PumpMessages();
            OpenAndPlay();
            *result = 0;
            return TRUE;
        }
        if (wParam == kBurstTimer) {
            KillTimer(kBurstTimer);
            TakeSnapshotBurst();
            *result = 0;
            return TRUE;
        }
        break;
    case WM_PAINT:
        // A windowless player owning this window paints the frame; otherwise the update region is
        // just validated. PaintVideoBox then draws the bars, the last frame or the message on top.
        if (player && player->m_windowless && player->m_hOwner == m_hWnd) {
            player->Paint();
        } else {
            PAINTSTRUCT ps;
            ::BeginPaint(m_hWnd, &ps);
            ::EndPaint(m_hWnd, &ps);
        }
        PaintVideoBox();
        *result = 0;
        return TRUE;
    case CDShowPlayer::WM_GRAPH_NOTIFY:
        *result = OnGraphNotify();
        return TRUE;
    case WM_MOUSEWHEEL:
        // The wheel goes to the focus, which is mostly one of the buttons;
        // turned over the picture list, it scrolls the list all the same.
        if (preview && preview->m_hWnd) {
            RECT list{};
            preview->GetWindowRect(&list);
            // The wheel's point in lParam is in screen coordinates, like the strip's window rect.
            if (RectContains(list, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
                *result = preview->SendMessage(msg, wParam, lParam);
                return TRUE;
            }
        }
        break;
    case WM_SYSCOMMAND:
        // The desktop's close (the window manager's button, its key) does what
        // the skin's close button does; Escape alone stays without effect.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            OnSkinCommand(L"Close");
            *result = 0;
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CSkinDialogInfo::OnWndMsg(msg, wParam, lParam, result);
}

}  // namespace Stillgrab
