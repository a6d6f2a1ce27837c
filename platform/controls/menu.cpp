/*
 * Menus live inside the process: a menu handle is the address of a heap object that is listed in a
 * global set under a recursive lock, so any handle not in the set is rejected before it is used.
 * The free functions follow the Win32 menu API and find items either by position or by command id,
 * in which case they search sub-menus depth first. TrackPopupMenu runs a modal loop on the calling
 * thread in which a Tracker opens one topmost window per menu level, takes the mouse capture and
 * routes mouse, key and character messages until an item is chosen or the menu is abandoned. CMenu
 * wraps handles, and FromHandle keeps a single non-owning wrapper per handle until DestroyMenu
 * drops it. LoadMenu builds menus from makers registered by id.
 */
#include "platform/controls/menu.h"

#include "platform/controls/control_internal.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>
#include <set>

namespace {

// Item flags hold only the bits that MakeItem lets through. The sub field is set only for MF_POPUP
// items and the id field only for the others.
struct MenuItem {
    UINT flags = 0;  // MF_ state and type bits
    UINT_PTR id = 0;
    HMENU sub = nullptr;
    std::wstring text;
};

// A handle is this object's address cast to HMENU. The items are kept in display order.
struct MenuObject {
    bool popup = true;
    std::vector<MenuItem> items;
};

// Process-wide on purpose: menu handles are valid on every thread, as window handles are.
std::recursive_mutex g_menuLock;
// The set of live menu objects. A pointer leaves it before it is deleted, so a stale handle fails
// lookup instead of reaching freed memory. It is read and changed only under g_menuLock.
std::set<MenuObject*> g_menus;

// Takes no lock itself, so the caller must already hold g_menuLock. It answers null for any handle
// that is not in the live set.
MenuObject* Obj(HMENU menu)
{
    auto* m = reinterpret_cast<MenuObject*>(menu);
    return g_menus.count(m) ? m : nullptr;
}

HMENU MakeMenu(bool popup)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    auto* m = new MenuObject;
    m->popup = popup;
    g_menus.insert(m);
    return reinterpret_cast<HMENU>(m);
}

// Finds an item by position or by command id (searching sub-menus); answers its
// menu and index.
bool Locate(HMENU menu, UINT item, UINT flags, MenuObject** owner, size_t* index)
{
    MenuObject* m = Obj(menu);
    if (!m)
        return false;
    // A lookup by position looks only at this menu's own items. A lookup by command id walks the
    // items in order and goes into each sub-menu as it meets it, so the first match in that
    // depth-first order wins.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return false;
        *owner = m;
        *index = item;
        return true;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        // Separators and popup entries never match a command id, so an id search can only land on
        // a plain command item.
        if (!(it.flags & MF_POPUP) && it.id == item && !(it.flags & MF_SEPARATOR)) {
            *owner = m;
            *index = i;
            return true;
        }
        // A sub handle that is no longer live fails the Obj check inside the recursive call, and
        // the search goes on with the next item.
        if ((it.flags & MF_POPUP) && Locate(it.sub, item, flags, owner, index))
            return true;
    }
    return false;
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrSub, const wchar_t* text)
{
    MenuItem it;
    // Only state and type bits are kept, so a flag such as MF_BYPOSITION is never stored. For
    // example, MF_BYPOSITION|MF_CHECKED stores just MF_CHECKED.
    it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_OWNERDRAW);
    if (flags & MF_POPUP)
        it.sub = reinterpret_cast<HMENU>(idOrSub);
    else
        it.id = idOrSub;
    // Separators keep an empty text even when a string is passed, and a null text also leaves it
    // empty.
    if (text && !(flags & MF_SEPARATOR))
        it.text = text;
    return it;
}

// Destroys the sub-menus first, then the menu itself. The caller must hold g_menuLock. A sub
// handle that is already dead is skipped.
void DestroyTree(MenuObject* m)
{
    for (MenuItem& it : m->items)
        if ((it.flags & MF_POPUP) && Obj(it.sub))
            DestroyTree(Obj(it.sub));
    g_menus.erase(m);
    delete m;
}

// Process-wide on purpose: the one wrapper of each menu handle, as handles are process-wide.
std::mutex g_wrapperLock;
// Owns the single wrapper that CMenu::FromHandle makes for each handle, keyed by that handle.
std::map<HMENU, std::unique_ptr<CMenu>> g_wrappers;

void ForgetWrapper(HMENU menu)
{
    // This local is declared before the lock guard, so the removed wrapper is destroyed only after
    // g_wrapperLock has been released.
    std::unique_ptr<CMenu> gone;
    std::lock_guard<std::mutex> g(g_wrapperLock);
    auto it = g_wrappers.find(menu);
    if (it != g_wrappers.end()) {
        gone = std::move(it->second);
        g_wrappers.erase(it);
        // With its handle cleared, the wrapper's destructor has nothing to destroy.
        gone->m_hMenu = nullptr;
    }
}

}  // namespace

HMENU CreatePopupMenu() { return MakeMenu(true); }
HMENU CreateMenu() { return MakeMenu(false); }

BOOL DestroyMenu(HMENU menu)
{
    {
        // The menu lock is dropped before ForgetWrapper takes the wrapper lock, so this function
        // never holds both locks at once.
        std::lock_guard<std::recursive_mutex> g(g_menuLock);
        MenuObject* m = Obj(menu);
        if (!m)
            return FALSE;
        DestroyTree(m);
    }
    ForgetWrapper(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    return Obj(menu) != nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSub, const wchar_t* text)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    MenuObject* m = Obj(menu);
    if (!m)
        return FALSE;
    m->items.push_back(MakeItem(flags, idOrSub, text));
    return TRUE;
}

// By position, an index of -1 or one past the end appends; for example, position 7 in a three-item
// menu inserts at 3. By command, the new item goes in before the matching item in whichever menu
// owns it, which may be a sub-menu. When no item matches, the new item is appended to this menu.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, const wchar_t* text)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    MenuObject* m = Obj(menu);
    if (!m)
        return FALSE;
    size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        if (position != static_cast<UINT>(-1))
            at = std::min<size_t>(position, m->items.size());
    } else {
        MenuObject* owner = nullptr;
        size_t index = 0;
        if (Locate(menu, position, MF_BYCOMMAND, &owner, &index)) {
            owner->items.insert(owner->items.begin() + static_cast<long>(index), MakeItem(flags, idOrSub, text));
            return TRUE;
        }
    }
    m->items.insert(m->items.begin() + static_cast<long>(at), MakeItem(flags, idOrSub, text));
    return TRUE;
}

// Replaces the whole item, so any state that flags does not repeat is lost. A checked item
// modified without MF_CHECKED becomes unchecked.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, const wchar_t* text)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    MenuObject* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, position, flags, &owner, &index))
        return FALSE;
    owner->items[index] = MakeItem(flags, idOrSub, text);
    return TRUE;
}

void RetextMenu(HMENU menu, const std::function<void(std::wstring&)>& retext)
{
    // The texts are taken out and put back under the lock, but retexted
    // without it: `retext` may ask anything of the menus.
    std::vector<std::wstring> texts;
    std::vector<HMENU> subs;
    {
        std::lock_guard<std::recursive_mutex> g(g_menuLock);
        MenuObject* owner = Obj(menu);
        if (!owner)
            return;
        // Takes a snapshot by index of each item's text and, for popup items, its sub-menu handle.
        for (const MenuItem& item : owner->items) {
            texts.push_back(item.text);
            subs.push_back(item.flags & MF_POPUP ? item.sub : nullptr);
        }
    }
    for (std::wstring& text : texts)
        if (!text.empty())
            retext(text);
    {
        std::lock_guard<std::recursive_mutex> g(g_menuLock);
        MenuObject* owner = Obj(menu);
        if (!owner)
            return;
        // Texts are put back by index, up to the shorter of the two lengths, so items added or
        // removed during retext cannot cause an out-of-range write.
        for (size_t i = 0; i < owner->items.size() && i < texts.size(); ++i)
            owner->items[i].text = texts[i];
    }
    // Sub-menus are retexted after their parent, outside the lock, using the snapshot. A sub-menu
    // destroyed meanwhile fails the Obj check and is skipped.
    for (HMENU sub : subs)
        if (sub)
            RetextMenu(sub, retext);
}

// Unlinks the item under the lock. A popup item's sub-menu is destroyed afterwards, through
// DestroyMenu, only when destroySub is set, which also drops its wrapper. RemoveMenu leaves the
// sub-menu alive for the caller to manage.
static BOOL TakeOut(HMENU menu, UINT position, UINT flags, bool destroySub)
{
    HMENU sub = nullptr;
    {
        std::lock_guard<std::recursive_mutex> g(g_menuLock);
        MenuObject* owner = nullptr;
        size_t index = 0;
        if (!Locate(menu, position, flags, &owner, &index))
            return FALSE;
        if (owner->items[index].flags & MF_POPUP)
            sub = owner->items[index].sub;
        owner->items.erase(owner->items.begin() + static_cast<long>(index));
    }
    if (sub && destroySub)
        DestroyMenu(sub);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    MenuObject* m = Obj(menu);
    // Gives -1 for a handle that is not live.
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    MenuObject* m = Obj(menu);
    // A popup item has no command id, so it gets all bits set, just as an invalid handle or an
    // out-of-range position does.
    if (!m || position < 0 || position >= static_cast<int>(m->items.size()) || (m->items[position].flags & MF_POPUP))
        return static_cast<UINT>(-1);
    return static_cast<UINT>(m->items[position].id);
}

HMENU GetSubMenu(HMENU menu, int position)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    MenuObject* m = Obj(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
        return nullptr;
    return (m->items[position].flags & MF_POPUP) ? m->items[position].sub : nullptr;
}

// With no buffer or a count of zero or less, it returns the full text length. Otherwise it copies
// at most count-1 characters and terminates the copy. For example, "Open" with count 3 gives "Op"
// and returns 2.
int GetMenuString(HMENU menu, UINT item, wchar_t* buffer, int count, UINT flags)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    MenuObject* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, item, flags, &owner, &index))
        return 0;
    const std::wstring& text = owner->items[index].text;
    if (!buffer || count <= 0)
        return static_cast<int>(text.size());
    size_t n = std::min<size_t>(text.size(), static_cast<size_t>(count - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    MenuObject* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, item, flags, &owner, &index))
        return static_cast<UINT>(-1);
    return owner->items[index].flags;
}

// Only the MF_CHECKED bit of flags is applied. The return value is the item's previous checked
// bit, or all bits set when no item is found.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    MenuObject* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, item, flags, &owner, &index))
        return static_cast<DWORD>(-1);
    UINT& f = owner->items[index].flags;
    DWORD old = f & MF_CHECKED;
    f = (f & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

// Applies only the gray and disabled bits from flags and returns the previous ones. When no item
// is found it returns -1.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    MenuObject* owner = nullptr;
    size_t index = 0;
    if (!Locate(menu, item, flags, &owner, &index))
        return -1;
    UINT& f = owner->items[index].flags;
    BOOL old = static_cast<BOOL>(f & (MF_GRAYED | MF_DISABLED));
    f = (f & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

// --- the pop-up menu window and the tracking loop ------------------------------

namespace {

inline const wchar_t* const kMenuClass = L"#32768";
constexpr int kCheckMargin = 20;
constexpr int kArrowMargin = 18;
constexpr int kSeparatorHeight = 7;

// The model of one level's window. A hover of -1 means no item is highlighted. The rows are set by
// Layout and read by painting and hit testing.
struct MenuView : WindowClassData {
    HMENU menu = nullptr;
    int hover = -1;
    std::vector<RECT> rows;  // client coordinates, one per item
};

// Returns a copy, so layout and painting work without holding the menu lock. A dead handle gives
// an empty list.
std::vector<MenuItem> ItemsOf(HMENU menu)
{
    std::lock_guard<std::recursive_mutex> g(g_menuLock);
    MenuObject* m = Obj(menu);
    return m ? m->items : std::vector<MenuItem>{};
}

int RowHeight() { return Font::DefaultGui()->Height() + 6; }

bool Selectable(const MenuItem& it) { return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

// Splits at the first tab only. For example, "Open\tCtrl+O" gives "Open" and "Ctrl+O".
std::pair<std::wstring, std::wstring> SplitAccel(const std::wstring& text)
{
    size_t tab = text.find(L'\t');
    if (tab == std::wstring::npos)
        return {text, L""};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// Label widths are measured with single ampersands removed and each "&&" pair reduced to one '&',
// so "&File" is measured as "File". Heights start and end with a 2-pixel border. For example, two
// items and a separator give 2 + 2*RowHeight + 7 + 2.
SIZE Layout(MenuView& v)
{
    std::vector<MenuItem> items = ItemsOf(v.menu);
    FontPtr font = Font::DefaultGui();
    int labelWidth = 40, accelWidth = 0, y = 2;
    v.rows.clear();
    for (const MenuItem& it : items) {
        auto [label, accel] = SplitAccel(it.text);
        std::wstring plain;
        for (size_t i = 0; i < label.size(); ++i)
            if (label[i] != L'&' || (i + 1 < label.size() && label[i + 1] == L'&'))
                plain += label[i];
        labelWidth = std::max<int>(labelWidth, font->Measure(plain).cx);
        if (!accel.empty())
            accelWidth = std::max<int>(accelWidth, font->Measure(accel).cx + 16);
        int h = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : RowHeight();
        v.rows.push_back({2, y, 0, y + h});
        y += h;
    }
    // The total width is the 2-pixel borders, the check column, the widest label, the widest
    // accelerator plus its 16-pixel gap, and the arrow column. Each row then spans the width minus
    // the right border.
    int width = 2 + kCheckMargin + labelWidth + accelWidth + kArrowMargin + 2;
    for (RECT& r : v.rows)
        r.right = width - 2;
    return {width, y + 2};
}

void PaintMenu(HWND hwnd, MenuView& v, PaintTarget* target)
{
    Painter p = MakePainter(*target);
    RECT rc;
    GetClientRect(hwnd, &rc);
    p.FillRect(rc, GetSysColor(COLOR_WINDOW));
    p.FrameRect(rc, GetSysColor(COLOR_BTNSHADOW));
    p.SelectFont(Font::DefaultGui());
    p.SetBkMode(TRANSPARENT);
    std::vector<MenuItem> items = ItemsOf(v.menu);
    // Both sizes are checked because the menu's items may have changed since Layout filled the
    // rows.
    for (size_t i = 0; i < items.size() && i < v.rows.size(); ++i) {
        const MenuItem& it = items[i];
        RECT r = v.rows[i];
        if (it.flags & MF_SEPARATOR) {
            int y = (r.top + r.bottom) / 2;
            p.FillRect({r.left + 4, y, r.right - 4, y + 1}, GetSysColor(COLOR_BTNSHADOW));
            continue;
        }
        bool hot = static_cast<int>(i) == v.hover;
        bool grayed = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        if (hot)
            p.FillRect(r, GetSysColor(COLOR_HIGHLIGHT));
        // Gray text wins over the highlight, so a disabled item under the hover is still drawn
        // gray on the highlight fill.
        COLORREF c = GetSysColor(grayed ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        p.SetTextColor(c);
        auto [label, accel] = SplitAccel(it.text);
        RECT tr{r.left + kCheckMargin, r.top, r.right - kArrowMargin, r.bottom};
        p.DrawText(label, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!accel.empty())
            p.DrawText(accel, tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        int cy = (r.top + r.bottom) / 2;
        if (it.flags & MF_CHECKED) {
            // A tick of two strokes.
            for (int k = 0; k < 3; ++k)
                p.FillRect({r.left + 5 + k, cy + k - 1, r.left + 6 + k, cy + k + 1}, c);
            for (int k = 0; k < 6; ++k)
                p.FillRect({r.left + 8 + k, cy + 1 - k, r.left + 9 + k, cy + 3 - k}, c);
        }
        // Draws the sub-menu arrow as four one-pixel columns that get shorter toward the right
        // edge.
        if (it.flags & MF_POPUP)
            for (int k = 0; k < 4; ++k)
                p.FillRect({r.right - 10 + k, cy - 3 + k, r.right - 9 + k, cy + 4 - k}, c);
    }
}

LRESULT MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // Clicks on a menu window do not activate it, so the owner keeps activation while the menu is
    // open.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        // Erasing is skipped because PaintMenu fills the whole client area itself.
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](PaintTarget* target) { PaintMenu(hwnd, ModelOf<MenuView>(hwnd), target); });
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void RegisterMenuClass()
{
    static std::once_flag once;
    // Registers the window class once per process, however many menus are tracked.
    std::call_once(once, [] {
        WNDCLASS wc;
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = MenuWindowProc;
        wc.lpszClassName = kMenuClass;
        RegisterClass(&wc);
    });
}

struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    int openedFrom = -1;  // the item of the previous level this one hangs from
};

class Tracker;
// The menu the calling thread tracks; a thread tracks one menu at a time.
thread_local Tracker* t_activeTracker = nullptr;

// m_levels is a stack of open levels, with the root at index 0 and the deepest sub-menu at the
// back. m_done ends the loop in Run, and m_result stays 0 unless Choose records an id.
class Tracker {
public:
    Tracker(HWND owner, UINT flags) : m_owner(owner), m_flags(flags) {}

    UINT_PTR Run(HMENU menu, int x, int y)
    {
        // If the root level cannot open, Run returns 0 without taking the capture or marking
        // itself active.
        if (!Open(menu, x, y, -1))
            return 0;
        t_activeTracker = this;
        SetCapture(m_levels.front().window);
        MSG msg;
        while (!m_done) {
            // On WM_QUIT the quit is posted again, so an outer message loop also sees it after the
            // menu closes.
            if (!GetMessage(&msg, nullptr, 0, 0)) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (m_owner && !IsWindow(m_owner))
                break;
            // The mouse is captured by the root window, so coordinates are converted from the
            // receiving window's client area to the screen before hit testing.
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
                POINT screen = PointFromLParam(msg.lParam);
                ClientToScreen(msg.hwnd, &screen);
                OnMouse(msg.message, screen);
            } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
                // TranslateMessage queues the WM_CHAR that a later turn of this loop hands to
                // OnChar for mnemonics.
                TranslateMessage(&msg);
                OnKey(static_cast<UINT>(msg.wParam), msg.message == WM_SYSKEYDOWN);
            } else if (msg.message == WM_CHAR) {
                OnChar(static_cast<wchar_t>(msg.wParam));
            } else if (msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP && msg.message != WM_SYSCHAR) {
                DispatchMessage(&msg);
                if (!m_levels.empty() && GetCapture() != m_levels.front().window)
                    break;  // something else took the mouse: the menu gives up
            }
        }
        t_activeTracker = nullptr;
        // Every level window is destroyed however the loop ended, and then the capture is
        // released.
        while (!m_levels.empty())
            CloseDeepest();
        if (GetCapture())
            ReleaseCapture();
        return m_result;
    }

    // Closes the menu without a choice once the message being handled returns.
    void End()
    {
        // Setting m_done alone would not end a loop blocked in GetMessage, so a WM_NULL is posted
        // to wake it.
        m_done = true;
        m_result = 0;
        if (!m_levels.empty())
            PostMessage(m_levels.front().window, WM_NULL, 0, 0);
    }

private:
    bool Open(HMENU menu, int x, int y, int from)
    {
        if (!IsMenu(menu))
            return false;
        if (m_owner)
            SendMessage(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), static_cast<LPARAM>(std::max(from, 0)));
        HWND w = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, L"", WS_POPUP, 0, 0, 1, 1, m_owner, nullptr,
                                nullptr, nullptr);
        if (!w)
            return false;
        MenuView& v = ModelOf<MenuView>(w);
        v.menu = menu;
        SIZE size = Layout(v);
        SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // Alignment flags move only the root level. Sub-levels are placed at the point OpenSub
        // gives.
        if (m_levels.empty()) {
            if (m_flags & TPM_RIGHTALIGN)
                x -= size.cx;
            else if (m_flags & TPM_CENTERALIGN)
                x -= size.cx / 2;
            if (m_flags & TPM_BOTTOMALIGN)
                y -= size.cy;
            else if (m_flags & TPM_VCENTERALIGN)
                y -= size.cy / 2;
        }
        // At the right screen edge, the root is pushed left to fit, while a sub-level flips to the
        // left side of its parent. For example, with a 200-pixel parent, a 250-pixel sub opened at
        // x=798 on a 1024-wide screen moves to 798-250-200 = 348.
        if (x + size.cx > screen.cx)
            x = m_levels.empty() ? screen.cx - size.cx : x - size.cx - WindowWidth(m_levels.back().window);
        if (y + size.cy > screen.cy)
            y = std::max<int>(0, screen.cy - size.cy);
        x = std::max(0, x);
        SetWindowPos(w, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_levels.push_back({menu, w, from});
        return true;
    }

    static int WindowWidth(HWND w)
    {
        RECT r;
        GetWindowRect(w, &r);
        return r.Width();
    }

    // Requires at least one open level.
    void CloseDeepest()
    {
        Level l = m_levels.back();
        m_levels.pop_back();
        DestroyWindow(l.window);
    }

    // Keeps levels 0 through depth and closes every level deeper than that.
    void CloseBelow(size_t depth)
    {
        while (m_levels.size() > depth + 1)
            CloseDeepest();
    }

    MenuView& View(size_t depth) { return ModelOf<MenuView>(m_levels[depth].window); }

    void SetHover(size_t depth, int index)
    {
        MenuView& v = View(depth);
        // An unchanged hover causes no repaint and no notification.
        if (v.hover == index)
            return;
        v.hover = index;
        InvalidateRect(m_levels[depth].window, nullptr, FALSE);
        if (m_owner && index >= 0) {
            std::vector<MenuItem> items = ItemsOf(v.menu);
            const MenuItem& it = items[index];
            // WM_MENUSELECT carries the item's position for a popup item and its command id
            // otherwise, with the item's flags plus MF_HILITE in the high word. The index must be
            // within the current items.
            UINT idOrPos = (it.flags & MF_POPUP) ? static_cast<UINT>(index) : static_cast<UINT>(it.id);
            SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(idOrPos), static_cast<WORD>(it.flags | MF_HILITE)),
                        reinterpret_cast<LPARAM>(v.menu));
        }
    }

    // The level and item under a screen point (deepest level first).
    bool HitTest(POINT screen, size_t* depth, int* index)
    {
        // Levels are tested from the deepest one up, so a sub-menu that overlaps its parent gets
        // the point. A point inside a window but on no row gives index -1.
        for (size_t d = m_levels.size(); d-- > 0;) {
            RECT wr;
            GetWindowRect(m_levels[d].window, &wr);
            if (!PointIn(wr, screen.x, screen.y))
                continue;
            *depth = d;
            *index = -1;
            MenuView& v = View(d);
            for (size_t i = 0; i < v.rows.size(); ++i)
                if (PointIn(OffsetRectBy(v.rows[i], wr.left, wr.top), screen.x, screen.y))
                    *index = static_cast<int>(i);
            return true;
        }
        return false;
    }

    void OpenSub(size_t depth, int index)
    {
        std::vector<MenuItem> items = ItemsOf(View(depth).menu);
        if (index < 0 || index >= static_cast<int>(items.size()) || !(items[index].flags & MF_POPUP) || !Selectable(items[index]))
            return;
        // Re-hovering the item that already has its sub-menu open does nothing, so that sub-menu
        // is not closed and reopened.
        if (m_levels.size() > depth + 1 && m_levels[depth + 1].openedFrom == index)
            return;
        CloseBelow(depth);
        RECT wr;
        GetWindowRect(m_levels[depth].window, &wr);
        const RECT& row = View(depth).rows[index];
        // The sub-level opens 2 pixels in from its parent's right edge, lined up with the top of
        // the parent row it hangs from.
        Open(items[index].sub, wr.right - 2, wr.top + row.top - 2, index);
    }

    void Choose(size_t depth, int index)
    {
        std::vector<MenuItem> items = ItemsOf(View(depth).menu);
        if (index < 0 || index >= static_cast<int>(items.size()) || !Selectable(items[index]))
            return;
        // Choosing a popup item opens its sub-menu and hovers that sub-menu's first non-separator
        // item instead of ending the loop.
        if (items[index].flags & MF_POPUP) {
            OpenSub(depth, index);
            if (m_levels.size() > depth + 1)
                MoveHover(depth + 1, +1, -1);
            return;
        }
        m_result = items[index].id;
        m_done = true;
    }

    void OnMouse(UINT message, POINT screen)
    {
        size_t depth = 0;
        int index = -1;
        bool inside = HitTest(screen, &depth, &index);
        // A left-button release always chooses. A right-button release chooses only when
        // TPM_RIGHTBUTTON is set.
        bool releaseChooses = message == WM_LBUTTONUP || ((m_flags & TPM_RIGHTBUTTON) && message == WM_RBUTTONUP);
        switch (message) {
        case WM_MOUSEMOVE:
            // A move outside every level clears the hover only on the deepest level. Parent levels
            // keep the item their sub-menu hangs from.
            if (!inside) {
                MenuView& v = View(m_levels.size() - 1);
                if (v.hover >= 0)
                    SetHover(m_levels.size() - 1, -1);
                return;
            }
            SetHover(depth, index);
            // Hovering a popup item opens its sub-menu, and hovering a plain item closes any
            // deeper levels.
            if (index >= 0) {
                std::vector<MenuItem> items = ItemsOf(View(depth).menu);
                if (items[index].flags & MF_POPUP)
                    OpenSub(depth, index);
                else
                    CloseBelow(depth);
            }
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (!inside)
                m_done = true;  // a click outside every level closes the menu
            return;
        default:
            if (releaseChooses && inside && index >= 0)
                Choose(depth, index);
            return;
        }
    }

    // Steps around the items with wraparound and skips separators, though not grayed items. For
    // example, with 4 items, from 3 with a step of +1 gives 0, and from 0 with a step of -1 gives
    // ((-1)%4+4)%4 = 3.
    void MoveHover(size_t depth, int step, int from)
    {
        std::vector<MenuItem> items = ItemsOf(View(depth).menu);
        int n = static_cast<int>(items.size());
        if (n == 0)
            return;
        int i = from;
        for (int k = 0; k < n; ++k) {
            i = ((i + step) % n + n) % n;
            if (!(items[i].flags & MF_SEPARATOR)) {
                SetHover(depth, i);
                return;
            }
        }
    }

    void OnKey(UINT vk, bool system)
    {
        size_t depth = m_levels.size() - 1;
        int hover = View(depth).hover;
        switch (vk) {
        case VK_UP:
            // With nothing hovered, Up starts from 0 so its first step wraps to the last item, and
            // Down starts from -1 so its first step lands on item 0.
            MoveHover(depth, -1, hover < 0 ? 0 : hover);
            break;
        case VK_DOWN:
            MoveHover(depth, +1, hover < 0 ? -1 : hover);
            break;
        case VK_RIGHT:
            if (hover >= 0) {
                OpenSub(depth, hover);
                if (m_levels.size() > depth + 1)
                    MoveHover(depth + 1, +1, -1);
            }
            break;
        case VK_LEFT:
            // Left closes only sub-levels and does nothing at the root. Escape at the root ends
            // the loop with no choice.
            if (depth > 0)
                CloseDeepest();
            break;
        case VK_ESCAPE:
            if (depth > 0)
                CloseDeepest();
            else
                m_done = true;
            break;
        case VK_RETURN:
            if (hover >= 0)
                Choose(depth, hover);
            break;
        case VK_MENU:
            // Only Alt pressed as a system key closes the menu.
            if (system)
                m_done = true;
            break;
        default:
            break;
        }
    }

    void OnChar(wchar_t ch)
    {
        size_t depth = m_levels.size() - 1;
        std::vector<MenuItem> items = ItemsOf(View(depth).menu);
        wint_t want = std::towlower(ch);
        for (size_t i = 0; i < items.size(); ++i) {
            const std::wstring& t = items[i].text;
            // The mnemonic is the character after the first single '&', with "&&" pairs skipped.
            // For example, "R&&D &Tools" gives 'T'. Letters are compared in lower case, and the
            // first selectable item that matches is hovered and chosen.
            size_t amp = t.find(L'&');
            while (amp != std::wstring::npos && amp + 1 < t.size() && t[amp + 1] == L'&')
                amp = t.find(L'&', amp + 2);
            if (amp != std::wstring::npos && amp + 1 < t.size() && static_cast<wint_t>(std::towlower(t[amp + 1])) == want &&
                Selectable(items[i])) {
                SetHover(depth, static_cast<int>(i));
                Choose(depth, static_cast<int>(i));
                return;
            }
        }
    }

    HWND m_owner;
    UINT m_flags;
    std::vector<Level> m_levels;
    bool m_done = false;
    UINT_PTR m_result = 0;
};

}  // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    // A second loop inside the first would leave the first's windows behind.
    if (!IsMenu(menu) || t_activeTracker)
        return FALSE;
    RegisterMenuClass();
    if (owner)
        SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
    UINT_PTR chosen = Tracker(owner, flags).Run(menu, x, y);
    // WM_EXITMENULOOP is sent only if the owner still exists, because the loop also ends when the
    // owner is destroyed.
    if (owner && IsWindow(owner))
        SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    // With TPM_RETURNCMD the chosen id is returned directly, and 0 means no choice.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && owner && !(flags & TPM_NONOTIFY))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return chosen ? TRUE : FALSE;
}

BOOL EndMenu()
{
    // Acts only on the tracker of the calling thread.
    if (!t_activeTracker)
        return FALSE;
    t_activeTracker->End();
    return TRUE;
}

BOOL IsMenuTracking()
{
    return t_activeTracker ? TRUE : FALSE;
}

namespace {
// Process-wide on purpose: menu resources of the process by id.
std::mutex g_resourceLock;
std::map<UINT, MenuResourceMaker> g_menuResources;
} // namespace

void RegisterMenuResource(UINT id, MenuResourceMaker maker)
{
    std::lock_guard<std::mutex> g(g_resourceLock);
    // Registering an id again replaces its earlier maker.
    g_menuResources[id] = std::move(maker);
}

HMENU LoadMenu(HMODULE, const wchar_t* name)
{
    // The module is ignored, and only integer resource ids are looked up. Names given as strings
    // give null.
    if (!IS_INTRESOURCE(name))
        return nullptr;
    MenuResourceMaker maker;
    {
        std::lock_guard<std::mutex> g(g_resourceLock);
        auto found = g_menuResources.find(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
        if (found == g_menuResources.end())
            return nullptr;
        maker = found->second;
    }
    // The maker is copied out and called after the lock is released, so it may register or load
    // other menus without deadlocking on the non-recursive mutex.
    return maker ? maker() : nullptr;
}

// --- CMenu -------------------------------------------------------------------

BOOL CMenu::LoadMenu(UINT id)
{
    // Refuses while a handle is already held, so that handle is never overwritten.
    if (m_hMenu)
        return FALSE;
    m_hMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<int>(id)));
    m_owned = true;
    return m_hMenu ? TRUE : FALSE;
}

CMenu::~CMenu()
{
    // Only handles this wrapper owns are destroyed. Wrappers from FromHandle never destroy theirs.
    if (m_owned && m_hMenu)
        ::DestroyMenu(m_hMenu);
}

// Returns a wrapper owned by g_wrappers, not by the caller, which stays valid until DestroyMenu
// runs on that handle. The handle itself is not checked for being live.
CMenu* CMenu::FromHandle(HMENU menu)
{
    if (!menu)
        return nullptr;
    std::lock_guard<std::mutex> g(g_wrapperLock);
    auto& slot = g_wrappers[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
        slot->m_owned = false;
    }
    return slot.get();
}

BOOL CMenu::CreateMenu()
{
    m_hMenu = ::CreateMenu();
    m_owned = true;
    return m_hMenu != nullptr;
}

BOOL CMenu::CreatePopupMenu()
{
    m_hMenu = ::CreatePopupMenu();
    m_owned = true;
    return m_hMenu != nullptr;
}

BOOL CMenu::Attach(HMENU menu)
{
    // Takes ownership only when no handle is held and the given handle is live.
    if (m_hMenu || !::IsMenu(menu))
        return FALSE;
    m_hMenu = menu;
    m_owned = true;
    return TRUE;
}

HMENU CMenu::Detach()
{
    // The handle is given back without being destroyed, and the ownership flag is left as it was.
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::DestroyMenu()
{
    // Detaching first means the destructor will not destroy the handle a second time.
    HMENU h = Detach();
    return h ? ::DestroyMenu(h) : FALSE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrSub, const wchar_t* text) { return ::AppendMenu(m_hMenu, flags, idOrSub, text); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrSub, const wchar_t* text)
{
    return ::InsertMenu(m_hMenu, position, flags, idOrSub, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrSub, const wchar_t* text)
{
    return ::ModifyMenu(m_hMenu, position, flags, idOrSub, text);
}
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
// The result comes from FromHandle, so the caller must not delete it. A non-popup item or a bad
// position gives null.
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }

int CMenu::GetMenuString(UINT item, std::wstring& text, UINT flags) const
{
    // The first call gets the text length, and the second fills a buffer of length+1. For example,
    // "Edit" gives 4, a buffer of 5, and 4 copied characters. If the item is not found, both calls
    // give 0 and the text is left empty.
    int n = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
    text.assign(static_cast<size_t>(n) + 1, L'\0');
    n = ::GetMenuString(m_hMenu, item, text.data(), n + 1, flags);
    text.resize(static_cast<size_t>(n));
    return n;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
UINT CMenu::CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
// The -1 for a missing item becomes all bits set.
UINT CMenu::EnableMenuItem(UINT item, UINT flags) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, flags)); }

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect)
{
    // The wrapper passes its window handle, or null when there is no owner, with 0 for the ignored
    // int.
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
