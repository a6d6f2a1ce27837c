/*
 * Wraps the tooltip class's messages as CToolTipCtrl methods: each call builds a TOOLINFO naming a
 * tool by its window's handle and an id, fills the fields the message reads, and sends it to the
 * control. Create must have made the window first, since the other methods send to it; AddTool
 * returns FALSE and RelayEvent does nothing without one.
 */
#include "platform/controls/tooltip_ctrl.h"

namespace {

// Only hwnd and uId are set here; a null window gives a null hwnd.
TOOLINFO ToolFor(CWnd* window, UINT_PTR id)
{
    TOOLINFO info;
    info.hwnd = window ? window->GetSafeHwnd() : nullptr;
    info.uId = id;
    return info;
}

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    InitCommonControls();
    RECT none{0, 0, 0, 0};
    // A zero rectangle is enough, since the tooltip sizes and places itself each time it shows.
    return CreateEx(WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, L"", WS_POPUP | style, none, parent, 0);
}

void CToolTipCtrl::Activate(BOOL activate)
{
    SendMessage(TTM_ACTIVATE, activate, 0);
}

void CToolTipCtrl::SetDelayTime(DWORD which, int milliseconds)
{
    SendMessage(TTM_SETDELAYTIME, which, milliseconds);
}

BOOL CToolTipCtrl::AddTool(CWnd* window, const wchar_t* text, const RECT* rect, UINT_PTR id)
{
    if (!window || !m_hWnd)
        return FALSE;
    // Without a rectangle the tool covers the window's whole client area at the time of adding.
    TOOLINFO info = ToolFor(window, id);
    if (rect)
        info.rect = *rect;
    else
        window->GetClientRect(&info.rect);
    info.lpszText = text;
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id)
{
    TOOLINFO info = ToolFor(window, id);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(const wchar_t* text, CWnd* window, UINT_PTR id)
{
    TOOLINFO info = ToolFor(window, id);
    info.lpszText = text;
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR id, const RECT& rect)
{
    TOOLINFO info = ToolFor(window, id);
    info.rect = rect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}

std::wstring CToolTipCtrl::GetText(CWnd* window, UINT_PTR id) const
{
    // TTM_GETTEXT copies at most 1023 characters plus a terminator and returns the count, which
    // trims the string.
    std::wstring text(1024, L'\0');
    TOOLINFO info = ToolFor(window, id);
    info.lpszText = text.data();
    LRESULT n = SendMessage(TTM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&info));
    text.resize(static_cast<size_t>(n));
    return text;
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT));
}

void CToolTipCtrl::RelayEvent(MSG* msg)
{
    // Nothing is sent without a tooltip window or a message.
    if (m_hWnd && msg)
        SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

HWND CToolTipCtrl::WindowFromPoint(POINT screen) const
{
    return reinterpret_cast<HWND>(SendMessage(TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&screen)));
}
