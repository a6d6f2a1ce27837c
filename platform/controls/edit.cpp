// The single-line edit class: caret and selection by mouse and keys, typing,
// delete and backspace, cut, copy and paste through the clipboard store, one
// step of undo, password masking, digits only, read-only and a text limit. Every
// change of the text, by the user or by code, is reported with EN_UPDATE and
// EN_CHANGE. An edit made with ES_MULTILINE is handled in multiline_edit.cpp.
#include "platform/controls/control_internal.h"
#include "platform/controls/multiline_edit.h"
#include "platform/system/text.h"
#include "platform/window/clipboard.h"

#include <algorithm>
#include <cwctype>

namespace {

// Pixels kept clear on each side of the text; the same inset is used by InnerWidth, HitCharacter,
// the paint clip and EM_GETRECT.
constexpr int kMargin = 2;
// Character limit that applies until EM_LIMITTEXT changes it.
constexpr size_t kDefaultLimit = 30000;

// Per-window state of one single-line edit. caret and anchor are character indices into text, and
// the selection lies between them in either order. A nonzero passwordChar masks the display and
// blocks copy and cut. undoText and undoCaret hold the one undo step.
struct EditModel : WindowClassData {
    std::wstring text;
    size_t caret = 0;
    size_t anchor = 0;
    int scrollX = 0;  // pixels of the text scrolled out on the left
    size_t limit = kDefaultLimit;
    wchar_t passwordChar = 0;
    bool initialised = false;
    bool focused = false;
    bool selecting = false;
    bool modified = false;
    bool canUndo = false;
    std::wstring undoText;
    size_t undoCaret = 0;
};

// Fetches the window's model and, on the first access only, turns an ES_PASSWORD style into a '*'
// mask, so a later EM_SETPASSWORDCHAR of 0 is not undone here.
EditModel& Model(HWND hwnd)
{
    EditModel& m = ModelOf<EditModel>(hwnd);
    if (!m.initialised) {
        m.initialised = true;
        if (StyleOf(hwnd) & ES_PASSWORD)
            m.passwordChar = L'*';
    }
    return m;
}

size_t SelStart(const EditModel& m) { return std::min(m.caret, m.anchor); }
size_t SelEnd(const EditModel& m) { return std::max(m.caret, m.anchor); }
bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

// The string that is measured and drawn; a mask keeps the same length, so character indices line
// up with text.
std::wstring Shown(const EditModel& m)
{
    return m.passwordChar ? std::wstring(m.text.size(), m.passwordChar) : m.text;
}

int TextWidth(HWND hwnd, const std::wstring& shown, size_t count)
{
    return ControlFont(hwnd)->Measure(std::wstring_view(shown).substr(0, count)).cx;
}

// Never below 1, so the scroll arithmetic still has a width to work with in a very narrow control.
int InnerWidth(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max<int>(1, rc.Width() - 2 * kMargin);
}

// Three adjustments in turn. Example, with width 100: caretX 250 at scrollX 0 gives 250 > 99, so
// scrollX becomes 151 and the caret sits at the right edge. Moving the caret back to caretX 120 is
// left of 151, so scrollX becomes max(0, 120 - 33) = 87, jumping back by a third of the width to
// show context.
void ScrollCaretIntoView(HWND hwnd, EditModel& m)
{
    std::wstring shown = Shown(m);
    int caretX = TextWidth(hwnd, shown, m.caret);
    int width = InnerWidth(hwnd);
    if (caretX - m.scrollX > width - 1)
        m.scrollX = caretX - width + 1;
    if (caretX < m.scrollX)
        m.scrollX = std::max(0, caretX - width / 3);
    int total = TextWidth(hwnd, shown, shown.size());
    // After a deletion, this pulls the scroll back so no empty space follows the end of the text,
    // or back to 0 when everything fits.
    if (total - m.scrollX < width - 1)
        m.scrollX = std::max(0, total - width + 1);
}

// The character index nearest to a client x.
size_t HitCharacter(HWND hwnd, const EditModel& m, int x)
{
    // Returns i - 1 once the target lies left of the midpoint of character i. Example: prefix
    // widths 8 and 16 with target 11 give midpoints 4 and 12, so the answer is 1.
    std::wstring shown = Shown(m);
    int target = x - kMargin + m.scrollX;
    int prev = 0;
    for (size_t i = 1; i <= shown.size(); ++i) {
        int w = TextWidth(hwnd, shown, i);
        if (target < (prev + w) / 2)
            return i - 1;
        prev = w;
    }
    return shown.size();
}

// Repaints, then sends EN_UPDATE before EN_CHANGE.
void Changed(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
}

// Mirrors the model's text into the default window text. It goes straight to DefWindowProc,
// because sending WM_SETTEXT would reach SetTextFromCode, which resets the caret and calls back
// here.
void StoreText(HWND hwnd, EditModel& m)
{
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m.text.c_str()));
}

// Clamps both ends to the text length. An unchanged selection returns early, so mouse moves over
// the same character cause no repaint.
void SetSelection(HWND hwnd, EditModel& m, size_t anchor, size_t caret)
{
    anchor = std::min(anchor, m.text.size());
    caret = std::min(caret, m.text.size());
    if (anchor == m.anchor && caret == m.caret)
        return;
    m.anchor = anchor;
    m.caret = caret;
    ScrollCaretIntoView(hwnd, m);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// An empty string counts as all digits.
bool AllDigits(const std::wstring& s)
{
    return std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// Replaces the selection; `typed` marks input from the user, which the style
// filters. Answers whether the text changed.
bool ReplaceSelection(HWND hwnd, EditModel& m, std::wstring insert, bool typed)
{
    DWORD style = StyleOf(hwnd);
    // The whole insert is refused, not filtered. Pastes also come in as typed, so pasting "12a"
    // inserts nothing, while EM_REPLACESEL passes false and is not checked.
    if (typed && (style & ES_NUMBER) && !AllDigits(insert))
        return false;
    // Case folding applies to every insert, including those made by code.
    if (style & ES_UPPERCASE)
        std::transform(insert.begin(), insert.end(), insert.begin(), [](wchar_t c) { return std::towupper(c); });
    if (style & ES_LOWERCASE)
        std::transform(insert.begin(), insert.end(), insert.begin(), [](wchar_t c) { return std::towlower(c); });
    // A single line keeps only what comes before a line break.
    size_t br = insert.find_first_of(L"\r\n");
    if (br != std::wstring::npos)
        insert.resize(br);
    size_t start = SelStart(m), end = SelEnd(m);
    // Room left after the selection is removed, floored at zero. Example: limit 10, text 9 and a
    // selection of 2 leave 7 characters, so room is 3.
    size_t room = m.limit - std::min(m.limit, m.text.size() - (end - start));
    bool cut = insert.size() > room;
    if (cut)
        insert.resize(room);
    // With nothing to insert and nothing selected the text is unchanged; EN_MAXTEXT is still sent
    // if truncation emptied the insert.
    if (insert.empty() && start == end) {
        if (cut)
            NotifyParent(hwnd, EN_MAXTEXT);
        return false;
    }
    // The whole text is snapshotted before each change, so only the latest change can be undone.
    m.undoText = m.text;
    m.undoCaret = m.caret;
    m.canUndo = true;
    m.text.replace(start, end - start, insert);
    m.caret = m.anchor = start + insert.size();
    m.modified = true;
    StoreText(hwnd, m);
    ScrollCaretIntoView(hwnd, m);
    Changed(hwnd);
    // The parent's handling of EN_CHANGE may destroy the control, so the window is checked before
    // notifying again.
    if (cut && IsWindow(hwnd))
        NotifyParent(hwnd, EN_MAXTEXT);
    return true;
}

void CopySelection(const EditModel& m)
{
    if (m.passwordChar || SelStart(m) == SelEnd(m))
        return;
    SetClipboardText(m.text.substr(SelStart(m), SelEnd(m) - SelStart(m)));
}

bool IsWordChar(wchar_t c) { return IsLetterOrDigit(c) || c == L'_'; }

// Skips separators, then word characters. In "foo  bar", from 8 it stops at 5, and from 5 it stops
// at 0.
size_t WordLeft(const std::wstring& t, size_t i)
{
    while (i > 0 && !IsWordChar(t[i - 1]))
        --i;
    while (i > 0 && IsWordChar(t[i - 1]))
        --i;
    return i;
}

// Skips the rest of a word, then separators, landing at the next word's start: in "foo  bar", from
// 0 it stops at 5.
size_t WordRight(const std::wstring& t, size_t i)
{
    while (i < t.size() && IsWordChar(t[i]))
        ++i;
    while (i < t.size() && !IsWordChar(t[i]))
        ++i;
    return i;
}

// Navigation keys compute a target; without Shift, Left or Right with a selection collapse it to
// that edge. Shift keeps the anchor, so the selection grows from it. Delete and Insert act and
// return early.
void OnKeyDown(HWND hwnd, EditModel& m, UINT vk)
{
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    size_t to = m.caret;
    switch (vk) {
    case VK_LEFT:
        if (!shift && SelStart(m) != SelEnd(m) && !ctrl)
            to = SelStart(m);
        else
            to = ctrl ? WordLeft(m.text, m.caret) : (m.caret > 0 ? m.caret - 1 : 0);
        break;
    case VK_RIGHT:
        if (!shift && SelStart(m) != SelEnd(m) && !ctrl)
            to = SelEnd(m);
        else
            to = ctrl ? WordRight(m.text, m.caret) : std::min(m.text.size(), m.caret + 1);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = m.text.size();
        break;
    case VK_DELETE:
        if (shift) {
            SendMessage(hwnd, WM_CUT, 0, 0);
        } else if (!ReadOnly(hwnd)) {
            // An empty selection is widened one character to the right so the replace deletes it;
            // at the end of the text nothing is deleted.
            if (SelStart(m) == SelEnd(m) && m.caret < m.text.size())
                m.anchor = m.caret + 1;
            ReplaceSelection(hwnd, m, L"", false);
        }
        return;
    // Ctrl+Insert copies and Shift+Insert pastes.
    case VK_INSERT:
        if (ctrl)
            SendMessage(hwnd, WM_COPY, 0, 0);
        else if (shift)
            SendMessage(hwnd, WM_PASTE, 0, 0);
        return;
    default:
        return;
    }
    SetSelection(hwnd, m, shift ? m.anchor : to, to);
}

void OnChar(HWND hwnd, EditModel& m, wchar_t ch)
{
    // Ctrl chords arrive as control characters and are turned into messages, so they share the
    // code used by callers sending those messages.
    switch (ch) {
    case 0x01:  // Ctrl+A
        SetSelection(hwnd, m, 0, m.text.size());
        return;
    case 0x03:  // Ctrl+C
        SendMessage(hwnd, WM_COPY, 0, 0);
        return;
    case 0x16:  // Ctrl+V
        SendMessage(hwnd, WM_PASTE, 0, 0);
        return;
    case 0x18:  // Ctrl+X
        SendMessage(hwnd, WM_CUT, 0, 0);
        return;
    case 0x1A:  // Ctrl+Z
        SendMessage(hwnd, WM_UNDO, 0, 0);
        return;
    case 0x08:  // Backspace
        if (ReadOnly(hwnd))
            return;
        if (SelStart(m) == SelEnd(m)) {
            if (m.caret == 0)
                return;
            // Backspace widens an empty selection one character to the left.
            m.anchor = m.caret - 1;
        }
        ReplaceSelection(hwnd, m, L"", false);
        return;
    default:
        // Other control characters, such as tab, Enter and Escape, are ignored here.
        if (ch < 0x20 || ReadOnly(hwnd))
            return;
        ReplaceSelection(hwnd, m, std::wstring(1, ch), true);
    }
}

void Paint(HWND hwnd, EditModel& m, PaintTarget* target)
{
    Painter p = MakePainter(*target);
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool enabled = IsWindowEnabled(hwnd);
    bool readOnly = ReadOnly(hwnd);
    p.SelectFont(ControlFont(hwnd));
    p.SetBkMode(TRANSPARENT);
    p.SetTextColor(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    COLORREF bg;
    // Read-only or disabled edits ask the parent as a static control would, with the button-face
    // colour as fallback.
    UINT ask = (readOnly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    COLORREF fallback = GetSysColor((readOnly || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW);
    if (AskBackground(hwnd, ask, p, fallback, &bg))
        p.FillRect(rc, bg);
    std::wstring shown = Shown(m);
    FontPtr font = ControlFont(hwnd);
    int y = (rc.Height() - font->Height()) / 2;
    int x0 = kMargin - m.scrollX;
    // The clip extends one pixel past the margin on each side, so a caret drawn at the margin edge
    // stays visible.
    p.IntersectClipRect({kMargin - 1, 0, rc.right - kMargin + 1, rc.bottom});
    size_t s = SelStart(m), e = SelEnd(m);
    // A selection is drawn only with focus, or always under ES_NOHIDESEL.
    bool showSel = s != e && (m.focused || (StyleOf(hwnd) & ES_NOHIDESEL));
    if (!showSel) {
        p.TextOut(x0, y, shown);
    } else {
        // Drawn in three runs: before, selected on a highlight fill in highlight text colour, and
        // after, with the text colour restored.
        int xs = x0 + TextWidth(hwnd, shown, s), xe = x0 + TextWidth(hwnd, shown, e);
        p.TextOut(x0, y, std::wstring_view(shown).substr(0, s));
        p.FillRect({xs, y, xe, y + font->Height()}, GetSysColor(COLOR_HIGHLIGHT));
        COLORREF normal = p.TextColor();
        p.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        p.TextOut(xs, y, std::wstring_view(shown).substr(s, e - s));
        p.SetTextColor(normal);
        p.TextOut(xe, y, std::wstring_view(shown).substr(e));
    }
    if (m.focused) {
        // The caret is a one-pixel bar drawn only while focused.
        int cx = x0 + TextWidth(hwnd, shown, m.caret);
        p.FillRect({cx, y, cx + 1, y + font->Height()}, GetSysColor(COLOR_WINDOWTEXT));
    }
}

// A null pointer is taken as empty text. The limit and the case and digit styles are not applied;
// caret, scroll, modified flag and undo are reset, but EN_UPDATE and EN_CHANGE are still sent.
void SetTextFromCode(HWND hwnd, EditModel& m, const wchar_t* text)
{
    m.text = text ? text : L"";
    m.caret = m.anchor = 0;
    m.scrollX = 0;
    m.modified = false;
    m.canUndo = false;
    StoreText(hwnd, m);
    Changed(hwnd);
}

void SetFocused(HWND hwnd, EditModel& m, bool focused)
{
    m.focused = focused;
    // Losing focus ends any drag selection.
    if (!focused)
        m.selecting = false;
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParent(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

// A click takes focus and places the caret, or extends from the anchor with Shift. Capture keeps
// the drag updating outside the window.
void OnButtonDown(HWND hwnd, EditModel& m, WPARAM keys, int x)
{
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    size_t at = HitCharacter(hwnd, m, x);
    SetSelection(hwnd, m, (keys & MK_SHIFT) ? m.anchor : at, at);
    m.selecting = true;
    SetCapture(hwnd);
}

// A double click selects the word under the pointer.
void OnDoubleClick(HWND hwnd, EditModel& m, int x)
{
    // Between two separators both ends stay at the hit index, leaving an empty selection there.
    size_t at = HitCharacter(hwnd, m, x);
    size_t s = at, e = at;
    while (s > 0 && IsWordChar(m.text[s - 1]))
        --s;
    while (e < m.text.size() && IsWordChar(m.text[e]))
        ++e;
    SetSelection(hwnd, m, s, e);
}

void OnButtonUp(HWND hwnd, EditModel& m)
{
    if (!m.selecting)
        return;
    m.selecting = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

// Swapping text and undoText makes a second undo restore the undone text. The caret returns to the
// saved position; the modified flag is untouched.
LRESULT Undo(HWND hwnd, EditModel& m)
{
    if (!m.canUndo || ReadOnly(hwnd))
        return FALSE;
    std::swap(m.text, m.undoText);
    m.caret = m.anchor = std::min(m.undoCaret, m.text.size());
    m.undoCaret = m.caret;
    StoreText(hwnd, m);
    ScrollCaretIntoView(hwnd, m);
    Changed(hwnd);
    return TRUE;
}

// Copy, cut, clear, paste and undo; answers false for any other message.
bool ClipboardMessage(HWND hwnd, EditModel& m, UINT msg, LRESULT* result)
{
    *result = 0;
    switch (msg) {
    case WM_COPY:
        CopySelection(m);
        return true;
    case WM_CUT:
        // Cut needs a writable, unmasked edit and a non-empty selection.
        if (!ReadOnly(hwnd) && !m.passwordChar && SelStart(m) != SelEnd(m)) {
            CopySelection(m);
            ReplaceSelection(hwnd, m, L"", false);
        }
        return true;
    case WM_CLEAR:
        if (!ReadOnly(hwnd))
            ReplaceSelection(hwnd, m, L"", false);
        return true;
    case WM_PASTE:
        if (!ReadOnly(hwnd))
            ReplaceSelection(hwnd, m, GetClipboardText(), true);
        return true;
    case WM_UNDO:
    case EM_UNDO:
        *result = Undo(hwnd, m);
        return true;
    default:
        return false;
    }
}

// Full positions go through the pointers. The return value packs both into 16-bit halves, each
// capped at 0xFFFF: for 3..70000 it holds 3 and 65535, while *end receives 70000.
LRESULT GetSel(const EditModel& m, DWORD* start, DWORD* end)
{
    auto s = static_cast<DWORD>(SelStart(m)), e = static_cast<DWORD>(SelEnd(m));
    if (start)
        *start = s;
    if (end)
        *end = e;
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(s, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(e, 0xFFFF))));
}

// -1 as start removes the selection; -1 as end (or any beyond) means the end.
void SetSel(HWND hwnd, EditModel& m, std::intptr_t start, std::intptr_t end)
{
    // The int cast also treats a 32-bit 0xFFFFFFFF as -1. The selection collapses to the caret.
    if (static_cast<int>(start) == -1) {
        SetSelection(hwnd, m, m.caret, m.caret);
        return;
    }
    size_t len = m.text.size();
    size_t s = start < 0 ? len : std::min<size_t>(static_cast<size_t>(start), len);
    size_t e = (end < 0 || static_cast<int>(end) == -1) ? len : std::min<size_t>(static_cast<size_t>(end), len);
    // The anchor goes to start and the caret to end, so a reversed range such as (5, 2) leaves the
    // caret at 2.
    SetSelection(hwnd, m, s, e);
}

// Keeps the ES_PASSWORD style in step with the character; 0 unmasks the text.
void SetPasswordChar(HWND hwnd, EditModel& m, wchar_t ch)
{
    m.passwordChar = ch;
    SetWindowLongPtr(hwnd, GWL_STYLE, ch ? StyleOf(hwnd) | ES_PASSWORD : StyleOf(hwnd) & ~ES_PASSWORD);
    ScrollCaretIntoView(hwnd, m);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The EM_ messages on the selection, the undo step, the limit and the styles;
// answers false for any other message.
bool EditMessage(HWND hwnd, EditModel& m, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (msg) {
    case EM_CANUNDO:
        *result = m.canUndo;
        return true;
    case EM_EMPTYUNDOBUFFER:
        m.canUndo = false;
        m.undoText.clear();
        return true;
    case EM_GETSEL:
        *result = GetSel(m, reinterpret_cast<DWORD*>(wParam), reinterpret_cast<DWORD*>(lParam));
        return true;
    case EM_SETSEL:
        SetSel(hwnd, m, static_cast<std::intptr_t>(wParam), static_cast<std::intptr_t>(lParam));
        return true;
    case EM_REPLACESEL:
        // wParam is not read; an undo step is recorded as for any replace, and ES_NUMBER does not
        // apply.
        ReplaceSelection(hwnd, m, lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"", false);
        return true;
    case EM_SCROLLCARET:
        ScrollCaretIntoView(hwnd, m);
        InvalidateRect(hwnd, nullptr, FALSE);
        *result = TRUE;
        return true;
    case EM_GETMODIFY:
        *result = m.modified;
        return true;
    case EM_SETMODIFY:
        m.modified = wParam != 0;
        return true;
    case EM_GETLINECOUNT:
        *result = 1;
        return true;
    case EM_GETFIRSTVISIBLELINE:
        // Answers 0, as set above.
        return true;
    case EM_LIMITTEXT:
        // 0 means the largest limit. Existing text longer than a new limit is kept.
        m.limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
        return true;
    case EM_GETLIMITTEXT:
        *result = static_cast<LRESULT>(m.limit);
        return true;
    case EM_SETPASSWORDCHAR:
        SetPasswordChar(hwnd, m, static_cast<wchar_t>(wParam));
        return true;
    case EM_GETPASSWORDCHAR:
        *result = m.passwordChar;
        return true;
    case EM_SETREADONLY:
        SetWindowLongPtr(hwnd, GWL_STYLE, wParam ? StyleOf(hwnd) | ES_READONLY : StyleOf(hwnd) & ~ES_READONLY);
        InvalidateRect(hwnd, nullptr, FALSE);
        *result = TRUE;
        return true;
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam)) {
            GetClientRect(hwnd, r);
            r->left += kMargin;
            r->right -= kMargin;
        }
        return true;
    default:
        return false;
    }
}

// The multiline check runs on every message, so such an edit never uses this model. Clipboard and
// EM_ messages are tried first.
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (StyleOf(hwnd) & ES_MULTILINE)
        return MultiLineEditProc(hwnd, msg, wParam, lParam);
    EditModel& m = Model(hwnd);
    LRESULT result = 0;
    if (ClipboardMessage(hwnd, m, msg, &result) || EditMessage(hwnd, m, msg, wParam, lParam, &result))
        return result;
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The initial text is stored without change notifications.
        m.text = cs && cs->lpszName ? cs->lpszName : L"";
        StoreText(hwnd, m);
        return 0;
    }
    case WM_GETDLGCODE:
        // Asking for characters and arrows keeps the dialog from using them for navigation.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETCURSOR:
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) != HTCLIENT)
            return DefWindowProc(hwnd, msg, wParam, lParam);
        SetCursor(LoadCursor(nullptr, IDC_IBEAM));
        return TRUE;
    case WM_SETTEXT:
        SetTextFromCode(hwnd, m, reinterpret_cast<const wchar_t*>(lParam));
        return TRUE;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        SetFocused(hwnd, m, msg == WM_SETFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(hwnd, m, wParam, GET_X_LPARAM(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(hwnd, m, GET_X_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        // Dragging moves only the caret; the anchor stays where the press was.
        if (m.selecting && GetCapture() == hwnd)
            SetSelection(hwnd, m, m.anchor, HitCharacter(hwnd, m, GET_X_LPARAM(lParam)));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(hwnd, m);
        return 0;
    case WM_CAPTURECHANGED:
        m.selecting = false;
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hwnd, m, static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        OnChar(hwnd, m, static_cast<wchar_t>(wParam));
        return 0;
    case WM_SIZE:
        ScrollCaretIntoView(hwnd, m);
        return 0;
    // The background is painted in Paint, so erasing is skipped.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](PaintTarget* target) { Paint(hwnd, m, target); });
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

// CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive for word selection.
void RegisterEditClass() { RegisterControlClass(WC_EDIT, EditProc, CS_DBLCLKS, LoadCursor(nullptr, IDC_IBEAM)); }
