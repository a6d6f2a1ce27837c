#include "platform/window/x11_key_input.h"

#include "platform/system/utf8.h"
#include "platform/window/messages.h"
#include "platform/window/x11_connection_loss.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

UINT VirtualKeyOf(KeySym sym)
{
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<UINT>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z)
        return static_cast<UINT>('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<UINT>('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F12)
        return VK_F1 + static_cast<UINT>(sym - XK_F1);
    switch (sym) {
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return VK_TAB;
    case XK_BackSpace:
        return VK_BACK;
    case XK_Delete:
        return VK_DELETE;
    case XK_Insert:
        return VK_INSERT;
    case XK_Home:
        return VK_HOME;
    case XK_End:
        return VK_END;
    case XK_Prior:
        return VK_PRIOR;
    case XK_Next:
        return VK_NEXT;
    case XK_Left:
        return VK_LEFT;
    case XK_Right:
        return VK_RIGHT;
    case XK_Up:
        return VK_UP;
    case XK_Down:
        return VK_DOWN;
    case XK_space:
        return VK_SPACE;
    case XK_Shift_L:
    case XK_Shift_R:
        return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
        return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
        return VK_MENU;
    case XK_Pause:
        return VK_PAUSE;
    default:
        return 0;
    }
}

// The user's input method (XMODIFIERS); when it cannot be reached, the one
// built into the X library, which still composes dead keys.
XIM OpenInputMethod(Display* display)
{
    XSetLocaleModifiers("");
    if (XIM im = XOpenIM(display, nullptr, nullptr, nullptr))
        return im;
    XSetLocaleModifiers("@im=none");
    return XOpenIM(display, nullptr, nullptr, nullptr);
}

}  // namespace

X11KeyInput::X11KeyInput(Display* display) : m_display(display)
{
    m_im = OpenInputMethod(display);
    if (!m_im)
        return;
    // An input method server that goes away takes its contexts with it.
    XIMCallback gone{reinterpret_cast<XPointer>(this), &X11KeyInput::OnMethodGone};
    XSetIMValues(m_im, XNDestroyCallback, &gone, nullptr);
}

X11KeyInput::~X11KeyInput()
{
    // A lost connection can be left locked by the call that found it lost.
    if (X11ConnectionLost())
        return;
    for (auto& [window, ic] : m_contexts)
        if (ic)
            XDestroyIC(ic);
    if (m_im)
        XCloseIM(m_im);
}

void X11KeyInput::OnMethodGone(XIM, XPointer self, XPointer)
{
    auto* input = reinterpret_cast<X11KeyInput*>(self);
    input->m_im = nullptr;
    for (auto& [window, ic] : input->m_contexts)
        ic = nullptr;
}

long X11KeyInput::AddWindow(Window window)
{
    XIC ic = nullptr;
    long mask = 0;
    if (m_im) {
        ic = XCreateIC(m_im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                       XNFocusWindow, window, nullptr);
        if (ic)
            XGetICValues(ic, XNFilterEvents, &mask, nullptr);
    }
    m_contexts[window] = ic;
    return mask;
}

void X11KeyInput::RemoveWindow(Window window)
{
    auto it = m_contexts.find(window);
    if (it == m_contexts.end())
        return;
    if (it->second)
        XDestroyIC(it->second);
    m_contexts.erase(it);
    if (m_focused == window)
        m_focused = 0;
}

void X11KeyInput::Focus(Window window, bool focused)
{
    if (focused == (m_focused == window))
        return;
    auto old = m_contexts.find(m_focused);
    if (old != m_contexts.end() && old->second)
        XUnsetICFocus(old->second);
    m_focused = 0;
    auto now = m_contexts.find(window);
    if (!focused || now == m_contexts.end())
        return;
    if (now->second)
        XSetICFocus(now->second);
    m_focused = window;
}

bool X11KeyInput::Filter(XEvent& event)
{
    // Keys can arrive without a focus event first (the focus follows the
    // pointer when no window manager sets it): they still belong to the
    // context of the window that gets them.
    if (event.type == KeyPress)
        Focus(event.xkey.window, true);
    return XFilterEvent(&event, None) == True;
}

KeyMeaning X11KeyInput::Lookup(XKeyEvent& event)
{
    KeyMeaning meaning;
    KeySym sym = NoSymbol;
    auto found = m_contexts.find(event.window);
    XIC ic = found != m_contexts.end() ? found->second : nullptr;
    if (event.type != KeyPress || !ic) {
        char latin1[16];
        int n = XLookupString(&event, latin1, sizeof latin1, &sym, nullptr);
        meaning.vk = VirtualKeyOf(sym);
        // Without an input context the library answers in ISO 8859-1, whose
        // bytes are the first 256 code points.
        if (event.type == KeyPress)
            for (int i = 0; i < n; ++i)
                meaning.text += static_cast<wchar_t>(static_cast<unsigned char>(latin1[i]));
    } else {
        std::string utf8(32, '\0');
        Status status = 0;
        int n = Xutf8LookupString(ic, &event, utf8.data(), static_cast<int>(utf8.size()), &sym, &status);
        if (status == XBufferOverflow) {
            utf8.resize(static_cast<size_t>(n));
            n = Xutf8LookupString(ic, &event, utf8.data(), static_cast<int>(utf8.size()), &sym, &status);
        }
        if (status == XLookupKeySym || status == XLookupBoth)
            meaning.vk = VirtualKeyOf(sym);
        if ((status == XLookupChars || status == XLookupBoth) && n > 0)
            meaning.text = Utf8ToWide(std::string_view(utf8.data(), static_cast<size_t>(n)));
    }
    // Delete edits like the arrow keys do; the library's DEL character would
    // land in the text.
    if (sym == XK_Delete || sym == XK_KP_Delete)
        meaning.text.clear();
    return meaning;
}
