#include "x_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace {

Display* Probe()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

}  // namespace

std::vector<RECT> ProbeShapeRects(unsigned long xid)
{
    std::vector<RECT> out;
    Display* d = Probe();
    if (!d)
        return out;
    XSync(d, False);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d, xid, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i)
        out.push_back({rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
    if (rects)
        XFree(rects);
    return out;
}

bool ProbeWantsDecorations(unsigned long xid)
{
    Display* d = Probe();
    if (!d)
        return false;
    XSync(d, False);
    Atom hints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, xid, hints, 0, 5, False, AnyPropertyType, &type, &format, &count, &after, &data) !=
        Success)
        return true;
    bool wants = true;
    if (data && format == 32 && count >= 3) {
        auto* values = reinterpret_cast<long*>(data);
        wants = !(values[0] & 2) || values[2] != 0;  // MWM_HINTS_DECORATIONS with none
    }
    if (data)
        XFree(data);
    return wants;
}

bool ProbeWindowSize(unsigned long xid, int* width, int* height, unsigned long* parent)
{
    Display* d = Probe();
    if (!d)
        return false;
    XSync(d, False);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, xid, &attrs))
        return false;
    *width = attrs.width;
    *height = attrs.height;
    Window root, par, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, xid, &root, &par, &children, &n)) {
        *parent = par;
        if (children)
            XFree(children);
    }
    return true;
}

SurfacePtr ProbeScreenshot(unsigned long xid)
{
    Display* d = Probe();
    if (!d)
        return nullptr;
    XSync(d, False);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, xid, &attrs))
        return nullptr;
    XImage* image = XGetImage(d, xid, 0, 0, static_cast<unsigned>(attrs.width), static_cast<unsigned>(attrs.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return nullptr;
    auto shot = Surface::Create(attrs.width, attrs.height);
    for (int y = 0; y < attrs.height; ++y)
        for (int x = 0; x < attrs.width; ++x)
            shot->SetPixel(x, y, 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return shot;
}

void ProbeClick(int x, int y)
{
    Display* d = Probe();
    if (!d)
        return;
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
}
