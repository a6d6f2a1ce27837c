/*
 * Gives tests an outside view of X windows owned by other processes through one display
 * connection, opened on first use and kept open. The probes read shapes, size hints, properties,
 * images and window-manager state, and send synthetic input through XTest or client messages to
 * the root window as a pager would. Most queries call XSync first, which finishes this
 * connection's own earlier requests and their errors before reading. The error handler installed
 * with the connection drops errors caused by windows that vanish. ProbeCover and ProbeExtraKeys
 * are scoped helpers whose destructors undo the window or key mapping they made.
 */
#include "tests/support/x_probe.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <cstdlib>
#include <optional>

namespace {

// The handler that was in place before IgnoreVanishedWindows; other errors are passed on to it.
XErrorHandler g_previousHandler = nullptr;

// The windows looked at belong to other processes and may go at any moment: a
// window that is gone is no error of the test.
int IgnoreVanishedWindows(Display* d, XErrorEvent* e)
{
    // Returning 0 discards the error; any other error goes to the earlier handler, or is dropped
    // as well when there was none.
    if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch)
        return 0;
    return g_previousHandler ? g_previousHandler(d, e) : 0;
}

Display* Probe()
{
    // The static initializer runs once; if the open fails the pointer stays null and each probe
    // then returns early.
    static Display* display = [] {
        Display* d = XOpenDisplay(nullptr);
        if (d)
            g_previousHandler = XSetErrorHandler(IgnoreVanishedWindows);
        return d;
    }();
    return display;
}

}  // namespace

std::vector<RECT> ProbeShapeRects(unsigned long xid)
{
    std::vector<RECT> out;
    Display* d = Probe();
    if (!d)
        return out;
    XSync(d, False);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d, xid, ShapeBounding, &count, &ordering);
    // Each XRectangle (x, y, width, height) becomes a RECT whose right and bottom lie just past
    // it: (2, 3, 10, 5) gives left 2, top 3, right 12, bottom 8.
    for (int i = 0; i < count; ++i)
        out.push_back({rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
    if (rects)
        XFree(rects);
    return out;
}

bool ProbeWantsDecorations(unsigned long xid)
{
    Display* d = Probe();
    if (!d)
        return false;
    XSync(d, False);
    Atom hints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A failed read counts as wanting decorations, and so does an absent property, since wants
    // starts true.
    if (XGetWindowProperty(d, xid, hints, 0, 5, False, AnyPropertyType, &type, &format, &count, &after, &data) !=
        Success)
        return true;
    bool wants = true;
    // Bit value 2 in values[0] says the decorations field is set, and values[2] of 0 then means
    // none: {2, 0, 0} gives false, {0, 0, 0} gives true.
    if (data && format == 32 && count >= 3) {
        auto* values = reinterpret_cast<long*>(data);
        wants = !(values[0] & 2) || values[2] != 0;  // MWM_HINTS_DECORATIONS with none
    }
    if (data)
        XFree(data);
    return wants;
}

bool ProbeWindowSize(unsigned long xid, int* width, int* height, unsigned long* parent)
{
    Display* d = Probe();
    if (!d)
        return false;
    XSync(d, False);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, xid, &attrs))
        return false;
    *width = attrs.width;
    *height = attrs.height;
    Window root, par, *children = nullptr;
    unsigned n = 0;
    // parent is written only when XQueryTree succeeds; the size alone is still reported as
    // success.
    if (XQueryTree(d, xid, &root, &par, &children, &n)) {
        *parent = par;
        if (children)
            XFree(children);
    }
    return true;
}

SurfacePtr ProbeScreenshot(unsigned long xid)
{
    Display* d = Probe();
    if (!d)
        return nullptr;
    XSync(d, False);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, xid, &attrs))
        return nullptr;
    // The image covers the window's own area from its origin, width by height, so its border is
    // not included.
    XImage* image = XGetImage(d, xid, 0, 0, static_cast<unsigned>(attrs.width), static_cast<unsigned>(attrs.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return nullptr;
    auto shot = Surface::Create(attrs.width, attrs.height);
    // Only the low 24 bits of each pixel are kept and alpha is forced opaque, so 0x12345678
    // becomes 0xFF345678.
    for (int y = 0; y < attrs.height; ++y)
        for (int x = 0; x < attrs.width; ++x)
            shot->SetPixel(x, y, 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return shot;
}

SurfacePtr ProbeScreenPart(const RECT& r)
{
    Display* d = Probe();
    // An empty rectangle returns null before any request is sent.
    if (!d || r.IsEmpty())
        return nullptr;
    XSync(d, False);
    // Reading through the root window captures whatever is shown on screen inside r, whichever
    // client owns it.
    XImage* image = XGetImage(d, DefaultRootWindow(d), r.left, r.top, static_cast<unsigned>(r.Width()),
                              static_cast<unsigned>(r.Height()), AllPlanes, ZPixmap);
    if (!image)
        return nullptr;
    auto shot = Surface::Create(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            shot->SetPixel(x, y, 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return shot;
}

long ProbeOpacity(unsigned long xid)
{
    Display* d = Probe();
    if (!d)
        return -1;
    XSync(d, False);
    long value = -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Each CARDINAL item arrives in an unsigned long; masking to 32 bits keeps 0xFFFFFFFF positive
    // where long is wider. -1 means absent or unreadable.
    if (XGetWindowProperty(d, xid, XInternAtom(d, "_NET_WM_WINDOW_OPACITY", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data && count == 1)
        value = static_cast<long>(*reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFFul);
    if (data)
        XFree(data);
    return value;
}

void ProbeClick(int x, int y)
{
    Display* d = Probe();
    if (!d)
        return;
    XTestFakeMotionEvent(d, -1, x, y, 0);
    // A press and release of button 1 at the moved pointer make one left click; delay 0 sends them
    // at once.
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    // XSync makes the server process the fake events before the call returns.
    XSync(d, False);
}

ProbedIdentity ProbeIdentity(unsigned long xid)
{
    ProbedIdentity out;
    Display* d = Probe();
    if (!d)
        return out;
    XSync(d, False);
    XClassHint hint{};
    if (XGetClassHint(d, xid, &hint)) {
        // Null fields become empty strings before both are freed.
        out.resName = hint.res_name ? hint.res_name : "";
        out.resClass = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    auto property = [&](const char* name, Atom type, auto&& use) {
        Atom actual;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        // Up to 1 << 20 32-bit units are asked for, so a large property such as an icon list is
        // read whole.
        if (XGetWindowProperty(d, xid, XInternAtom(d, name, False), 0, 1 << 20, False, type, &actual, &format, &count,
                               &after, &data) == Success &&
            data) {
            use(data, count);
            XFree(data);
        }
    };
    property("_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False),
             [&](unsigned char* data, unsigned long count) { out.netName.assign(reinterpret_cast<char*>(data), count); });
    // pid stays 0 when the property holds no items.
    property("_NET_WM_PID", XA_CARDINAL,
             [&](unsigned char* data, unsigned long count) { out.pid = count ? reinterpret_cast<long*>(data)[0] : 0; });
    property("_NET_WM_ICON", XA_CARDINAL, [&](unsigned char* data, unsigned long count) {
        auto* v = reinterpret_cast<long*>(data);
        // _NET_WM_ICON is a run of width, height and then width * height pixels; the loop records
        // each width and skips its pixels, so a 16x16 then a 32x32 icon has i go 0, 258, 1284.
        for (unsigned long i = 0; i + 2 <= count;) {
            out.iconWidths.push_back(static_cast<int>(v[i]));
            i += 2 + static_cast<unsigned long>(v[i] * v[i + 1]);
        }
    });
    Atom* protocols = nullptr;
    int n = 0;
    if (XGetWMProtocols(d, xid, &protocols, &n)) {
        Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
        // acceptsDelete becomes true once any listed protocol is WM_DELETE_WINDOW.
        for (int i = 0; i < n; ++i)
            out.acceptsDelete = out.acceptsDelete || protocols[i] == del;
        XFree(protocols);
    }
    return out;
}

namespace {

// The mapped windows of a process among `parent`'s children; a window
// manager's frames are looked into, as they hold the program's windows.
void FindWindowsOfProcess(Display* d, Window parent, long pid, int depth, std::vector<unsigned long>& out)
{
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attrs;
        // Windows that are not viewable are skipped together with everything below them.
        if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.map_state != IsViewable)
            continue;
        // A matching window is collected and not looked into; others are searched while depth
        // lasts, so depth 2 from the root checks three levels.
        if (ProbeIdentity(children[i]).pid == pid)
            out.push_back(children[i]);
        else if (depth > 0)
            FindWindowsOfProcess(d, children[i], pid, depth - 1, out);
    }
    if (children)
        XFree(children);
}

void SendToRoot(Display* d, unsigned long xid, const char* type, long first, long second, long third = 0,
                long fourth = 0)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = XInternAtom(d, type, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = first;
    ev.xclient.data.l[1] = second;
    ev.xclient.data.l[2] = third;
    ev.xclient.data.l[3] = fourth;
    // Sent to the root with the substructure masks, the message reaches the window manager;
    // ev.xclient.window names the window it concerns.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XSync(d, False);
}

}  // namespace

std::vector<unsigned long> ProbeWindowsOfProcess(long pid)
{
    std::vector<unsigned long> out;
    Display* d = Probe();
    if (!d)
        return out;
    XSync(d, False);
    // Depth 2 reaches program windows nested inside a manager's frame below a top-level window.
    FindWindowsOfProcess(d, DefaultRootWindow(d), pid, 2, out);
    return out;
}

void ProbeIconify(unsigned long xid)
{
    // IconicState in data.l[0] asks the window manager to iconify the window.
    if (Display* d = Probe())
        SendToRoot(d, xid, "WM_CHANGE_STATE", IconicState, 0);
}

void ProbeActivate(unsigned long xid)
{
    // Source 2: a pager or task bar asks, which a manager always carries out.
    if (Display* d = Probe())
        SendToRoot(d, xid, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
}

long ProbeWmState(unsigned long xid)
{
    Display* d = Probe();
    if (!d)
        return -1;
    Atom wmState = XInternAtom(d, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long state = -1;
    // Only the first item, the state itself, is read; -1 means the window has no WM_STATE or it
    // could not be read.
    if (XGetWindowProperty(d, xid, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32 && count >= 1)
            state = reinterpret_cast<long*>(data)[0];
        XFree(data);
    }
    return state;
}

bool ProbeViewable(unsigned long xid)
{
    Display* d = Probe();
    XWindowAttributes attrs;
    return d && XGetWindowAttributes(d, xid, &attrs) && attrs.map_state == IsViewable;
}

bool ProbeWindowOrigin(unsigned long xid, int* x, int* y)
{
    Display* d = Probe();
    if (!d)
        return false;
    Window child;
    // Translating the window's (0, 0) to root coordinates gives its position on screen, frame
    // offset included.
    return XTranslateCoordinates(d, xid, DefaultRootWindow(d), 0, 0, x, y, &child) != 0;
}

void ProbeMoveWindow(unsigned long xid, int x, int y)
{
    if (Display* d = Probe()) {
        XMoveWindow(d, xid, x, y);
        XSync(d, False);
    }
}

ProbeCover::ProbeCover(const RECT& place)
{
    Display* d = Probe();
    if (!d)
        return;
    XSetWindowAttributes attributes{};
    // override_redirect keeps window managers from framing or moving the cover, and the white
    // background fills it without any drawing.
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(d, DefaultScreen(d));
    m_window = XCreateWindow(d, DefaultRootWindow(d), static_cast<int>(place.left), static_cast<int>(place.top),
                             static_cast<unsigned>(place.Width()), static_cast<unsigned>(place.Height()), 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    // Mapped raised so it sits above the windows it is meant to hide.
    XMapRaised(d, m_window);
    XSync(d, False);
}

ProbeCover::~ProbeCover()
{
    if (Display* d = Probe(); d && m_window) {
        XDestroyWindow(d, m_window);
        XSync(d, False);
    }
}

void ProbeResizeWindow(unsigned long xid, int width, int height)
{
    if (Display* d = Probe()) {
        XResizeWindow(d, xid, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(d, False);
    }
}

namespace {
// The window's WM_NORMAL_HINTS as the server has them now; none when it has none.
std::optional<XSizeHints> NormalHints(unsigned long xid)
{
    Display* d = Probe();
    if (!d)
        return std::nullopt;
    XSync(d, False);
    XSizeHints hints{};
    long supplied = 0;
    // A failed read, including an absent property, gives no hints.
    if (!XGetWMNormalHints(d, xid, &hints, &supplied))
        return std::nullopt;
    return hints;
}
} // namespace

bool ProbeNamedPlace(unsigned long xid, int* x, int* y)
{
    const std::optional<XSizeHints> hints = NormalHints(xid);
    // Either a program-given or a user-given position counts; without one, x and y are left
    // untouched.
    if (!hints || !(hints->flags & (PPosition | USPosition)))
        return false;
    *x = hints->x;
    *y = hints->y;
    return true;
}

ProbedSizeLimits ProbeSizeLimits(unsigned long xid)
{
    ProbedSizeLimits limits;
    const std::optional<XSizeHints> hints = NormalHints(xid);
    if (!hints)
        return limits;
    // Limits whose flag is not set keep the defaults of ProbedSizeLimits.
    if (hints->flags & PMinSize) {
        limits.minWidth = hints->min_width;
        limits.minHeight = hints->min_height;
    }
    if (hints->flags & PMaxSize) {
        limits.maxWidth = hints->max_width;
        limits.maxHeight = hints->max_height;
    }
    return limits;
}

// data.l[0] = 1 adds both listed states, and l[3] = 2 marks the request as coming from a pager or
// task bar.
void ProbeMaximize(unsigned long xid)
{
    // Add both states, asked by a pager or task bar (source 2).
    if (Display* d = Probe())
        SendToRoot(d, xid, "_NET_WM_STATE", 1, static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                   static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2);
}

// l[0] packs gravity 0, bit 8 for x, bit 9 for y and source 2 in bits 12 and up: 256 + 512 + 8192
// = 0x2300.
void ProbeManagerMove(unsigned long xid, int x, int y)
{
    // The window's own gravity, x and y given, asked by a pager (source 2).
    if (Display* d = Probe())
        SendToRoot(d, xid, "_NET_MOVERESIZE_WINDOW", (1 << 8) | (1 << 9) | (2 << 12), x, y);
}

void ProbeCloseRequest(unsigned long xid)
{
    Display* d = Probe();
    if (!d)
        return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // Sent straight to the window rather than the root, as a window manager delivers
    // WM_DELETE_WINDOW.
    XSendEvent(d, xid, False, NoEventMask, &ev);
    XSync(d, False);
}

void ProbeMove(int x, int y)
{
    Display* d = Probe();
    if (!d)
        return;
    // Screen -1 means the current screen; x and y are absolute screen coordinates.
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XSync(d, False);
}

unsigned long ProbeTransientFor(unsigned long xid)
{
    Display* d = Probe();
    Window owner = 0;
    if (!d || !XGetTransientForHint(d, xid, &owner))
        return 0;
    return owner;
}

void ProbeButton(bool pressed)
{
    Display* d = Probe();
    if (!d)
        return;
    // Only button 1 is pressed or released, so a test can hold it across moves to drag.
    XTestFakeButtonEvent(d, 1, pressed ? True : False, 0);
    XSync(d, False);
}

void ProbeWheel(int notches)
{
    Display* d = Probe();
    if (!d)
        return;
    // X reports the wheel as buttons 4 (up) and 5 (down).
    const unsigned button = notches < 0 ? 4 : 5;
    // Negative counts scroll up and positive down; zero sends nothing, and -3 gives three
    // press-release pairs of button 4.
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(d, button, True, 0);
        XTestFakeButtonEvent(d, button, False, 0);
    }
    XSync(d, False);
}

void ProbeKey(unsigned long keysym, unsigned long modifier)
{
    Display* d = Probe();
    if (!d)
        return;
    // A modifier of 0 means none; otherwise its key is held around the main key and released after
    // it.
    KeyCode held = modifier ? XKeysymToKeycode(d, static_cast<KeySym>(modifier)) : 0;
    KeyCode code = XKeysymToKeycode(d, static_cast<KeySym>(keysym));
    if (held)
        XTestFakeKeyEvent(d, held, True, 0);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    if (held)
        XTestFakeKeyEvent(d, held, False, 0);
    XSync(d, False);
}

bool ProbeType(const std::string& text)
{
    Display* d = Probe();
    if (!d)
        return false;
    for (char c : text) {
        // Printable Latin-1 characters are their own keysyms.
        const auto sym = static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode code = XKeysymToKeycode(d, sym);
        // A character with no key in the current map stops typing and returns false, after the
        // earlier characters were already sent.
        if (!code)
            return false;
        // Shift is needed when the keysym is not at level 0 of the key's first group but is at
        // level 1, as 'A' is on the 'a' key.
        const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym;
        ProbeKey(sym, shifted ? XK_Shift_L : 0);
    }
    return true;
}

ProbeExtraKeys::ProbeExtraKeys(const std::vector<unsigned long>& keysyms)
{
    Display* d = Probe();
    if (!d || keysyms.empty())
        return;
    int low = 0, high = 0;
    XDisplayKeycodes(d, &low, &high);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &perCode);
    if (!map)
        return;
    // Key codes that carry nothing, from the top.
    std::vector<int> spare;
    // Searches down from the highest key code for codes whose every keysym column is NoSymbol,
    // stopping once there is one per requested keysym.
    for (int code = high; code >= low && spare.size() < keysyms.size(); --code) {
        bool unused = true;
        for (int i = 0; i < perCode; ++i)
            unused = unused && map[(code - low) * perCode + i] == NoSymbol;
        if (unused)
            spare.push_back(code);
    }
    // The map changes only when enough spare codes exist; otherwise m_codes stays empty and the
    // destructor restores nothing.
    if (spare.size() == keysyms.size()) {
        m_perCode = perCode;
        for (size_t i = 0; i < spare.size(); ++i) {
            const KeySym* old = map + (spare[i] - low) * perCode;
            // Each code's perCode old keysyms are saved in order, so entry i occupies [i *
            // perCode, (i + 1) * perCode).
            m_old.insert(m_old.end(), old, old + perCode);
            KeySym placed = static_cast<KeySym>(keysyms[i]);
            // Each spare code receives a single keysym, one column wide.
            XChangeKeyboardMapping(d, spare[i], 1, &placed, 1);
        }
        m_codes = spare;
        XSync(d, False);
    }
    XFree(map);
}

ProbeExtraKeys::~ProbeExtraKeys()
{
    Display* d = Probe();
    if (!d)
        return;
    for (size_t i = 0; i < m_codes.size(); ++i) {
        std::vector<KeySym> old(m_old.begin() + static_cast<long>(i) * m_perCode,
                                m_old.begin() + static_cast<long>(i + 1) * m_perCode);
        // Restoring writes back all perCode columns saved for that code.
        XChangeKeyboardMapping(d, m_codes[i], m_perCode, old.data(), 1);
    }
    XSync(d, False);
}
