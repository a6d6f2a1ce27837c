/*
 * Bridges the program's clipboard store to the X CLIPBOARD selection through its own display
 * connection, a hidden 1x1 window and a worker thread. SetText and GetText only queue a request
 * under the mutex, wake the worker through a pipe, and wait up to a second on a condition variable
 * for their ticket to be answered. The worker claims ownership, asks another owner for UTF-8 text,
 * answers other clients' requests for this program's text, and sleeps in poll on the X socket and
 * the pipe.
 */
#include "platform/window/x11_clipboard.h"

#include "platform/system/utf8.h"
#include "platform/window/x11_connection_loss.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto kFetchWait = std::chrono::milliseconds(1000);

class X11Clipboard : public ClipboardStore {
public:
    explicit X11Clipboard(Display* d) : m_display(d)
    {
        m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(d, "CLIPBOARD", False);
        m_utf8 = XInternAtom(d, "UTF8_STRING", False);
        m_targets = XInternAtom(d, "TARGETS", False);
        m_property = XInternAtom(d, "DASKENO_CLIPBOARD", False);
        XSelectInput(d, m_window, PropertyChangeMask);
        XFlush(d);
        // When the pipe cannot be made, Wake does nothing and the worker only notices requests at
        // its 200 ms poll timeout.
        if (pipe(m_wake) != 0)
            m_wake[0] = m_wake[1] = -1;
        m_thread = std::thread([this] { Run(); });
    }

    ~X11Clipboard() override
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_stop = true;
        }
        // The worker may be asleep in poll. The wake makes it see m_stop at once, and the join
        // must finish before the display it uses is closed.
        Wake();
        m_thread.join();
        // A lost connection can be left locked by the call that found it lost.
        if (!X11ConnectionLost()) {
            XDestroyWindow(m_display, m_window);
            XCloseDisplay(m_display);
        }
        if (m_wake[0] >= 0) {
            close(m_wake[0]);
            close(m_wake[1]);
        }
    }

    // Waits until the display knows the new owner, so a paste right after sees it.
    void SetText(const std::wstring& text) override
    {
        std::unique_lock<std::mutex> g(m_lock);
        m_text = WideToUtf8(text);
        std::uint64_t ticket = ++m_claimTicket;
        m_requests.push_back(Request::Claim);
        g.unlock();
        Wake();
        g.lock();
        // Returns after kFetchWait even if the worker has not claimed yet. The new text is already
        // in m_text, so any later SelectionRequest is answered with it.
        m_changed.wait_for(g, kFetchWait, [&] { return m_claimedTicket >= ticket; });
    }

    std::wstring GetText() override
    {
        std::unique_lock<std::mutex> g(m_lock);
        std::uint64_t ticket = ++m_fetchTicket;
        m_requests.push_back(Request::Fetch);
        g.unlock();
        Wake();
        g.lock();
        if (!m_changed.wait_for(g, kFetchWait, [&] { return m_fetchedTicket >= ticket; }))
            return m_owner ? Utf8ToWide(m_text) : std::wstring();
        return Utf8ToWide(m_fetched);
    }

private:
    enum class Request { Claim, Fetch };

    void Wake()
    {
        if (m_wake[1] >= 0) {
            char c = 1;
            [[maybe_unused]] ssize_t n = write(m_wake[1], &c, 1);
        }
    }

    void Answer(const XSelectionRequestEvent& req)
    {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = req.display;
        reply.requestor = req.requestor;
        reply.selection = req.selection;
        reply.target = req.target;
        reply.time = req.time;
        // A requestor that gave no property gets the reply in a property named after the target.
        reply.property = req.property ? req.property : req.target;
        std::string text;
        {
            std::lock_guard<std::mutex> g(m_lock);
            text = m_text;
        }
        // TARGETS lists the three forms offered. UTF8_STRING and STRING get the bytes of m_text
        // under the requested type, and any other target is refused by replying with property
        // None.
        if (req.target == m_targets) {
            Atom offered[] = {m_targets, m_utf8, XA_STRING};
            XChangeProperty(m_display, req.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(offered), 3);
        } else if (req.target == m_utf8 || req.target == XA_STRING) {
            XChangeProperty(m_display, req.requestor, reply.property, req.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        } else {
            reply.property = None;
        }
        XSendEvent(m_display, req.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    }

    void Received(const XSelectionEvent& ev)
    {
        std::string text;
        if (ev.property != None) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            // Reads up to 1<<20 32-bit units and deletes the property. Only 8-bit UTF8_STRING or
            // STRING data is kept; anything else, or a refused conversion, finishes the fetch with
            // empty text.
            if (XGetWindowProperty(m_display, m_window, ev.property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                                   &after, &data) == Success &&
                data) {
                if (format == 8 && (type == m_utf8 || type == XA_STRING))
                    text.assign(reinterpret_cast<char*>(data), count);
                XFree(data);
            }
        }
        Finish(text);
    }

    void Finish(const std::string& text)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_fetched = text;
        // Answers every fetch up to the one last started. For example, GetText tickets 4 and 5
        // queued together both see m_fetchedTicket become 5 when the first reply arrives.
        m_fetchedTicket = m_startedTicket;
        m_changed.notify_all();
    }

    void Run()
    {
        for (;;) {
            std::deque<Request> todo;
            {
                std::lock_guard<std::mutex> g(m_lock);
                if (m_stop)
                    return;
                // Takes the whole queue at once, so callers can keep queuing while the X calls
                // below run outside the lock.
                todo.swap(m_requests);
            }
            for (Request r : todo) {
                if (r == Request::Claim) {
                    std::uint64_t ticket;
                    {
                        std::lock_guard<std::mutex> g(m_lock);
                        // Reads the newest claim ticket, so one XSetSelectionOwner answers every
                        // SetText queued before it.
                        ticket = m_claimTicket;
                    }
                    XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
                    // Asks the server back, since another client can have taken ownership in
                    // between. This round trip is also what lets SetText return only after the
                    // server knows the owner.
                    bool owner = XGetSelectionOwner(m_display, m_clipboard) == m_window;
                    std::lock_guard<std::mutex> g(m_lock);
                    m_owner = owner;
                    m_claimedTicket = ticket;
                    m_changed.notify_all();
                } else {
                    std::string own;
                    // The display, not our last note, says who owns the clipboard now.
                    bool owner = XGetSelectionOwner(m_display, m_clipboard) == m_window;
                    {
                        std::lock_guard<std::mutex> g(m_lock);
                        m_startedTicket = m_fetchTicket;
                        m_owner = owner;
                        own = m_text;
                    }
                    // Own text is answered locally, and a clipboard with no owner gives empty
                    // text. Otherwise the owner is asked for UTF8_STRING into m_property, and the
                    // fetch finishes when SelectionNotify reaches Received.
                    if (owner)
                        Finish(own);
                    else if (XGetSelectionOwner(m_display, m_clipboard) == None)
                        Finish("");
                    else
                        XConvertSelection(m_display, m_clipboard, m_utf8, m_property, m_window, CurrentTime);
                }
            }
            XFlush(m_display);
            // Handles only events already received, so the loop never blocks in XNextEvent and the
            // pipe is still watched.
            while (XPending(m_display)) {
                XEvent ev;
                XNextEvent(m_display, &ev);
                if (ev.type == SelectionRequest) {
                    Answer(ev.xselectionrequest);
                } else if (ev.type == SelectionClear) {
                    std::lock_guard<std::mutex> g(m_lock);
                    m_owner = false;
                } else if (ev.type == SelectionNotify) {
                    Received(ev.xselection);
                }
            }
            XFlush(m_display);
            // A lost connection's socket is always readable: only a wake counts then.
            const int connection = X11ConnectionLost() ? -1 : ConnectionNumber(m_display);
            pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            // Sleeps until X traffic, a wake or 200 ms pass. poll ignores the -1 fd of a lost
            // connection.
            poll(fds, m_wake[0] >= 0 ? 2 : 1, 200);
            if (fds[1].revents & POLLIN) {
                char buffer[64];
                [[maybe_unused]] ssize_t n = read(m_wake[0], buffer, sizeof buffer);
            }
        }
    }

    Display* m_display;
    Window m_window = 0;
    Atom m_clipboard = 0, m_utf8 = 0, m_targets = 0, m_property = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Request> m_requests;
    std::string m_text;  // what this program copied, UTF-8
    bool m_owner = false;
    bool m_stop = false;
    std::string m_fetched;
    // Fetches issued, the fetch the worker last started, and the fetch last answered. A waiter is
    // done once the answered ticket reaches its own.
    std::uint64_t m_fetchTicket = 0, m_startedTicket = 0, m_fetchedTicket = 0;
    std::uint64_t m_claimTicket = 0, m_claimedTicket = 0;
};

}  // namespace

std::unique_ptr<ClipboardStore> OpenX11Clipboard()
{
    // Called before the display is opened, because the connection is used from the worker thread
    // as well as from the thread that creates the store.
    XInitThreads();
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return nullptr;
    WatchForConnectionLoss(d);
    return std::make_unique<X11Clipboard>(d);
}

bool UseX11Clipboard()
{
    std::unique_ptr<ClipboardStore> store = OpenX11Clipboard();
    if (!store)
        return false;
    InstallClipboardStore(std::move(store));
    return true;
}
