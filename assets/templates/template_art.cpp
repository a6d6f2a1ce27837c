/*
 * Draws the template pictures from plain shapes. Each picture is a new Surface painted through a
 * Painter with a Palette's colours. Mix blends two colours in a given proportion; DrawBackground
 * and DrawDefaultSnapshot use it one row at a time to make vertical gradients. FillArrow builds a
 * triangle out of one-pixel rows, and DrawButton combines arrows and bars into the five symbols.
 * Place composes a finished picture into a rectangle of another surface, scaling it to fit.
 */
#include "assets/templates/template_art.h"

#include "platform/graphics/painter.h"

#include <algorithm>

namespace {

// Per channel, computes x + (y − x) · num / den with integer division truncating toward zero. num
// 0 gives `a` and num == den gives `b`. From 100 to 200 at 1/3 gives 133; from 200 to 100 at 1/3
// gives 167.
COLORREF Mix(COLORREF a, COLORREF b, int num, int den)
{
    auto channel = [&](BYTE x, BYTE y) { return static_cast<BYTE>(x + (static_cast<int>(y) - x) * num / den); };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
        channel(GetBValue(a), GetBValue(b)));
}

} // namespace

void FillArrow(const SurfacePtr& target, const RECT& box, bool pointsRight, COLORREF color)
{
    Painter painter(target);
    const int h = box.Height();
    const int w = box.Width();
    // With h 20 and w 10: row 0 is 19 from the middle and gets span 10 · 1 / 20 = 0, so the tip
    // row is empty; row 9 is 1 from the middle and gets span 9. With an odd h such as 5, row 2 is
    // 0 from the middle and gets the full width.
    for (int row = 0; row < h; ++row) {
        // Full width in the middle row, narrowing linearly to the tips.
        int fromMiddle = std::abs(2 * row + 1 - h);
        int span = w * (h - fromMiddle) / h;
        // A right-pointing arrow grows its rows from the left edge, so the base is at the left and
        // the tip at the right. A left-pointing one mirrors this from the right edge.
        RECT line = pointsRight ? RECT{box.left, box.top + row, box.left + span, box.top + row + 1}
                                : RECT{box.right - span, box.top + row, box.right, box.top + row + 1};
        painter.FillRect(line, color);
    }
}

void Place(const SurfacePtr& target, const Surface& picture, const RECT& where)
{
    Painter painter(target);
    // The whole source picture goes into `where`, so a source of a different size is stretched or
    // shrunk to fit.
    painter.DrawImage(where.left, where.top, where.Width(), where.Height(), picture, 0, 0, picture.Width(),
        picture.Height());
}

SurfacePtr DrawBackground(int width, int height, const Palette& palette)
{
    auto picture = Surface::Create(width, height);
    Painter painter(picture);
    // Row y gets Mix(top, bottom, y, height − 1), so the first row is exactly `top` and the last
    // exactly `bottom`. The max(1, …) keeps the divisor non-zero for a height of 1.
    for (int y = 0; y < height; ++y)
        painter.FillRect(RECT{0, y, width, y + 1}, Mix(palette.top, palette.bottom, y, std::max(1, height - 1)));
    // Three thin stripes across the lower third, fading out toward the bottom.
    for (int i = 0; i < 3; ++i) {
        // At height 480 the stripes start at y 320, 360 and 400, each 2 rows high. They go from
        // `accent` to one third and then two thirds of the way toward `bottom`.
        int y = height * 2 / 3 + i * height / 12;
        COLORREF line = Mix(palette.accent, palette.bottom, i, 3);
        painter.FillRect(RECT{0, y, width, y + 2}, line);
    }
    return picture;
}

SurfacePtr DrawButton(int width, int height, ButtonSymbol symbol, const Palette& palette)
{
    auto picture = Surface::Create(width, height);
    Painter painter(picture);
    painter.FillRect(RECT{0, 0, width, height}, palette.buttonFill);
    painter.FrameRect(RECT{0, 0, width, height}, palette.buttonEdge, 2);

    // For a 70x40 button: size 20, top 10, cx 35 and bar max(2, 4) = 4.
    const int size = height / 2;
    const int top = (height - size) / 2;
    const int cx = width / 2;
    const int bar = std::max(2, size / 5);
    switch (symbol) {
    case ButtonSymbol::Play:
        // At size 20 the box runs from x 29 to 44, a 15-wide triangle starting 6 pixels left of
        // the centre.
        FillArrow(picture, RECT{cx - size / 3, top, cx - size / 3 + size * 3 / 4, top + size}, true, palette.symbol);
        break;
    case ButtonSymbol::Next:
        // Two half-size arrows meet at the centre: on a 70x40 button they span x 25–35 and 35–45.
        FillArrow(picture, RECT{cx - size / 2, top, cx, top + size}, true, palette.symbol);
        FillArrow(picture, RECT{cx, top, cx + size / 2, top + size}, true, palette.symbol);
        break;
    case ButtonSymbol::Previous:
        FillArrow(picture, RECT{cx - size / 2, top, cx, top + size}, false, palette.symbol);
        FillArrow(picture, RECT{cx, top, cx + size / 2, top + size}, false, palette.symbol);
        break;
    case ButtonSymbol::Front:
        // On a 70x40 button the bar covers x 25–29 and the arrow 29–45. Back mirrors this, with
        // the arrow at 25–41 and the bar at 41–45.
        painter.FillRect(RECT{cx - size / 2, top, cx - size / 2 + bar, top + size}, palette.symbol);
        FillArrow(picture, RECT{cx - size / 2 + bar, top, cx + size / 2, top + size}, false, palette.symbol);
        break;
    case ButtonSymbol::Back:
        FillArrow(picture, RECT{cx - size / 2, top, cx + size / 2 - bar, top + size}, true, palette.symbol);
        painter.FillRect(RECT{cx + size / 2 - bar, top, cx + size / 2, top + size}, palette.symbol);
        break;
    }
    return picture;
}

SurfacePtr DrawTitleFrame(int width, int height, const Palette& palette)
{
    auto picture = Surface::Create(width, height);
    Painter painter(picture);
    painter.FillRect(RECT{0, 0, width, height}, palette.frameOuter);
    // The dark middle is inset 8 on each side. A frame placed with the maker's FrameAround is 8
    // larger than its slot, so this middle falls exactly under the slot.
    painter.FrameRect(RECT{3, 3, width - 3, height - 3}, palette.frameInner, 2);
    painter.FillRect(RECT{8, 8, width - 8, height - 8}, RGB(16, 16, 16));
    return picture;
}

SurfacePtr DrawDefaultSnapshot(int width, int height)
{
    auto picture = Surface::Create(width, height);
    Painter painter(picture);
    for (int y = 0; y < height; ++y)
        painter.FillRect(RECT{0, y, width, y + 1}, Mix(RGB(70, 74, 82), RGB(30, 32, 36), y, std::max(1, height - 1)));
    // Film perforations along the top and bottom edges.
    const int hole = std::max(4, height / 16);
    for (int x = hole; x + hole <= width; x += hole * 2) {
        painter.FillRect(RECT{x, hole / 2, x + hole, hole / 2 + hole}, RGB(200, 200, 200));
        painter.FillRect(RECT{x, height - hole / 2 - hole, x + hole, height - hole / 2}, RGB(200, 200, 200));
    }
    const int size = height / 3;
    // At 320x240, size is 80 and the arrow's box runs from x 134 to 213 and y 80 to 160.
    FillArrow(picture, RECT{width / 2 - size / 3, height / 2 - size / 2, width / 2 + size * 2 / 3, height / 2 + size / 2},
        true, RGB(220, 220, 220));
    return picture;
}
