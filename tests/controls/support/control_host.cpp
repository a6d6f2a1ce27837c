/*
 * A top-level popup window for control tests that records the WM_COMMAND, WM_HSCROLL and
 * WM_VSCROLL notifications and the WM_DRAWITEM structures its children send, after first passing
 * every message to an optional watch function. Make must succeed before Add, since Add makes each
 * child with the host's m_hWnd as parent. Free helpers turn client points into screen points,
 * destroy every top-level window between tests, and type text through the headless backend.
 */
#include "support/control_host.h"

#include <cwctype>

bool ControlHost::Make(const RECT& screen)
{
    return CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, screen, nullptr, 0) != FALSE;
}

HWND ControlHost::Add(const wchar_t* cls, const wchar_t* text, int id, DWORD style, const RECT& rect)
{
    // WS_CHILD and WS_VISIBLE are always added; the rectangle is in the host's client coordinates.
    return ::CreateWindowEx(0, cls, text, style | WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.Width(), rect.Height(),
                            m_hWnd, ControlId(id), nullptr, nullptr);
}

std::vector<WORD> ControlHost::Codes(UINT message) const
{
    std::vector<WORD> out;
    for (const Note& n : notes)
        if (n.message == message)
            out.push_back(n.code);
    return out;
}

BOOL ControlHost::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (watch)
        watch(msg, wParam, lParam);
    switch (msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        // For WM_COMMAND the id is the low word and the code the high word of wParam; for scrolls
        // the code is the low word, the position the high word, and the id stays 0. lParam is the
        // sending control.
        notes.push_back({msg, msg == WM_COMMAND ? LOWORD(wParam) : static_cast<WORD>(0),
                         msg == WM_COMMAND ? HIWORD(wParam) : LOWORD(wParam),
                         msg == WM_COMMAND ? static_cast<WORD>(0) : HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        *result = 0;
        return TRUE;
    case WM_DRAWITEM:
        drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    default:
        return CWnd::OnWndMsg(msg, wParam, lParam, result);
    }
}

POINT At(HWND control, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(control, &p);
    return p;
}

POINT Centre(HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    // The client rectangle starts at (0, 0), so half its size is its centre: a 200 by 70 client
    // gives (100, 35).
    return At(control, r.right / 2, r.bottom / 2);
}

void CloseAll()
{
    for (HWND h : GetTopLevelWindows())
        DestroyWindow(h);
    PumpWaitingMessages();
    // A capture left over from a test is released so the next test starts with a free mouse.
    if (GetCapture())
        ReleaseCapture();
}

void Type(HeadlessBackend& b, const std::wstring& text)
{
    // The key code is the upper-cased character, so 'c' is sent as key 'C' with character 'c'.
    for (wchar_t c : text)
        b.Key(static_cast<UINT>(std::towupper(c)), c);
}
