/*
 * Implements the receiving side of XDND for the program's top-level X windows, following one drag
 * at a time through m_source and m_site. Announce marks a window as a site, and the backend passes
 * events accepted by Takes to Handle. On enter it records whether text/uri-list is offered. Each
 * position looks up the drop target and answers with XdndStatus. A drop converts XdndSelection
 * into a file list, which OnData hands to DropFilesOn before Finish reports the result and forgets
 * the drag.
 */
#include "platform/window/x11_drop.h"

#include "platform/system/utf8.h"
#include "platform/window/drop_target.h"
#include "platform/window/uri_list.h"

#include <X11/Xatom.h>

#include <string>
#include <vector>

namespace {

// Protocol version that Announce writes into XdndAware.
constexpr long kVersion = 5;
// The whole file list in one read, in 32-bit units.
constexpr long kMaxListLength = 1 << 20;

}  // namespace

XdndTarget::XdndTarget(Display* display, std::function<HWND(Window)> windowOf)
    : m_display(display), m_windowOf(std::move(windowOf))
{
    m_aware = XInternAtom(display, "XdndAware", False);
    m_enter = XInternAtom(display, "XdndEnter", False);
    m_position = XInternAtom(display, "XdndPosition", False);
    m_status = XInternAtom(display, "XdndStatus", False);
    m_leave = XInternAtom(display, "XdndLeave", False);
    m_drop = XInternAtom(display, "XdndDrop", False);
    m_finished = XInternAtom(display, "XdndFinished", False);
    m_selection = XInternAtom(display, "XdndSelection", False);
    m_typeList = XInternAtom(display, "XdndTypeList", False);
    m_copy = XInternAtom(display, "XdndActionCopy", False);
    m_uriList = XInternAtom(display, "text/uri-list", False);
    m_property = XInternAtom(display, "DASKENO_XDND", False);
}

void XdndTarget::Announce(Window xid)
{
    const Atom version = kVersion;
    XChangeProperty(m_display, xid, m_aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

bool XdndTarget::Takes(const XEvent& ev) const
{
    if (ev.type == SelectionNotify)
        return ev.xselection.selection == m_selection;
    if (ev.type != ClientMessage)
        return false;
    const Atom type = ev.xclient.message_type;
    return type == m_enter || type == m_position || type == m_leave || type == m_drop;
}

void XdndTarget::Handle(const XEvent& ev)
{
    if (ev.type == SelectionNotify) {
        OnData(ev.xselection);
        return;
    }
    const XClientMessageEvent& message = ev.xclient;
    const Atom type = message.message_type;
    if (type == m_enter)
        OnEnter(message);
    else if (type == m_position)
        OnPosition(message);
    else if (type == m_drop)
        OnDrop(message);
    else if (type == m_leave && static_cast<Window>(message.data.l[0]) == m_source)
        m_source = 0;
}

void XdndTarget::OnEnter(const XClientMessageEvent& ev)
{
    // A new enter replaces any drag in progress. The site is the X window the pointer entered.
    m_source = static_cast<Window>(ev.data.l[0]);
    m_site = ev.window;
    m_target = nullptr;
    m_offersFiles = false;
    if (ev.data.l[1] & 1) {
        // More than three types: the source lists them in a property.
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        // Reads at most 1024 atoms from XdndTypeList on the source window, and looks only for
        // text/uri-list.
        if (XGetWindowProperty(m_display, m_source, m_typeList, 0, 1024, False, XA_ATOM, &type, &format, &count,
                               &left, &data) == Success &&
            data && format == 32) {
            const auto* types = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i)
                m_offersFiles = m_offersFiles || types[i] == m_uriList;
        }
        if (data)
            XFree(data);
        return;
    }
    // Without the flag, up to three types travel in words 2 to 4 of the message. Unused words are
    // None and never match.
    for (int i = 2; i < 5; ++i)
        m_offersFiles = m_offersFiles || static_cast<Atom>(ev.data.l[i]) == m_uriList;
}

void XdndTarget::OnPosition(const XClientMessageEvent& ev)
{
    const Window source = static_cast<Window>(ev.data.l[0]);
    // Messages of any drag other than the one entered are ignored.
    if (source != m_source)
        return;
    // Word 2 packs the root position, with x in the high 16 bits and y in the low 16 bits. For
    // example, 0x012C00C8 gives x 300 and y 200.
    const POINT screen{static_cast<LONG>((ev.data.l[2] >> 16) & 0xFFFF), static_cast<LONG>(ev.data.l[2] & 0xFFFF)};
    // The target is chosen again at every position, so it follows the pointer across controls.
    // Without a file list, nothing is accepted.
    m_target = m_offersFiles ? DropTargetAt(m_windowOf(m_site), screen) : nullptr;
    // Bit 1: positions keep coming while the pointer moves, as the target
    // changes from control to control.
    Send(source, m_status, m_target ? 3 : 2, 0, static_cast<long>(m_target ? m_copy : None));
}

void XdndTarget::OnDrop(const XClientMessageEvent& ev)
{
    if (static_cast<Window>(ev.data.l[0]) != m_source)
        return;
    // A drop outside any accepting window is refused at once with XdndFinished.
    if (!m_target) {
        Finish(false);
        return;
    }
    const Time time = static_cast<Time>(ev.data.l[2]);
    // Uses the drop's timestamp when given, else CurrentTime. The answer arrives as
    // SelectionNotify on the site and comes back through Takes and Handle to OnData.
    XConvertSelection(m_display, m_selection, m_uriList, m_property, m_site, time ? time : CurrentTime);
    XFlush(m_display);
}

void XdndTarget::OnData(const XSelectionEvent& ev)
{
    // Replies that arrive after the drag ended, or that are for another window, are ignored.
    if (!m_source || ev.requestor != m_site)
        return;
    std::vector<std::wstring> files;
    if (ev.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        // Reads the whole list in one go and deletes the property. Only 8-bit data is parsed into
        // paths.
        if (XGetWindowProperty(m_display, m_site, ev.property, 0, kMaxListLength, True, AnyPropertyType, &type,
                               &format, &count, &left, &data) == Success &&
            data && format == 8)
            for (const std::string& file : FilesOfUriList({reinterpret_cast<const char*>(data), count}))
                files.push_back(PathText(file));
        if (data)
            XFree(data);
    }
    // Reported as delivered only when at least one file was parsed and the target took the files.
    Finish(!files.empty() && DropFilesOn(m_target, files));
}

void XdndTarget::Send(Window source, Atom type, long flags, long word2, long word4)
{
    // Zero-filled, so the words not set below stay 0.
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = m_display;
    reply.xclient.window = source;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = static_cast<long>(m_site);
    reply.xclient.data.l[1] = flags;
    reply.xclient.data.l[2] = word2;
    reply.xclient.data.l[4] = word4;
    XSendEvent(m_display, source, False, NoEventMask, &reply);
    XFlush(m_display);
}

void XdndTarget::Finish(bool delivered)
{
    Send(m_source, m_finished, delivered ? 1 : 0, static_cast<long>(delivered ? m_copy : None), 0);
    // Clearing the drag makes any later messages from that source be ignored until a new enter.
    m_source = 0;
    m_target = nullptr;
}
