#include "app/close_requests.h"

#include "platform/system/process_info.h"
#include "platform/window/window.h"

namespace {

constexpr UINT kCloseRequestMessage = WM_APP + 0x51;

} // namespace

ProgramCloseRequests::~ProgramCloseRequests()
{
    Stop();
}

void ProgramCloseRequests::Start(HWND mainWindow)
{
    m_main = mainWindow;
    // A child of the main window that nobody sees: its messages reach it in
    // every modal loop of the program too.
    if (!CreateEx(0, nullptr, L"", WS_CHILD, {0, 0, 0, 0}, CWnd::FromHandle(mainWindow), 0))
        return;
    {
        std::lock_guard guard(m_lock);
        m_target = m_hWnd;
        if (!m_waiting.empty())
            ::PostMessage(m_target, kCloseRequestMessage, 0, 0);
    }
    if (!m_listener.Start([this](std::unique_ptr<CloseRequest> request) { Queue(std::move(request)); }))
        OutputDebugStringW(L"The program takes no close requests: its channel cannot be made.\n");
}

void ProgramCloseRequests::Stop()
{
    m_listener.Stop();
    {
        std::lock_guard guard(m_lock);
        m_target = nullptr;
        m_waiting.clear();
    }
    if (m_hWnd)
        DestroyWindow();
}

void ProgramCloseRequests::SignalReceived()
{
    Queue(nullptr);
}

void ProgramCloseRequests::Queue(std::unique_ptr<CloseRequest> request)
{
    std::lock_guard guard(m_lock);
    m_waiting.push_back(std::move(request));
    if (m_target)
        ::PostMessage(m_target, kCloseRequestMessage, 0, 0);
}

void ProgramCloseRequests::HandleWaiting()
{
    for (;;) {
        std::unique_ptr<CloseRequest> request;
        {
            std::lock_guard guard(m_lock);
            if (m_waiting.empty())
                return;
            request = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        if (request)
            request->Heard();
        // The close button's own path: it asks about unsaved work and refuses
        // while the program is busy or a dialog of its own is up.
        ::SendMessage(m_main, WM_SYSCOMMAND, SC_CLOSE, 0);
        MSG quit;
        const bool closing = !::IsWindow(m_main) || ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
        if (request)
            request->Answer(closing);
        if (closing)
            return;
    }
}

BOOL ProgramCloseRequests::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == kCloseRequestMessage) {
        HandleWaiting();
        *result = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(msg, wParam, lParam, result);
}
