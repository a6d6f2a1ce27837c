// CMPlayer: plays media files inside a window of the program by running the
// slave-mode player program into a black child window, with one worker thread
// per playback that relays commands and reports length, position, video size
// and end to the owner through IPlayEventSink or posted messages.
#pragma once

#include "interfaces/play_event_sink.h"
#include "core/player/player_worker.h"
#include "platform/window/cwnd.h"

#include <atomic>
#include <mutex>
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

// How a build of the player differs from the program's own.
struct PlayerBuild {
    // Position, length, video size and paused flag kept in one set shared by
    // several players; null: the player's own.
    PlaybackValues* sharedValues = nullptr;
    // The pause after the player program was started.
    DWORD startPauseMs = CConsoleProcess::kStartPauseMs;
    // A position answer beyond the length is taken for milliseconds.
    bool positionMayBeMilliseconds = true;
    // The video window is redrawn when the player has ended.
    bool redrawAtEnd = true;
    // The sink hears its reports on the thread that started the playback
    // (queued, in order) instead of on the worker.
    bool sinkOnOwnerThread = false;
};

class CMPlayer : private IPlayerWorkerHost {
public:
    // Messages posted to the notify window when there is no sink.
    static constexpr UINT WM_PLAYER_LENGTH_OR_SIZE = 0x7E8;  // 0, length s | displayed w, h
    static constexpr UINT WM_PLAYER_POSITION = 0x7E9;        // percent, position s
    static constexpr UINT WM_PLAYER_END = 0x7EA;

    CMPlayer();
    explicit CMPlayer(const PlayerBuild& build);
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
    int GetPercent() const { return m_values.Percent(); }

    // A playback's worker runs (the player has not ended yet).
    BOOL IsPlaying() const { return m_running ? TRUE : FALSE; }
    BOOL IsPaused() const { return m_values.paused ? TRUE : FALSE; }
    double GetPosition() const { return m_values.position; }
    double GetLength() const { return m_values.length; }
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

    // A report kept for the owner's thread.
    struct QueuedReport {
        enum class Kind { Position, Length, VideoSize, End } kind;
        double seconds = 0;
        int percent = 0;
        int size[4] = {};
    };
    // The hidden window on the owner's thread that hands queued reports to the sink.
    class SinkRelay : public CWnd {
    public:
        explicit SinkRelay(CMPlayer& owner) : m_owner(owner) {}
        BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    private:
        CMPlayer& m_owner;
    };
    static constexpr UINT WM_RELAY_REPORTS = 0x0400 + 0x7E0;

    // True when the report was queued for the owner's thread.
    bool Queue(const QueuedReport& report);
    void DeliverQueued();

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
    PlayerBuild m_build;
    PlaybackFlags m_flags;
    PlaybackValues m_ownValues;
    PlaybackValues& m_values;
    CPlayerVideoWnd m_videoWnd;
    HWND m_videoHwnd = nullptr;  // for the worker: the window outlives every playback
    Reports m_reports{*this};
    SinkRelay m_relay{*this};
    HWND m_relayHwnd = nullptr;  // for the worker, like m_videoHwnd
    std::mutex m_queueLock;
    std::vector<QueuedReport> m_queued;
};
