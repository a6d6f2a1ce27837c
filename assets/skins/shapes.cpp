/*
 * Turns shapes given as point tests (Inside predicates) into pixels on a Surface. Each shape
 * builder returns a lambda that captures its geometry, and Union and Minus combine two of them
 * into one. FillShape walks the clipped bounding rectangle and either tests each pixel's centre
 * (hard edges) or counts 4 x 4 sub-samples and blends the colour by the share covered. Fill,
 * FillVerticalGradient and Recolor replace pixels directly without sampling. Every drawing call
 * clips to the surface first, so a rectangle partly or wholly outside it is allowed.
 */
#include "assets/skins/shapes.h"

#include "platform/graphics/color.h"

#include <algorithm>
#include <cmath>

namespace skinart {

namespace {

// Lays `color` over `under` with coverage `share` (0..1). Alpha moves toward 255 by the share:
// under alpha 128 at share 0.5 gives 128 + 127 * 0.5 = 191.5, which lround makes 192. Each colour
// channel mixes linearly.
std::uint32_t Blend(std::uint32_t under, COLORREF color, double share)
{
    auto mixChannel = [share](int a, int b) { return static_cast<BYTE>(std::lround(a + (b - a) * share)); };
    BYTE alpha = AlphaOf(under);
    // The transparent pixel's RGB is never mixed in, so edges drawn over empty sheet keep the
    // shape's own colour.
    if (alpha == 0)  // blending into a transparent pixel: keep the colour, carry the share as alpha
        return MakeArgb(static_cast<BYTE>(std::lround(255 * share)), GetRValue(color), GetGValue(color),
                        GetBValue(color));
    return MakeArgb(static_cast<BYTE>(std::lround(alpha + (255 - alpha) * share)),
                    mixChannel(RedOf(under), GetRValue(color)), mixChannel(GreenOf(under), GetGValue(color)),
                    mixChannel(BlueOf(under), GetBValue(color)));
}

// Intersects r with the surface. The result may be empty or inverted (left >= right), and the
// loops that use it then visit no pixel.
RECT Clip(const Surface& s, const RECT& r)
{
    return RECT{std::max<LONG>(0, r.left), std::max<LONG>(0, r.top), std::min<LONG>(s.Width(), r.right),
        std::min<LONG>(s.Height(), r.bottom)};
}

}  // namespace

RECT Box(int x, int y, int w, int h)
{
    // Turns a size into exclusive right and bottom edges: Box(10, 20, 30, 40) gives {10, 20, 40,
    // 60}.
    return RECT{x, y, x + w, y + h};
}

RECT Inset(const RECT& r, int dx, int dy)
{
    // Positive dx and dy shrink every side and negative ones grow it. An inset larger than half
    // the size leaves an inverted rectangle.
    return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

COLORREF Mix(COLORREF a, COLORREF b, double share)
{
    // Per-channel linear mix, rounded: a share of 0.25 between channel 0 and 200 gives 50.
    auto m = [share](int x, int y) { return static_cast<BYTE>(std::lround(x + (y - x) * share)); };
    return RGB(m(GetRValue(a), GetRValue(b)), m(GetGValue(a), GetGValue(b)), m(GetBValue(a), GetBValue(b)));
}

void FillShape(Surface& target, const RECT& bounds, const Inside& inside, COLORREF color, bool smooth)
{
    // Only pixels inside both `bounds` and the surface are visited. Parts of the shape outside
    // `bounds` are not drawn.
    RECT c = Clip(target, bounds);
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x) {
            if (!smooth) {
                // In hard mode the pixel's centre decides, and the colour is written opaque,
                // overwriting whatever alpha was there.
                if (inside(x + 0.5, y + 0.5))
                    target.SetPixel(x, y, ArgbFromColorRef(color));
                continue;
            }
            // Samples sit at offsets 0.125, 0.375, 0.625 and 0.875 in each direction within the
            // pixel.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
            // Full coverage writes the colour opaque, and partial coverage blends it: 4 of 16 hits
            // blend at share 0.25. With zero hits the pixel is left untouched.
            if (hits == 16)
                target.SetPixel(x, y, ArgbFromColorRef(color));
            else if (hits > 0)
                target.SetPixel(x, y, Blend(target.Pixel(x, y), color, hits / 16.0));
        }
}

Inside RoundRectShape(const RECT& r, double radius)
{
    double l = r.left, t = r.top, rr = r.right, b = r.bottom;
    // The radius is capped at half the shorter side: a 40 x 20 box asked for radius 15 uses 10,
    // which gives fully round ends.
    radius = std::min({radius, (rr - l) / 2, (b - t) / 2});
    return [=](double x, double y) {
        if (x < l || x > rr || y < t || y > b)
            return false;
        // Clamping the point into the rectangle shrunk by the radius finds the nearest point of
        // that core. Points in the straight middle bands clamp to themselves, so their distance is
        // 0 and they count as inside.
        double cx = std::clamp(x, l + radius, rr - radius);
        double cy = std::clamp(y, t + radius, b - radius);
        double dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
}

Inside CircleShape(double cx, double cy, double radius)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

Inside RingShape(double cx, double cy, double outer, double inner)
{
    return [=](double x, double y) {
        double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        // Inside means between the two radii, with both edges included. An inner radius larger
        // than the outer one leaves the shape empty.
        return d <= outer * outer && d >= inner * inner;
    };
}

Inside PolygonShape(std::vector<PointF> points)
{
    return [points = std::move(points)](double x, double y) {
        bool in = false;
        // Even-odd ray casting: each polygon edge crossed by a horizontal ray to the right flips
        // `in`. `j` trails `i` and starts at the last vertex, so the closing edge is counted. With
        // an empty list the loop never runs and nothing is inside.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const PointF& a = points[i];
            const PointF& b = points[j];
            // The division runs only when the two ends lie on opposite sides of y, so b.y - a.y is
            // never zero there.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
}

Inside LineShape(PointF a, PointF b, double width)
{
    return [=](double x, double y) {
        double vx = b.x - a.x, vy = b.y - a.y;
        double len2 = vx * vx + vy * vy;
        // Projecting onto the segment and clamping t to 0..1 gives the line round caps. A segment
        // of zero length becomes a dot of diameter `width`.
        double t = len2 > 0 ? std::clamp(((x - a.x) * vx + (y - a.y) * vy) / len2, 0.0, 1.0) : 0.0;
        double dx = x - (a.x + t * vx), dy = y - (a.y + t * vy);
        return dx * dx + dy * dy <= width * width / 4;
    };
}

Inside Union(Inside a, Inside b)
{
    // Each combined predicate owns moved copies of its parts, so composed shapes can be returned
    // and stored freely.
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) || b(x, y); };
}

Inside Minus(Inside a, Inside b)
{
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && !b(x, y); };
}

void Fill(Surface& target, const RECT& r, COLORREF color)
{
    RECT c = Clip(target, r);
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x)
            target.SetPixel(x, y, ArgbFromColorRef(color));
}

void FillVerticalGradient(Surface& target, const RECT& r, COLORREF top, COLORREF bottom)
{
    RECT c = Clip(target, r);
    // The divisor is height - 1, so the last row gets exactly `bottom`: for 11 rows h = 10, and
    // the row at r.top + 10 has share 1. Shares are measured from the unclipped r.top, so a
    // clipped gradient stays aligned.
    int h = std::max<LONG>(1, r.bottom - r.top - 1);
    for (int y = c.top; y < c.bottom; ++y) {
        std::uint32_t px = ArgbFromColorRef(Mix(top, bottom, static_cast<double>(y - r.top) / h));
        for (int x = c.left; x < c.right; ++x)
            target.SetPixel(x, y, px);
    }
}

void Recolor(Surface& target, const RECT& r, COLORREF from, COLORREF to)
{
    RECT c = Clip(target, r);
    // Only an exact ARGB match is replaced. Pixels written opaque by ArgbFromColorRef match, while
    // blended edge pixels do not.
    std::uint32_t f = ArgbFromColorRef(from), t = ArgbFromColorRef(to);
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x)
            if (target.Pixel(x, y) == f)
                target.SetPixel(x, y, t);
}

void FillRoundRect(Surface& target, const RECT& r, double radius, COLORREF color, bool smooth)
{
    FillShape(target, r, RoundRectShape(r, radius), color, smooth);
}

void FrameRoundRect(Surface& target, const RECT& r, double radius, COLORREF color, int width, bool smooth)
{
    // The frame is the outer rounded rectangle minus the inner one, whose radius is smaller by the
    // border width so the corners stay concentric: radius 8 with width 1 leaves an inner radius of
    // 7.
    RECT inner = Inset(r, width, width);
    FillShape(target, r, Minus(RoundRectShape(r, radius), RoundRectShape(inner, std::max(0.0, radius - width))),
              color, smooth);
}

}  // namespace skinart
