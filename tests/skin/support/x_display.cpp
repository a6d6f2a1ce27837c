/*
 * Each function opens its own connection to the default X display, asks one question and closes it
 * again, answering null or -1 when no display can be opened. ScreenPart copies root-window pixels
 * into a new surface; OpacityProperty reads a single 32-bit cardinal.
 */
#include "support/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace test_support {

SurfacePtr ScreenPart(const RECT& r)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return nullptr;
    SurfacePtr shot;
    XImage* image = XGetImage(d, DefaultRootWindow(d), r.left, r.top, static_cast<unsigned>(r.Width()),
                              static_cast<unsigned>(r.Height()), AllPlanes, ZPixmap);
    if (image) {
        shot = Surface::Create(r.Width(), r.Height());
        // Only the low 24 bits of each pixel value are kept, with alpha forced opaque.
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                shot->SetPixel(x, y, 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
    }
    XCloseDisplay(d);
    return shot;
}

long OpacityProperty(unsigned long xid)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return -1;
    long value = -1;
    Atom atom = XInternAtom(d, "_NET_WM_WINDOW_OPACITY", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Xlib hands format-32 property data back as C longs, so the single item is read as unsigned
    // long and masked to 32 bits.
    if (XGetWindowProperty(d, xid, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count == 1)
        value = static_cast<long>(*reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFFul);
    // Freed whenever Xlib returned data, even when the type or count did not match.
    if (data)
        XFree(data);
    XCloseDisplay(d);
    return value;
}

}  // namespace test_support
