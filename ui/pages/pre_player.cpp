/*
 * Plays one or more files through its CMPlayer inside the window, then hands the place back to the
 * preview. The player's thread reports the end through OnEnd, which posts the playback's number to
 * the window. The window's thread starts a timer only for the current number, and that timer calls
 * ReturnToPreview.
 */
#include "ui/pages/pre_player.h"

#include "platform/window/messages.h"

namespace {

// Posted by the player's thread when a playback has ended; wParam: its number.
constexpr UINT kPlaybackEnded = WM_APP + 0x35;
constexpr UINT_PTR kReturnTimer = 1;

} // namespace

DlgPrePlayer::DlgPrePlayer() : CSkinDialogChildT(kDialogId)
{
    anchored = FALSE;
    m_player.m_pSink = this;
}

DlgPrePlayer::~DlgPrePlayer()
{
    StopPlayer();
}

void DlgPrePlayer::StopPlayer()
{
    m_player.Stop();
    // Raising the count on every stop makes any end report still queued from the stopped playback
    // carry an outdated number.
    ++m_playback;
}

void DlgPrePlayer::Start(const std::vector<std::wstring>& list)
{
    if (!m_hWnd)
        return;
    StopPlayer();
    KillTimer(kReturnTimer);
    // End reports can be posted from now on; WM_DESTROY clears this so that none reach a window
    // that is gone.
    m_notify = m_hWnd;
    ShowWindow(SW_SHOW);
    RECT client{};
    GetClientRect(&client);
    // A single file plays through Play and several through PlayList; PlayFiles keeps an empty list
    // from reaching this point.
    if (list.size() == 1)
        m_player.Play(list.front(), m_hWnd, client);
    else
        m_player.PlayList(list, m_hWnd, client);
}

void DlgPrePlayer::PlayFile(const std::wstring& path)
{
    Start({path});
}

void DlgPrePlayer::PlayFiles(const std::vector<std::wstring>& list)
{
    if (!list.empty())
        Start(list);
}

void DlgPrePlayer::ReturnToPreview()
{
    StopPlayer();
    if (m_hWnd) {
        KillTimer(kReturnTimer);
        ShowWindow(SW_HIDE);
    }
    if (onReturn)
        onReturn();
}

void DlgPrePlayer::OnEnd()
{
    if (HWND notify = m_notify.load())
        ::PostMessage(notify, kPlaybackEnded, m_playback.load(), 0);
}

BOOL DlgPrePlayer::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case kPlaybackEnded:
        // Only the playback that runs now brings the preview back.
        if (wParam == m_playback.load())
            SetTimer(kReturnTimer, kReturnDelayMs);
        *result = 0;
        return TRUE;
    case WM_TIMER:
        if (wParam == kReturnTimer) {
            ReturnToPreview();
            *result = 0;
            return TRUE;
        }
        break;
    case WM_DESTROY:
        m_notify = nullptr;
        StopPlayer();
        KillTimer(kReturnTimer);
        break;
    default:
        break;
    }
    return CSkinDialogChildT::OnWndMsg(msg, wParam, lParam, result);
}
