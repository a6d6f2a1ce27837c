// A lost connection to the X server. Xlib's default ends the process from inside
// whichever call noticed, on whatever thread, while the others run on; here the
// loss is only noted, every later Xlib call on that connection does nothing, and
// the window system winds the program down as on a quit.
#pragma once

typedef struct _XDisplay Display;

// Makes a lost connection of `display` a note instead of an exit.
void WatchForConnectionLoss(Display* display);
// Whether a connection to the X server has been lost.
bool X11ConnectionLost();
