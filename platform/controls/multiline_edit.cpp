// The multi-line form of the edit class (ES_MULTILINE): the text wrapped at word
// breaks and at its line breaks, scrolled line by line with the wheel, the
// arrow and page keys; a caret placed by click or keys, typing, Backspace and
// Delete, and Enter when ES_WANTRETURN is set. Changes are reported with
// EN_UPDATE and EN_CHANGE like the single-line edit.
#include "platform/controls/multiline_edit.h"

#include "platform/controls/control_internal.h"

#include <algorithm>

namespace {

// This inset in pixels is shared by wrapping, painting, hit testing and the visible-line count.
constexpr int kMargin = 2;

// One shown line: a piece of the text without its line break.
struct VisualLine {
    // The start is an index into the model's text; the length never includes CR or LF characters.
    size_t start = 0;
    size_t length = 0;
};

// The lines cache is valid only while wrapWidth equals the current inner width. Every change of
// text, font or size must call Rewrap before the lines are read again.
struct MultiLineModel : WindowClassData {
    std::wstring text;
    size_t caret = 0;
    int topLine = 0;
    bool focused = false;
    std::vector<VisualLine> lines;
    int wrapWidth = -1;  // the width the lines were wrapped for; -1: wrap again
};

bool IsBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

int InnerWidth(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max<int>(1, rc.Width() - 2 * kMargin);
}

int LineHeight(HWND hwnd) { return std::max(1, ControlFont(hwnd)->Height()); }

// Only whole lines are counted, and at least one. For example, a client height of 100 with
// 16-pixel lines gives (100 - 4) / 16 = 6.
int VisibleLines(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(1, (rc.Height() - 2 * kMargin) / LineHeight(hwnd));
}

// Breaks one paragraph (text without line breaks) into lines no wider than
// `width`, at blanks where it can and inside a word that is wider than a line.
void WrapParagraph(const Font& font, const std::wstring& text, size_t from, size_t to, int width,
                   std::vector<VisualLine>& out)
{
    // An empty paragraph still yields one zero-length line. Because of this the list is never
    // empty, even for empty text, and callers index lines[...] without checking.
    if (from == to) {
        out.push_back({from, 0});
        return;
    }
    size_t start = from;
    while (start < to) {
        size_t end = start;
        size_t lastBlank = std::wstring::npos;
        int used = 0;
        while (end < to) {
            int advance = font.Advance(text[end]);
            // `end > start` keeps at least one character on each line, so a character wider than
            // the whole width cannot stall the loop.
            if (used + advance > width && end > start)
                break;
            if (text[end] == L' ' || text[end] == L'\t')
                lastBlank = end;
            used += advance;
            ++end;
        }
        // The line backs up to just after its last blank only when it was cut short. For example,
        // with "ab cd" and room for four characters, the cut falls at 'd', lastBlank is 2, and the
        // lines are "ab " and "cd".
        if (end < to && lastBlank != std::wstring::npos && lastBlank > start)
            end = lastBlank + 1;  // the blank stays at the end of the line
        out.push_back({start, end - start});
        start = end;
    }
}

// A lone CR, a lone LF or a CR LF pair each end one paragraph. Text that ends with a break gets a
// final empty line, so the caret can sit after it.
std::vector<VisualLine>& Lines(HWND hwnd, MultiLineModel& m)
{
    int width = InnerWidth(hwnd);
    if (m.wrapWidth == width)
        return m.lines;
    m.lines.clear();
    FontPtr font = ControlFont(hwnd);
    size_t i = 0;
    while (true) {
        size_t end = i;
        while (end < m.text.size() && !IsBreak(m.text[end]))
            ++end;
        WrapParagraph(*font, m.text, i, end, width, m.lines);
        if (end >= m.text.size())
            break;
        if (m.text[end] == L'\r' && end + 1 < m.text.size() && m.text[end + 1] == L'\n')
            ++end;
        i = end + 1;
    }
    m.wrapWidth = width;
    return m.lines;
}

void Rewrap(MultiLineModel& m) { m.wrapWidth = -1; }

int LineOfIndex(HWND hwnd, MultiLineModel& m, size_t index)
{
    const auto& lines = Lines(hwnd, m);
    int found = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].start <= index)
            found = static_cast<int>(i);
    return found;
}

// For example, 10 lines with 6 visible allow a top line of at most 4.
int MaxTopLine(HWND hwnd, MultiLineModel& m)
{
    return std::max(0, static_cast<int>(Lines(hwnd, m).size()) - VisibleLines(hwnd));
}

void ScrollTo(HWND hwnd, MultiLineModel& m, int top)
{
    top = std::clamp(top, 0, MaxTopLine(hwnd, m));
    if (top != m.topLine) {
        m.topLine = top;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// The view scrolls only as far as needed, so the caret's line becomes the first or the last
// visible line.
void ScrollCaretIntoView(HWND hwnd, MultiLineModel& m)
{
    int line = LineOfIndex(hwnd, m, m.caret);
    if (line < m.topLine)
        ScrollTo(hwnd, m, line);
    else if (line >= m.topLine + VisibleLines(hwnd))
        ScrollTo(hwnd, m, line - VisibleLines(hwnd) + 1);
}

void PlaceCaret(HWND hwnd, MultiLineModel& m, size_t index)
{
    m.caret = std::min(index, m.text.size());
    ScrollCaretIntoView(hwnd, m);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The window text held by DefWindowProc is kept equal to the model text. After rewrapping, the top
// line is clamped again because the line count may have shrunk. EN_UPDATE is sent before
// EN_CHANGE.
void TextChanged(HWND hwnd, MultiLineModel& m)
{
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m.text.c_str()));
    Rewrap(m);
    ScrollTo(hwnd, m, m.topLine);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
}

bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

// The character index nearest to a client point.
size_t HitIndex(HWND hwnd, MultiLineModel& m, POINT pt)
{
    const auto& lines = Lines(hwnd, m);
    int line = std::clamp(m.topLine + (pt.y - kMargin) / LineHeight(hwnd), 0, static_cast<int>(lines.size()) - 1);
    const VisualLine& l = lines[static_cast<size_t>(line)];
    FontPtr font = ControlFont(hwnd);
    int x = kMargin;
    for (size_t i = 0; i < l.length; ++i) {
        int advance = font->Advance(m.text[l.start + i]);
        if (pt.x < x + advance / 2)
            return l.start + i;
        x += advance;
    }
    return l.start + l.length;
}

// The index on the line `delta` lines away, at about the caret's x.
size_t IndexOnOtherLine(HWND hwnd, MultiLineModel& m, int delta)
{
    const auto& lines = Lines(hwnd, m);
    int line = LineOfIndex(hwnd, m, m.caret);
    int target = std::clamp(line + delta, 0, static_cast<int>(lines.size()) - 1);
    FontPtr font = ControlFont(hwnd);
    const VisualLine& from = lines[static_cast<size_t>(line)];
    int x = font->Measure(std::wstring_view(m.text).substr(from.start, m.caret - from.start)).cx;
    POINT pt{kMargin + x, kMargin + (target - m.topLine) * LineHeight(hwnd)};
    return HitIndex(hwnd, m, pt);
}

// The caret ends up after the inserted text.
void Insert(HWND hwnd, MultiLineModel& m, const std::wstring& text)
{
    m.text.insert(m.caret, text);
    m.caret += text.size();
    TextChanged(hwnd, m);
    ScrollCaretIntoView(hwnd, m);
}

// Removes the character before (or after) the caret; a CR LF pair goes as one.
void Erase(HWND hwnd, MultiLineModel& m, bool before)
{
    size_t at = m.caret;
    if (before) {
        if (at == 0)
            return;
        size_t count = (at >= 2 && m.text[at - 2] == L'\r' && m.text[at - 1] == L'\n') ? 2 : 1;
        m.text.erase(at - count, count);
        m.caret = at - count;
    } else {
        if (at >= m.text.size())
            return;
        size_t count = (m.text[at] == L'\r' && at + 1 < m.text.size() && m.text[at + 1] == L'\n') ? 2 : 1;
        m.text.erase(at, count);
    }
    TextChanged(hwnd, m);
    ScrollCaretIntoView(hwnd, m);
}

// The caret's line is looked up before the switch for Home and End. Left and Right step over a CR
// LF pair as one. Page keys scroll a page first and then move the caret by the same number of
// lines. With Ctrl, Home and End go to the ends of the whole text.
void OnKeyDown(HWND hwnd, MultiLineModel& m, UINT vk)
{
    bool control = GetKeyState(VK_CONTROL) < 0;
    const auto& lines = Lines(hwnd, m);
    const VisualLine& line = lines[static_cast<size_t>(LineOfIndex(hwnd, m, m.caret))];
    switch (vk) {
    case VK_LEFT:
        PlaceCaret(hwnd, m, m.caret == 0 ? 0 : m.caret - ((m.caret >= 2 && m.text[m.caret - 1] == L'\n' && m.text[m.caret - 2] == L'\r') ? 2 : 1));
        break;
    case VK_RIGHT:
        PlaceCaret(hwnd, m, m.caret + ((m.caret + 1 < m.text.size() && m.text[m.caret] == L'\r' && m.text[m.caret + 1] == L'\n') ? 2 : 1));
        break;
    case VK_UP:
        PlaceCaret(hwnd, m, IndexOnOtherLine(hwnd, m, -1));
        break;
    case VK_DOWN:
        PlaceCaret(hwnd, m, IndexOnOtherLine(hwnd, m, 1));
        break;
    case VK_PRIOR:
        ScrollTo(hwnd, m, m.topLine - VisibleLines(hwnd));
        PlaceCaret(hwnd, m, IndexOnOtherLine(hwnd, m, -VisibleLines(hwnd)));
        break;
    case VK_NEXT:
        ScrollTo(hwnd, m, m.topLine + VisibleLines(hwnd));
        PlaceCaret(hwnd, m, IndexOnOtherLine(hwnd, m, VisibleLines(hwnd)));
        break;
    case VK_HOME:
        PlaceCaret(hwnd, m, control ? 0 : line.start);
        break;
    case VK_END:
        PlaceCaret(hwnd, m, control ? m.text.size() : line.start + line.length);
        break;
    case VK_DELETE:
        if (!ReadOnly(hwnd))
            Erase(hwnd, m, false);
        break;
    default:
        break;
    }
}

// Enter inserts a CR LF pair only with ES_WANTRETURN. Control characters other than Backspace,
// Enter and Tab are dropped.
void OnChar(HWND hwnd, MultiLineModel& m, wchar_t ch)
{
    if (ReadOnly(hwnd))
        return;
    if (ch == L'\b')
        Erase(hwnd, m, true);
    else if (ch == L'\r' && (StyleOf(hwnd) & ES_WANTRETURN))
        Insert(hwnd, m, L"\r\n");
    else if (ch >= L' ' || ch == L'\t')
        Insert(hwnd, m, std::wstring(1, ch));
}

// A read-only or disabled edit asks the parent with WM_CTLCOLORSTATIC and falls back to the button
// face colour. Otherwise it asks with WM_CTLCOLOREDIT and falls back to the window colour. The
// background is filled only when AskBackground answers true.
void Paint(HWND hwnd, MultiLineModel& m, PaintTarget* target)
{
    Painter p = MakePainter(*target);
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool enabled = IsWindowEnabled(hwnd);
    bool readOnly = ReadOnly(hwnd);
    FontPtr font = ControlFont(hwnd);
    p.SelectFont(font);
    p.SetBkMode(TRANSPARENT);
    p.SetTextColor(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    COLORREF bg;
    UINT ask = (readOnly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    COLORREF fallback = GetSysColor((readOnly || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW);
    if (AskBackground(hwnd, ask, p, fallback, &bg))
        p.FillRect(rc, bg);
    // The clip reaches one pixel into the margin, so a caret drawn at the margin edges stays
    // visible.
    p.IntersectClipRect({kMargin - 1, kMargin - 1, rc.right - kMargin + 1, rc.bottom - kMargin + 1});
    const auto& lines = Lines(hwnd, m);
    int height = LineHeight(hwnd);
    int caretLine = LineOfIndex(hwnd, m, m.caret);
    for (int i = m.topLine, y = kMargin; i < static_cast<int>(lines.size()) && y < rc.bottom; ++i, y += height) {
        const VisualLine& line = lines[static_cast<size_t>(i)];
        std::wstring_view shown = std::wstring_view(m.text).substr(line.start, line.length);
        p.TextOut(kMargin, y, shown);
        // The caret is a one-pixel bar, drawn only while the edit has the focus.
        if (m.focused && i == caretLine) {
            int x = kMargin + font->Measure(shown.substr(0, m.caret - line.start)).cx;
            p.FillRect({x, y, x + 1, y + height}, GetSysColor(COLOR_WINDOWTEXT));
        }
    }
}

}  // namespace

LRESULT MultiLineEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MultiLineModel& m = ModelOf<MultiLineModel>(hwnd);
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A missing CREATESTRUCT or window name gives empty text.
        m.text = cs && cs->lpszName ? cs->lpszName : L"";
        DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m.text.c_str()));
        return 0;
    }
    case WM_GETDLGCODE: {
        // Enter makes a new line where the edit takes it, instead of pressing the dialog's button.
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        const bool ownEnter = key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN &&
                              (StyleOf(hwnd) & ES_WANTRETURN) && !ReadOnly(hwnd);
        // DLGC_WANTARROWS keeps the dialog from using the arrow keys to move between controls.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (ownEnter ? DLGC_WANTMESSAGE : 0);
    }
    case WM_SETCURSOR:
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) != HTCLIENT)
            return DefWindowProc(hwnd, msg, wParam, lParam);
        SetCursor(LoadCursor(nullptr, IDC_IBEAM));
        return TRUE;
    case WM_SETTEXT:
        // New text resets the caret and the scroll to the start and is reported with EN_UPDATE and
        // EN_CHANGE, like typing.
        m.text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        m.caret = 0;
        m.topLine = 0;
        TextChanged(hwnd, m);
        return TRUE;
    case WM_SETFONT:
    case WM_SIZE: {
        // The default handling runs first, so the new font or size is in place before the text is
        // rewrapped and the top line is clamped.
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        Rewrap(m);
        ScrollTo(hwnd, m, m.topLine);
        InvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        m.focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, m.focused ? EN_SETFOCUS : EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        PlaceCaret(hwnd, m, HitIndex(hwnd, m, PointFromLParam(lParam)));
        return 0;
    case WM_MOUSEWHEEL: {
        int delta = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(wParam)));
        // Each WHEEL_DELTA step scrolls three lines, and a positive delta scrolls up. A delta of
        // 240 moves up six lines; the integer division makes any delta under one step scroll
        // nothing.
        ScrollTo(hwnd, m, m.topLine - delta / WHEEL_DELTA * 3);
        return 0;
    }
    case WM_KEYDOWN:
        OnKeyDown(hwnd, m, static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        OnChar(hwnd, m, static_cast<wchar_t>(wParam));
        return 0;
    case EM_GETLINECOUNT:
        // This counts wrapped lines, not paragraphs.
        return static_cast<LRESULT>(Lines(hwnd, m).size());
    case EM_GETFIRSTVISIBLELINE:
        return m.topLine;
    case EM_LINESCROLL:
        // lParam gives the number of lines to scroll, and a negative value scrolls up.
        ScrollTo(hwnd, m, m.topLine + static_cast<int>(lParam));
        return TRUE;
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        SetWindowLongPtr(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    // There is no selection, so start and end are both the caret. The packed return value holds
    // only the low 16 bits of each.
    case EM_GETSEL: {
        auto caret = static_cast<DWORD>(m.caret);
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = caret;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = caret;
        return MAKELONG(static_cast<WORD>(caret), static_cast<WORD>(caret));
    }
    case EM_SETSEL:
        // Only lParam is used: a negative value places the caret at the end of the text. wParam is
        // ignored.
        PlaceCaret(hwnd, m, lParam < 0 ? m.text.size() : static_cast<size_t>(lParam));
        return 0;
    // Nothing is erased here, because Paint fills the background itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](PaintTarget* target) { Paint(hwnd, m, target); });
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
