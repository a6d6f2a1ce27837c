#include "platform/window/cwnd.h"

#include <map>
#include <memory>

namespace {

// Per thread on purpose: stand-in wrappers live on the thread that owns their windows.
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_standIns;

// A static object whose constructor installs WalkPreTranslateTree as the pre-translate hook when
// the program starts.
struct InstallPreTranslate {
    InstallPreTranslate() { SetPreTranslateHook(WalkPreTranslateTree); }
} g_installPreTranslate;

}  // namespace

CWnd::~CWnd()
{
    // The window is destroyed only while it is still bound to this object. If it is still bound
    // after DestroyWindow, Detach clears the binding so the handle does not point at this dying
    // object.
    if (m_hWnd && GetWindowLibraryObject(m_hWnd) == this) {
        ::DestroyWindow(m_hWnd);
        if (m_hWnd && GetWindowLibraryObject(m_hWnd) == this)
            Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    return hwnd ? static_cast<CWnd*>(GetWindowLibraryObject(hwnd)) : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    if (CWnd* p = FromHandlePermanent(hwnd))
        return p;
    for (auto it = t_standIns.begin(); it != t_standIns.end();)
        it = ::IsWindow(it->first) ? std::next(it) : t_standIns.erase(it);
    if (!::IsWindow(hwnd))
        return nullptr;
    auto& slot = t_standIns[hwnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

BOOL CWnd::Attach(HWND hwnd)
{
    // Refuses a null handle, an object that is already bound, and a handle already bound to
    // another object.
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd))
        return FALSE;
    m_hWnd = hwnd;
    SetWindowLibraryObject(hwnd, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    // Clears the handle's binding only if it still points at this object, so a stale object cannot
    // unbind one that took the handle over.
    if (h && GetWindowLibraryObject(h) == this)
        SetWindowLibraryObject(h, nullptr);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(hwnd))
        return FALSE;
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClassLibraryWndProc)));
    // The old procedure is kept for DefWindowProc to chain to. If it was already
    // ClassLibraryWndProc, chaining would call back into this same object without end, so it is
    // dropped.
    if (m_pfnSuper == &ClassLibraryWndProc)
        m_pfnSuper = nullptr;
    // Runs after binding and subclassing, so an override already receives messages sent to the
    // window.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND item = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::AttachOnCreate(HWND hwnd, void* object)
{
    // Called through the hook set in CreateEx with the new handle and that CWnd. It binds and
    // subclasses in one step, without Attach's checks.
    auto* self = static_cast<CWnd*>(object);
    self->m_hWnd = hwnd;
    SetWindowLibraryObject(hwnd, self);
    self->m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClassLibraryWndProc)));
}

BOOL CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* param)
{
    CREATESTRUCT cs;
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    // The child id travels in the menu-handle field.
    cs.hMenu = ControlId(static_cast<int>(id));
    cs.lpCreateParams = param;
    // PreCreateWindow may change any field of cs, or cancel creation by returning FALSE.
    if (!PreCreateWindow(cs))
        return FALSE;
    HookNextWindowCreation(&CWnd::AttachOnCreate, this);
    HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                              cs.cx, cs.cy, cs.hwndParent, cs.hMenu, nullptr, cs.lpCreateParams);
    // The hook covers only this creation and is cleared whether or not creation succeeded, so a
    // later window is not bound to this object.
    HookNextWindowCreation(nullptr, nullptr);
    return h ? TRUE : FALSE;
}

BOOL CWnd::Create(const wchar_t* className, const wchar_t* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id)
{
    // Always adds WS_CHILD and no extended style.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, msg, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, msg, wParam, lParam);
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }
void CWnd::MoveWindow(const RECT& r, BOOL repaint) { ::MoveWindow(m_hWnd, r.left, r.top, r.Width(), r.Height(), repaint); }

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // A null insertAfter means the top of the z-order.
    HWND after = insertAfter == nullptr ? HWND_TOP : insertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(POINT* pt) const { ::ClientToScreen(m_hWnd, pt); }
// A RECT is two POINTs in a row, so mapping 2 points converts both corners.
void CWnd::ClientToScreen(RECT* r) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(r), 2); }
void CWnd::ScreenToClient(POINT* pt) const { ::ScreenToClient(m_hWnd, pt); }
void CWnd::ScreenToClient(RECT* r) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(r), 2); }

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    RECT me, area;
    GetWindowRect(&me);
    HWND around = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A child centres on its parent even when it has an owner. A hidden or iconic target falls
    // back to the whole screen.
    if (GetStyle() & WS_CHILD)
        around = ::GetParent(m_hWnd);
    if (around && ::IsWindowVisible(around) && !::IsIconic(around))
        ::GetWindowRect(around, &area);
    else
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Example: a 200 x 100 window over a 1000 x 800 area at (0, 0) lands at (400, 350).
    POINT at{area.left + (area.Width() - me.Width()) / 2, area.top + (area.Height() - me.Height()) / 2};
    // A child's position is in its parent's client coordinates, so the screen point is converted
    // first.
    if (GetStyle() & WS_CHILD)
        ::ScreenToClient(::GetParent(m_hWnd), &at);
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(const RECT* rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(const RECT* rect, UINT flags) { return ::RedrawWindow(m_hWnd, rect, flags); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
void CWnd::SetWindowText(const wchar_t* text) { ::SetWindowText(m_hWnd, text); }
std::wstring CWnd::GetWindowText() const { return GetWindowTextString(m_hWnd); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
void CWnd::SetFont(HFONT font, BOOL redraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetStyle();
    DWORD next = (style & ~remove) | add;
    // An unchanged style returns FALSE and skips both the store and the SetWindowPos call.
    if (next == style)
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    // A nonzero flags value triggers a SetWindowPos that keeps size, position, z-order and
    // activation and applies only those flags.
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetExStyle();
    DWORD next = (style & ~remove) | add;
    if (next == style)
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
int CWnd::SetWindowRgn(const std::vector<RECT>& rects, BOOL redraw) { return ::SetWindowShape(m_hWnd, rects, redraw); }

BOOL CWnd::SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags)
{
    return ::SetLayeredWindowAttributes(m_hWnd, key, alpha, flags);
}

int CWnd::RunModalLoop()
{
    m_modalContinue = true;
    // The handle is copied so the loop can stop once the window is destroyed, even if m_hWnd has
    // been cleared by then.
    HWND self = m_hWnd;
    MSG msg;
    while (m_modalContinue && ::IsWindow(self)) {
        // GetMessage answers 0 for WM_QUIT. The quit is posted again so the outer loop also ends,
        // and the modal loop returns whatever m_modalResult holds.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Messages pass through the same pre-translate walk as the hook, so PreTranslateMessage
        // overrides still see them while the loop is modal.
        if (!WalkPreTranslateTree(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    m_modalContinue = false;
    return m_modalResult;
}

void CWnd::EndModalLoop(int result)
{
    m_modalResult = result;
    // The result is stored in every case, but only a running loop is woken. WM_NULL makes a
    // blocked GetMessage return, so the loop tests m_modalContinue again.
    if (m_modalContinue) {
        m_modalContinue = false;
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
    }
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(msg, wParam, lParam, &result))
        result = DefWindowProc(msg, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // WM_COMMAND and WM_NOTIFY go to the overridable handlers. Owner-draw, scroll and colour
    // messages are offered to the sending child's object, and anything unhandled falls to
    // DefWindowProc through WindowProc.
    switch (msg) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            *result = 0;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return item && item->hwndItem && ReflectChildNotify(item->hwndItem, msg, wParam, lParam, result);
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        // WM_MEASUREITEM carries only a control id, so the control is looked up among this
        // window's children.
        HWND control = item ? ::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID)) : nullptr;
        return control && ReflectChildNotify(control, msg, wParam, lParam, result);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // For these messages lParam carries the child's handle; a zero lParam is not reflected.
        return lParam && ReflectChildNotify(reinterpret_cast<HWND>(lParam), msg, wParam, lParam, result);
    default:
        return FALSE;
    }
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window chains to the procedure it had before; otherwise the system default
    // runs.
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, msg, wParam, lParam);
    return ::DefWindowProc(m_hWnd, msg, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    LRESULT ignored = 0;
    return lParam && ReflectChildNotify(reinterpret_cast<HWND>(lParam), WM_COMMAND, wParam, lParam, &ignored);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<const NMHDR*>(lParam);
    return header && header->hwndFrom && ReflectChildNotify(header->hwndFrom, WM_NOTIFY, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A reflected message arrives as WM_REFLECT_BASE plus its number, so it matches no case in the
    // base OnWndMsg and is not reflected again. An override handles it apart from the messages the
    // control receives directly.
    return OnWndMsg(WM_REFLECT_BASE + msg, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(HWND child, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CWnd* control = FromHandlePermanent(child);
    // Handles with no permanent object are not reflected, and neither are a window's messages
    // about itself.
    if (!control || control == this)
        return FALSE;
    return control->OnChildNotify(msg, wParam, lParam, result);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    // By default no message is consumed, so it goes on to the parents and then to dispatch.
    return FALSE;
}

LRESULT ClassLibraryWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CWnd* self = CWnd::FromHandlePermanent(hwnd);
    // Messages for handles with no bound object go to the system default procedure.
    if (!self)
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    LRESULT result = self->WindowProc(msg, wParam, lParam);
    // The check skips this block when WindowProc already detached the object. Otherwise the object
    // is unbound and its saved procedure forgotten before PostNcDestroy runs last, so an override
    // may delete the object.
    if (msg == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == self) {
        self->Detach();
        self->m_pfnSuper = nullptr;
        self->PostNcDestroy();
    }
    return result;
}

BOOL WalkPreTranslateTree(MSG* msg)
{
    // Offers the message to each bound window from the target up through its parents, ending at
    // the first window without WS_CHILD after offering it too. The first TRUE stops the walk, and
    // the caller then does not dispatch the message.
    for (HWND h = msg->hwnd; h;) {
        if (CWnd* w = CWnd::FromHandlePermanent(h))
            if (w->PreTranslateMessage(msg))
                return TRUE;
        if (!(::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD))
            break;
        h = ::GetParent(h);
    }
    return FALSE;
}
