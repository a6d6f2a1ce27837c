// Keyboard input on an X display: an input method with an input context per
// top-level window, so that dead keys, compose sequences and what an input
// method commits reach the program as the characters the user typed.
#pragma once

#include "platform/system/types.h"

#include <X11/Xlib.h>

#include <map>
#include <string>

// What one key event means to the window tree: its virtual key (0 when it has
// none) and, for a press, the characters it types (empty when none).
struct KeyMeaning {
    UINT vk = 0;
    std::wstring text;
};

class X11KeyInput {
public:
    explicit X11KeyInput(Display* display);
    ~X11KeyInput();
    X11KeyInput(const X11KeyInput&) = delete;
    X11KeyInput& operator=(const X11KeyInput&) = delete;

    // Gives a top-level window its input context; the answer is the event mask
    // the input method needs on the window besides the keys.
    long AddWindow(Window window);
    void RemoveWindow(Window window);
    // The window took or lost the keyboard focus.
    void Focus(Window window, bool focused);
    // Every event goes through here first: true when the input method took it
    // (a dead key waiting for its letter, a message of its own), and then the
    // event means nothing more to the program.
    bool Filter(XEvent& event);
    KeyMeaning Lookup(XKeyEvent& event);

private:
    static void OnMethodGone(XIM, XPointer self, XPointer);

    Display* m_display;
    XIM m_im = nullptr;
    std::map<Window, XIC> m_contexts;
    Window m_focused = 0;
};
