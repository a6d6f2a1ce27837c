// The skinned label's marquee and drawing.
#include "skin/skin_label.h"

#include "platform/graphics/painter.h"
#include "skin/control_reports.h"

#include <algorithm>

namespace nsSkin {

namespace {

// Formats a label may carry beyond the platform's own: a word-wrapped label
// that is neither centred nor right-aligned.
constexpr UINT kWordBreakLeft = 0x800000;

}  // namespace

void CAnimatedLabel::SetText(const std::wstring& text)
{
    if (m_hWnd)
        SetWindowText(text.c_str());
    m_text = text;
    UpdateScrolling();
}

// A window-less label only stores the text and returns below, so the marquee starts on a later
// call made once the window exists.
void CAnimatedLabel::UpdateScrolling()
{
    if (!m_hWnd)
        return;
    // A still label measures too: the count decides whether its own format applies.
    RECT client;
    GetClientRect(&client);
    FontPtr font = CaptionFont();
    const int wide = font->Measure(L"W").cx;
    // Visible characters are twice the client width over the width of "W": a 200-pixel label with
    // a 10-pixel "W" gives 40. A zero width gives 0, so ShownFormat treats any non-empty text as
    // longer than the label.
    m_visibleChars = wide > 0 ? client.Width() * 2 / wide : 0;
    // The offset is not reset here, so a stopped label keeps showing the text from where it stood.
    if (!m_scrollAllowed) {
        KillTimer(kScrollTimer);
        m_timerRunning = FALSE;
        Invalidate(FALSE);
        return;
    }
    // Any running timer is killed first, so at most one marquee timer runs. The timer restarts
    // only if the measured text is wider than the client area, and the offset always goes back to
    // 0.
    if (m_timerRunning)
        KillTimer(kScrollTimer);
    if (client.Width() < font->Measure(m_text).cx) {
        SetTimer(kScrollTimer, kScrollMs);
        m_timerRunning = TRUE;
    } else {
        m_timerRunning = FALSE;
    }
    m_scrollOffset = 0;
    Invalidate(FALSE);
}

void CAnimatedLabel::ScrollStep()
{
    // The timer is killed at every step and set again at the end.
    KillTimer(kScrollTimer);
    if (!m_scrollAllowed) {
        m_timerRunning = FALSE;
        return;
    }
    // For "abc" the offset goes 0, 1, 2, 3. At 3 nothing is left, so it becomes 4 with a step of
    // 0, goes past the length and wraps to 0. The empty view is shown for one step.
    const int length = static_cast<int>(m_text.size());
    std::wstring_view rest;
    if (m_scrollOffset < length)
        rest = std::wstring_view(m_text).substr(m_scrollOffset);
    else
        ++m_scrollOffset;
    // One character each step; a character is one wide unit here.
    const int step = rest.empty() ? 0 : 1;
    m_scrollOffset += step;
    if (m_scrollOffset > length)
        m_scrollOffset = 0;
    Invalidate(FALSE);
    SetTimer(kScrollTimer, step ? step * kScrollMs : kScrollMs);
}

std::wstring CAnimatedLabel::ShownText() const
{
    // The offset is clamped to the text. For "abcdef" with 4 visible at offset 4, the result is
    // "ef" plus "abcdef" = "efabcdef". The empty-text test keeps the loop from running forever.
    const size_t from = std::min<size_t>(std::max(m_scrollOffset, 0), m_text.size());
    std::wstring shown = m_text.substr(from);
    if (static_cast<int>(m_text.size()) > m_visibleChars && !m_text.empty())
        while (static_cast<int>(shown.size()) < m_visibleChars)
            shown += m_text;
    return shown;
}

UINT CAnimatedLabel::ShownFormat() const
{
    const UINT own = m_format;
    const int length = static_cast<int>(m_text.size());
    // Over-long text drops the label's own format for DT_VCENTER. A word-wrap format overrides
    // that choice, and a newline forces wrapping over single-line. Ellipsis flags apply only once
    // the text fills the label.
    UINT format = length > m_visibleChars ? DT_VCENTER : own;
    if (own & DT_WORDBREAK) {
        if (own & DT_RIGHT)
            format = DT_WORDBREAK | DT_RIGHT;
        else if (own & kWordBreakLeft)
            format = DT_WORDBREAK;
        else
            format = DT_WORDBREAK | DT_CENTER;
    }
    if (m_text.find(L'\n') != std::wstring::npos)
        format = (format & ~DT_SINGLELINE) | DT_WORDBREAK;
    if ((own & DT_PATH_ELLIPSIS) && length >= m_visibleChars)
        format |= DT_PATH_ELLIPSIS | DT_SINGLELINE;
    else if ((own & DT_END_ELLIPSIS) && length >= m_visibleChars)
        format |= DT_END_ELLIPSIS | DT_SINGLELINE;
    else if ((own & DT_CALCRECT) && length <= m_visibleChars)
        format &= ~DT_CALCRECT;
    return format;
}

void CAnimatedLabel::DrawItem(const DRAWITEMSTRUCT& item)
{
    if (!item.hDC)
        return;
    Painter dc = MakePainter(*item.hDC);
    RECT client = item.rcItem;
    // The background is copied from m_backgroundPart's top-left at the item's size. Only the
    // normal-state colour is used.
    if (m_background)
        dc.BitBlt(0, 0, client.Width(), client.Height(), *m_background, m_backgroundPart.left,
                  m_backgroundPart.top);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectFont(CaptionFont());
    dc.SetTextColor(m_textColors[STATE_NORMAL]);
    // As a skinned button's text: an '&' is shown as written.
    dc.DrawText(ShownText(), client, ShownFormat() | DT_NOPREFIX);
}

BOOL CAnimatedLabel::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_TIMER:
        // Timers with other ids go to the base class.
        if (wParam != kScrollTimer)
            return CBitmapBtn::OnWndMsg(msg, wParam, lParam, result);
        ScrollStep();
        *result = 0;
        return TRUE;
    // The erase is claimed but nothing is drawn; DrawItem paints the background itself.
    case WM_ERASEBKGND:
        *result = FALSE;
        return TRUE;
    default:
        return CBitmapBtn::OnWndMsg(msg, wParam, lParam, result);
    }
}

void CSkinLabel::SetBackground(const RECT& part, SurfacePtr bitmap)
{
    m_backgroundPart = part;
    m_background = std::move(bitmap);
}

BOOL CSkinLabel::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_LBUTTONUP:
        // The base handles the message first; the report follows it and the message counts as
        // handled.
        CAnimatedLabel::OnWndMsg(msg, wParam, lParam, result);
        ReportLabelClicked(*this, m_nIndex);
        return TRUE;
    case WM_MOUSEMOVE:
        CAnimatedLabel::OnWndMsg(msg, wParam, lParam, result);
        ReportMouseMove(*this, m_strName, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return TRUE;
    default:
        return CAnimatedLabel::OnWndMsg(msg, wParam, lParam, result);
    }
}

}  // namespace nsSkin
