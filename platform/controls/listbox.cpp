// The list box class: strings (sorted on request) with item data, single,
// multiple or extended selection by mouse and keys, scrolling by its own
// vertical bar, the wheel and the keys, and the LBN_ notifications.
#include "platform/controls/control_internal.h"

#include <algorithm>
#include <cwctype>

namespace {

struct Item {
    std::wstring text;
    UINT_PTR data = 0;
    bool selected = false;
};

struct ListModel : WindowClassData {
    std::vector<Item> items;
    int cur = -1;     // selection of a single-selection box
    int caret = 0;    // the focus item
    int anchor = 0;   // start of a shift range
    int top = 0;
    int itemHeight = 0;
    bool focused = false;
    bool tracking = false;
    int barPart = kScrollNone;  // part of the scroll bar held down
};

ListModel& Model(HWND hwnd)
{
    ListModel& m = ModelOf<ListModel>(hwnd);
    if (m.itemHeight == 0)
        m.itemHeight = ControlFont(hwnd)->Height() + 2;
    return m;
}

bool Multi(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
int Count(const ListModel& m) { return static_cast<int>(m.items.size()); }

int CompareNoCase(const std::wstring& a, const std::wstring& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        wint_t x = std::towlower(a[i]), y = std::towlower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

RECT ItemArea(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (StyleOf(hwnd) & WS_VSCROLL)
        rc.right = std::max<LONG>(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
    return rc;
}

RECT BarRect(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (!(StyleOf(hwnd) & WS_VSCROLL))
        return {};
    return {std::max<LONG>(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL)), rc.top, rc.right, rc.bottom};
}

int VisibleRows(HWND hwnd, const ListModel& m) { return std::max(1, static_cast<int>(ItemArea(hwnd).Height()) / m.itemHeight); }

int MaxTop(HWND hwnd, const ListModel& m) { return std::max(0, Count(m) - VisibleRows(hwnd, m)); }

void SyncBar(HWND hwnd, ListModel& m)
{
    ScrollBarState& bar = WindowScrollBar(hwnd, SB_VERT);
    bar.vertical = true;
    bar.info.nMin = 0;
    bar.info.nMax = std::max(0, Count(m) - 1);
    bar.info.nPage = static_cast<UINT>(VisibleRows(hwnd, m));
    bar.info.nPos = m.top;
}

void SetTop(HWND hwnd, ListModel& m, int top)
{
    top = std::clamp(top, 0, MaxTop(hwnd, m));
    if (top == m.top)
        return;
    m.top = top;
    SyncBar(hwnd, m);
    InvalidateRect(hwnd, nullptr, TRUE);
}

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
    if (StyleOf(hwnd) & LBS_NOTIFY)
        NotifyParent(hwnd, code);
}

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
    if (index < 0 || index >= Count(m) || (StyleOf(hwnd) & LBS_NOSEL))
        return;
    bool changed = false;
    DWORD style = StyleOf(hwnd);
    if (!Multi(hwnd)) {
        changed = SelectSingle(hwnd, m, index);
    } else if (style & LBS_EXTENDEDSEL) {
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
    if (changed)
        Notify(hwnd, LBN_SELCHANGE);
}

int FindString(const ListModel& m, int start, const std::wstring& text, bool exact)
{
    int n = Count(m);
    if (n == 0)
        return static_cast<int>(LB_ERR);
    int from = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (from + k) % n;
        const std::wstring& t = m.items[i].text;
        if (exact ? CompareNoCase(t, text) == 0 : (t.size() >= text.size() && CompareNoCase(t.substr(0, text.size()), text) == 0))
            return i;
    }
    return static_cast<int>(LB_ERR);
}

int InsertAt(HWND hwnd, ListModel& m, int index, const wchar_t* text)
{
    Item item;
    item.text = text ? text : L"";
    if (index < 0 || index > Count(m))
        index = Count(m);
    m.items.insert(m.items.begin() + index, item);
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

void OnKey(HWND hwnd, ListModel& m, UINT vk)
{
    int n = Count(m);
    if (n == 0)
        return;
    int rows = VisibleRows(hwnd, m);
    int from = Multi(hwnd) ? m.caret : std::max(m.cur, 0);
    int to = from;
    switch (vk) {
    case VK_UP:
        to = from - 1;
        break;
    case VK_DOWN:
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
        if (Multi(hwnd))
            UserSelect(hwnd, m, m.caret, false, GetKeyState(VK_CONTROL) < 0 || (StyleOf(hwnd) & LBS_MULTIPLESEL), true);
        return;
    default:
        return;
    }
    to = std::clamp(to, 0, n - 1);
    if (StyleOf(hwnd) & LBS_MULTIPLESEL) {
        m.caret = to;
        EnsureVisible(hwnd, m, to);
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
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
    COLORREF text = GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    RECT area = ItemArea(hwnd);
    p.Save();
    p.IntersectClipRect(area);
    for (int i = m.top, row = 0; i < Count(m) && row * m.itemHeight < area.Height(); ++i, ++row) {
        RECT r{area.left, area.top + row * m.itemHeight, area.right, area.top + (row + 1) * m.itemHeight};
        bool selected = Multi(hwnd) ? m.items[i].selected : i == m.cur;
        if (selected) {
            p.FillRect(r, GetSysColor(COLOR_HIGHLIGHT));
            p.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            if (fill)
                p.FillRect(r, bg);
            p.SetTextColor(text);
        }
        RECT tr{r.left + 2, r.top, r.right - 2, r.bottom};
        p.DrawText(m.items[i].text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (m.focused && i == m.caret)
            p.FrameRect(r, GetSysColor(COLOR_BTNSHADOW));
    }
    p.Restore();
    if (StyleOf(hwnd) & WS_VSCROLL) {
        SyncBar(hwnd, m);
        ScrollBarState& bar = WindowScrollBar(hwnd, SB_VERT);
        bar.pressedPart = m.barPart;
        DrawScrollBar(p, bar, BarRect(hwnd), IsWindowEnabled(hwnd) && MaxTop(hwnd, m) > 0);
    }
}

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ListModel& m = Model(hwnd);
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NCDESTROY:
        ForgetWindowScrollBars(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        SetTop(hwnd, m, m.top);
        SyncBar(hwnd, m);
        return 0;
    case WM_SETFOCUS:
        m.focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        m.focused = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, LBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        POINT pt = PointFromLParam(lParam);
        ScrollBarState& bar = WindowScrollBar(hwnd, SB_VERT);
        SyncBar(hwnd, m);
        RECT barRect = BarRect(hwnd);
        if (PointIn(barRect, pt.x, pt.y)) {
            ScrollPart part = ScrollHitTest(bar, barRect, pt);
            SetCapture(hwnd);
            if (part == kScrollThumb) {
                RECT thumb = ScrollThumbRect(bar, barRect);
                bar.dragging = true;
                bar.info.nTrackPos = bar.info.nPos;
                bar.dragOffset = pt.y - thumb.top;
                m.barPart = kScrollThumb;
            } else if (part != kScrollNone) {
                m.barPart = part;
                static const WORD codes[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN};
                SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(codes[part], 0), 0);
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        int index = ItemAt(hwnd, m, pt);
        if (index >= 0 && index < Count(m)) {
            bool shift = (wParam & MK_SHIFT) != 0, ctrl = (wParam & MK_CONTROL) != 0;
            UserSelect(hwnd, m, index, shift, ctrl, ctrl || (StyleOf(hwnd) & LBS_MULTIPLESEL));
            m.tracking = !Multi(hwnd);
            if (m.tracking)
                SetCapture(hwnd);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        POINT pt = PointFromLParam(lParam);
        if (m.barPart == kScrollThumb) {
            ScrollBarState& bar = WindowScrollBar(hwnd, SB_VERT);
            int pos = ScrollPosFromThumb(bar, BarRect(hwnd), pt.y - bar.dragOffset);
            if (pos != bar.info.nTrackPos) {
                bar.info.nTrackPos = pos;
                SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), 0);
            }
            return 0;
        }
        if (m.tracking && GetCapture() == hwnd) {
            RECT area = ItemArea(hwnd);
            int index = std::clamp(ItemAt(hwnd, m, pt), 0, std::max(0, Count(m) - 1));
            if (pt.y >= area.bottom)
                index = std::min(Count(m) - 1, m.top + VisibleRows(hwnd, m));
            UserSelect(hwnd, m, index, false, false, false);
        }
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
        if (m.barPart != kScrollNone) {
            ScrollBarState& bar = WindowScrollBar(hwnd, SB_VERT);
            if (m.barPart == kScrollThumb) {
                bar.dragging = false;
                SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(bar.info.nTrackPos)), 0);
            }
            m.barPart = kScrollNone;
            SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        m.tracking = false;
        if (msg == WM_LBUTTONUP && GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        POINT pt = PointFromLParam(lParam);
        if (PointIn(BarRect(hwnd), pt.x, pt.y))
            return ListBoxProc(hwnd, WM_LBUTTONDOWN, wParam, lParam);
        int index = ItemAt(hwnd, m, pt);
        if (index >= 0 && index < Count(m))
            Notify(hwnd, LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
        for (int i = 0; i < std::abs(notches) * 3; ++i)
            SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0), 0);
        return 0;
    }
    case WM_VSCROLL:
        if (lParam == 0)
            Scroll(hwnd, m, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKey(hwnd, m, static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR: {
        auto ch = static_cast<wchar_t>(wParam);
        if (ch <= 0x20)
            return 0;
        int found = FindString(m, Multi(hwnd) ? m.caret : m.cur, std::wstring(1, ch), false);
        if (found >= 0)
            UserSelect(hwnd, m, found, false, false, false);
        return 0;
    }
    case LB_ADDSTRING: {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        int index = Count(m);
        if (StyleOf(hwnd) & LBS_SORT) {
            std::wstring t = text ? text : L"";
            index = static_cast<int>(std::upper_bound(m.items.begin(), m.items.end(), t,
                                                      [](const std::wstring& v, const Item& it) { return CompareNoCase(v, it.text) < 0; }) -
                                     m.items.begin());
        }
        return InsertAt(hwnd, m, index, text);
    }
    case LB_INSERTSTRING: {
        int index = static_cast<int>(wParam);
        if (index > Count(m))
            return LB_ERR;
        return InsertAt(hwnd, m, index, reinterpret_cast<const wchar_t*>(lParam));
    }
    case LB_DELETESTRING: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= Count(m))
            return LB_ERR;
        m.items.erase(m.items.begin() + index);
        if (m.cur == index)
            m.cur = -1;
        else if (m.cur > index)
            --m.cur;
        m.caret = std::clamp(m.caret > index ? m.caret - 1 : m.caret, 0, std::max(0, Count(m) - 1));
        SetTop(hwnd, m, m.top);
        SyncBar(hwnd, m);
        InvalidateRect(hwnd, nullptr, TRUE);
        return Count(m);
    }
    case LB_RESETCONTENT:
        m.items.clear();
        m.cur = -1;
        m.caret = m.anchor = m.top = 0;
        SyncBar(hwnd, m);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_GETCOUNT:
        return Count(m);
    case LB_SETCURSEL: {
        if (Multi(hwnd))
            return LB_ERR;
        int index = static_cast<int>(wParam);
        bool valid = index >= 0 && index < Count(m);
        SelectSingle(hwnd, m, valid ? index : -1);
        EnsureVisible(hwnd, m, index);
        return valid ? index : LB_ERR;
    }
    case LB_GETCURSEL:
        if (Multi(hwnd))
            return Count(m) ? m.caret : LB_ERR;
        return m.cur;
    case LB_SETSEL: {
        if (!Multi(hwnd))
            return LB_ERR;
        int index = static_cast<int>(lParam);
        if (index == -1) {
            for (Item& it : m.items)
                it.selected = wParam != 0;
        } else if (index >= 0 && index < Count(m)) {
            m.items[index].selected = wParam != 0;
        } else {
            return LB_ERR;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case LB_GETSEL: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= Count(m))
            return LB_ERR;
        return Multi(hwnd) ? (m.items[index].selected ? 1 : 0) : (index == m.cur ? 1 : 0);
    }
    case LB_GETSELCOUNT:
        if (!Multi(hwnd))
            return LB_ERR;
        return std::count_if(m.items.begin(), m.items.end(), [](const Item& it) { return it.selected; });
    case LB_GETSELITEMS: {
        if (!Multi(hwnd))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        for (int i = 0; i < Count(m) && n < static_cast<int>(wParam); ++i)
            if (m.items[i].selected && out)
                out[n++] = i;
        return n;
    }
    case LB_GETTEXT: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= Count(m))
            return LB_ERR;
        if (auto* out = reinterpret_cast<wchar_t*>(lParam)) {
            const std::wstring& t = m.items[index].text;
            std::copy(t.begin(), t.end(), out);
            out[t.size()] = 0;
        }
        return static_cast<LRESULT>(m.items[index].text.size());
    }
    case LB_GETTEXTLEN: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= Count(m))
            return LB_ERR;
        return static_cast<LRESULT>(m.items[index].text.size());
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return FindString(m, static_cast<int>(wParam), lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"",
                          msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        int found = FindString(m, static_cast<int>(wParam), lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"", false);
        if (found < 0 || Multi(hwnd))
            return LB_ERR;
        SelectSingle(hwnd, m, found);
        EnsureVisible(hwnd, m, found);
        return found;
    }
    case LB_GETTOPINDEX:
        return m.top;
    case LB_SETTOPINDEX:
        if (static_cast<int>(wParam) >= Count(m) && Count(m) > 0)
            return LB_ERR;
        SetTop(hwnd, m, static_cast<int>(wParam));
        return 0;
    case LB_GETITEMRECT: {
        int index = static_cast<int>(wParam);
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || index < 0 || index >= Count(m))
            return LB_ERR;
        RECT area = ItemArea(hwnd);
        *r = {area.left, area.top + (index - m.top) * m.itemHeight, area.right, area.top + (index - m.top + 1) * m.itemHeight};
        return 0;
    }
    case LB_GETITEMDATA: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= Count(m))
            return LB_ERR;
        return static_cast<LRESULT>(m.items[index].data);
    }
    case LB_SETITEMDATA: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= Count(m))
            return LB_ERR;
        m.items[index].data = static_cast<UINT_PTR>(lParam);
        return 0;
    }
    case LB_GETCARETINDEX:
        return m.caret;
    case LB_SETCARETINDEX: {
        int index = static_cast<int>(wParam);
        if (index < 0 || index >= Count(m))
            return LB_ERR;
        m.caret = index;
        EnsureVisible(hwnd, m, index);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case LB_GETITEMHEIGHT:
        return m.itemHeight;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255)
            return LB_ERR;
        m.itemHeight = LOWORD(lParam);
        SetTop(hwnd, m, m.top);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_ITEMFROMPOINT: {
        POINT pt = PointFromLParam(lParam);
        RECT area = ItemArea(hwnd);
        int index = ItemAt(hwnd, m, pt);
        bool outside = !PointIn(area, pt.x, pt.y) || index >= Count(m) || index < 0;
        index = std::clamp(index, 0, std::max(0, Count(m) - 1));
        return MAKELONG(static_cast<WORD>(index), outside ? 1 : 0);
    }
    case WM_ERASEBKGND: {
        auto* target = reinterpret_cast<PaintTarget*>(wParam);
        if (!target)
            return 0;
        Painter p = MakePainter(*target);
        COLORREF bg;
        if (AskBackground(hwnd, WM_CTLCOLORLISTBOX, p, GetSysColor(COLOR_WINDOW), &bg)) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            p.FillRect(rc, bg);
        }
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (PaintTarget* target = BeginPaint(hwnd, &ps))
            Paint(hwnd, m, target);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void RegisterListBoxClass()
{
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ListBoxProc;
    wc.lpszClassName = WC_LISTBOX;
    RegisterClass(&wc);
}
