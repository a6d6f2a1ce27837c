/*
 * Runs the in-place rename edit. CreateFor makes the edit hidden, and Begin shows it and gives it
 * the focus. Enter and Escape move the focus to the owner, and the WM_KILLFOCUS that follows calls
 * `ended` with whether Escape was not pressed. Losing the focus is the single point where an edit
 * ends.
 */
#include "ui/pages/source/helper_edit.h"

#include "platform/controls/controls.h"
#include "platform/graphics/font_handle.h"

BOOL CHelperEdit::CreateFor(HWND parent)
{
    RECT none{0, 0, 0, 0};
    // With no WS_VISIBLE flag and an empty rectangle the edit starts hidden.
    if (!CreateEx(0, WC_EDIT, L"", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, none, CWnd::FromHandle(parent), 0))
        return FALSE;
    SetFont(GetStockFont(DEFAULT_GUI_FONT), FALSE);
    // Typing stops at kMaxName (30) characters.
    SendMessage(EM_LIMITTEXT, kMaxName, 0);
    return TRUE;
}

void CHelperEdit::Begin(const std::wstring& text, const RECT& where)
{
    // Each edit starts as not cancelled, so an earlier Escape does not carry over.
    m_cancelled = false;
    SetWindowText(text.c_str());
    SendMessage(EM_SETSEL, 0, -1);
    MoveWindow(where, TRUE);
    ShowWindow(SW_SHOW);
    SetFocus();
}

BOOL CHelperEdit::PreTranslateMessage(MSG* msg)
{
    // Only key presses sent to this edit while it is visible are handled here.
    if (msg->hwnd != m_hWnd || msg->message != WM_KEYDOWN || !IsWindowVisible())
        return FALSE;
    switch (msg->wParam) {
    case VK_ESCAPE:
        m_cancelled = true;
        ::SetFocus(m_owner.m_hWnd);
        return TRUE;
    case VK_RETURN:
        ::SetFocus(m_owner.m_hWnd);
        return TRUE;
    default:
        break;
    }
    // Delete and Control shortcuts belong to the edit, not to the dialog around it.
    if (msg->wParam == VK_DELETE || (GetKeyState(VK_CONTROL) & 0x8000)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
        return TRUE;
    }
    return FALSE;
}

BOOL CHelperEdit::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == WM_KILLFOCUS && IsWindowVisible()) {
        // The base handler runs first, then the callback. A hidden edit losing the focus reports
        // nothing.
        BOOL handled = CWnd::OnWndMsg(msg, wParam, lParam, result);
        m_ended(!m_cancelled);
        return handled;
    }
    return CWnd::OnWndMsg(msg, wParam, lParam, result);
}
