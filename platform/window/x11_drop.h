// Files dragged from other X clients onto the program's windows (the XDND
// protocol, version 5). Every top-level window is a drop site; a drag is
// accepted over a window with the accept-files style (or a child of one), and
// its files arrive there as WM_DROPFILES, as a drop inside the program does.
#pragma once

#include "platform/system/types.h"

#include <X11/Xlib.h>

#include <functional>

class XdndTarget {
public:
    // `windowOf` answers the top-level window an X window shows, null for none.
    XdndTarget(Display* display, std::function<HWND(Window)> windowOf);

    // Marks an X top-level window as a drop site.
    void Announce(Window xid);
    // Whether the event is part of a drag onto this program.
    bool Takes(const XEvent& ev) const;
    // Handles such an event. It asks the window tree, so the caller holds no
    // lock of the backend or of the tree.
    void Handle(const XEvent& ev);

private:
    void OnEnter(const XClientMessageEvent& ev);
    void OnPosition(const XClientMessageEvent& ev);
    void OnDrop(const XClientMessageEvent& ev);
    void OnData(const XSelectionEvent& ev);
    // A message from the drop site to the source: flags in word 1, the
    // action in word 2 (XdndFinished) or word 4 (XdndStatus).
    void Send(Window source, Atom type, long flags, long word2, long word4);
    void Finish(bool delivered);

    Display* m_display;
    std::function<HWND(Window)> m_windowOf;
    Atom m_aware, m_enter, m_position, m_status, m_leave, m_drop, m_finished;
    Atom m_selection, m_typeList, m_copy, m_uriList, m_property;
    // The drag in progress: who drags, onto which X window, whether it offers
    // a file list, and the window that takes the files at the last position.
    Window m_source = 0;
    Window m_site = 0;
    bool m_offersFiles = false;
    HWND m_target = nullptr;
};
