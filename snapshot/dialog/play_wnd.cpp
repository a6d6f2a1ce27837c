/*
 * A small video box inside the preview strip that plays one file in its video label through its
 * own player. The player's sink callbacks report the length, position and end, and these drive the
 * progress bar, the elapsed-time label and the Play button's faces. Starting one box stops every
 * video in the owning strip, and dropped files are passed up to the strip.
 */
#include "snapshot/dialog/play_wnd.h"

#include "platform/system/format.h"
#include "platform/window/dialog_template.h"
#include "platform/window/file_drop.h"
#include "snapshot/dialog/preview_dlg.h"

namespace Stillgrab {

namespace {

std::wstring ElapsedText(double seconds)
{
    const int whole = static_cast<int>(seconds);
    // Example: 125.7 seconds give "02:05"; the minutes do not wrap at 60.
    return FormatW(L"%02d:%02d", whole / 60, whole % 60);
}

}  // namespace

void RegisterPlayWndTemplate()
{
    // The template is registered once, and later calls find it already there.
    if (FindDialogTemplate(CPlayWnd::kTemplate))
        return;
    DialogTemplate box;
    box.width = 282;
    box.height = 153;
    box.style = WS_CHILD | DS_SETFONT;
    box.fontFace = L"MS Shell Dlg";
    box.fontSize = 8;
    RegisterDialogTemplate(CPlayWnd::kTemplate, box);
}

CPlayWnd::CPlayWnd()
{
    // Player reports come back to this box; OnInitDialog sets the sink again.
    player.m_pSink = this;
}

CPlayWnd::~CPlayWnd()
{
    player.Stop();
}

BOOL CPlayWnd::OnInitDialog()
{
    CSkinDialogEx::OnInitDialog();
    videoLabel = FindLabel(L"LabVideoWnd");
    timeLabel = FindLabel(L"LabDuration");
    progress = FindProgress(L"PlayProgress");
    for (CWnd* control : {static_cast<CWnd*>(videoLabel), static_cast<CWnd*>(timeLabel), static_cast<CWnd*>(progress)})
        if (control && control->m_hWnd)
            control->EnableWindow(FALSE);
    if (progress)
        progress->SetRange(100);
    SetPlayFace(0);
    player.m_pSink = this;
    // Null when the parent is not a preview strip, in which case starting does not stop other
    // videos.
    ownerStrip = dynamic_cast<CPreviewDlg*>(CWnd::FromHandle(::GetParent(m_hWnd)));
    return TRUE;
}

void CPlayWnd::SetPlayFace(int first)
{
    CSkinButton* play = FindButton(L"Play");
    if (!play)
        return;
    const std::wstring& faces = play->m_strImageEnum;
    // Four images from the button's image list, taken at first, first+3, first+1 and first+2.
    SetButtonImages(L"Play", Enums().GetItem(faces, first), Enums().GetItem(faces, first + 3),
                    Enums().GetItem(faces, first + 1), Enums().GetItem(faces, first + 2));
}

BOOL CPlayWnd::OnSkinCommand(const wchar_t* command)
{
    if (command && EqualNoCase(command, L"Play")) {
        TogglePlay();
        // Switches between the face sets that start at 0 and at 4.
        faceIndex = faceIndex != 0 ? 0 : 4;
        SetPlayFace(faceIndex);
        return TRUE;
    }
    return CSkinDialogEx::OnSkinCommand(command);
}

void CPlayWnd::TogglePlay()
{
    // A running graph only toggles pause; a new start needs a file and the video label.
    if (player.IsPlaying()) {
        player.TogglePause();
        return;
    }
    if (!videoLabel || !videoLabel->m_hWnd || file.empty())
        return;
    if (ownerStrip)
        ownerStrip->StopAllVideos();
    // The label's screen rectangle becomes this box's client coordinates, where the video is
    // drawn.
    RECT area{};
    ::GetWindowRect(videoLabel->m_hWnd, &area);
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&area.left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&area.right));
    if (player.Play(file, m_hWnd, area) && progress)
        progress->EnableWindow(TRUE);
}

void CPlayWnd::ResetProgress()
{
    player.Stop();
    faceIndex = 0;
    SetPlayFace(0);
    if (progress) {
        progress->SetPos(0);
        progress->Invalidate(TRUE);
    }
    if (timeLabel)
        timeLabel->SetText(L"00:00");
}

void CPlayWnd::OnProgressChanged(const wchar_t*, int position)
{
    if (player.IsPlaying())
        player.Seek(static_cast<double>(lengthSeconds * position / 100));
}

void CPlayWnd::OnPosition(double seconds, int percent)
{
    if (progress) {
        // Negative percentages are shown as 0.
        progress->SetPos(static_cast<unsigned>(percent < 0 ? 0 : percent));
        progress->Invalidate(TRUE);
    }
    if (timeLabel)
        timeLabel->SetText(ElapsedText(seconds));
}

void CPlayWnd::OnLength(double seconds)
{
    lengthSeconds = static_cast<int>(seconds);
}

void CPlayWnd::OnEnd()
{
    if (progress) {
        progress->SetPos(0);
        progress->EnableWindow(FALSE);
    }
    if (timeLabel)
        timeLabel->SetText(L"00:00");
    if (videoLabel && videoLabel->m_hWnd)
        videoLabel->Invalidate(TRUE);
    faceIndex = 0;
    SetPlayFace(0);
}

BOOL CPlayWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_NCHITTEST:
        *result = HTNOWHERE;
        return TRUE;
    case WM_DESTROY:
        // The controls go with the window; the box object may live on.
        videoLabel = nullptr;
        timeLabel = nullptr;
        progress = nullptr;
        return CSkinDialogEx::OnWndMsg(msg, wParam, lParam, result);
    case WM_DROPFILES:
        // The strip adds the files and finishes the drop.
        if (HWND parent = ::GetParent(m_hWnd))
            ::PostMessage(parent, WM_DROPFILES, wParam, lParam);
        *result = 0;
        return TRUE;
    default:
        return CSkinDialogEx::OnWndMsg(msg, wParam, lParam, result);
    }
}

}  // namespace Stillgrab
