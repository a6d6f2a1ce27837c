// The program's close asked for from outside: a stop signal (SIGTERM, SIGINT,
// SIGHUP) or a request on the close channel (the updater before an install).
// Either runs the close of the main window's close button on the user-interface
// thread, so unsaved work is offered for saving first; the channel's asker is
// told that the request was taken and then whether the program closes.
#pragma once

#include "platform/system/close_request.h"
#include "platform/window/cwnd.h"

#include <deque>
#include <memory>
#include <mutex>

class ProgramCloseRequests : private CWnd {
public:
    ProgramCloseRequests() = default;
    ~ProgramCloseRequests() override;
    ProgramCloseRequests(const ProgramCloseRequests&) = delete;
    ProgramCloseRequests& operator=(const ProgramCloseRequests&) = delete;

    // On the user-interface thread, once the main window is up: takes requests
    // from now on (a signal that came before is handled at once).
    void Start(HWND mainWindow);
    // On the user-interface thread: no more requests; the ones waiting are
    // dropped (their askers see the channel close).
    void Stop();

    // From any thread: a stop signal came.
    void SignalReceived();

private:
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void Queue(std::unique_ptr<CloseRequest> request);
    void HandleWaiting();

    HWND m_main = nullptr;
    CloseRequestListener m_listener;
    std::mutex m_lock;
    // A null entry stands for a signal, which wants no answer.
    std::deque<std::unique_ptr<CloseRequest>> m_waiting;
    HWND m_target = nullptr;  // the window the requests are posted to; null until started
};
