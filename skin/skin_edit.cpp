/*
 * Skinned edit controls. CBitmapEdit answers the reflected colour messages by painting its
 * background picture and text colour, and stays a keyboard stop. It also keeps a private tooltip
 * that is created lazily and fed the edit's mouse messages. CSkinEdit cuts its background from a
 * source surface and drops its border and tab stop. It also turns reflected EN_CHANGE, EN_SETFOCUS
 * and EN_KILLFOCUS notifications into reports, recording the text before reporting a change.
 * GetToolTipText returns empty until a tooltip exists.
 */
#include "skin/skin_edit.h"

#include "platform/window/dialog.h"
#include "skin/gdi_routines.h"
#include "skin/control_reports.h"

#include <vector>

namespace nsSkin {

CBitmapEdit::CBitmapEdit() = default;

CBitmapEdit::~CBitmapEdit()
{
    if (m_hToolTip && ::IsWindow(m_hToolTip))
        ::DestroyWindow(m_hToolTip);
}

void CBitmapEdit::SetTextColor(COLORREF color)
{
    m_crText = color;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CBitmapEdit::EnsureToolTip()
{
    // The tooltip is made once, and only after the edit has a window. It starts inactive, so
    // nothing shows until SetToolTipText activates it. If creation fails, m_hToolTip stays null
    // and callers return early.
    if ((m_hToolTip && ::IsWindow(m_hToolTip)) || !m_hWnd)
        return;
    InitCommonControls();
    m_hToolTip = ::CreateWindowEx(0, TOOLTIPS_CLASS, L"", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_hWnd, nullptr,
                                  nullptr, nullptr);
    if (m_hToolTip)
        ::SendMessage(m_hToolTip, TTM_ACTIVATE, FALSE, 0);
}

void CBitmapEdit::SetToolTipText(const wchar_t* text, BOOL activate)
{
    EnsureToolTip();
    if (!m_hToolTip)
        return;
    // The edit has one tool, id 1, covering the client rectangle as measured now. The first call
    // adds it; later calls only update its text, not its rectangle. Null text becomes empty.
    TOOLINFO info;
    info.hwnd = m_hWnd;
    info.uId = 1;
    GetClientRect(&info.rect);
    info.lpszText = text ? text : L"";
    if (::SendMessage(m_hToolTip, TTM_GETTOOLCOUNT, 0, 0) == 0)
        ::SendMessage(m_hToolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));
    else
        ::SendMessage(m_hToolTip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
    ::SendMessage(m_hToolTip, TTM_ACTIVATE, activate, 0);
}

std::wstring CBitmapEdit::GetToolTipText() const
{
    if (!m_hToolTip)
        return {};
    // The zero-filled buffer holds up to 1024 characters, so an unanswered request yields an empty
    // string.
    std::vector<wchar_t> buffer(1024, L'\0');
    TOOLINFO info;
    info.hwnd = m_hWnd;
    info.uId = 1;
    info.lpszText = buffer.data();
    ::SendMessage(m_hToolTip, TTM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&info));
    return buffer.data();
}

BOOL CBitmapEdit::PreTranslateMessage(MSG* msg)
{
    // Relaying the edit's mouse messages lets the tooltip track hovering. This is also where the
    // tooltip may first be created.
    if (msg->hwnd == m_hWnd && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) {
        EnsureToolTip();
        if (m_hToolTip)
            ::SendMessage(m_hToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    }
    return CEdit::PreTranslateMessage(msg);
}

LRESULT CBitmapEdit::OnCtlColor(Painter* dc)
{
    if (!dc)
        return 0;
    // Transparent mode and the null stock brush keep the edit from painting over the bitmap just
    // drawn. With no bitmap, returning 0 leaves default background handling.
    dc->SetBkMode(TRANSPARENT);
    // Disabled, the skin's colour would make the edit look usable.
    dc->SetTextColor(IsWindowEnabled() ? m_crText : GetSysColor(COLOR_GRAYTEXT));
    if (!m_pBkBitmap)
        return 0;  // the edit fills its own background
    RECT client;
    GetClientRect(&client);
    DrawBitmapAt(*dc, *m_pBkBitmap, client);
    return reinterpret_cast<LRESULT>(GetStockBrush(NULL_BRUSH));
}

BOOL CBitmapEdit::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Both reflected colour messages are handled, the edit and static variants. wParam carries the
    // device context.
    if (msg == WM_REFLECT_BASE + WM_CTLCOLOREDIT || msg == WM_REFLECT_BASE + WM_CTLCOLORSTATIC) {
        *result = OnCtlColor(reinterpret_cast<Painter*>(wParam));
        return TRUE;
    }
    // A tab stop, though the skin took WS_TABSTOP from its style.
    if (msg == WM_GETDLGCODE) {
        *result = DefWindowProc(msg, wParam, lParam) | DLGC_KEYBOARDSTOP;
        return TRUE;
    }
    return CEdit::OnWndMsg(msg, wParam, lParam, result);
}

void CSkinEdit::SetBackgroundImage(const RECT& rect, const Surface* source)
{
    SurfacePtr part;
    // If cutting fails, the earlier background stays. The style change happens only once a window
    // exists; SWP_FRAMECHANGED recomputes the frame so the removed border disappears.
    if (CreateBitmapFromRect(source, &part, &rect))
        m_pBkBitmap = std::move(part);
    if (m_hWnd) {
        ModifyStyle(WS_BORDER | WS_TABSTOP, 0, SWP_FRAMECHANGED);
        Invalidate(FALSE);
    }
}

BOOL CSkinEdit::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only reflected WM_COMMAND is handled here, with the notification code in HIWORD. Other
    // notifications return FALSE so default processing continues.
    if (msg != WM_REFLECT_BASE + WM_COMMAND)
        return CBitmapEdit::OnWndMsg(msg, wParam, lParam, result);
    switch (HIWORD(wParam)) {
    case EN_CHANGE:
        m_strLastText = GetWindowText();
        ReportEditChanged(*this, m_strName, m_strLastText);
        break;
    case EN_SETFOCUS:
        ReportEditSetFocus(*this);
        break;
    case EN_KILLFOCUS:
        ReportEditKillFocus(*this);
        break;
    default:
        return FALSE;
    }
    *result = 0;
    return TRUE;
}

}  // namespace nsSkin
