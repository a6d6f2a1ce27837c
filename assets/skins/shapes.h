// Plain shapes for the default skin's pictures: rounded rectangles, circles,
// rings, polygons and thick lines, filled with a colour or a vertical gradient.
// Each shape can be drawn smooth (coverage blended over what is already there) or
// hard-edged: every picture that carries a key colour is drawn hard-edged, so no
// pixel next to the key ever takes a colour between the key and the shape.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

#include <functional>
#include <vector>

namespace skinart {

// Is the point (in pixels, centres at +0.5) inside the shape?
using Inside = std::function<bool(double x, double y)>;

struct PointF {
    double x;
    double y;
};

// Paints every pixel of `bounds` that the shape covers; smooth shapes take 4 x 4
// samples per pixel and blend `color` by the covered share, hard shapes test the
// pixel's centre and replace it.
void FillShape(Surface& target, const RECT& bounds, const Inside& inside, COLORREF color, bool smooth);

Inside RoundRectShape(const RECT& r, double radius);
Inside CircleShape(double cx, double cy, double radius);
Inside RingShape(double cx, double cy, double outer, double inner);
Inside PolygonShape(std::vector<PointF> points);
// A line of the given width with round ends.
Inside LineShape(PointF a, PointF b, double width);
Inside Union(Inside a, Inside b);
Inside Minus(Inside a, Inside b);

// Solid fills that replace pixels.
void Fill(Surface& target, const RECT& r, COLORREF color);
void FillVerticalGradient(Surface& target, const RECT& r, COLORREF top, COLORREF bottom);
// Replaces every pixel of the rectangle whose colour is `from` with `to`.
void Recolor(Surface& target, const RECT& r, COLORREF from, COLORREF to);

void FillRoundRect(Surface& target, const RECT& r, double radius, COLORREF color, bool smooth = true);
// A border `width` pixels thick inside the rounded rectangle.
void FrameRoundRect(Surface& target, const RECT& r, double radius, COLORREF color, int width = 1,
                    bool smooth = true);

COLORREF Mix(COLORREF a, COLORREF b, double share);  // share 0 gives a, 1 gives b

RECT Box(int x, int y, int w, int h);
RECT Inset(const RECT& r, int dx, int dy);

}  // namespace skinart
