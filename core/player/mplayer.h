// CMPlayer: plays media files inside a window of the program by running the
// slave-mode player program into a black child window, with one worker thread
// per playback that relays commands and reports length, position, video size
// and end to the owner through IPlayEventSink or posted messages.
#pragma once

#include "core/play_event_sink.h"
#include "core/player/player_worker.h"
#include "platform/window/cwnd.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// The window the player draws into: black, "Loading..." while the player starts;
// keys, double-clicks and some mouse input go on to the parent window.
class CPlayerVideoWnd : public CWnd {
public:
    // Shows or hides "Loading..." from any thread; the window's own thread draws it.
    void SetLoading(bool loading);
    bool IsLoading() const { return m_loading; }

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void Paint();
    std::atomic<bool> m_loading{false};
};

class CMPlayer : private IPlayerWorkerHost {
public:
    // Messages posted to the notify window when there is no sink.
    static constexpr UINT WM_PLAYER_LENGTH_OR_SIZE = 0x7E8;  // 0, length s | displayed w, h
    static constexpr UINT WM_PLAYER_POSITION = 0x7E9;        // percent, position s
    static constexpr UINT WM_PLAYER_END = 0x7EA;

    CMPlayer();
    virtual ~CMPlayer();
    CMPlayer(const CMPlayer&) = delete;
    CMPlayer& operator=(const CMPlayer&) = delete;

    // The owner sets one of these directly after construction, before playing.
    HWND m_hNotifyWnd = nullptr;
    IPlayEventSink* m_pSink = nullptr;

    // Makes (or shows again) the video window: a child of `parent` at `rect`, or
    // a pop-up at `rect` when `parent` is null. Stops a running playback first.
    BOOL CreateVideoWindow(HWND parent, const RECT& rect);
    // Plays one file; FALSE for an empty file name, when the window cannot be
    // made or the worker does not start.
    BOOL Play(const std::wstring& file, HWND parent, const RECT& rect);
    // Plays the files one after the other; FALSE for an empty list.
    BOOL PlayList(const std::vector<std::wstring>& files, HWND parent, const RECT& rect);
    // Ends the player and its worker and hides the video window.
    void Stop();
    void Seek(double seconds);
    void TogglePause();
    // position × 100 / length when the length is above one second, else 0.
    int GetPercent() const { return m_state.Percent(); }

    // A playback's worker runs (the player has not ended yet).
    BOOL IsPlaying() const { return m_running ? TRUE : FALSE; }
    BOOL IsPaused() const { return m_state.paused ? TRUE : FALSE; }
    double GetPosition() const { return m_state.position; }
    double GetLength() const { return m_state.length; }
    HWND GetVideoWindow() const { return m_videoWnd.GetSafeHwnd(); }
    // The worker's thread id, 0 when none runs; commands are posted to it.
    DWORD GetThreadId() const { return m_threadId; }
    // The player command of the current playback, for logs and tests.
    const std::wstring& GetCommandLine() const { return m_commandLine; }

private:
    // Routes the worker's reports to the sink or the notify window.
    class Reports : public IPlayEventSink {
    public:
        explicit Reports(CMPlayer& owner) : m_owner(owner) {}
        void OnPosition(double seconds, int percent) override;
        void OnLength(double seconds) override;
        void OnVideoSize(int displayedWidth, int displayedHeight, int sourceWidth, int sourceHeight) override;
        void OnEnd() override;

    private:
        void Post(UINT msg, WPARAM wParam, LPARAM lParam);
        CMPlayer& m_owner;
    };

    BOOL Start(const std::vector<std::wstring>& files, HWND parent, const RECT& rect);

    // IPlayerWorkerHost, on the worker thread.
    bool HasVideoWindow() override;
    bool TakeCommand(UINT* message, WPARAM* wParam) override;
    void DrawLoading() override;
    void InvalidateVideo() override;

    std::wstring m_commandLine;
    std::thread m_worker;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_running{false};
    PlaybackState m_state;
    CPlayerVideoWnd m_videoWnd;
    HWND m_videoHwnd = nullptr;  // for the worker: the window outlives every playback
    Reports m_reports{*this};
};
