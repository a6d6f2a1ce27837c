#include "platform/window/x11_connection_loss.h"

#include <X11/Xlib.h>

#include <atomic>

namespace {

// Process-wide on purpose: the process has one display connection.
std::atomic<bool> g_lost{false};

int NoteIOError(Display*)
{
    g_lost = true;
    return 0;
}

void NoteLoss(Display*, void*)
{
    g_lost = true;
}

}  // namespace

void WatchForConnectionLoss(Display* display)
{
    XSetIOErrorHandler(NoteIOError);
    XSetIOErrorExitHandler(display, NoteLoss, nullptr);
}

bool X11ConnectionLost()
{
    return g_lost;
}
