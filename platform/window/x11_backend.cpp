#include "platform/window/x11_backend.h"

#include "platform/window/x11_clipboard.h"
#include "platform/window/x11_connection_loss.h"
#include "platform/window/x11_drop.h"
#include "platform/window/x11_key_input.h"

#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "platform/window/rect_set.h"
#include "platform/window/styles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

unsigned FontCursorFor(int standardId)
{
    switch (standardId) {
    case IDC_IBEAM_ID:
        return XC_xterm;
    case IDC_WAIT_ID:
    case IDC_APPSTARTING_ID:
        return XC_watch;
    case IDC_CROSS_ID:
        return XC_crosshair;
    case IDC_UPARROW_ID:
        return XC_center_ptr;
    case IDC_SIZENWSE_ID:
        return XC_bottom_right_corner;
    case IDC_SIZENESW_ID:
        return XC_bottom_left_corner;
    case IDC_SIZEWE_ID:
        return XC_sb_h_double_arrow;
    case IDC_SIZENS_ID:
        return XC_sb_v_double_arrow;
    case IDC_SIZEALL_ID:
        return XC_fleur;
    case IDC_NO_ID:
        return XC_X_cursor;
    case IDC_HAND_ID:
        return XC_hand2;
    default:
        return XC_left_ptr;
    }
}

class X11Backend : public WindowBackend {
public:
    explicit X11Backend(Display* display)
        : m_display(display), m_drops(display, [this](Window xid) { return TopLevelOf(xid); })
    {
        m_screen = DefaultScreen(display);
        m_root = RootWindow(display, m_screen);
        m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        m_deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        m_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        m_opacity = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
        m_motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
        m_netName = XInternAtom(display, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(display, "UTF8_STRING", False);
        m_netPid = XInternAtom(display, "_NET_WM_PID", False);
        m_netIcon = XInternAtom(display, "_NET_WM_ICON", False);
        m_wmState = XInternAtom(display, "WM_STATE", False);
        m_netState = XInternAtom(display, "_NET_WM_STATE", False);
        m_netHidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
        m_managerSelection = XInternAtom(display, ("WM_S" + std::to_string(m_screen)).c_str(), False);
        m_gc = XCreateGC(display, m_root, 0, nullptr);
        m_keys = std::make_unique<X11KeyInput>(display);
    }

    ~X11Backend() override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_keys.reset();
        // A lost connection can be left locked by the call that found it lost.
        if (!X11ConnectionLost()) {
            for (auto& [h, w] : m_windows)
                XDestroyWindow(m_display, w.xid);
            for (auto& [id, c] : m_cursors)
                XFreeCursor(m_display, c);
            XFreeGC(m_display, m_gc);
            XCloseDisplay(m_display);
        }
        close(m_wake);
    }

    DWORD Now() override { return GetTickCount(); }

    SIZE ScreenSize() override
    {
        return {DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
    }

    void CreateTopLevel(HWND hwnd, const TopLevelInfo& info) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        XSetWindowAttributes attrs{};
        attrs.override_redirect = info.overrideRedirect ? True : False;
        attrs.background_pixel = BlackPixel(m_display, m_screen);
        attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                           KeyReleaseMask | StructureNotifyMask | LeaveWindowMask | FocusChangeMask |
                           PropertyChangeMask;
        attrs.bit_gravity = NorthWestGravity;
        unsigned w = static_cast<unsigned>(std::max<LONG>(1, info.rect.Width()));
        unsigned h = static_cast<unsigned>(std::max<LONG>(1, info.rect.Height()));
        Window xid = XCreateWindow(m_display, m_root, info.rect.left, info.rect.top, w, h, 0, CopyFromParent,
                                   InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel | CWEventMask | CWBitGravity, &attrs);
        if (long imEvents = m_keys->AddWindow(xid))
            XSelectInput(m_display, xid, attrs.event_mask | imEvents);
        // The arrow until the tree asks for another shape, never the server's own cross.
        XDefineCursor(m_display, xid, StandardCursorLocked(IDC_ARROW_ID));
        XSetWMProtocols(m_display, xid, &m_deleteWindow, 1);
        SetDecorationsLocked(xid, info.style);
        SetSizeHintsLocked(xid, info.style, info.rect);
        // A window manager keeps a dialog above the window it belongs to: a
        // click on that window cannot bury the dialog it waits for.
        if (Window owner = info.owner ? Xid(info.owner) : 0)
            XSetTransientForHint(m_display, xid, owner);
        SetIdentityLocked(xid);
        m_windows[hwnd] = {xid, info.rect, nullptr, {}, {}, info.style, info.overrideRedirect};
        m_byXid[xid] = hwnd;
        m_drops.Announce(xid);
        SetTitleLocked(xid, info.title);
        XFlush(m_display);
    }

    void DestroyTopLevel(HWND hwnd) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end())
            return;
        m_byXid.erase(it->second.xid);
        m_keys->RemoveWindow(it->second.xid);
        if (m_focusWhenMapped == hwnd)
            m_focusWhenMapped = nullptr;
        XDestroyWindow(m_display, it->second.xid);
        m_windows.erase(it);
        XFlush(m_display);
    }

    void ShowTopLevel(HWND hwnd, bool show, bool) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (Window xid = Xid(hwnd)) {
            if (show)
                XMapRaised(m_display, xid);
            else
                XUnmapWindow(m_display, xid);
            XFlush(m_display);
        }
    }

    void MoveTopLevel(HWND hwnd, const RECT& r) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end())
            return;
        // The tree following a move the desktop made asks for the place the window is at.
        if (it->second.rect == r)
            return;
        // Each request is answered by one report of both place and size: a
        // move alone reports the size the window had then, which must not be
        // taken for a size the desktop gave.
        it->second.asked.push_back({r.left, r.top});
        if (it->second.asked.size() > kMaxAskedPlaces)
            it->second.asked.pop_front();
        it->second.askedSizes.push_back({std::max<LONG>(1, r.Width()), std::max<LONG>(1, r.Height())});
        if (it->second.askedSizes.size() > kMaxAskedPlaces)
            it->second.askedSizes.pop_front();
        // A manager holds a fixed window to the size its hints name, and
        // places a window it has not shown yet where they say: they must
        // name the new place and size before the window asks for them.
        SetSizeHintsLocked(it->second.xid, it->second.style, r);
        it->second.rect = r;
        XMoveResizeWindow(m_display, it->second.xid, r.left, r.top, static_cast<unsigned>(std::max<LONG>(1, r.Width())),
                          static_cast<unsigned>(std::max<LONG>(1, r.Height())));
        XFlush(m_display);
    }

    // The window manager carries the request out, or nobody does; either
    // way the window's state follows what the server then reports.
    bool MinimizeTopLevel(HWND hwnd) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (Window xid = Xid(hwnd)) {
            XIconifyWindow(m_display, xid, m_screen);
            XFlush(m_display);
        }
        return false;
    }

    // With no window manager the X focus stays with the pointer: a letter
    // typed for a question would go to whatever window the pointer rests on,
    // or nowhere. The active window takes the focus itself, once it is on the
    // screen; when it goes, the focus falls back to the root, which passes
    // keys to the window under the pointer again.
    void ActivateTopLevel(HWND hwnd) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end() || it->second.overrideRedirect || ManagerRunningLocked())
            return;
        XWindowAttributes attrs{};
        if (XGetWindowAttributes(m_display, it->second.xid, &attrs) && attrs.map_state == IsViewable) {
            m_focusWhenMapped = nullptr;
            XSetInputFocus(m_display, it->second.xid, RevertToParent, CurrentTime);
            XFlush(m_display);
        } else {
            m_focusWhenMapped = hwnd;
        }
    }

    void SetTopLevelShape(HWND hwnd, const std::vector<RECT>* rects) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        Window xid = Xid(hwnd);
        if (!xid)
            return;
        if (!rects) {
            XShapeCombineMask(m_display, xid, ShapeBounding, 0, 0, None, ShapeSet);
        } else {
            std::vector<XRectangle> xr;
            for (const RECT& r : *rects)
                xr.push_back({static_cast<short>(r.left), static_cast<short>(r.top),
                              static_cast<unsigned short>(r.Width()), static_cast<unsigned short>(r.Height())});
            XShapeCombineRectangles(m_display, xid, ShapeBounding, 0, 0, xr.data(), static_cast<int>(xr.size()),
                                    ShapeSet, Unsorted);
        }
        XFlush(m_display);
    }

    void SetTopLevelOpacity(HWND hwnd, BYTE alpha) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (Window xid = Xid(hwnd)) {
            unsigned long value = static_cast<unsigned long>(alpha) * 0x01010101ul;
            XChangeProperty(m_display, xid, m_opacity, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&value), 1);
            XFlush(m_display);
        }
    }

    void SetTopLevelTitle(HWND hwnd, const std::wstring& title) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (Window xid = Xid(hwnd))
            SetTitleLocked(xid, title);
    }

    void SetTopLevelStyle(HWND hwnd, DWORD style, DWORD) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end())
            return;
        it->second.style = style;
        SetDecorationsLocked(it->second.xid, style);
        SetSizeHintsLocked(it->second.xid, style, it->second.rect);
        XFlush(m_display);
    }

    void SetTopLevelIcon(HWND hwnd, const std::vector<SurfacePtr>& pictures) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        Window xid = Xid(hwnd);
        if (!xid)
            return;
        // Width, height, then the rows as 0xAARRGGBB, each in a long of the client.
        std::vector<unsigned long> data;
        for (const SurfacePtr& p : pictures) {
            if (!p || p->IsEmpty())
                continue;
            data.push_back(static_cast<unsigned long>(p->Width()));
            data.push_back(static_cast<unsigned long>(p->Height()));
            for (int y = 0; y < p->Height(); ++y)
                for (int x = 0; x < p->Width(); ++x)
                    data.push_back(p->Row(y)[x]);
        }
        if (data.empty())
            XDeleteProperty(m_display, xid, m_netIcon);
        else
            XChangeProperty(m_display, xid, m_netIcon, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
        XFlush(m_display);
    }

    void RestackTopLevels(const std::vector<HWND>& topFirst) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        std::vector<Window> order;
        for (HWND h : topFirst)
            if (Window xid = Xid(h))
                order.push_back(xid);
        if (order.empty())
            return;
        // A window manager keeps its windows in frames of its own, no longer
        // siblings of each other: each is placed below the one before it
        // through the manager, as it asks.
        XRaiseWindow(m_display, order.front());
        for (size_t i = 1; i < order.size(); ++i) {
            XWindowChanges below{};
            below.sibling = order[i - 1];
            below.stack_mode = Below;
            XReconfigureWMWindow(m_display, order[i], m_screen, CWSibling | CWStackMode, &below);
        }
        XFlush(m_display);
    }

    void Present(HWND hwnd, const Surface& frame, const RECT& dirty) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        Window xid = Xid(hwnd);
        if (!xid || frame.IsEmpty())
            return;
        RECT r{std::max<LONG>(0, dirty.left), std::max<LONG>(0, dirty.top), std::min<LONG>(frame.Width(), dirty.right),
               std::min<LONG>(frame.Height(), dirty.bottom)};
        if (r.IsEmpty())
            return;
        Visual* visual = DefaultVisual(m_display, m_screen);
        int depth = DefaultDepth(m_display, m_screen);
        // The frame's 0xAARRGGBB words are what a 24/32-bit TrueColor visual expects.
        XImage* image = XCreateImage(m_display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                     reinterpret_cast<char*>(const_cast<std::uint32_t*>(frame.Row(0))),
                                     static_cast<unsigned>(frame.Width()), static_cast<unsigned>(frame.Height()), 32,
                                     frame.Width() * 4);
        if (!image)
            return;
        XPutImage(m_display, xid, m_gc, image, r.left, r.top, r.left, r.top, static_cast<unsigned>(r.Width()),
                  static_cast<unsigned>(r.Height()));
        image->data = nullptr;  // the frame keeps its pixels
        XDestroyImage(image);
        KeepShown(m_windows[hwnd], frame, r);
        XFlush(m_display);
    }

    void SetCursorShape(HWND topLevel, const CursorData* cursor) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        Window xid = Xid(topLevel);
        if (!xid)
            return;
        XDefineCursor(m_display, xid, StandardCursorLocked(cursor && cursor->standardId ? cursor->standardId : IDC_ARROW_ID));
        XFlush(m_display);
    }

    void GrabPointer(HWND topLevel) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (!topLevel) {
            XUngrabPointer(m_display, CurrentTime);
        } else if (Window xid = Xid(topLevel)) {
            XGrabPointer(m_display, xid, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime);
        }
        XFlush(m_display);
    }

    std::uintptr_t CreateNativeChild(HWND topLevel, const RECT& r, bool visible) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        Window parent = Xid(topLevel);
        if (!parent)
            return 0;
        Window child = XCreateSimpleWindow(m_display, parent, r.left, r.top, static_cast<unsigned>(std::max<LONG>(1, r.Width())),
                                           static_cast<unsigned>(std::max<LONG>(1, r.Height())), 0,
                                           BlackPixel(m_display, m_screen), BlackPixel(m_display, m_screen));
        if (visible)
            XMapWindow(m_display, child);
        XSync(m_display, False);
        return static_cast<std::uintptr_t>(child);
    }

    void UpdateNativeChild(std::uintptr_t id, HWND, const RECT& r, bool visible) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        Window child = static_cast<Window>(id);
        XMoveResizeWindow(m_display, child, r.left, r.top, static_cast<unsigned>(std::max<LONG>(1, r.Width())),
                          static_cast<unsigned>(std::max<LONG>(1, r.Height())));
        if (visible)
            XMapWindow(m_display, child);
        else
            XUnmapWindow(m_display, child);
        XFlush(m_display);
    }

    void DestroyNativeChild(std::uintptr_t id) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        XDestroyWindow(m_display, static_cast<Window>(id));
        XFlush(m_display);
    }

    bool HasEventSource() override { return true; }

    void Poll(const std::function<void(const RawInput&)>& sink) override
    {
        std::vector<RawInput> inputs;
        std::vector<XEvent> drags;
        {
            std::lock_guard<std::recursive_mutex> g(m_lock);
            while (XPending(m_display)) {
                XEvent ev;
                XNextEvent(m_display, &ev);
                if (m_drops.Takes(ev))
                    drags.push_back(ev);
                else if (!m_keys->Filter(ev))
                    Translate(ev, inputs);
            }
        }
        if (X11ConnectionLost() && !m_lossReported) {
            m_lossReported = true;
            RawInput lost;
            lost.kind = RawInput::Kind::DisplayLost;
            inputs.push_back(lost);
        }
        for (const RawInput& in : inputs)
            sink(in);
        for (const XEvent& ev : drags)
            m_drops.Handle(ev);
    }

    void Wait(int timeoutMs) override
    {
        {
            std::lock_guard<std::recursive_mutex> g(m_lock);
            XFlush(m_display);
            if (XPending(m_display))
                return;
            // The flush or the check may be what found the connection gone;
            // then nothing on it will ever wake the wait, and the loss must
            // reach the next Poll now, not with the next timer or post.
            if (X11ConnectionLost() && !m_lossReported)
                return;
        }
        // A lost connection's socket is always readable: only a wake counts then.
        const int connection = X11ConnectionLost() ? -1 : ConnectionNumber(m_display);
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake, POLLIN, 0}};
        poll(fds, 2, timeoutMs);
        std::uint64_t drained;
        while (read(m_wake, &drained, sizeof drained) > 0) {
        }
    }

    void Wake() override
    {
        std::uint64_t one = 1;
        (void)!write(m_wake, &one, sizeof one);
    }

    HWND TopLevelOf(Window xid)
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        auto it = m_byXid.find(xid);
        return it != m_byXid.end() ? it->second : nullptr;
    }

    Window Xid(HWND hwnd)
    {
        auto it = m_windows.find(hwnd);
        return it != m_windows.end() ? it->second.xid : 0;
    }

    std::recursive_mutex m_lock;

private:
    static constexpr size_t kMaxAskedPlaces = 64;

    struct TopLevel {
        Window xid = 0;
        RECT rect;
        SurfacePtr frame;
        // Places and sizes the program asked for that the server has not reported yet.
        std::deque<POINT> asked;
        std::deque<SIZE> askedSizes;
        DWORD style = 0;
        bool overrideRedirect = false;
        bool iconic = false;  // as last reported to the window tree
    };

    // What the server was shown is kept for its Expose events. Only the part
    // just drawn is copied into the kept frame, which is made anew only when
    // the window's size changes: a whole new copy on every paint took and gave
    // back megabytes per paint, which the heap then kept.
    static void KeepShown(TopLevel& tl, const Surface& frame, const RECT& drawn)
    {
        if (tl.frame.get() == &frame)
            return;
        if (!tl.frame || tl.frame->Width() != frame.Width() || tl.frame->Height() != frame.Height()) {
            tl.frame = std::make_shared<Surface>(frame);
            return;
        }
        for (LONG y = drawn.top; y < drawn.bottom; ++y)
            std::copy(frame.Row(y) + drawn.left, frame.Row(y) + drawn.right, tl.frame->Row(y) + drawn.left);
    }

    Cursor StandardCursorLocked(int id)
    {
        Cursor& c = m_cursors[id];
        if (!c)
            c = XCreateFontCursor(m_display, FontCursorFor(id));
        return c;
    }

    // Without a caption the window manager adds no decoration: the window
    // draws all of itself. Without a sizing frame or a maximise box the
    // manager offers no way to resize or maximise it: a skinned window is laid
    // out for one size.
    void SetDecorationsLocked(Window xid, DWORD style)
    {
        constexpr long kFunctions = 1, kDecorations = 2;
        constexpr long kAllBut = 1, kResize = 2, kMaximize = 16;
        long hints[5] = {0, 0, 0, 0, 0};
        if (!(style & WS_THICKFRAME) || !(style & WS_MAXIMIZEBOX)) {
            hints[0] |= kFunctions;
            hints[1] = kAllBut | kMaximize | ((style & WS_THICKFRAME) ? 0 : kResize);
        }
        if (!(style & WS_CAPTION))
            hints[0] |= kDecorations;
        if (!hints[0]) {
            XDeleteProperty(m_display, xid, m_motifHints);
            return;
        }
        XChangeProperty(m_display, xid, m_motifHints, m_motifHints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(hints), 5);
    }

    // The place the program chose, and for a window without a sizing frame
    // its one size as both the least and the most.
    void SetSizeHintsLocked(Window xid, DWORD style, const RECT& rect)
    {
        XSizeHints size{};
        size.flags = PPosition | USPosition;
        size.x = rect.left;
        size.y = rect.top;
        if (!(style & WS_THICKFRAME)) {
            size.flags |= PMinSize | PMaxSize;
            size.min_width = size.max_width = std::max<LONG>(1, rect.Width());
            size.min_height = size.max_height = std::max<LONG>(1, rect.Height());
        }
        XSetWMNormalHints(m_display, xid, &size);
    }

    // What a desktop reads to group, name and own a program's windows: the
    // class (the program's file name and the same capitalised), the process id
    // and the machine it runs on.
    void SetIdentityLocked(Window xid)
    {
        std::string name = ProgramFileName();
        std::string cls = name;
        if (!cls.empty() && cls[0] >= 'a' && cls[0] <= 'z')
            cls[0] = static_cast<char>(cls[0] - 'a' + 'A');
        XClassHint hint{name.data(), cls.data()};
        XSetClassHint(m_display, xid, &hint);
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0) {
            XTextProperty machine{};
            char* list[] = {host};
            if (XStringListToTextProperty(list, 1, &machine)) {
                XSetWMClientMachine(m_display, xid, &machine);
                XFree(machine.value);
            }
        }
        unsigned long pid = static_cast<unsigned long>(getpid());
        XChangeProperty(m_display, xid, m_netPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pid), 1);
    }

    static std::string ProgramFileName()
    {
        std::string name = ProgramFile().filename().string();
        return name.empty() ? std::string("program") : name;
    }

    void SetTitleLocked(Window xid, const std::wstring& title)
    {
        // The desktop draws the title: it must be valid UTF-8, a name's invalid bytes escaped.
        std::string utf8 = WideToUtf8(VisibleText(title));
        XStoreName(m_display, xid, utf8.c_str());
        XChangeProperty(m_display, xid, m_netName, m_utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    }

    POINT ScreenOrigin(Window xid)
    {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(m_display, xid, m_root, 0, 0, &x, &y, &child);
        return {x, y};
    }

    // Whether the window manager holds the window iconified now. A window on
    // the screen never is, whatever a property still says: a window the tree
    // believed iconic while the user sees it would take no input.
    bool IconicNow(Window xid)
    {
        XWindowAttributes attrs{};
        if (!XGetWindowAttributes(m_display, xid, &attrs) || attrs.map_state == IsViewable)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, xid, m_wmState, 0, 2, False, m_wmState, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            const bool iconic = format == 32 && count >= 1 && reinterpret_cast<long*>(data)[0] == IconicState;
            XFree(data);
            return iconic;
        }
        // A manager that keeps no WM_STATE may still say so among the window's states.
        bool hidden = false;
        if (XGetWindowProperty(m_display, xid, m_netState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            if (format == 32)
                for (unsigned long i = 0; i < count; ++i)
                    hidden = hidden || reinterpret_cast<Atom*>(data)[i] == m_netHidden;
            XFree(data);
        }
        return hidden;
    }

    // A window manager owns the screen's manager selection (ICCCM).
    bool ManagerRunningLocked() { return XGetSelectionOwner(m_display, m_managerSelection) != None; }

    // Reports a change of the window's iconic state to the tree. Every notice
    // reads the state as it is now, so a late notice cannot undo a newer state.
    void NoteState(HWND hwnd, Window xid, std::vector<RawInput>& out)
    {
        TopLevel& tl = m_windows[hwnd];
        const bool iconic = IconicNow(xid);
        if (iconic == tl.iconic)
            return;
        tl.iconic = iconic;
        RawInput in;
        in.kind = iconic ? RawInput::Kind::Iconified : RawInput::Kind::Restored;
        in.target = hwnd;
        out.push_back(in);
    }

    // Where the server says a top-level window is. The program's own moves come
    // back in the order asked and are passed over; any other place is a move the
    // desktop made (the window manager placing it, the user dragging its frame),
    // which the window tree must learn, or pointer input would find the window
    // where it no longer is.
    // The same holds for the size: one the manager gave (a maximise, a drag
    // of its frame) becomes the window's, so that painting and hit-testing
    // agree with what the screen shows.
    void NotePlace(HWND hwnd, POINT at, SIZE size, std::vector<RawInput>& out)
    {
        TopLevel& tl = m_windows[hwnd];
        bool moved = false, sized = false;
        auto asked = std::find_if(tl.asked.begin(), tl.asked.end(),
                                  [&](const POINT& p) { return p.x == at.x && p.y == at.y; });
        if (asked != tl.asked.end()) {
            tl.asked.erase(tl.asked.begin(), asked + 1);
        } else {
            tl.asked.clear();
            moved = tl.rect.left != at.x || tl.rect.top != at.y;
        }
        auto askedSize = std::find_if(tl.askedSizes.begin(), tl.askedSizes.end(),
                                      [&](const SIZE& s) { return s.cx == size.cx && s.cy == size.cy; });
        if (askedSize != tl.askedSizes.end()) {
            tl.askedSizes.erase(tl.askedSizes.begin(), askedSize + 1);
        } else {
            tl.askedSizes.clear();
            sized = std::max<LONG>(1, tl.rect.Width()) != size.cx || std::max<LONG>(1, tl.rect.Height()) != size.cy;
        }
        if (!moved && !sized)
            return;
        RawInput in;
        in.kind = RawInput::Kind::Moved;
        in.target = hwnd;
        in.pt = moved ? at : POINT{tl.rect.left, tl.rect.top};
        if (moved)
            tl.rect = OffsetRectBy(tl.rect, at.x - tl.rect.left, at.y - tl.rect.top);
        if (sized) {
            tl.rect.right = tl.rect.left + size.cx;
            tl.rect.bottom = tl.rect.top + size.cy;
            in.size = size;
        }
        out.push_back(in);
    }

    void Translate(XEvent& ev, std::vector<RawInput>& out)
    {
        auto found = m_byXid.find(ev.xany.window);
        HWND hwnd = found != m_byXid.end() ? found->second : nullptr;
        RawInput in;
        switch (ev.type) {
        case Expose:
            if (hwnd) {
                auto& tl = m_windows[hwnd];
                if (tl.frame) {
                    RECT r{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height};
                    SurfacePtr keep = tl.frame;
                    Present(hwnd, *keep, r);
                }
            }
            return;
        case ButtonPress:
        case ButtonRelease:
            in.pt = {ev.xbutton.x_root, ev.xbutton.y_root};
            if (ev.xbutton.button == Button4 || ev.xbutton.button == Button5) {
                if (ev.type == ButtonRelease)
                    return;
                in.kind = RawInput::Kind::Wheel;
                in.wheel = ev.xbutton.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
            } else {
                in.kind = ev.type == ButtonPress ? RawInput::Kind::ButtonDown : RawInput::Kind::ButtonUp;
                in.button = ev.xbutton.button == Button3 ? 1 : ev.xbutton.button == Button2 ? 2 : 0;
            }
            out.push_back(in);
            return;
        case MotionNotify:
            in.kind = RawInput::Kind::MouseMove;
            in.pt = {ev.xmotion.x_root, ev.xmotion.y_root};
            out.push_back(in);
            return;
        case LeaveNotify:
            if (ev.xcrossing.mode == NotifyNormal && ev.xcrossing.detail != NotifyInferior) {
                in.kind = RawInput::Kind::PointerLeft;
                out.push_back(in);
            }
            return;
        case MappingNotify:
            // A new keyboard map (another layout, a key rebound) counts from the next key.
            XRefreshKeyboardMapping(&ev.xmapping);
            return;
        case FocusIn:
        case FocusOut:
            m_keys->Focus(ev.xfocus.window, ev.type == FocusIn);
            return;
        case KeyPress:
        case KeyRelease: {
            KeyMeaning key = m_keys->Lookup(ev.xkey);
            in.kind = ev.type == KeyPress ? RawInput::Kind::KeyDown : RawInput::Kind::KeyUp;
            in.vk = key.vk;
            if (key.text.empty()) {
                if (in.vk)
                    out.push_back(in);
                return;
            }
            // A key or an input method can type several characters at once:
            // the first goes with the key, the rest follow as keys of their own.
            for (wchar_t ch : key.text) {
                in.ch = ch;
                out.push_back(in);
                in.vk = 0;
            }
            return;
        }
        case ConfigureNotify:
            if (hwnd && ev.xconfigure.window == ev.xconfigure.event) {
                // A synthetic notice (the window manager's) is in screen coordinates;
                // a real one is relative to the parent, which may be a manager's frame.
                POINT at{ev.xconfigure.x, ev.xconfigure.y};
                if (!ev.xconfigure.send_event)
                    at = ScreenOrigin(ev.xconfigure.window);
                NotePlace(hwnd, at, {ev.xconfigure.width, ev.xconfigure.height}, out);
            }
            return;
        case ReparentNotify:
            if (hwnd && ev.xreparent.window == ev.xreparent.event) {
                const RECT& r = m_windows[hwnd].rect;
                NotePlace(hwnd, ScreenOrigin(ev.xreparent.window), {r.Width(), r.Height()}, out);
            }
            return;
        case MapNotify:
            if (hwnd && ev.xmap.window == ev.xmap.event) {
                NoteState(hwnd, ev.xmap.window, out);
                if (m_focusWhenMapped == hwnd)
                    ActivateTopLevel(hwnd);
            }
            return;
        case UnmapNotify:
            if (hwnd && ev.xunmap.window == ev.xunmap.event)
                NoteState(hwnd, ev.xunmap.window, out);
            return;
        case PropertyNotify:
            if (hwnd && (ev.xproperty.atom == m_wmState || ev.xproperty.atom == m_netState))
                NoteState(hwnd, ev.xproperty.window, out);
            return;
        case ClientMessage:
            if (hwnd && static_cast<Atom>(ev.xclient.data.l[0]) == m_deleteWindow) {
                in.kind = RawInput::Kind::Close;
                in.target = hwnd;
                out.push_back(in);
            }
            return;
        default:
            return;
        }
    }

    Display* m_display;
    int m_screen = 0;
    Window m_root = 0;
    GC m_gc;
    int m_wake = -1;
    bool m_lossReported = false;
    Atom m_deleteWindow, m_protocols, m_opacity, m_motifHints, m_netName, m_utf8, m_netPid, m_netIcon;
    Atom m_wmState, m_netState, m_netHidden, m_managerSelection;
    HWND m_focusWhenMapped = nullptr;  // active before it reached the screen
    std::map<HWND, TopLevel> m_windows;
    std::map<Window, HWND> m_byXid;
    std::map<int, Cursor> m_cursors;
    std::unique_ptr<X11KeyInput> m_keys;
    XdndTarget m_drops;
};

X11Backend* g_x11 = nullptr;

// A request the server refused (a window another client has just destroyed, a
// stacking the window manager's frames do not allow) is reported and passed
// by: the program and the user's unsaved work go on.
int ReportRefusedRequest(Display* display, XErrorEvent* error)
{
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text - 1);
    std::fprintf(stderr, "X server refused request %d.%d: %s\n", error->request_code, error->minor_code, text);
    return 0;
}

}  // namespace

bool UseX11Backend(std::string* error)
{
    if (g_x11)
        return true;
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        if (error)
            *error = "cannot open the X display";
        return false;
    }
    WatchForConnectionLoss(display);
    XSetErrorHandler(ReportRefusedRequest);
    int eventBase, errorBase;
    if (!XShapeQueryExtension(display, &eventBase, &errorBase)) {
        XCloseDisplay(display);
        if (error)
            *error = "the X display has no shape extension";
        return false;
    }
    auto backend = std::make_unique<X11Backend>(display);
    g_x11 = backend.get();
    InstallWindowBackend(std::move(backend));
    UseX11Clipboard();
    return true;
}

bool EnsureWindowBackend(std::string* error)
{
    return CurrentWindowBackend() || UseX11Backend(error);
}

unsigned long X11WindowOf(HWND topLevel)
{
    if (!g_x11)
        return 0;
    std::lock_guard<std::recursive_mutex> g(g_x11->m_lock);
    return g_x11->Xid(topLevel);
}
