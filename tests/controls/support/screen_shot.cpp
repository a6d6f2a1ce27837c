/*
 * Opens a display connection of its own, reads the whole window as a ZPixmap image and copies each
 * pixel into a new Surface of the same size. It returns null when there is no display, when xid is
 * 0, or when the attributes or the image cannot be read. The display is closed on every path after
 * it was opened.
 */
#include "support/screen_shot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

SurfacePtr ScreenShotOfXWindow(unsigned long xid)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return nullptr;
    SurfacePtr shot;
    XWindowAttributes attrs;
    if (xid && XGetWindowAttributes(d, xid, &attrs)) {
        XImage* image = XGetImage(d, xid, 0, 0, static_cast<unsigned>(attrs.width), static_cast<unsigned>(attrs.height),
                                  AllPlanes, ZPixmap);
        if (image) {
            shot = Surface::Create(attrs.width, attrs.height);
            for (int y = 0; y < attrs.height; ++y)
                for (int x = 0; x < attrs.width; ++x)
                    shot->SetPixel(x, y, 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFF));
            XDestroyImage(image);
        }
    }
    XCloseDisplay(d);
    return shot;
}
