// The list box class: strings (sorted on request) with item data, single,
// multiple or extended selection by mouse and keys, scrolling by its own
// vertical bar, the wheel and the keys, sideways by its own horizontal bar when
// its rows are wider than the box, and the LBN_ notifications.
#include "platform/controls/control_internal.h"
#include "platform/system/text.h"

#include <algorithm>

namespace {

struct Item {
    std::wstring text;
    // Whatever the owner stores with LB_SETITEMDATA; the box never reads it.
    UINT_PTR data = 0;
    // Used only in boxes where Multi is true; single-selection boxes track cur instead.
    bool selected = false;
};

struct ListModel : WindowClassData {
    std::vector<Item> items;
    int cur = -1;     // selection of a single-selection box
    int caret = 0;    // the focus item
    int anchor = 0;   // start of a shift range
    // Index of the first row shown, kept within 0..MaxTop by SetTop.
    int top = 0;
    int left = 0;    // pixels the rows are scrolled sideways
    int extent = 0;  // width of the rows (LB_SETHORIZONTALEXTENT)
    // Zero until Model first measures the font.
    int itemHeight = 0;
    bool focused = false;
    bool tracking = false;  // a single-selection box follows the held button
};

// The first call sets the row height to the control font's height plus 2 pixels. WM_SETFONT and
// LB_SETITEMHEIGHT overwrite it later.
ListModel& Model(HWND hwnd)
{
    ListModel& m = ModelOf<ListModel>(hwnd);
    if (m.itemHeight == 0)
        m.itemHeight = ControlFont(hwnd)->Height() + 2;
    return m;
}

// Multiple-selection and extended-selection styles both count as multi.
bool Multi(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
int Count(const ListModel& m) { return static_cast<int>(m.items.size()); }

// The client area less the vertical bar.
RECT RowsWidth(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Clamped so a box narrower than the bar gets width 0 instead of a negative width.
    if (StyleOf(hwnd) & WS_VSCROLL)
        rc.right = std::max<LONG>(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
    return rc;
}

// The horizontal bar shows while the rows are wider than the box (always with LBS_DISABLENOSCROLL).
bool HorizontalBarShown(HWND hwnd, const ListModel& m)
{
    DWORD style = StyleOf(hwnd);
    // Measured against RowsWidth, not ItemArea, because ItemArea depends on this result. For
    // example, an extent of 300 with rows 200 wide shows the bar; an extent of 150 hides it unless
    // LBS_DISABLENOSCROLL is set.
    return (style & WS_HSCROLL) && ((style & LBS_DISABLENOSCROLL) || m.extent > RowsWidth(hwnd).Width());
}

int HorizontalBarHeight(HWND hwnd, const ListModel& m)
{
    return HorizontalBarShown(hwnd, m) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
}

RECT ItemArea(HWND hwnd, const ListModel& m)
{
    RECT rc = RowsWidth(hwnd);
    // Rows stop above the horizontal bar when it shows.
    rc.bottom = std::max<LONG>(rc.top, rc.bottom - HorizontalBarHeight(hwnd, m));
    return rc;
}

RECT BarRect(HWND hwnd, const ListModel& m)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (!(StyleOf(hwnd) & WS_VSCROLL))
        return {};
    // The vertical bar stops above the horizontal bar, leaving the corner square that Paint fills.
    return {std::max<LONG>(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL)), rc.top, rc.right,
            std::max<LONG>(rc.top, rc.bottom - HorizontalBarHeight(hwnd, m))};
}

RECT HorizontalBarRect(HWND hwnd, const ListModel& m)
{
    if (!HorizontalBarShown(hwnd, m))
        return {};
    // Spans only under the rows, not under the vertical bar.
    RECT rows = RowsWidth(hwnd), rc;
    GetClientRect(hwnd, &rc);
    return {rc.left, std::max<LONG>(rc.top, rc.bottom - GetSystemMetrics(SM_CYHSCROLL)), rows.right, rc.bottom};
}

// For example, an extent of 300 in an area 200 wide allows 100 pixels of sideways scroll.
int MaxLeft(HWND hwnd, const ListModel& m) { return std::max(0, m.extent - static_cast<int>(ItemArea(hwnd, m).Width())); }

// Counts whole rows only, and never fewer than 1. For example, 100 pixels at 18 per row gives 5.
int VisibleRows(HWND hwnd, const ListModel& m) { return std::max(1, static_cast<int>(ItemArea(hwnd, m).Height()) / m.itemHeight); }

// For example, 20 items and 5 visible rows allow a top of at most 15.
int MaxTop(HWND hwnd, const ListModel& m) { return std::max(0, Count(m) - VisibleRows(hwnd, m)); }

// Copies the model into both stored bar states; each page equals what is visible, so the thumbs
// are proportional. It is called before each bar hit test and each paint so the bars never act on
// stale ranges.
void SyncBar(HWND hwnd, ListModel& m)
{
    ScrollBarState& bar = WindowScrollBar(hwnd, SB_VERT);
    bar.vertical = true;
    bar.info.nMin = 0;
    bar.info.nMax = std::max(0, Count(m) - 1);
    bar.info.nPage = static_cast<UINT>(VisibleRows(hwnd, m));
    bar.info.nPos = m.top;
    ScrollBarState& across = WindowScrollBar(hwnd, SB_HORZ);
    across.vertical = false;
    across.info.nMin = 0;
    across.info.nMax = std::max(0, m.extent - 1);
    across.info.nPage = static_cast<UINT>(std::max<LONG>(0, ItemArea(hwnd, m).Width()));
    across.info.nPos = m.left;
}

void SetLeft(HWND hwnd, ListModel& m, int left)
{
    left = std::clamp(left, 0, MaxLeft(hwnd, m));
    // An unchanged offset causes no repaint.
    if (left == m.left)
        return;
    m.left = left;
    SyncBar(hwnd, m);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void SetTop(HWND hwnd, ListModel& m, int top)
{
    // Callers also pass the current top after a size, height or extent change just to re-clamp it.
    top = std::clamp(top, 0, MaxTop(hwnd, m));
    if (top == m.top)
        return;
    m.top = top;
    SyncBar(hwnd, m);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls as little as needed. For example, with top 0, 5 rows and index 7, the new top is 3.
void EnsureVisible(HWND hwnd, ListModel& m, int index)
{
    if (index < 0 || index >= Count(m))
        return;
    int rows = VisibleRows(hwnd, m);
    if (index < m.top)
        SetTop(hwnd, m, index);
    else if (index >= m.top + rows)
        SetTop(hwnd, m, index - rows + 1);
}

void Notify(HWND hwnd, WORD code)
{
    // Boxes without LBS_NOTIFY send no LBN_ codes at all.
    if (StyleOf(hwnd) & LBS_NOTIFY)
        NotifyParent(hwnd, code);
}

// The result may be out of range, and callers check it. Integer division truncates toward zero, so
// y = -5 with 18-pixel rows would give row 0; negative y is forced to top-1 instead. x is ignored.
int ItemAt(HWND, const ListModel& m, POINT pt)
{
    int index = m.top + pt.y / m.itemHeight;
    if (pt.y < 0)
        index = m.top - 1;
    return index;
}

// Selects exactly one item of a single-selection box (-1: none); answers whether it changed.
bool SelectSingle(HWND hwnd, ListModel& m, int index)
{
    // Any out-of-range index means no selection; clearing leaves the caret where it was.
    if (index >= Count(m))
        index = -1;
    if (index < -1)
        index = -1;
    bool changed = m.cur != index;
    m.cur = index;
    if (index >= 0)
        m.caret = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    return changed;
}

bool SelectRange(HWND hwnd, ListModel& m, int from, int to, bool clearOthers)
{
    bool changed = false;
    // The range is inclusive and may be given in either order. With clearOthers false, items
    // outside it keep their flags.
    int lo = std::min(from, to), hi = std::max(from, to);
    for (int i = 0; i < Count(m); ++i) {
        bool want = i >= lo && i <= hi ? true : (clearOthers ? false : m.items[i].selected);
        if (m.items[i].selected != want) {
            m.items[i].selected = want;
            changed = true;
        }
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return changed;
}

// A choice by the user of item `index` with the given modifier keys.
void UserSelect(HWND hwnd, ListModel& m, int index, bool shift, bool ctrl, bool toggle)
{
    // LBS_NOSEL boxes ignore user choices, and out-of-range indices do nothing.
    if (index < 0 || index >= Count(m) || (StyleOf(hwnd) & LBS_NOSEL))
        return;
    bool changed = false;
    DWORD style = StyleOf(hwnd);
    if (!Multi(hwnd)) {
        changed = SelectSingle(hwnd, m, index);
    } else if (style & LBS_EXTENDEDSEL) {
        // Shift extends from the anchor; with Ctrl also held, selections outside the range are
        // kept.
        if (shift) {
            changed = SelectRange(hwnd, m, m.anchor, index, !ctrl);
        } else if (ctrl && toggle) {
            m.items[index].selected = !m.items[index].selected;
            m.anchor = index;
            changed = true;
        } else if (!ctrl) {
            changed = SelectRange(hwnd, m, index, index, true);
            m.anchor = index;
        }
    } else if (toggle) {
        m.items[index].selected = !m.items[index].selected;
        changed = true;
    }
    m.caret = index;
    EnsureVisible(hwnd, m, index);
    InvalidateRect(hwnd, nullptr, TRUE);
    // LBN_SELCHANGE goes out only when some selection flag actually changed.
    if (changed)
        Notify(hwnd, LBN_SELCHANGE);
}

int FindString(const ListModel& m, int start, const std::wstring& text, bool exact)
{
    int n = Count(m);
    if (n == 0)
        return static_cast<int>(LB_ERR);
    // The search starts after start and wraps around, so start itself is checked last; an
    // out-of-range start, such as -1, begins at 0. For example, with 5 items and start 3, the
    // order is 4, 0, 1, 2, 3.
    int from = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (from + k) % n;
        const std::wstring& t = m.items[i].text;
        // The comparison ignores case. Without exact, text is a prefix, so empty text matches the
        // first item searched.
        if (exact ? CompareNoCase(t, text) == 0 : (t.size() >= text.size() && CompareNoCase(t.substr(0, text.size()), text) == 0))
            return i;
    }
    return static_cast<int>(LB_ERR);
}

int InsertAt(HWND hwnd, ListModel& m, int index, const wchar_t* text)
{
    Item item;
    item.text = text ? text : L"";
    // An out-of-range index appends.
    if (index < 0 || index > Count(m))
        index = Count(m);
    m.items.insert(m.items.begin() + index, item);
    // cur shifts when it sits at or after the new item, so the same item stays selected. caret
    // shifts only when it is strictly after it.
    if (m.cur >= index)
        ++m.cur;
    if (m.caret > index)
        ++m.caret;
    SyncBar(hwnd, m);
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

void Scroll(HWND hwnd, ListModel& m, WORD code, int thumb)
{
    // A page moves by one row less than is visible, keeping a row of overlap, and always by at
    // least 1.
    int rows = VisibleRows(hwnd, m);
    switch (code) {
    case SB_LINEUP:
        SetTop(hwnd, m, m.top - 1);
        break;
    case SB_LINEDOWN:
        SetTop(hwnd, m, m.top + 1);
        break;
    case SB_PAGEUP:
        SetTop(hwnd, m, m.top - std::max(1, rows - 1));
        break;
    case SB_PAGEDOWN:
        SetTop(hwnd, m, m.top + std::max(1, rows - 1));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The thumb position arrives as a 16-bit word from the message.
        SetTop(hwnd, m, thumb);
        break;
    case SB_TOP:
        SetTop(hwnd, m, 0);
        break;
    case SB_BOTTOM:
        SetTop(hwnd, m, MaxTop(hwnd, m));
        break;
    default:
        break;
    }
}

void ScrollSideways(HWND hwnd, ListModel& m, WORD code, int thumb)
{
    // A line is the average character width; a page is the visible row width.
    int line = std::max(1, ControlFont(hwnd)->AverageCharWidth());
    int page = std::max(line, static_cast<int>(ItemArea(hwnd, m).Width()));
    switch (code) {
    case SB_LINELEFT:
        SetLeft(hwnd, m, m.left - line);
        break;
    case SB_LINERIGHT:
        SetLeft(hwnd, m, m.left + line);
        break;
    case SB_PAGELEFT:
        SetLeft(hwnd, m, m.left - page);
        break;
    case SB_PAGERIGHT:
        SetLeft(hwnd, m, m.left + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        SetLeft(hwnd, m, thumb);
        break;
    case SB_LEFT:
        SetLeft(hwnd, m, 0);
        break;
    case SB_RIGHT:
        SetLeft(hwnd, m, MaxLeft(hwnd, m));
        break;
    default:
        break;
    }
}

void OnKey(HWND hwnd, ListModel& m, UINT vk)
{
    int n = Count(m);
    // An empty box ignores navigation keys.
    if (n == 0)
        return;
    int rows = VisibleRows(hwnd, m);
    // A single box with no selection starts from row 0.
    int from = Multi(hwnd) ? m.caret : std::max(m.cur, 0);
    int to = from;
    switch (vk) {
    case VK_UP:
        to = from - 1;
        break;
    case VK_DOWN:
        // Down with nothing selected in a single box selects row 0, not row 1.
        to = (!Multi(hwnd) && m.cur < 0) ? 0 : from + 1;
        break;
    case VK_PRIOR:
        to = from - std::max(1, rows - 1);
        break;
    case VK_NEXT:
        to = from + std::max(1, rows - 1);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    case VK_SPACE:
        // Space toggles the caret item in multi boxes. In an extended box without Ctrl, it selects
        // only that item. Single boxes ignore it.
        if (Multi(hwnd))
            UserSelect(hwnd, m, m.caret, false, GetKeyState(VK_CONTROL) < 0 || (StyleOf(hwnd) & LBS_MULTIPLESEL), true);
        return;
    default:
        return;
    }
    to = std::clamp(to, 0, n - 1);
    // Arrow keys in an LBS_MULTIPLESEL box move only the caret; Space does the selecting.
    if (StyleOf(hwnd) & LBS_MULTIPLESEL) {
        m.caret = to;
        EnsureVisible(hwnd, m, to);
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    // In extended boxes, a held Shift extends the range from the anchor.
    UserSelect(hwnd, m, to, GetKeyState(VK_SHIFT) < 0, false, false);
}

void Paint(HWND hwnd, ListModel& m, PaintTarget* target)
{
    Painter p = MakePainter(*target);
    p.SelectFont(ControlFont(hwnd));
    p.SetBkMode(TRANSPARENT);
    p.SetTextColor(GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    COLORREF bg;
    bool fill = AskBackground(hwnd, WM_CTLCOLORLISTBOX, p, GetSysColor(COLOR_WINDOW), &bg);
    // The parent may have chosen the text colour while answering.
    COLORREF text = p.TextColor();
    RECT area = ItemArea(hwnd, m);
    p.Save();
    // Clipping keeps rows from painting under the scroll bars.
    p.IntersectClipRect(area);
    for (int i = m.top, row = 0; i < Count(m) && row * m.itemHeight < area.Height(); ++i, ++row) {
        RECT r{area.left, area.top + row * m.itemHeight, area.right, area.top + (row + 1) * m.itemHeight};
        bool selected = Multi(hwnd) ? m.items[i].selected : i == m.cur;
        // For owner-drawn rows, the parent draws everything, including the focus frame; the box
        // paints nothing for that row.
        if (StyleOf(hwnd) & LBS_OWNERDRAWFIXED) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_LISTBOX;
            dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (selected ? ODS_SELECTED : 0) | (m.focused && i == m.caret ? ODS_FOCUS : 0) |
                            (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
            dis.hwndItem = hwnd;
            dis.hDC = target;
            dis.rcItem = r;
            if (HWND parent = GetParent(hwnd))
                SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        if (selected) {
            p.FillRect(r, GetSysColor(COLOR_HIGHLIGHT));
            p.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            if (fill)
                p.FillRect(r, bg);
            p.SetTextColor(text);
        }
        // Shifted left by the sideways offset and widened to the extent, so text wider than the
        // box scrolls. For example, with left 40, text starts 38 pixels left of the area edge.
        RECT tr{r.left + 2 - m.left, r.top, std::max<LONG>(r.right, area.left + m.extent) - 2 - m.left, r.bottom};
        p.DrawText(m.items[i].text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (m.focused && i == m.caret)
            p.FrameRect(r, GetSysColor(COLOR_BTNSHADOW));
    }
    p.Restore();
    // Synced before drawing so the bars reflect any change made since the last scroll.
    SyncBar(hwnd, m);
    if (StyleOf(hwnd) & WS_VSCROLL)
        DrawScrollBar(p, WindowScrollBar(hwnd, SB_VERT), BarRect(hwnd, m), IsWindowEnabled(hwnd) && MaxTop(hwnd, m) > 0);
    if (HorizontalBarShown(hwnd, m)) {
        RECT across = HorizontalBarRect(hwnd, m);
        DrawScrollBar(p, WindowScrollBar(hwnd, SB_HORZ), across, IsWindowEnabled(hwnd) && MaxLeft(hwnd, m) > 0);
        RECT bar = BarRect(hwnd, m);
        if (!bar.IsEmpty())
            p.FillRect({bar.left, across.top, bar.right, across.bottom}, GetSysColor(COLOR_BTNFACE));
    }
}

// A fresh controller over the stored bar state each call. Its actions come back as WM_VSCROLL or
// WM_HSCROLL with lParam 0, which ListBoxProc routes to Scroll or ScrollSideways.
ScrollBarMouse BarMouse(HWND hwnd, ListModel& m, int which = SB_VERT)
{
    SyncBar(hwnd, m);
    UINT msg = which == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    RECT bar = which == SB_VERT ? BarRect(hwnd, m) : HorizontalBarRect(hwnd, m);
    return ScrollBarMouse(hwnd, WindowScrollBar(hwnd, which), bar, [hwnd, msg](WORD code, int pos) {
        SendMessage(hwnd, msg, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
    });
}

void OnButtonDown(HWND hwnd, ListModel& m, WPARAM keys, POINT pt)
{
    // Focus is taken before any hit test, so a click on a bar also focuses the box.
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // A press on either bar is handled there and selects nothing.
    if (BarMouse(hwnd, m).Press(pt) || BarMouse(hwnd, m, SB_HORZ).Press(pt))
        return;
    int index = ItemAt(hwnd, m, pt);
    // A click below the last item selects nothing.
    if (index < 0 || index >= Count(m))
        return;
    bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
    // In LBS_MULTIPLESEL boxes every click toggles; in extended boxes only Ctrl-clicks do.
    UserSelect(hwnd, m, index, shift, ctrl, ctrl || (StyleOf(hwnd) & LBS_MULTIPLESEL));
    // Only single boxes capture the mouse, so dragging moves the selection.
    m.tracking = !Multi(hwnd);
    if (m.tracking)
        SetCapture(hwnd);
}

void OnMouseMove(HWND hwnd, ListModel& m, POINT pt)
{
    // An active bar drag takes every move before selection tracking.
    for (int which : {SB_VERT, SB_HORZ}) {
        ScrollBarMouse bar = BarMouse(hwnd, m, which);
        if (bar.Active()) {
            bar.Move(pt);
            return;
        }
    }
    if (!m.tracking || GetCapture() != hwnd)
        return;
    RECT area = ItemArea(hwnd, m);
    // Above the area, ItemAt gives top-1, and selecting it scrolls up one row. Below the area, the
    // row just past the visible ones is chosen, which scrolls down. An empty box clamps to 0,
    // which UserSelect rejects.
    int index = std::clamp(ItemAt(hwnd, m, pt), 0, std::max(0, Count(m) - 1));
    if (pt.y >= area.bottom)
        index = std::min(Count(m) - 1, m.top + VisibleRows(hwnd, m));
    UserSelect(hwnd, m, index, false, false, false);
}

void OnButtonUp(HWND hwnd, ListModel& m, bool releaseCapture)
{
    // Both bars are released because the click may have started on either one.
    BarMouse(hwnd, m).Release(releaseCapture);
    BarMouse(hwnd, m, SB_HORZ).Release(releaseCapture);
    m.tracking = false;
    // On WM_CAPTURECHANGED, capture is already leaving, so it is not released again.
    if (releaseCapture && GetCapture() == hwnd)
        ReleaseCapture();
}

void OnDoubleClick(HWND hwnd, ListModel& m, WPARAM keys, POINT pt)
{
    // With CS_DBLCLKS, a quick second click on a bar arrives here and is treated as another press.
    if (PointIn(BarRect(hwnd, m), pt.x, pt.y) || PointIn(HorizontalBarRect(hwnd, m), pt.x, pt.y)) {
        OnButtonDown(hwnd, m, keys, pt);
        return;
    }
    int index = ItemAt(hwnd, m, pt);
    // The selection was already made by the first click's button-down; a double click only
    // notifies.
    if (index >= 0 && index < Count(m))
        Notify(hwnd, LBN_DBLCLK);
}

void OnWheel(HWND hwnd, int delta)
{
    // Three lines per notch; a total below WHEEL_DELTA scrolls nothing. For example, a delta of
    // -240 sends 6 SB_LINEDOWN.
    int notches = delta / WHEEL_DELTA;
    for (int i = 0; i < std::abs(notches) * 3; ++i)
        SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0), 0);
}

void OnChar(HWND hwnd, ListModel& m, wchar_t ch)
{
    // Control characters and space do not search.
    if (ch <= 0x20)
        return;
    // The search starts after the current item, so pressing the same letter again cycles through
    // items starting with it.
    int found = FindString(m, Multi(hwnd) ? m.caret : m.cur, std::wstring(1, ch), false);
    if (found >= 0)
        UserSelect(hwnd, m, found, false, false, false);
}

// Casting to int makes a WPARAM of -1 invalid.
bool ValidIndex(const ListModel& m, WPARAM index) { return static_cast<int>(index) >= 0 && static_cast<int>(index) < Count(m); }

int AddString(HWND hwnd, ListModel& m, const wchar_t* text)
{
    int index = Count(m);
    if (StyleOf(hwnd) & LBS_SORT) {
        std::wstring t = text ? text : L"";
        // upper_bound places a new item after items that compare equal ignoring case, so
        // duplicates keep their insertion order.
        index = static_cast<int>(std::upper_bound(m.items.begin(), m.items.end(), t,
                                                  [](const std::wstring& v, const Item& it) { return CompareNoCase(v, it.text) < 0; }) -
                                 m.items.begin());
    }
    return InsertAt(hwnd, m, index, text);
}

LRESULT DeleteString(HWND hwnd, ListModel& m, int index)
{
    if (index < 0 || index >= Count(m))
        return LB_ERR;
    m.items.erase(m.items.begin() + index);
    // Deleting the selected item leaves no selection.
    if (m.cur == index)
        m.cur = -1;
    else if (m.cur > index)
        --m.cur;
    m.caret = std::clamp(m.caret > index ? m.caret - 1 : m.caret, 0, std::max(0, Count(m) - 1));
    // Re-clamps top, since fewer items may lower MaxTop.
    SetTop(hwnd, m, m.top);
    SyncBar(hwnd, m);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Answers the number of items left.
    return Count(m);
}

LRESULT GetText(const ListModel& m, WPARAM index, wchar_t* out)
{
    if (!ValidIndex(m, index))
        return LB_ERR;
    const std::wstring& t = m.items[index].text;
    // out must hold the length plus 1 characters. A null out returns only the length.
    if (out) {
        std::copy(t.begin(), t.end(), out);
        out[t.size()] = 0;
    }
    return static_cast<LRESULT>(t.size());
}

// The LB_ messages on the items themselves; answers false for any other message.
bool ItemMessage(HWND hwnd, ListModel& m, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* text = reinterpret_cast<const wchar_t*>(lParam);
    switch (msg) {
    case LB_ADDSTRING:
        *result = AddString(hwnd, m, text);
        return true;
    case LB_INSERTSTRING:
        *result = static_cast<int>(wParam) > Count(m) ? LB_ERR : InsertAt(hwnd, m, static_cast<int>(wParam), text);
        return true;
    case LB_DELETESTRING:
        *result = DeleteString(hwnd, m, static_cast<int>(wParam));
        return true;
    case LB_RESETCONTENT:
        m.items.clear();
        m.cur = -1;
        // The sideways offset and extent are kept.
        m.caret = m.anchor = m.top = 0;
        SyncBar(hwnd, m);
        InvalidateRect(hwnd, nullptr, TRUE);
        *result = 0;
        return true;
    case LB_GETCOUNT:
        *result = Count(m);
        return true;
    case LB_GETTEXT:
        *result = GetText(m, wParam, reinterpret_cast<wchar_t*>(lParam));
        return true;
    case LB_GETTEXTLEN:
        *result = ValidIndex(m, wParam) ? static_cast<LRESULT>(m.items[wParam].text.size()) : LB_ERR;
        return true;
    case LB_GETITEMDATA:
        *result = ValidIndex(m, wParam) ? static_cast<LRESULT>(m.items[wParam].data) : LB_ERR;
        return true;
    case LB_SETITEMDATA:
        if (!ValidIndex(m, wParam)) {
            *result = LB_ERR;
            return true;
        }
        m.items[wParam].data = static_cast<UINT_PTR>(lParam);
        *result = 0;
        return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        *result = FindString(m, static_cast<int>(wParam), text ? text : L"", msg == LB_FINDSTRINGEXACT);
        return true;
    default:
        return false;
    }
}

LRESULT SetSel(HWND hwnd, ListModel& m, bool select, int index)
{
    if (!Multi(hwnd))
        return LB_ERR;
    if (index == -1) {
        for (Item& it : m.items)
            it.selected = select;
    } else if (index >= 0 && index < Count(m)) {
        m.items[index].selected = select;
    } else {
        return LB_ERR;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT GetSelItems(HWND hwnd, const ListModel& m, int room, int* out)
{
    if (!Multi(hwnd))
        return LB_ERR;
    int n = 0;
    // Writes at most room indices in ascending order. A null out yields 0.
    for (int i = 0; i < Count(m) && n < room; ++i)
        if (m.items[i].selected && out)
            out[n++] = i;
    return n;
}

LRESULT SelectString(HWND hwnd, ListModel& m, int start, const wchar_t* text)
{
    int found = FindString(m, start, text ? text : L"", false);
    // Single boxes only. The prefix search starts after start and wraps like FindString.
    if (found < 0 || Multi(hwnd))
        return LB_ERR;
    SelectSingle(hwnd, m, found);
    EnsureVisible(hwnd, m, found);
    return found;
}

// The LB_ messages on the selection and the caret; answers false for any other message.
bool SelectionMessage(HWND hwnd, ListModel& m, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case LB_SETCURSEL: {
        if (Multi(hwnd)) {
            *result = LB_ERR;
            return true;
        }
        int index = static_cast<int>(wParam);
        bool valid = ValidIndex(m, wParam);
        // An invalid index, such as -1, clears the selection and answers LB_ERR. EnsureVisible
        // ignores invalid indices.
        SelectSingle(hwnd, m, valid ? index : -1);
        EnsureVisible(hwnd, m, index);
        *result = valid ? index : LB_ERR;
        return true;
    }
    case LB_GETCURSEL:
        *result = !Multi(hwnd) ? m.cur : (Count(m) ? m.caret : LB_ERR);
        return true;
    case LB_SETSEL:
        *result = SetSel(hwnd, m, wParam != 0, static_cast<int>(lParam));
        return true;
    case LB_GETSEL:
        if (!ValidIndex(m, wParam))
            *result = LB_ERR;
        else
            *result = Multi(hwnd) ? m.items[wParam].selected : static_cast<int>(wParam) == m.cur;
        return true;
    case LB_GETSELCOUNT:
        *result = Multi(hwnd) ? std::count_if(m.items.begin(), m.items.end(), [](const Item& it) { return it.selected; })
                              : LB_ERR;
        return true;
    case LB_GETSELITEMS:
        *result = GetSelItems(hwnd, m, static_cast<int>(wParam), reinterpret_cast<int*>(lParam));
        return true;
    case LB_SELECTSTRING:
        *result = SelectString(hwnd, m, static_cast<int>(wParam), reinterpret_cast<const wchar_t*>(lParam));
        return true;
    case LB_GETCARETINDEX:
        *result = m.caret;
        return true;
    case LB_SETCARETINDEX:
        if (!ValidIndex(m, wParam)) {
            *result = LB_ERR;
            return true;
        }
        // Moves only the caret; the selection is unchanged.
        m.caret = static_cast<int>(wParam);
        EnsureVisible(hwnd, m, m.caret);
        InvalidateRect(hwnd, nullptr, FALSE);
        *result = 0;
        return true;
    default:
        return false;
    }
}

LRESULT ItemFromPoint(HWND hwnd, const ListModel& m, POINT pt)
{
    int index = ItemAt(hwnd, m, pt);
    // The high word flags a point outside the rows or past the last item. The low word is clamped,
    // so a point below the last of 3 items gives index 2 flagged as outside.
    bool outside = !PointIn(ItemArea(hwnd, m), pt.x, pt.y) || index >= Count(m) || index < 0;
    index = std::clamp(index, 0, std::max(0, Count(m) - 1));
    return MAKELONG(static_cast<WORD>(index), outside ? 1 : 0);
}

// The LB_ messages on rows, their height and the scrolling; answers false for any other message.
bool GeometryMessage(HWND hwnd, ListModel& m, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case LB_GETTOPINDEX:
        *result = m.top;
        return true;
    case LB_SETTOPINDEX:
        // An index past the end fails unless the box is empty. Valid indices are still clamped by
        // SetTop.
        if (static_cast<int>(wParam) >= Count(m) && Count(m) > 0) {
            *result = LB_ERR;
            return true;
        }
        SetTop(hwnd, m, static_cast<int>(wParam));
        *result = 0;
        return true;
    case LB_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !ValidIndex(m, wParam)) {
            *result = LB_ERR;
            return true;
        }
        RECT area = ItemArea(hwnd, m);
        // Rows above top give a negative row and a rectangle above the area.
        int row = static_cast<int>(wParam) - m.top;
        *r = {area.left, area.top + row * m.itemHeight, area.right, area.top + (row + 1) * m.itemHeight};
        *result = 0;
        return true;
    }
    case LB_GETITEMHEIGHT:
        *result = m.itemHeight;
        return true;
    case LB_SETITEMHEIGHT:
        // Only the low word counts, and it must be 1 to 255.
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) {
            *result = LB_ERR;
            return true;
        }
        m.itemHeight = LOWORD(lParam);
        SetTop(hwnd, m, m.top);
        InvalidateRect(hwnd, nullptr, TRUE);
        *result = 0;
        return true;
    case LB_ITEMFROMPOINT:
        *result = ItemFromPoint(hwnd, m, PointFromLParam(lParam));
        return true;
    case LB_GETHORIZONTALEXTENT:
        *result = m.extent;
        return true;
    case LB_SETHORIZONTALEXTENT:
        m.extent = std::max(0, static_cast<int>(wParam));
        // Top is re-clamped because a horizontal bar appearing or vanishing changes how many rows
        // fit.
        SetTop(hwnd, m, m.top);
        SetLeft(hwnd, m, m.left);
        SyncBar(hwnd, m);
        InvalidateRect(hwnd, nullptr, TRUE);
        *result = 0;
        return true;
    default:
        return false;
    }
}

void SetFocused(HWND hwnd, ListModel& m, bool focused)
{
    // Repaints so the caret's focus frame appears or disappears.
    m.focused = focused;
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

LRESULT EraseBackground(HWND hwnd, PaintTarget* target)
{
    if (!target)
        return 0;
    Painter p = MakePainter(*target);
    COLORREF bg;
    // Fills only when the parent supplies a colour; it answers 1 either way, meaning the
    // background was handled.
    if (AskBackground(hwnd, WM_CTLCOLORLISTBOX, p, GetSysColor(COLOR_WINDOW), &bg)) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        p.FillRect(rc, bg);
    }
    return 1;
}

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ListModel& m = Model(hwnd);
    LRESULT result = 0;
    // The LB_ messages are tried first; each handler answers false for messages it does not know.
    if (ItemMessage(hwnd, m, msg, wParam, lParam, &result) || SelectionMessage(hwnd, m, msg, wParam, lParam, &result) ||
        GeometryMessage(hwnd, m, msg, wParam, lParam, &result))
        return result;
    switch (msg) {
    case WM_GETDLGCODE:
        // Arrow keys and characters reach the box instead of dialog navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NCDESTROY:
        // Drops the stored bar states kept for this window.
        ForgetWindowScrollBars(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        // After a resize, top and left are re-clamped to what now fits.
        SetTop(hwnd, m, m.top);
        SetLeft(hwnd, m, m.left);
        SyncBar(hwnd, m);
        return 0;
    case WM_SETFONT: {
        // Rows follow the new font, as they follow the default one.
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        // The row height is recomputed after the default handler has stored the font.
        m.itemHeight = ControlFont(hwnd)->Height() + 2;
        SetTop(hwnd, m, m.top);
        SyncBar(hwnd, m);
        return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        SetFocused(hwnd, m, msg == WM_SETFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(hwnd, m, wParam, PointFromLParam(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(hwnd, m, PointFromLParam(lParam));
        return 0;
    case WM_TIMER:
        BarMouse(hwnd, m).Repeat(wParam);
        BarMouse(hwnd, m, SB_HORZ).Repeat(wParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        OnButtonUp(hwnd, m, msg == WM_LBUTTONUP);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(hwnd, m, wParam, PointFromLParam(lParam));
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel delta is the signed high word.
        OnWheel(hwnd, static_cast<SHORT>(HIWORD(wParam)));
        return 0;
    case WM_VSCROLL:
        // Only messages with lParam 0, from the box's own bars or sent directly, scroll. Messages
        // carrying a separate scroll bar control's handle are ignored.
        if (lParam == 0)
            Scroll(hwnd, m, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_HSCROLL:
        if (lParam == 0)
            ScrollSideways(hwnd, m, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKey(hwnd, m, static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        OnChar(hwnd, m, static_cast<wchar_t>(wParam));
        return 0;
    case WM_ERASEBKGND:
        return EraseBackground(hwnd, reinterpret_cast<PaintTarget*>(wParam));
    case WM_PAINT:
        return PaintControl(hwnd, [&](PaintTarget* target) { Paint(hwnd, m, target); });
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

// CS_DBLCLKS makes quick second clicks arrive as WM_LBUTTONDBLCLK, which OnDoubleClick handles.
void RegisterListBoxClass() { RegisterControlClass(WC_LISTBOX, ListBoxProc, CS_DBLCLKS); }
