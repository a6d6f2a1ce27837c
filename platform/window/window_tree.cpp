// Creation, destruction, the tree, window state and geometry.
#include "platform/window/window_system.h"

#include "platform/window/message_queue.h"
#include "platform/system/text.h"

#include <algorithm>

namespace {

// Class names are looked up case-insensitively; a null name becomes the empty string.
std::wstring Lower(const wchar_t* s)
{
    return ToLower(s ? s : L"");
}

// Per thread on purpose: the hook applies to the calling thread's next window.
thread_local void (*t_createHook)(HWND, void*) = nullptr;
thread_local void* t_createContext = nullptr;

// Gives the shared owner of a window known by pointer, or null for a null pointer.
WindowPtr Shared(WindowSystem& ws, WindowObject* w)
{
    return w ? ws.FindAny(w->handle) : nullptr;
}

// A child's siblings are its parent's children; every other window is ranked among the top-levels.
std::vector<WindowObject*>& SiblingList(WindowSystem& ws, WindowObject* w)
{
    return w->IsChild() ? w->parent->children : ws.topLevels;
}

void Unlink(WindowSystem& ws, WindowObject* w)
{
    auto& list = SiblingList(ws, w);
    // Only the window's link from its sibling list is removed; its own children vector is left as
    // it is.
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Places a top-level window at the top of its band (topmost ones above the
// rest), with the windows it owns above it.
void RaiseTopLevel(WindowSystem& ws, WindowObject* w)
{
    auto& list = ws.topLevels;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    auto pos = list.begin();
    // A window that is not topmost goes below every topmost one, so topmost windows always stay
    // above the rest.
    if (!(w->exStyle & WS_EX_TOPMOST))
        while (pos != list.end() && ((*pos)->exStyle & WS_EX_TOPMOST))
            ++pos;
    list.insert(pos, w);
    // Owned windows are gathered first, because raising edits the list being walked; each is then
    // raised in turn, landing above w, and its own owned windows above it.
    std::vector<WindowObject*> owned;
    for (WindowObject* o : list)
        if (o->owner == w)
            owned.push_back(o);
    for (WindowObject* o : owned)
        RaiseTopLevel(ws, o);
}

void PlaceInZOrder(WindowSystem& ws, WindowObject* w, HWND insertAfter)
{
    auto& list = SiblingList(ws, w);
    if (!w->IsChild()) {
        // HWND_TOPMOST and HWND_NOTOPMOST change the band of a top-level window only, and then act
        // like HWND_TOP.
        if (insertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
    }
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        if (!w->IsChild()) {
            RaiseTopLevel(ws, w);
            return;
        }
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
        // For a child, the top of the z-order is the front of its parent's children.
        list.insert(list.begin(), w);
        return;
    }
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    if (insertAfter == HWND_BOTTOM) {
        list.push_back(w);
        return;
    }
    auto it = std::find_if(list.begin(), list.end(), [&](WindowObject* o) { return o->handle == insertAfter; });
    // A handle not found in the list, including the window's own, places the window at the bottom.
    list.insert(it == list.end() ? list.end() : it + 1, w);
}

void CollectSubtree(WindowObject* w, std::vector<WindowObject*>& out)
{
    // Parents come before their children, so walking the list backwards visits children first.
    out.push_back(w);
    for (WindowObject* c : w->children)
        CollectSubtree(c, out);
}


// The parent's area under a child's rectangle needs painting again.
void InvalidateUnder(WindowSystem& ws, WindowObject* w, const RECT& rectInParent)
{
    // A top-level window has no parent area to repaint.
    if (w->IsChild()) {
        RectSet area(rectInParent);
        InvalidateLocked(ws, w->parent, area, true, true);
    }
}

// A snapshot of a native child's place, taken under the lock so the backend can be called without
// it.
struct NativeUpdate {
    std::uintptr_t id;
    HWND top;
    RECT rect;
    bool visible;
};

void CollectNativeUpdates(WindowSystem& ws, WindowObject* w, std::vector<NativeUpdate>& out)
{
    std::vector<WindowObject*> all;
    CollectSubtree(w, all);
    for (WindowObject* o : all)
        if (o->nativeChild) {
            POINT org = ws.FrameOrigin(o);
            // The rectangle is the window's client area in its top-level frame's coordinates.
            RECT r{org.x + o->client.left, org.y + o->client.top, org.x + o->client.right, org.y + o->client.bottom};
            out.push_back({o->nativeChild, ws.TopLevelOf(o)->handle, r, ws.VisibleChain(o)});
        }
}

void ApplyNativeUpdates(const std::vector<NativeUpdate>& list)
{
    // Called without the lock held, since CurrentWindowBackend takes it.
    WindowBackend* b = CurrentWindowBackend();
    if (!b)
        return;
    for (const auto& u : list)
        b->UpdateNativeChild(u.id, u.top, u.rect, u.visible);
}

}  // namespace

// --- classes ---------------------------------------------------------------

LRESULT DialogDefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

void RegisterBuiltInClasses(WindowSystem& ws)
{
    // A non-empty map means the built-in classes are already there; every caller holds the lock.
    if (!ws.classes.empty())
        return;
    auto plain = std::make_shared<WindowClassEntry>();
    plain->name = kPlainWindowClass;
    plain->proc = DefWindowProc;
    plain->style = CS_DBLCLKS;
    ws.classes[Lower(kPlainWindowClass)] = plain;
    auto dialog = std::make_shared<WindowClassEntry>();
    dialog->name = kDialogClass;
    dialog->proc = DialogDefaultProc;
    dialog->style = CS_DBLCLKS;
    dialog->background = RGB(0xF0, 0xF0, 0xF0);
    ws.classes[Lower(kDialogClass)] = dialog;
}

}  // namespace

ATOM RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    RegisterBuiltInClasses(ws);
    auto entry = std::make_shared<WindowClassEntry>();
    entry->name = wc->lpszClassName;
    entry->style = wc->style;
    entry->proc = wc->lpfnWndProc;
    entry->cursor = wc->hCursor;
    entry->background = wc->background;
    // Registering a name again replaces the entry; windows made earlier keep the old entry through
    // their cls pointer.
    ws.classes[Lower(wc->lpszClassName)] = entry;
    // The atom is the number of registered classes after this one is stored.
    return static_cast<ATOM>(ws.classes.size());
}

BOOL GetClassInfo(const wchar_t* className, WNDCLASS* out)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    RegisterBuiltInClasses(ws);
    auto it = ws.classes.find(Lower(className));
    if (it == ws.classes.end())
        return FALSE;
    if (out) {
        out->style = it->second->style;
        out->lpfnWndProc = it->second->proc;
        out->hCursor = it->second->cursor;
        out->background = it->second->background;
        out->lpszClassName = it->second->name.c_str();
    }
    return TRUE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

void HookNextWindowCreation(void (*hook)(HWND, void*), void* context)
{
    // The hook is kept per thread and used once, by this thread's next CreateWindowEx, before
    // WM_NCCREATE reaches the procedure.
    t_createHook = hook;
    t_createContext = context;
}

// --- creation and destruction ----------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HMODULE module, void* param)
{
    WindowSystem& ws = WindowSystem::Get();
    DWORD me = GetCurrentThreadId();
    WindowPtr w = std::make_shared<WindowObject>();
    {
        std::lock_guard<std::mutex> g(ws.lock);
        RegisterBuiltInClasses(ws);
        // A null or empty class name selects the plain window class.
        std::wstring key = Lower(className && *className ? className : kPlainWindowClass);
        auto it = ws.classes.find(key);
        if (it == ws.classes.end())
            return nullptr;
        WindowObject* parentObj = parent ? ws.Find(parent) : nullptr;
        // A child needs a live parent; a top-level window may have none.
        if ((style & WS_CHILD) && !parentObj)
            return nullptr;
        // Handles come from a counter that advances by 4 for each window.
        w->handle = reinterpret_cast<HWND>(ws.nextHandle);
        ws.nextHandle += 4;
        w->thread = me;
        w->cls = it->second;
        w->proc = it->second->proc;
        // WS_VISIBLE is held back and applied by ShowWindow once the creation messages are done.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->text = text ? text : L"";
        // CW_USEDEFAULT in x sets both x and y to 0, and in width sets both width and height to 0.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
        w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
        // The client area starts as the whole window until WM_NCCALCSIZE answers.
        w->client = {0, 0, w->rect.Width(), w->rect.Height()};
        if (style & WS_CHILD) {
            w->parent = parentObj;
            w->id = reinterpret_cast<LONG_PTR>(menuOrId);
            parentObj->children.push_back(w.get());  // new children go to the bottom
        } else {
            // The owner is always a top-level window: the top-level above the given parent.
            w->owner = parentObj ? ws.TopLevelOf(parentObj) : nullptr;
            RaiseTopLevel(ws, w.get());
        }
        // The window is in the map before any message, so procedures can already use its handle.
        ws.windows[w->handle] = w;
    }
    HWND hwnd = w->handle;
    if (t_createHook) {
        auto hook = t_createHook;
        void* context = t_createContext;
        // The hook is cleared before it runs, so a window it creates itself is not hooked.
        t_createHook = nullptr;
        t_createContext = nullptr;
        hook(hwnd, context);
    }
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = module;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = text;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // A zero answer to WM_NCCREATE ends creation and destroys the half-made window.
    if (!DeliverMessage(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    NCCALCSIZE_PARAMS calc;
    calc.rgrc[0] = w->rect;
    DeliverMessage(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc.rgrc[0]));
    {
        std::lock_guard<std::mutex> g(ws.lock);
        // The procedure answers in the same coordinates as rect; the result is moved to window
        // coordinates and clipped. Example: rect (100,50,400,300) and answer (104,73,396,296) give
        // client (4,23,296,246).
        w->client = OffsetRectBy(calc.rgrc[0], -w->rect.left, -w->rect.top);
        w->client = IntersectRects(w->client, {0, 0, w->rect.Width(), w->rect.Height()});
    }
    // An answer of -1 to WM_CREATE ends creation.
    if (DeliverMessage(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // A creation handler may already have destroyed the window.
    if (!IsWindow(hwnd))
        return nullptr;
    WindowBackend* backend = CurrentWindowBackend();
    if (!(style & WS_CHILD) && backend) {
        TopLevelInfo info;
        info.rect = w->rect;
        info.style = style;
        info.exStyle = exStyle;
        info.title = w->text;
        // Owned popups other than dialogs are flagged this way for the backend.
        info.overrideRedirect = (style & WS_POPUP) && w->owner && w->cls->name != kDialogClass;
        info.owner = w->owner ? GetAncestor(w->owner->handle, GA_ROOT) : nullptr;
        backend->CreateTopLevel(hwnd, info);
    }
    // The sizes and positions are packed into 16-bit words, so a negative coordinate wraps.
    DeliverMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(w->client.Width()),
                                                         static_cast<WORD>(w->client.Height())));
    DeliverMessage(w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left),
                                             static_cast<WORD>(w->rect.top + w->client.top)));
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY) && IsWindow(hwnd))
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)),
                    reinterpret_cast<LPARAM>(hwnd));
    // Children are shown without activation; top-level windows are shown and activated.
    if ((style & WS_VISIBLE) && IsWindow(hwnd))
        ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

void FinishDestroy(const WindowPtr& w)
{
    // The procedure is called directly rather than through DeliverMessage, so depth stays at 0 and
    // this runs only once.
    if (w->proc)
        w->proc(w->handle, WM_NCDESTROY, 0, 0);
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    w->classData.reset();
    // After the erase FindAny no longer finds the handle; the object lives on only while callers
    // hold shared pointers to it.
    ws.windows.erase(w->handle);
    // A send still queued for the window is answered 0 now, as a send to a window
    // that is gone is: its sender must not wait for a loop that may not come back.
    if (ThreadQueue* q = ws.Queue(w->thread))
        for (auto it = q->sent.begin(); it != q->sent.end();) {
            // Only sends addressed to this window are answered; others queued for the thread
            // remain.
            if ((*it)->hwnd != w->handle) {
                ++it;
                continue;
            }
            (*it)->done = true;
            if (ThreadQueue* sender = ws.Queue((*it)->sender))
                ws.Wake(*sender);
            it = q->sent.erase(it);
        }
}

BOOL DestroyWindow(HWND hwnd)
{
    WindowSystem& ws = WindowSystem::Get();
    DWORD me = GetCurrentThreadId();
    std::vector<HWND> owned;
    {
        LockedWindow w(hwnd);
        // Only the owning thread may destroy a window, and the destroying flag makes repeated or
        // nested calls return FALSE.
        if (!w || w->destroying || w->thread != me)
            return FALSE;
        w->destroying = true;
        for (WindowObject* t : ws.topLevels)
            if (t->owner == w)
                owned.push_back(t->handle);
    }
    // Owned top-level windows are destroyed first, each through the same steps.
    for (HWND o : owned)
        DestroyWindow(o);

    std::vector<WindowPtr> subtree;
    bool wasActive = false;
    HWND ownerToActivate = nullptr;
    bool topLevel;
    {
        // The window is looked up again because the owned windows' handlers ran without the lock.
        LockedWindow w(hwnd);
        if (!w)
            return FALSE;
        std::vector<WindowObject*> all;
        CollectSubtree(w, all);
        for (WindowObject* o : all) {
            o->destroying = true;
            // The shared pointers keep every object of the subtree alive while their handlers run
            // without the lock.
            subtree.push_back(ws.FindAny(o->handle));
        }
        topLevel = !w->IsChild();
        if (w->IsChild() && ws.VisibleChain(w))
            InvalidateUnder(ws, w, w->rect);
        wasActive = ws.active == hwnd;
        if (wasActive && w->owner && w->owner->alive)
            ownerToActivate = w->owner->handle;
    }
    if (topLevel)
        if (WindowBackend* b = CurrentWindowBackend())
            b->ShowTopLevel(hwnd, false, false);
    // WM_DESTROY goes parent first, in subtree order, skipping windows that are already dead.
    for (const WindowPtr& o : subtree)
        if (o->alive)
            DeliverMessage(o, WM_DESTROY, 0, 0);

    std::vector<std::uintptr_t> natives;
    {
        std::lock_guard<std::mutex> g(ws.lock);
        for (const WindowPtr& o : subtree) {
            // Windows turn dead only after all of them got WM_DESTROY, so handlers could still
            // reach their children.
            o->alive = false;
            ForgetWindowInput(o->handle);
            if (o->nativeChild)
                natives.push_back(o->nativeChild);
            o->nativeChild = 0;
            o->ncDestroyDue = true;
        }
        WindowObject* w = subtree.front().get();
        Unlink(ws, w);
        // Top-level windows still owned by the destroyed window lose their owner link so it no
        // longer points at it.
        for (WindowObject* t : ws.topLevels)
            if (t->owner == w)
                t->owner = nullptr;
        // The subtree's links to its children are dropped so the tree no longer reaches it.
        for (const WindowPtr& o : subtree)
            o->children.clear();
        if (ws.active == hwnd)
            ws.active = nullptr;
    }
    if (WindowBackend* b = CurrentWindowBackend()) {
        for (std::uintptr_t n : natives)
            b->DestroyNativeChild(n);
        if (topLevel)
            b->DestroyTopLevel(hwnd);
    }
    // Children before their parent; a window whose handler is still running
    // gets WM_NCDESTROY when that handler returns.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        bool now;
        {
            std::lock_guard<std::mutex> g(ws.lock);
            now = (*it)->depth == 0 && (*it)->ncDestroyDue;
            if (now)
                (*it)->ncDestroyDue = false;
        }
        if (now)
            FinishDestroy(*it);
    }
    if (ownerToActivate)
        SetActiveWindow(ownerToActivate);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    LockedWindow w(hwnd);
    return w ? TRUE : FALSE;
}

void SetWindowLibraryObject(HWND hwnd, void* object)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    auto it = ws.windows.find(hwnd);
    if (it != ws.windows.end())
        it->second->libraryObject = object;
}

void* GetWindowLibraryObject(HWND hwnd)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    auto it = ws.windows.find(hwnd);
    return it != ws.windows.end() ? it->second->libraryObject : nullptr;
}

// --- tree ------------------------------------------------------------------

HWND GetParent(HWND hwnd)
{
    LockedWindow w(hwnd);
    if (!w)
        return nullptr;
    if (w->IsChild())
        return w->parent->handle;
    // For a top-level window the answer is its owner.
    return w->owner ? w->owner->handle : nullptr;
}

HWND SetParent(HWND child, HWND newParent)
{
    LockedWindow w(child);
    WindowSystem& ws = w.System();
    WindowObject* p = newParent ? ws.Find(newParent) : nullptr;
    // Nothing changes, and null is returned, unless the window is live, has WS_CHILD and the new
    // parent names a live window.
    if (!w || (newParent && !p) || !(w->style & WS_CHILD) || !p)
        return nullptr;
    HWND old = w->parent ? w->parent->handle : nullptr;
    if (ws.VisibleChain(w))
        InvalidateUnder(ws, w, w->rect);
    Unlink(ws, w);
    w->parent = p;
    // A reparented window goes to the top of its new parent's z-order, unlike creation, which adds
    // it at the bottom.
    p->children.insert(p->children.begin(), w);
    InvalidateWhole(ws, w);
    return old;
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    if (!w)
        return nullptr;
    if (cmd == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front()->handle;
    if (cmd == GW_OWNER)
        return w->owner ? w->owner->handle : nullptr;
    auto& list = SiblingList(ws, w);
    auto it = std::find(list.begin(), list.end(), w);
    switch (cmd) {
    case GW_HWNDFIRST:
        return list.front()->handle;
    case GW_HWNDLAST:
        return list.back()->handle;
    case GW_HWNDNEXT:
        // Next means the next window down the z-order; null past the last one.
        return (it + 1) != list.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV:
        return it != list.begin() ? (*(it - 1))->handle : nullptr;
    default:
        return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    LockedWindow found(hwnd);
    if (!found)
        return nullptr;
    if (flags == GA_PARENT)
        return found->IsChild() ? found->parent->handle : nullptr;
    WindowObject* w = found.System().TopLevelOf(found);
    // GA_ROOTOWNER follows the owner chain from the top-level window to its end.
    if (flags == GA_ROOTOWNER)
        while (w->owner)
            w = w->owner;
    return w->handle;
}

HWND GetTopWindow(HWND parent)
{
    if (parent)
        return GetWindow(parent, GW_CHILD);
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    return ws.topLevels.empty() ? nullptr : ws.topLevels.front()->handle;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    LockedWindow found(hwnd);
    // Only child links are followed, so an owner never counts as a parent.
    for (WindowObject* w = found; w && w->IsChild(); w = w->parent)
        if (w->parent->handle == parent)
            return TRUE;
    return FALSE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    LockedWindow w(dialog);
    if (!w)
        return nullptr;
    // Only direct children are searched, and the first match in z-order wins.
    for (WindowObject* c : w->children)
        if (c->id == id)
            return c->handle;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    LockedWindow w(hwnd);
    return w && w->IsChild() ? static_cast<int>(w->id) : 0;
}

std::vector<HWND> GetChildWindows(HWND parent)
{
    LockedWindow w(parent);
    std::vector<HWND> out;
    if (w)
        for (WindowObject* c : w->children)
            out.push_back(c->handle);
    return out;
}

std::vector<HWND> GetTopLevelWindows()
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    std::vector<HWND> out;
    for (WindowObject* w : ws.topLevels)
        out.push_back(w->handle);
    return out;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    LockedWindow w(hwnd);
    // A live window reports process 1, any other 0.
    if (processId)
        *processId = w ? 1 : 0;
    return w ? w->thread : 0;
}

// --- state -----------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    LockedWindow w(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        // The iconic state is kept apart from style, so WS_MINIMIZE is added here when it holds.
        return static_cast<LONG_PTR>(w->style | (w->iconic ? WS_MINIMIZE : 0));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent->handle : (w->owner ? w->owner->handle : nullptr));
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    DWORD oldStyle = 0, newStyle = 0, exStyle = 0;
    LONG_PTR old = 0;
    bool topLevel;
    {
        LockedWindow w(hwnd);
        if (!w)
            return 0;
        topLevel = !w->IsChild();
        switch (index) {
        case GWLP_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(w->proc);
            // The new procedure takes effect on the next DeliverMessage, which reads it under the
            // lock.
            w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWLP_ID:
            old = w->id;
            w->id = value;
            return old;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = value;
            return old;
        case GWL_EXSTYLE:
            old = static_cast<LONG_PTR>(w->exStyle);
            w->exStyle = static_cast<DWORD>(value);
            oldStyle = newStyle = w->style;
            exStyle = w->exStyle;
            break;
        case GWL_STYLE:
            old = oldStyle = w->style;
            // Visibility and the enabled state change through their own functions.
            newStyle = (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED)) | (w->style & (WS_VISIBLE | WS_DISABLED));
            w->style = newStyle;
            exStyle = w->exStyle;
            break;
        default:
            return 0;
        }
    }
    // The backend is told outside the lock, for top-level windows only.
    if (topLevel)
        if (WindowBackend* b = CurrentWindowBackend())
            b->SetTopLevelStyle(hwnd, newStyle, exStyle);
    if (index == GWL_EXSTYLE)
        return old;
    // The stored style kept the old visibility and enabled bits; the functions below apply the
    // requested ones. Example: old style with WS_VISIBLE and a value without it leads to
    // ShowWindow with SW_HIDE.
    if ((oldStyle ^ static_cast<DWORD>(value)) & WS_DISABLED)
        EnableWindow(hwnd, (static_cast<DWORD>(value) & WS_DISABLED) ? FALSE : TRUE);
    if ((oldStyle ^ static_cast<DWORD>(value)) & WS_VISIBLE)
        ShowWindow(hwnd, (static_cast<DWORD>(value) & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    return old;
}

BOOL IsWindowVisible(HWND hwnd)
{
    LockedWindow found(hwnd);
    if (!found)
        return FALSE;
    // Unlike VisibleChain, an iconic window still counts as visible here.
    for (WindowObject* w = found; w; w = w->IsChild() ? w->parent : nullptr)
        if (!(w->style & WS_VISIBLE))
            return FALSE;
    return TRUE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    LockedWindow w(hwnd);
    // Only the window's own flag is checked, not its ancestors'.
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    LockedWindow w(hwnd);
    return w && w->iconic ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowSystem& ws = WindowSystem::Get();
    bool wasDisabled;
    bool loseFocus = false;
    bool loseCapture = false;
    {
        LockedWindow w(hwnd);
        if (!w)
            return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Asking for the state the window already has returns at once, without WM_ENABLE.
        if (wasDisabled == !enable)
            return wasDisabled ? TRUE : FALSE;
        if (enable) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
            // Focus or capture held by the window or any of its descendants is given up.
            for (WindowObject* f = ws.Find(ws.focus); f; f = f->IsChild() ? f->parent : nullptr)
                if (f == w)
                    loseFocus = true;
            for (WindowObject* c = ws.Find(ws.capture); c; c = c->IsChild() ? c->parent : nullptr)
                if (c == w)
                    loseCapture = true;
        }
    }
    if (loseFocus)
        RunOnOwnerThread(hwnd, [] { SetFocus(nullptr); return LRESULT(0); });
    if (loseCapture)
        RunOnOwnerThread(hwnd, [] { ReleaseCapture(); return LRESULT(0); });
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    // The result is the state before the call: TRUE when it was disabled.
    return wasDisabled ? TRUE : FALSE;
}

BOOL SetWindowText(HWND hwnd, const wchar_t* text)
{
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, wchar_t* buffer, int count)
{
    if (!buffer || count <= 0)
        return 0;
    // The buffer starts empty so a failed send leaves an empty string.
    buffer[0] = 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd)
{
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

std::wstring GetWindowTextString(HWND hwnd)
{
    int n = GetWindowTextLength(hwnd);
    // One extra character leaves room for the terminator; the string is then cut to the count
    // actually copied.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    int got = GetWindowText(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

std::wstring GetClassNameString(HWND hwnd)
{
    LockedWindow w(hwnd);
    return w ? w->cls->name : std::wstring();
}

void SetWindowClassData(HWND hwnd, std::unique_ptr<WindowClassData> data)
{
    WindowSystem& ws = WindowSystem::Get();
    // Declared before the lock guard, so the replaced data is destroyed after the lock is
    // released; windows awaiting WM_NCDESTROY are covered too.
    std::unique_ptr<WindowClassData> old;
    std::lock_guard<std::mutex> g(ws.lock);
    if (WindowPtr w = ws.FindAny(hwnd)) {
        old = std::move(w->classData);
        w->classData = std::move(data);
    }
}

WindowClassData* GetWindowClassData(HWND hwnd)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    WindowPtr w = ws.FindAny(hwnd);
    return w ? w->classData.get() : nullptr;
}

// --- geometry --------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    if (!w || !rect)
        return FALSE;
    POINT o = ws.ScreenOrigin(w);
    *rect = {o.x, o.y, o.x + w->rect.Width(), o.y + w->rect.Height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    LockedWindow w(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = ClientRectOf(w);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt)
{
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    if (!w || !pt)
        return FALSE;
    POINT o = ws.ClientScreenOrigin(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt)
{
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    if (!w || !pt)
        return FALSE;
    POINT o = ws.ClientScreenOrigin(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    POINT a{}, b{};
    if (from) {
        WindowObject* w = ws.Find(from);
        if (!w)
            return 0;
        a = ws.ClientScreenOrigin(w);
    }
    if (to) {
        WindowObject* w = ws.Find(to);
        if (!w)
            return 0;
        b = ws.ClientScreenOrigin(w);
    }
    // Example: from a client origin at (110,80) to one at (10,20) gives dx 100 and dy 60, added to
    // each point and packed into the result's low and high words.
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // The lambda captures by reference, which holds since RunOnOwnerThread returns only after it
    // has run.
    return RunOnOwnerThread(hwnd, [&]() -> LRESULT {
        WindowSystem& ws = WindowSystem::Get();
        WindowPtr w;
        WINDOWPOS pos;
        {
            LockedWindow found(hwnd);
            if (!found)
                return FALSE;
            w = Shared(ws, found);
            pos = {hwnd, insertAfter, x, y, cx, cy, flags};
            // SWP_NOMOVE and SWP_NOSIZE fill in the current values, so the rest of the code works
            // on a full rectangle.
            if (flags & SWP_NOMOVE) {
                pos.x = w->rect.left;
                pos.y = w->rect.top;
            }
            if (flags & SWP_NOSIZE) {
                pos.cx = w->rect.Width();
                pos.cy = w->rect.Height();
            }
            // Negative sizes are clamped to 0.
            pos.cx = std::max(pos.cx, 0);
            pos.cy = std::max(pos.cy, 0);
        }
        // WM_WINDOWPOSCHANGING may change pos before it is applied.
        if (!(flags & SWP_NOSENDCHANGING))
            DeliverMessage(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        // A handler may have destroyed the window.
        if (!w->alive)
            return FALSE;
        RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
        bool sized = newRect.Width() != w->rect.Width() || newRect.Height() != w->rect.Height();
        RECT newClient = w->client;
        // The client area is asked for only when the size changes or the frame is marked changed.
        if (sized || (pos.flags & SWP_FRAMECHANGED)) {
            RECT calc = newRect;
            DeliverMessage(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
            newClient = IntersectRects(OffsetRectBy(calc, -newRect.left, -newRect.top),
                                       {0, 0, newRect.Width(), newRect.Height()});
        }
        std::vector<NativeUpdate> natives;
        bool topLevel, moved, showChange = false, nowVisible = false, restack = false;
        bool clientChanged;
        std::vector<HWND> stack;
        {
            std::lock_guard<std::mutex> g(ws.lock);
            // The window is checked again because WM_NCCALCSIZE ran without the lock.
            if (!w->alive)
                return FALSE;
            topLevel = !w->IsChild();
            // Visibility is taken before the style flags below change it.
            bool wasVisible = ws.VisibleChain(w.get());
            RECT oldRect = w->rect;
            moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
            clientChanged = newClient != w->client;
            w->rect = newRect;
            w->client = newClient;
            if (!(pos.flags & SWP_NOZORDER)) {
                PlaceInZOrder(ws, w.get(), pos.hwndInsertAfter);
                restack = true;
            }
            if (pos.flags & SWP_SHOWWINDOW)
                w->style |= WS_VISIBLE;
            if (pos.flags & SWP_HIDEWINDOW)
                w->style &= ~WS_VISIBLE;
            nowVisible = ws.VisibleChain(w.get());
            showChange = wasVisible != nowVisible;
            // A change of visibility is always redrawn, even under SWP_NOREDRAW.
            if (!(pos.flags & SWP_NOREDRAW) || showChange) {
                if (!topLevel && (wasVisible || nowVisible) && (moved || sized || showChange || restack))
                    InvalidateUnder(ws, w.get(), UnionBounds(oldRect, newRect));
                if (sized || clientChanged || (pos.flags & SWP_FRAMECHANGED) || (showChange && nowVisible))
                    InvalidateWhole(ws, w.get());
            }
            // A top-level window's frame surface is dropped when the size changes, or made when
            // missing, and its whole area painted again.
            if (topLevel && (sized || !w->frame)) {
                w->frame.reset();
                InvalidateWhole(ws, w.get());
            }
            CollectNativeUpdates(ws, w.get(), natives);
            // The z-order is copied under the lock for the backend to restack outside it.
            for (WindowObject* t : ws.topLevels)
                stack.push_back(t->handle);
        }
        if (WindowBackend* b = CurrentWindowBackend()) {
            if (topLevel && (moved || sized))
                b->MoveTopLevel(hwnd, newRect);
            if (topLevel && showChange)
                b->ShowTopLevel(hwnd, nowVisible, !(pos.flags & SWP_NOACTIVATE));
            if (topLevel && restack)
                b->RestackTopLevels(stack);
        }
        ApplyNativeUpdates(natives);
        DeliverMessage(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
        // Showing a top-level window activates it unless SWP_NOACTIVATE was given.
        if (topLevel && showChange && nowVisible && !(pos.flags & SWP_NOACTIVATE))
            SetActiveWindow(hwnd);
        return TRUE;
    }) ? TRUE : FALSE;
}

void FollowDesktopState(HWND hwnd, bool iconic)
{
    RunOnOwnerThread(hwnd, [&]() -> LRESULT {
        WindowSystem& ws = WindowSystem::Get();
        WindowPtr w;
        {
            LockedWindow found(hwnd);
            // Nothing happens when the state already matches or the window is hidden.
            if (!found || found->iconic == iconic || !(found->style & WS_VISIBLE))
                return 0;
            w = Shared(ws, found);
            w->iconic = iconic;
            if (!iconic)
                InvalidateWhole(ws, w.get());
        }
        if (!iconic) {
            DeliverMessage(w, WM_SIZE, SIZE_RESTORED,
                           MAKELPARAM(static_cast<WORD>(w->client.Width()), static_cast<WORD>(w->client.Height())));
            SetActiveWindow(hwnd);
            return 0;
        }
        DeliverMessage(w, WM_SIZE, SIZE_MINIMIZED, 0);
        bool hadActive;
        {
            std::lock_guard<std::mutex> g(ws.lock);
            hadActive = ws.active == hwnd;
        }
        // Minimizing the active window leaves no window active.
        if (hadActive)
            SetActiveWindow(nullptr);
        return 0;
    });
}

BOOL BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND hwnd, int command)
{
    return RunOnOwnerThread(hwnd, [&]() -> LRESULT {
        WindowSystem& ws = WindowSystem::Get();
        WindowPtr w;
        bool wasVisible, wasIconic, topLevel;
        {
            LockedWindow found(hwnd);
            if (!found)
                return FALSE;
            w = Shared(ws, found);
            wasVisible = (w->style & WS_VISIBLE) != 0;
            wasIconic = w->iconic;
            topLevel = !w->IsChild();
        }
        switch (command) {
        case SW_HIDE: {
            // Hiding a hidden window does nothing and returns FALSE; otherwise the result is TRUE.
            if (!wasVisible)
                return FALSE;
            DeliverMessage(w, WM_SHOWWINDOW, FALSE, 0);
            bool hadActive;
            bool hadFocus = false;
            {
                std::lock_guard<std::mutex> g(ws.lock);
                hadActive = ws.active == hwnd;
                // The focus check runs for child windows only: the loop condition fails for a
                // top-level window.
                for (WindowObject* f = ws.Find(ws.focus); f && !topLevel; f = f->IsChild() ? f->parent : nullptr)
                    hadFocus = hadFocus || f == w.get();
            }
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            // A control of a hidden page keeps no focus: keys go to the window again.
            if (hadFocus)
                SetFocus(nullptr);
            if (hadActive) {
                HWND owner = GetWindow(hwnd, GW_OWNER);
                // Activation passes to the owner when it is visible, otherwise to no window.
                SetActiveWindow(owner && IsWindowVisible(owner) ? owner : nullptr);
            }
            return TRUE;
        }
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE: {
            if (wasIconic)
                return TRUE;
            WindowBackend* b = topLevel ? CurrentWindowBackend() : nullptr;
            if (!wasVisible)
                DeliverMessage(w, WM_SHOWWINDOW, TRUE, 0);
            // With no backend, or for a child, the window is marked visible and made iconic at
            // once.
            if (!b) {
                std::lock_guard<std::mutex> g(ws.lock);
                w->style |= WS_VISIBLE;
            } else if (!wasVisible) {
                // Only a window on the screen can be iconified by the desktop.
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
            }
            // A desktop's window manager decides: the window turns iconic when
            // it reports so, and stays a working window when nothing answers.
            if (!b || b->MinimizeTopLevel(hwnd))
                FollowDesktopState(hwnd, true);
            // Like the other commands, the result says whether the window was visible before.
            return wasVisible ? TRUE : FALSE;
        }
        default: {
            // Only top-level windows are activated, and SW_SHOWNA and SW_SHOWNOACTIVATE activate
            // none.
            bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && topLevel;
            if (!wasVisible)
                DeliverMessage(w, WM_SHOWWINDOW, TRUE, 0);
            if (wasIconic) {
                {
                    std::lock_guard<std::mutex> g(ws.lock);
                    // Showing an iconic window restores it first and tells it through WM_SIZE.
                    w->iconic = false;
                    InvalidateWhole(ws, w.get());
                }
                if (topLevel)
                    if (WindowBackend* b = CurrentWindowBackend())
                        b->ShowTopLevel(hwnd, true, activate);
                DeliverMessage(w, WM_SIZE, SIZE_RESTORED,
                               MAKELPARAM(static_cast<WORD>(w->client.Width()), static_cast<WORD>(w->client.Height())));
            }
            // A show that does not activate also keeps the z-order.
            UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | (activate ? 0 : SWP_NOACTIVATE | SWP_NOZORDER);
            SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
            if (activate && wasVisible)
                SetActiveWindow(hwnd);
            return wasVisible ? TRUE : FALSE;
        }
        }
    }) ? TRUE : FALSE;
}

namespace {

bool HitsShape(const WindowObject* w, POINT inWindow)
{
    // A window without a shape is hit anywhere in its rectangle.
    if (!w->hasShape)
        return true;
    for (const RECT& r : w->shape)
        if (RectContains(r, inWindow))
            return true;
    return false;
}

// The deepest visible child under a point given in w's client coordinates.
// Disabled children are passed over: their parent takes the point.
WindowObject* DeepestChildAt(WindowObject* w, POINT client)
{
    // Children are tried from the top of the z-order down, so the topmost hit wins; transparent
    // and hidden children are skipped.
    for (WindowObject* c : w->children) {
        if (!(c->style & WS_VISIBLE) || (c->exStyle & WS_EX_TRANSPARENT) || !RectContains(c->rect, client))
            continue;
        POINT inWindow{client.x - c->rect.left, client.y - c->rect.top};
        if (!HitsShape(c, inWindow))
            continue;
        if (c->style & WS_DISABLED)
            return w;
        POINT inClient{inWindow.x - c->client.left, inWindow.y - c->client.top};
        // The point is moved into the child's client coordinates for the next level. Example:
        // point (50,40) and a child at (10,10) with client offset (2,2) give (38,28).
        return DeepestChildAt(c, inClient);
    }
    return w;
}

}  // namespace

WindowObject* WindowAtScreenPoint(WindowSystem& ws, POINT screen)
{
    // Top-level windows are tried from the top of the z-order down.
    for (WindowObject* t : ws.topLevels) {
        if (!(t->style & WS_VISIBLE) || t->iconic || !RectContains(t->rect, screen))
            continue;
        POINT inWindow{screen.x - t->rect.left, screen.y - t->rect.top};
        if (!HitsShape(t, inWindow))
            continue;
        // A point in the frame but outside the client area belongs to the top-level window itself.
        if (!RectContains(t->client, inWindow))
            return t;
        return DeepestChildAt(t, {inWindow.x - t->client.left, inWindow.y - t->client.top});
    }
    return nullptr;
}

HWND WindowFromPoint(POINT screen)
{
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.lock);
    WindowObject* w = WindowAtScreenPoint(ws, screen);
    return w ? w->handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT client)
{
    LockedWindow w(parent);
    if (!w || !RectContains(ClientRectOf(w), client))
        return nullptr;
    // Only direct children are tested, including hidden and disabled ones; a point in the client
    // area on no child gives the parent.
    for (WindowObject* c : w->children)
        if (RectContains(c->rect, client) && HitsShape(c, {client.x - c->rect.left, client.y - c->rect.top}))
            return c->handle;
    return parent;
}

int GetSystemMetrics(int index)
{
    WindowBackend* b = CurrentWindowBackend();
    // With no backend a fixed screen size is used.
    SIZE screen = b ? b->ScreenSize() : SIZE{1280, 1024};
    switch (index) {
    case SM_CXSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
        return screen.cy;
    // Fixed sizes of a 96-dpi screen.
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CYMENU:
        return 20;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 19;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    // The client area of a maximised window: the screen less a caption.
    case SM_CXFULLSCREEN:
        return screen.cx;
    case SM_CYFULLSCREEN:
        return screen.cy - 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXMINTRACK:
        return 136;
    case SM_CYMINTRACK:
        return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

BOOL SetWindowShape(HWND hwnd, const std::vector<RECT>& rects, BOOL redraw)
{
    WindowSystem& ws = WindowSystem::Get();
    bool topLevel;
    std::vector<RECT> copy;
    {
        LockedWindow w(hwnd);
        if (!w)
            return FALSE;
        RECT old = w->rect;
        // An empty list removes the shape.
        w->hasShape = !rects.empty();
        // The rectangles are normalised through RectSet before they are stored.
        w->shape = RectSet(rects).Rects();
        copy = w->shape;
        topLevel = !w->IsChild();
        if (redraw) {
            if (!topLevel)
                InvalidateUnder(ws, w, old);
            InvalidateWhole(ws, w);
        }
    }
    if (topLevel)
        if (WindowBackend* b = CurrentWindowBackend())
            b->SetTopLevelShape(hwnd, rects.empty() ? nullptr : &copy);
    return TRUE;
}

BOOL SetWindowRgn(HWND hwnd, const Region* region, BOOL redraw)
{
    return SetWindowShape(hwnd, region ? region->Rects() : std::vector<RECT>{}, redraw);
}

BOOL GetWindowShape(HWND hwnd, std::vector<RECT>* rects)
{
    LockedWindow w(hwnd);
    if (!w || !w->hasShape)
        return FALSE;
    if (rects)
        *rects = w->shape;
    return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF, BYTE alpha, DWORD flags)
{
    bool topLevel;
    {
        LockedWindow w(hwnd);
        // Only windows with WS_EX_LAYERED accept this; the colour argument is ignored.
        if (!w || !(w->exStyle & WS_EX_LAYERED))
            return FALSE;
        // Without LWA_ALPHA the call succeeds and changes nothing.
        if (!(flags & LWA_ALPHA))
            return TRUE;
        w->alpha = alpha;
        topLevel = !w->IsChild();
    }
    if (topLevel)
        if (WindowBackend* b = CurrentWindowBackend())
            b->SetTopLevelOpacity(hwnd, alpha);
    return TRUE;
}

BYTE GetWindowOpacity(HWND hwnd)
{
    LockedWindow w(hwnd);
    return w ? w->alpha : 0;
}

std::uintptr_t CreateNativeChildWindow(HWND hwnd)
{
    return static_cast<std::uintptr_t>(RunOnOwnerThread(hwnd, [&]() -> LRESULT {
        WindowSystem& ws = WindowSystem::Get();
        HWND top;
        RECT r;
        bool visible;
        {
            LockedWindow w(hwnd);
            if (!w)
                return 0;
            // Each window has at most one native child, and a second request returns the one it
            // has.
            if (w->nativeChild)
                return static_cast<LRESULT>(w->nativeChild);
            POINT org = ws.FrameOrigin(w);
            r = {org.x + w->client.left, org.y + w->client.top, org.x + w->client.right, org.y + w->client.bottom};
            top = ws.TopLevelOf(w)->handle;
            visible = ws.VisibleChain(w);
        }
        WindowBackend* b = CurrentWindowBackend();
        // With no backend the id is 0.
        std::uintptr_t id = b ? b->CreateNativeChild(top, r, visible) : 0;
        // The id is stored only if the window is still alive after the backend call.
        if (LockedWindow w(hwnd); w)
            w->nativeChild = id;
        return static_cast<LRESULT>(id);
    }));
}

std::uintptr_t GetNativeWindowId(HWND hwnd)
{
    LockedWindow w(hwnd);
    return w ? w->nativeChild : 0;
}
