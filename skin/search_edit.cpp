/*
 * Handles Enter and the completion list's reports for the edit inside a skinned combo box, passing
 * results on to its parent window, the box. The edit gives the list the address of its own popup
 * pointer through AddHolder. It takes that address back on every change of list and on
 * destruction, so the list never keeps a stale holder address.
 */
#include "skin/search_edit.h"

#include "platform/window/dialog.h"
#include "skin/skin_list_popup.h"

CSearchEdit::~CSearchEdit()
{
    if (m_pPopup)
        m_pPopup->RemoveHolder(&m_pPopup);
}

void CSearchEdit::SetPopup(CSkinListPopup* popup)
{
    // Setting the same list again returns here, so one holder address is never registered twice
    // with the same list.
    if (m_pPopup == popup)
        return;
    if (m_pPopup)
        m_pPopup->RemoveHolder(&m_pPopup);
    m_pPopup = nullptr;
    if (popup)
        popup->AddHolder(&m_pPopup);
}

HWND CSearchEdit::Box() const
{
    return m_hWnd ? ::GetParent(m_hWnd) : nullptr;
}

BOOL CSearchEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd != m_hWnd || msg->message != WM_KEYDOWN || msg->wParam != VK_RETURN)
        return CEdit::PreTranslateMessage(msg);
    // When the pointer lies inside the open list, Enter goes to the list as a VK_F10 key-down with
    // the original lParam, instead of committing the typed text.
    if (m_pPopup && !m_pPopup->IsClosing() && m_pPopup->m_hWnd) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        RECT r;
        m_pPopup->GetWindowRect(&r);
        if (cursor.x >= r.left && cursor.x < r.right && cursor.y >= r.top && cursor.y < r.bottom) {
            m_pPopup->SendMessage(WM_KEYDOWN, VK_F10, msg->lParam);
            return TRUE;
        }
    }
    if (HWND box = Box())
        ::SendMessage(box, WM_SKINCOMBO_COMMIT, msg->wParam, msg->lParam);
    // Enter on this edit is consumed in every case, even when no parent box exists.
    return TRUE;
}

BOOL CSearchEdit::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_GETDLGCODE:
        // The editable combo box's stop is its edit.
        *result = DefWindowProc(msg, wParam, lParam) | DLGC_KEYBOARDSTOP;
        return TRUE;
    // The list's close report is relayed unchanged, and the box's answer becomes this edit's
    // result.
    case WM_SKINLIST_CLOSED:
        if (HWND box = Box())
            *result = ::SendMessage(box, msg, wParam, lParam);
        return TRUE;
    case WM_SKINCOMBO_TEXTCOMMITTED: {
        // Copied first: the text belongs to the list, which may go meanwhile.
        std::wstring text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        SetWindowText(text.c_str());
        if (HWND box = Box())
            ::SendMessage(box, WM_SKINCOMBO_TEXTCOMMITTED, 0, reinterpret_cast<LPARAM>(text.c_str()));
        *result = 0;
        return TRUE;
    }
    default:
        return CEdit::OnWndMsg(msg, wParam, lParam, result);
    }
}
