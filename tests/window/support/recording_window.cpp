#include "support/recording_window.h"

void MessageLog::Add(const Received& r)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_items.push_back(r);
}

std::vector<Received> MessageLog::Take()
{
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<Received> out;
    out.swap(m_items);
    return out;
}

std::vector<Received> MessageLog::Take(const std::vector<UINT>& messages)
{
    std::vector<Received> out;
    for (const Received& r : Take())
        for (UINT m : messages)
            if (r.message == m)
                out.push_back(r);
    return out;
}

void MessageLog::Clear()
{
    Take();
}

MessageLog& Log()
{
    static MessageLog log;
    return log;
}

BOOL RecordingWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    Log().Add({m_name, msg, wParam, lParam});
    auto it = m_handlers.find(msg);
    if (it != m_handlers.end()) {
        *result = it->second(wParam, lParam);
        return TRUE;
    }
    if (msg == WM_NCHITTEST && m_captionHeight > 0) {
        RECT r;
        GetWindowRect(&r);
        int y = GET_Y_LPARAM(lParam);
        if (y >= r.top && y < r.top + m_captionHeight && GET_X_LPARAM(lParam) >= r.left && GET_X_LPARAM(lParam) < r.right) {
            *result = HTCAPTION;
            return TRUE;
        }
    }
    if (msg == WM_GETMINMAXINFO && (m_minTrack.x || m_minTrack.y)) {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
        mmi->ptMinTrackSize = m_minTrack;
        *result = 0;
        return TRUE;
    }
    return CWnd::OnWndMsg(msg, wParam, lParam, result);
}

bool MakeWindow(RecordingWnd& w, DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD exStyle)
{
    return w.CreateEx(exStyle, nullptr, L"", style, rect, parent, id) != FALSE;
}

void CloseAllWindows()
{
    for (HWND h : GetTopLevelWindows())
        DestroyWindow(h);
    PumpWaitingMessages();
    if (GetCapture())
        ReleaseCapture();
    Log().Clear();
}
