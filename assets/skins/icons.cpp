/*
 * Builds each symbol as an inside-test on points and draws it into a box. Each test is made by
 * uniting and subtracting strokes, polygons, rectangles, circles, rings and arcs placed on a
 * 24-unit square grid. DrawGlyph fits that grid to the box's shorter side and centres it. It then
 * asks Shape for the symbol's test and passes the test, the box and the colour to FillShape. The
 * small helpers only convert grid coordinates and lengths to pixels through the Grid before
 * calling the shapes module.
 */
#include "assets/skins/icons.h"

#include "assets/skins/shapes.h"

#include <algorithm>
#include <cmath>

namespace skinart {

namespace {

// Symbols are designed on a 24 x 24 grid and scaled to the box.
struct Grid {
    // Pixel position of grid point (0, 0).
    double x0;
    double y0;
    // Pixels per grid unit. A 48 x 32 box gives a 32-pixel square, so s = 32 / 24 ≈ 1.33 and x0 =
    // left + 8, which puts P(12, 12) at the box's centre.
    double s;
    PointF P(double u, double v) const { return {x0 + u * s, y0 + v * s}; }
    double L(double d) const { return d * s; }
};

// Joins each pair of consecutive points with a line of the given width and unites the lines. The
// shape starts as an always-false test, so a single point gives an empty shape. prev points into
// the initializer list, which lives for the whole call.
Inside Stroke(const Grid& g, std::initializer_list<std::pair<double, double>> pts, double width)
{
    Inside shape = [](double, double) { return false; };
    const std::pair<double, double>* prev = nullptr;
    for (const auto& p : pts) {
        if (prev)
            shape = Union(shape, LineShape(g.P(prev->first, prev->second), g.P(p.first, p.second), g.L(width)));
        prev = &p;
    }
    return shape;
}

Inside Poly(const Grid& g, std::initializer_list<std::pair<double, double>> pts)
{
    std::vector<PointF> v;
    for (const auto& p : pts)
        v.push_back(g.P(p.first, p.second));
    return PolygonShape(std::move(v));
}

// The corners are rounded to whole pixels because RECT holds integers; the corner radius stays
// fractional after scaling.
Inside Rect(const Grid& g, double l, double t, double r, double b, double radius = 0)
{
    PointF a = g.P(l, t), c = g.P(r, b);
    return RoundRectShape(RECT{static_cast<LONG>(std::lround(a.x)), static_cast<LONG>(std::lround(a.y)),
                              static_cast<LONG>(std::lround(c.x)), static_cast<LONG>(std::lround(c.y))},
                          g.L(radius));
}

Inside Circle(const Grid& g, double u, double v, double r)
{
    PointF c = g.P(u, v);
    return CircleShape(c.x, c.y, g.L(r));
}

Inside Ring(const Grid& g, double u, double v, double outer, double inner)
{
    PointF c = g.P(u, v);
    return RingShape(c.x, c.y, g.L(outer), g.L(inner));
}

// A band of the given width centred on radius r, kept only between two angles in degrees. Because
// y grows downwards, 0 degrees points right and 90 points down. When fromDeg is larger than toDeg
// the range wraps through 0, so 300 to 60 keeps the right-hand 120 degrees.
Inside Arc(const Grid& g, double u, double v, double r, double width, double fromDeg, double toDeg)
{
    PointF c = g.P(u, v);
    Inside ring = RingShape(c.x, c.y, g.L(r + width / 2), g.L(r - width / 2));
    return [=](double x, double y) {
        if (!ring(x, y))
            return false;
        double a = std::atan2(y - c.y, x - c.x) * 180 / 3.14159265358979;
        if (a < 0)
            a += 360;
        return fromDeg <= toDeg ? (a >= fromDeg && a <= toDeg) : (a >= fromDeg || a <= toDeg);
    };
}

// Default stroke width in grid units; it is scaled like every other length.
constexpr double kLine = 2.0;

// Symbols that look alike share a case: Clear draws the bin and Open the folder. Outlines are cut
// as an outer shape minus an inner one, as in the frames of AddVideo, NewTitle, Save and Picture.
Inside Shape(Glyph glyph, const Grid& g)
{
    switch (glyph) {
    case Glyph::Play:
        return Poly(g, {{7, 4.5}, {19.5, 12}, {7, 19.5}});
    case Glyph::Pause:
        return Union(Rect(g, 6, 5, 10, 19, 1), Rect(g, 14, 5, 18, 19, 1));
    case Glyph::Stop:
        return Rect(g, 6, 6, 18, 18, 1.5);
    case Glyph::Speaker:
    case Glyph::SpeakerMuted: {
        Inside body = Poly(g, {{3, 9}, {7, 9}, {12, 4.5}, {12, 19.5}, {7, 15}, {3, 15}});
        if (glyph == Glyph::SpeakerMuted)
            return Union(body, Union(Stroke(g, {{15.5, 9}, {21, 15}}, kLine), Stroke(g, {{21, 9}, {15.5, 15}}, kLine)));
        // Two arcs of radius 4.5 and 8 to the right of the speaker make the sound waves; the muted
        // speaker has a cross there instead.
        return Union(body, Union(Arc(g, 12, 12, 4.5, kLine, 300, 60), Arc(g, 12, 12, 8, kLine, 305, 55)));
    }
    case Glyph::Plus:
        return Union(Stroke(g, {{12, 5}, {12, 19}}, kLine + 0.4), Stroke(g, {{5, 12}, {19, 12}}, kLine + 0.4));
    case Glyph::Minus:
        return Stroke(g, {{5, 12}, {19, 12}}, kLine + 0.4);
    case Glyph::AddVideo:
        return Union(Minus(Rect(g, 2, 6, 16, 18, 2), Rect(g, 4, 8, 14, 16, 1)),
                     Union(Poly(g, {{16, 10}, {21, 7}, {21, 17}, {16, 14}}),
                           Union(Stroke(g, {{9, 9.5}, {9, 14.5}}, 1.8), Stroke(g, {{6.5, 12}, {11.5, 12}}, 1.8))));
    case Glyph::AddTitles:
        return Union(Union(Rect(g, 3, 4, 15, 7, 1), Rect(g, 3, 10.5, 15, 13.5, 1)),
                     Union(Rect(g, 3, 17, 15, 20, 1),
                           Union(Stroke(g, {{19, 8}, {19, 16}}, 1.8), Stroke(g, {{15, 12}, {23, 12}}, 1.8))));
    case Glyph::NewTitle:
        return Union(Minus(Rect(g, 4, 3, 18, 21, 2), Rect(g, 6, 5, 16, 19, 1)),
                     Union(Stroke(g, {{11, 9}, {11, 15}}, 1.8), Stroke(g, {{8, 12}, {14, 12}}, 1.8)));
    case Glyph::Clear:
    case Glyph::Trash:
        return Union(Union(Stroke(g, {{4, 6.5}, {20, 6.5}}, kLine), Stroke(g, {{9.5, 6}, {10, 3.5}, {14, 3.5}, {14.5, 6}}, 1.6)),
                     Union(Minus(Poly(g, {{6, 8.5}, {18, 8.5}, {17, 21}, {7, 21}}), Poly(g, {{8, 10.5}, {16, 10.5}, {15.2, 19}, {8.8, 19}})),
                           Union(Stroke(g, {{10.5, 11.5}, {10.5, 17.5}}, 1.3), Stroke(g, {{13.5, 11.5}, {13.5, 17.5}}, 1.3))));
    case Glyph::Open:
    case Glyph::Folder:
        return Union(Minus(Poly(g, {{2, 5}, {9, 5}, {11, 7}, {20, 7}, {20, 19}, {2, 19}}),
                           Poly(g, {{4, 9}, {18, 9}, {18, 17}, {4, 17}})),
                     Poly(g, {{4, 11}, {22, 11}, {19.5, 19}, {2, 19}}));
    case Glyph::Save:
        return Union(Minus(Rect(g, 3, 3, 21, 21, 2), Rect(g, 5, 5, 19, 19, 1)),
                     Union(Rect(g, 7, 3, 16, 9, 0.5), Minus(Rect(g, 7, 13, 17, 21, 1), Rect(g, 9, 15, 15, 21))));
    case Glyph::ChevronRight:
        return Stroke(g, {{9, 6}, {15, 12}, {9, 18}}, 2.4);
    case Glyph::ChevronDown:
        return Stroke(g, {{6, 9}, {12, 15}, {18, 9}}, 2.4);
    case Glyph::ArrowUp:
        return Union(Stroke(g, {{12, 19}, {12, 6}}, kLine), Stroke(g, {{6.5, 11}, {12, 5.5}, {17.5, 11}}, kLine));
    case Glyph::ArrowDown:
        return Union(Stroke(g, {{12, 5}, {12, 18}}, kLine), Stroke(g, {{6.5, 13}, {12, 18.5}, {17.5, 13}}, kLine));
    case Glyph::Pencil:
        return Union(Poly(g, {{15, 4}, {20, 9}, {9, 20}, {4, 20}, {4, 15}}), Stroke(g, {{4, 21.5}, {20, 21.5}}, 1.2));
    case Glyph::Close:
        return Union(Stroke(g, {{6.5, 6.5}, {17.5, 17.5}}, 1.8), Stroke(g, {{17.5, 6.5}, {6.5, 17.5}}, 1.8));
    case Glyph::Minimize:
        return Stroke(g, {{6, 16}, {18, 16}}, 1.8);
    case Glyph::Upgrade:
        return Union(Ring(g, 12, 12, 9.5, 7.7), Union(Stroke(g, {{12, 16.5}, {12, 8}}, 1.8), Stroke(g, {{8.2, 11.5}, {12, 7.7}, {15.8, 11.5}}, 1.8)));
    case Glyph::Check:
        return Stroke(g, {{5, 12.5}, {10, 17.5}, {19, 7}}, 2.6);
    case Glyph::Disc:
        return Union(Ring(g, 12, 12, 10, 3.2), Circle(g, 12, 12, 1.4));
    case Glyph::Film:
        // The frame minus a 10 x 12 window and three sprocket holes down each side.
        return Minus(Rect(g, 3, 4, 21, 20, 2),
                     Union(Union(Rect(g, 7, 6, 17, 18), Union(Rect(g, 4.3, 6, 5.7, 8), Rect(g, 4.3, 11, 5.7, 13))),
                           Union(Union(Rect(g, 4.3, 16, 5.7, 18), Rect(g, 18.3, 6, 19.7, 8)),
                                 Union(Rect(g, 18.3, 11, 19.7, 13), Rect(g, 18.3, 16, 19.7, 18)))));
    case Glyph::MenuGrid:
        return Union(Union(Rect(g, 3, 3, 11, 11, 1.5), Rect(g, 13, 3, 21, 11, 1.5)),
                     Union(Rect(g, 3, 13, 11, 21, 1.5), Rect(g, 13, 13, 21, 21, 1.5)));
    // Eight teeth 45 degrees apart, each a 3.2-unit stroke from radius 6 out to 9.5. They are
    // united with a body of radius 7.2, and a hole of radius 3 is cut from the result.
    case Glyph::Gear: {
        Inside teeth = [](double, double) { return false; };
        for (int i = 0; i < 8; ++i) {
            double a = i * 3.14159265358979 / 4;
            teeth = Union(teeth, Stroke(g, {{12 + 6 * std::cos(a), 12 + 6 * std::sin(a)}, {12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a)}}, 3.2));
        }
        return Minus(Union(Circle(g, 12, 12, 7.2), teeth), Circle(g, 12, 12, 3));
    }
    case Glyph::First:
        // First and Last add a bar beside the triangle that Previous and Next draw alone.
        return Union(Rect(g, 5, 6, 7.2, 18), Poly(g, {{18, 6}, {18, 18}, {8.5, 12}}));
    case Glyph::Previous:
        return Poly(g, {{16, 6}, {16, 18}, {7, 12}});
    case Glyph::Next:
        return Poly(g, {{8, 6}, {8, 18}, {17, 12}});
    case Glyph::Last:
        return Union(Rect(g, 16.8, 6, 19, 18), Poly(g, {{6, 6}, {6, 18}, {15.5, 12}}));
    case Glyph::Return:
        return Union(Stroke(g, {{19, 18}, {19, 12}, {17, 10}, {6, 10}}, kLine), Stroke(g, {{10, 5.5}, {5.5, 10}, {10, 14.5}}, kLine));
    case Glyph::Music:
        return Union(Union(Circle(g, 7.5, 17.5, 3), Circle(g, 17.5, 15.5, 3)),
                     Union(Stroke(g, {{10, 17.5}, {10, 5.5}, {20, 3.5}, {20, 15.5}}, 1.8), Stroke(g, {{10, 8.5}, {20, 6.5}}, 1.8)));
    case Glyph::Picture:
        return Union(Minus(Rect(g, 2.5, 4, 21.5, 20, 2), Rect(g, 4.5, 6, 19.5, 18, 1)),
                     Union(Poly(g, {{4.5, 18}, {10, 11}, {14, 15.5}, {16, 13}, {19.5, 18}}), Circle(g, 15.5, 9.5, 1.7)));
    }
    // Reached only for a value that is none of the listed enumerators; it gives an empty shape, so
    // nothing is drawn.
    return [](double, double) { return false; };
}

}  // namespace

void DrawGlyph(Surface& target, Glyph glyph, const RECT& box, COLORREF color, bool smooth)
{
    // The grid is a square on the shorter side, centred along the longer one. FillShape still gets
    // the whole box as the area to fill.
    double size = std::min(box.Width(), box.Height());
    Grid g{box.left + (box.Width() - size) / 2.0, box.top + (box.Height() - size) / 2.0, size / 24.0};
    FillShape(target, box, Shape(glyph, g), color, smooth);
}

}  // namespace skinart
