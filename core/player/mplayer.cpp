/*
 * Runs one media playback per worker thread and keeps the video window, commands and reports
 * around it. Start makes the window, builds the player job from the files and launches
 * RunPlayerWorker, then waits for the worker's thread id so Seek, TogglePause and Stop can post
 * thread messages to it. The worker reads commands through TakeCommand and reports through
 * Reports. Reports go straight to the sink or notify window, or, with sinkOnOwnerThread, into
 * m_queued under m_queueLock for the relay window to deliver. Stop must join the worker before the
 * windows it uses are destroyed.
 */
#include "core/player/mplayer.h"

#include "core/player/player_protocol.h"
#include "platform/window/message_queue.h"

#include <future>
#include <system_error>

namespace {

constexpr const wchar_t* kVideoWindowClass = L"DaskenoPlayerVideo";
constexpr COLORREF kLoadingColor = RGB(0, 255, 0);

// Both the video window and the relay window use this class; the GetClassInfo check lets every
// Start call this without registering twice.
void RegisterVideoWindowClass()
{
    WNDCLASS existing;
    if (GetClassInfo(kVideoWindowClass, &existing))
        return;
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.background = RGB(0, 0, 0);
    wc.lpszClassName = kVideoWindowClass;
    RegisterClass(&wc);
}

} // namespace

// --- video window ------------------------------------------------------------

void CPlayerVideoWnd::SetLoading(bool loading)
{
    m_loading = loading;
    // Erasing the background removes old text; the window's own thread repaints later.
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CPlayerVideoWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    // Forwarded and then consumed: the default handling never sees these.
    case WM_LBUTTONDBLCLK:
        // The parent's keys and double-click (full screen) act on the video too.
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessage(parent, msg, wParam, lParam);
        *result = 0;
        return TRUE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessage(parent, msg, wParam, lParam);
        // Forwarded mouse input still gets the default handling below.
        break;
    case WM_PAINT:
        Paint();
        *result = 0;
        return TRUE;
    default:
        break;
    }
    return CWnd::OnWndMsg(msg, wParam, lParam, result);
}

void CPlayerVideoWnd::Paint()
{
    PAINTSTRUCT ps;
    PaintTarget* target = ::BeginPaint(m_hWnd, &ps);
    if (!target)
        return;
    // When not loading, nothing is drawn; BeginPaint and EndPaint still validate the region so
    // WM_PAINT stops repeating.
    if (m_loading) {
        Painter painter = MakePainter(*target);
        painter.SetTextColor(kLoadingColor);
        painter.SetBkMode(TRANSPARENT);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        painter.DrawText(L"Loading...", client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    ::EndPaint(m_hWnd, &ps);
}

// --- player ------------------------------------------------------------------

CMPlayer::CMPlayer() : CMPlayer(PlayerBuild{}) {}

CMPlayer::CMPlayer(const PlayerBuild& build)
    : m_build(build), m_values(build.sharedValues ? *build.sharedValues : m_ownValues)
{
    // With a shared set, this also clears the paused flag other players see.
    m_values.paused = false;
}

CMPlayer::~CMPlayer()
{
    // Set before Stop so the worker can tell a closing owner from a plain stop.
    m_flags.closing = true;
    // The worker is joined before the windows it draws into or posts to are destroyed.
    Stop();
    if (m_relay.m_hWnd)
        m_relay.DestroyWindow();
    if (m_videoWnd.m_hWnd)
        m_videoWnd.DestroyWindow();
}

BOOL CMPlayer::CreateVideoWindow(HWND parent, const RECT& rect)
{
    // Stop hides the window, so it is shown again just below; an existing window keeps its old
    // parent and rect.
    if (m_worker.joinable())
        Stop();
    if (m_videoWnd.m_hWnd) {
        m_videoWnd.ShowWindow(SW_SHOW);
        return TRUE;
    }
    RegisterVideoWindowClass();
    DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
    if (!m_videoWnd.CreateEx(0, kVideoWindowClass, L"", style, rect, parent ? CWnd::FromHandle(parent) : nullptr, 0))
        return FALSE;
    // The worker only reads this handle, never the CWnd.
    m_videoHwnd = m_videoWnd.m_hWnd;
    return TRUE;
}

BOOL CMPlayer::Play(const std::wstring& file, HWND parent, const RECT& rect)
{
    if (file.empty())
        return FALSE;
    return Start({file}, parent, rect);
}

BOOL CMPlayer::PlayList(const std::vector<std::wstring>& files, HWND parent, const RECT& rect)
{
    if (files.empty())
        return FALSE;
    for (const auto& file : files)
        if (file.empty())
            return FALSE;
    return Start(files, parent, rect);
}

BOOL CMPlayer::Start(const std::vector<std::wstring>& files, HWND parent, const RECT& rect)
{
    if (!CreateVideoWindow(parent, rect))
        return FALSE;
    // The player draws into a real window of the display, not into our own tree.
    std::uintptr_t nativeId = GetNativeWindowId(m_videoHwnd);
    if (!nativeId)
        nativeId = CreateNativeChildWindow(m_videoHwnd);
    if (!nativeId)
        return FALSE;

    // The relay is made once, on the thread that starts playback, so its posted messages are
    // handled there; without WS_VISIBLE it stays hidden.
    if (m_build.sinkOnOwnerThread && !m_relay.m_hWnd) {
        RegisterVideoWindowClass();
        if (!m_relay.CreateEx(0, kVideoWindowClass, L"", WS_POPUP, RECT{0, 0, 0, 0}, nullptr, 0))
            return FALSE;
        m_relayHwnd = m_relay.m_hWnd;
    }
    {
        // Reports of an earlier playback are not delivered once a new one starts.
        std::lock_guard lock(m_queueLock);
        m_queued.clear();
    }

    // A 640 by 480 rect gives 1.333; a zero height gives 0.
    const double boxAspect = rect.Height() > 0 ? static_cast<double>(rect.Width()) / rect.Height() : 0;
    // Only a single-file playback passes its file name; a list passes an empty one.
    PlayerJob job{MakePlayerCommand(nativeId, files, boxAspect), files.size() == 1 ? files.front() : std::wstring()};
    job.startPauseMs = m_build.startPauseMs;
    job.positionMayBeMilliseconds = m_build.positionMayBeMilliseconds;
    job.redrawAtEnd = m_build.redrawAtEnd;
    m_commandLine = job.command.ToString();
    // Cleared before the thread starts, or a flag left by an earlier Stop would end the new worker
    // at once.
    m_flags.stopping = false;
    m_running = true;

    std::promise<DWORD> started;
    std::future<DWORD> threadId = started.get_future();
    try {
        // `started` is captured by reference; Start blocks on the future below, so it outlives the
        // lambda's use. CreateVideoWindow has already stopped any earlier worker, so this never
        // overwrites a joinable thread.
        m_worker = std::thread([this, job = std::move(job), &started] {
            // Asking for the id makes the thread's message queue before any
            // command can be posted to it.
            started.set_value(GetCurrentThreadId());
            RunPlayerWorker(job, m_values, m_flags, *this, &m_reports);
            m_running = false;
        });
    } catch (const std::system_error&) {
        m_running = false;
        return FALSE;
    }
    // Commands are posted to this id; it is set only once the worker has its message queue.
    m_threadId = threadId.get();
    return TRUE;
}

void CMPlayer::Stop()
{
    if (!m_worker.joinable())
        return;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The worker ends the player at once and returns; the thread is joined, never
    // cut off while it holds the player process or draws.
    m_flags.stopping = true;
    // The stopping flag is set first, so the worker sees it when it handles kQuit.
    PostThreadMessage(m_threadId, PlayerProtocol::kQuit, 0, 0);
    m_worker.join();
    m_threadId = 0;
    m_running = false;
    if (m_videoWnd.m_hWnd)
        m_videoWnd.ShowWindow(SW_HIDE);
    SetCursor(previous);
}

void CMPlayer::Seek(double seconds)
{
    if (!m_running)
        return;
    // The position is truncated to whole seconds: 12.7 seeks to 12.
    PostThreadMessage(m_threadId, PlayerProtocol::kSeek, static_cast<WPARAM>(static_cast<int>(seconds)), 0);
    // The values show the requested state at once, before the worker reports back.
    m_values.paused = false;
    m_values.position = seconds;
}

void CMPlayer::TogglePause()
{
    if (!m_running)
        return;
    PostThreadMessage(m_threadId, PlayerProtocol::kPause, 0, 0);
    // Toggled locally with no confirmation from the player.
    m_values.paused = !m_values.paused;
}

// --- worker side -------------------------------------------------------------

bool CMPlayer::HasVideoWindow()
{
    return IsWindow(m_videoHwnd) != FALSE;
}

bool CMPlayer::TakeCommand(UINT* message, WPARAM* wParam)
{
    MSG msg;
    // PM_REMOVE with no window takes the worker's own thread messages without waiting; false when
    // none is queued.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    *message = msg.message;
    *wParam = msg.wParam;
    return true;
}

void CMPlayer::DrawLoading()
{
    m_videoWnd.SetLoading(true);
}

void CMPlayer::InvalidateVideo()
{
    m_videoWnd.SetLoading(false);
}

// --- reports -----------------------------------------------------------------

void CMPlayer::Reports::Post(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Without a notify window the report is dropped.
    if (m_owner.m_hNotifyWnd)
        ::PostMessage(m_owner.m_hNotifyWnd, msg, wParam, lParam);
}

void CMPlayer::Reports::OnPosition(double seconds, int percent)
{
    // Queued reports wait for the owner's thread; otherwise the sink hears them here, on the
    // worker.
    if (m_owner.Queue({QueuedReport::Kind::Position, seconds, percent}))
        return;
    if (m_owner.m_pSink)
        m_owner.m_pSink->OnPosition(seconds, percent);
    else
        Post(WM_PLAYER_POSITION, static_cast<WPARAM>(percent), static_cast<LPARAM>(seconds));
}

void CMPlayer::Reports::OnLength(double seconds)
{
    if (m_owner.Queue({QueuedReport::Kind::Length, seconds}))
        return;
    if (m_owner.m_pSink)
        m_owner.m_pSink->OnLength(seconds);
    else
        Post(WM_PLAYER_LENGTH_OR_SIZE, 0, static_cast<LPARAM>(seconds));
}

void CMPlayer::Reports::OnVideoSize(int displayedWidth, int displayedHeight, int sourceWidth, int sourceHeight)
{
    if (m_owner.Queue({QueuedReport::Kind::VideoSize, 0, 0, {displayedWidth, displayedHeight, sourceWidth, sourceHeight}}))
        return;
    if (m_owner.m_pSink)
        m_owner.m_pSink->OnVideoSize(displayedWidth, displayedHeight, sourceWidth, sourceHeight);
    else
        Post(WM_PLAYER_LENGTH_OR_SIZE, static_cast<WPARAM>(displayedWidth), displayedHeight);
}

void CMPlayer::Reports::OnEnd()
{
    if (m_owner.Queue({QueuedReport::Kind::End}))
        return;
    if (m_owner.m_pSink)
        m_owner.m_pSink->OnEnd();
    else
        Post(WM_PLAYER_END, 0, 0);
}

// --- reports for the owner's thread -------------------------------------------

bool CMPlayer::Queue(const QueuedReport& report)
{
    // Queueing needs the option, a sink and a relay window; otherwise the caller delivers
    // directly.
    if (!m_build.sinkOnOwnerThread || !m_pSink || !m_relayHwnd)
        return false;
    bool first = false;
    {
        std::lock_guard lock(m_queueLock);
        first = m_queued.empty();
        m_queued.push_back(report);
    }
    // One message carries every report queued before it is handled.
    if (first)
        ::PostMessage(m_relayHwnd, WM_RELAY_REPORTS, 0, 0);
    return true;
}

void CMPlayer::DeliverQueued()
{
    std::vector<QueuedReport> reports;
    {
        std::lock_guard lock(m_queueLock);
        // Taken under the lock but delivered outside it, so the worker can keep queueing while the
        // sink runs.
        reports.swap(m_queued);
    }
    for (const QueuedReport& r : reports) {
        // A sink cleared during delivery drops the remaining reports.
        if (!m_pSink)
            return;
        switch (r.kind) {
        case QueuedReport::Kind::Position:
            m_pSink->OnPosition(r.seconds, r.percent);
            break;
        case QueuedReport::Kind::Length:
            m_pSink->OnLength(r.seconds);
            break;
        case QueuedReport::Kind::VideoSize:
            m_pSink->OnVideoSize(r.size[0], r.size[1], r.size[2], r.size[3]);
            break;
        case QueuedReport::Kind::End:
            m_pSink->OnEnd();
            break;
        }
    }
}

BOOL CMPlayer::SinkRelay::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == WM_RELAY_REPORTS) {
        // Runs on the owner's thread, where the relay window was created.
        m_owner.DeliverQueued();
        *result = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(msg, wParam, lParam, result);
}
