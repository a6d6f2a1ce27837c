/*
 * Acts as the source side of an XDND drag from its own display connection. It finds the XdndAware
 * window under a point, owns XdndSelection, sends XdndEnter and XdndPosition, waits for
 * XdndStatus, then sends XdndDrop or XdndLeave and waits for XdndFinished. All waiting runs
 * through one event loop bound by a single deadline, which also answers the target's selection
 * requests with the percent-encoded list built by UriListOf. DragFilesOnto opens the connection,
 * runs one drag and returns how far it got in a DragResult.
 */
#include "tests/support/x_drag.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Deleter that lets unique_ptr close the display on every return from DragFilesOnto.
struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

class DragSource {
public:
    // m_until is an absolute deadline shared by every wait in the drag, so `limit` bounds the
    // whole exchange rather than each step.
    DragSource(Display* d, std::string list, Clock::time_point until)
        : m_d(d), m_list(std::move(list)), m_until(until)
    {
        // A 1x1 window that is never mapped serves as drag source and selection owner;
        // PropertyChangeMask lets ServerTime see its own property change.
        m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(d, m_window, PropertyChangeMask);
        // Each pair binds a member to its interned atom; the loop writes through the member
        // pointer.
        for (auto [atom, name] : {std::pair{&m_aware, "XdndAware"}, {&m_enter, "XdndEnter"},
                                  {&m_position, "XdndPosition"}, {&m_status, "XdndStatus"},
                                  {&m_drop, "XdndDrop"}, {&m_leave, "XdndLeave"}, {&m_finished, "XdndFinished"},
                                  {&m_selection, "XdndSelection"}, {&m_copy, "XdndActionCopy"},
                                  {&m_uriList, "text/uri-list"}})
            *atom = XInternAtom(d, name, False);
    }
    ~DragSource() { XDestroyWindow(m_d, m_window); }

    DragResult Drag(POINT at)
    {
        DragResult result;
        const Window target = DropSiteAt(at);
        if (!target) {
            result.error = "no XDND window at the point";
            return result;
        }
        m_time = ServerTime();
        // Owning XdndSelection with the server time lets the target's conversion requests come to
        // this window, where WaitForEvent answers them.
        XSetSelectionOwner(m_d, m_selection, m_window, m_time);
        // The pointer goes where the files go, as in a drag by hand.
        XTestFakeMotionEvent(m_d, -1, at.x, at.y, CurrentTime);
        // data.l[1] = 5 << 24 puts protocol version 5 in the top byte with the
        // more-than-three-types bit clear; l[2] offers text/uri-list as the only type.
        Send(target, m_enter, {static_cast<long>(m_window), 5L << 24, static_cast<long>(m_uriList), 0, 0});
        // The position packs x into the high 16 bits and y into the low 16, so (300, 200) becomes
        // 300 * 65536 + 200 = 19661000; l[4] asks for the copy action.
        Send(target, m_position,
             {static_cast<long>(m_window), 0, (at.x << 16) | (at.y & 0xFFFF), static_cast<long>(m_time),
              static_cast<long>(m_copy)});
        XEvent status{};
        if (!WaitFor(m_status, &status)) {
            result.error = "no XdndStatus";
            return result;
        }
        // Bit 0 of XdndStatus data.l[1] is the target's accept flag.
        result.accepted = (status.xclient.data.l[1] & 1) != 0;
        if (!result.accepted) {
            // A refused drag ends with XdndLeave so the target can drop its drag state; error
            // stays empty because the exchange ran to its end.
            Send(target, m_leave, {static_cast<long>(m_window), 0, 0, 0, 0});
            return result;
        }
        Send(target, m_drop, {static_cast<long>(m_window), 0, static_cast<long>(m_time), 0, 0});
        XEvent finished{};
        if (!WaitFor(m_finished, &finished)) {
            result.error = "no XdndFinished";
            return result;
        }
        result.finished = true;
        // Bit 0 of XdndFinished data.l[1] tells whether the target carried out the drop.
        result.done = (finished.xclient.data.l[1] & 1) != 0;
        return result;
    }

private:
    // The top-level window under the point that announces XdndAware.
    Window DropSiteAt(POINT at)
    {
        Window from = DefaultRootWindow(m_d);
        // The search goes down at most 8 levels, so an aware window nested inside a manager's
        // frame is still reached; a point over no child gives 0.
        for (int depth = 0; depth < 8; ++depth) {
            Window child = 0;
            int x = 0, y = 0;
            // Coordinates are always translated from the root, so only the window being looked
            // into changes from step to step.
            if (!XTranslateCoordinates(m_d, DefaultRootWindow(m_d), from, at.x, at.y, &x, &y, &child) || !child)
                return 0;
            if (Aware(child))
                return child;
            from = child;
        }
        return 0;
    }

    bool Aware(Window w)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        // Any XdndAware value of one atom counts as aware; the version it names is not checked.
        const bool aware = XGetWindowProperty(m_d, w, m_aware, 0, 1, False, XA_ATOM, &type, &format, &count, &left,
                                              &data) == Success &&
                           data && count == 1;
        if (data)
            XFree(data);
        return aware;
    }

    // A timestamp of the server's clock, from a property change of our own.
    Time ServerTime()
    {
        const Atom stamp = XInternAtom(m_d, "DASKENO_DRAG_TIME", False);
        // Appending zero bytes changes nothing but still produces a PropertyNotify carrying the
        // server's time.
        XChangeProperty(m_d, m_window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent ev{};
        // If no such event arrives before the deadline, CurrentTime stands in as the timestamp.
        return WaitForEvent([&](const XEvent& e) { return e.type == PropertyNotify && e.xproperty.atom == stamp; },
                            &ev)
                   ? ev.xproperty.time
                   : CurrentTime;
    }

    void Send(Window target, Atom type, std::initializer_list<long> data)
    {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.display = m_d;
        ev.xclient.window = target;
        ev.xclient.message_type = type;
        ev.xclient.format = 32;
        // data.l holds five longs, and every call here passes exactly five values.
        int i = 0;
        for (long value : data)
            ev.xclient.data.l[i++] = value;
        // With an empty event mask the message goes to the client that created the target window.
        XSendEvent(m_d, target, False, NoEventMask, &ev);
        XFlush(m_d);
    }

    bool WaitFor(Atom type, XEvent* out)
    {
        return WaitForEvent([&](const XEvent& e) { return e.type == ClientMessage && e.xclient.message_type == type; },
                            out);
    }

    // Handles events until one matches; the target's requests for the file
    // list are answered on the way.
    bool WaitForEvent(const std::function<bool(const XEvent&)>& wanted, XEvent* out)
    {
        XFlush(m_d);
        while (Clock::now() < m_until) {
            // Queued events are drained before polling, since poll only wakes for bytes not yet
            // read from the socket.
            while (XPending(m_d)) {
                XNextEvent(m_d, out);
                // Selection requests are answered while waiting for anything else, because the
                // target may ask for the list before it sends XdndStatus or XdndFinished.
                if (out->type == SelectionRequest)
                    Answer(out->xselectionrequest);
                else if (wanted(*out))
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_until - Clock::now());
            pollfd fd{ConnectionNumber(m_d), POLLIN, 0};
            // Sleeps until input arrives or the deadline, at least 1 ms so a nearly spent deadline
            // never becomes a zero timeout that returns at once.
            poll(&fd, 1, static_cast<int>(std::max<long long>(1, left.count())));
        }
        return false;
    }

    void Answer(const XSelectionRequestEvent& request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = m_d;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // A property of None tells the requestor the conversion was refused; it is replaced only
        // for a uri-list request on XdndSelection that names a property to fill.
        reply.xselection.property = None;
        if (request.selection == m_selection && request.target == m_uriList && request.property != None) {
            // Format 8 stores the list as raw bytes typed text/uri-list on the requestor's window.
            XChangeProperty(m_d, request.requestor, request.property, m_uriList, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(m_list.data()), static_cast<int>(m_list.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(m_d, request.requestor, False, NoEventMask, &reply);
        XFlush(m_d);
    }

    Display* m_d;
    std::string m_list;
    Clock::time_point m_until;
    Window m_window = 0;
    Time m_time = CurrentTime;
    Atom m_aware, m_enter, m_position, m_status, m_drop, m_leave, m_finished, m_selection, m_copy, m_uriList;
};

// Bytes copied into a file URI as they are; '/' is kept so path separators stay plain.
bool Unreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string UriListOf(const std::vector<std::filesystem::path>& files)
{
    std::string list;
    for (const std::filesystem::path& file : files) {
        list += "file://";
        // Bytes are taken as unsigned char so those above 127 still print as two hex digits: a
        // space becomes %20 and byte 0xC3 becomes %C3.
        for (unsigned char c : file.string()) {
            if (Unreserved(c)) {
                list += static_cast<char>(c);
            } else {
                char escaped[4];
                // escaped holds '%', two digits and the terminator, exactly four chars.
                std::snprintf(escaped, sizeof escaped, "%%%02X", c);
                list += escaped;
            }
        }
        list += "\r\n";
    }
    return list;
}

DragResult DragFilesOnto(POINT screen, const std::vector<std::filesystem::path>& files,
                         std::chrono::milliseconds limit)
{
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        DragResult result;
        result.error = "no X display";
        return result;
    }
    // source is declared after display, so its destructor destroys the window before the
    // connection closes.
    DragSource source(display.get(), UriListOf(files), Clock::now() + limit);
    return source.Drag(screen);
}
