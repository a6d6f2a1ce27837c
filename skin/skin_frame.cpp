/*
 * Builds a resizable window frame from the Main picture. Load cuts corners, tiles and optional
 * ornaments for the four edges out of Main, using six numbers per edge. Paint draws those pieces
 * at any size: corners at the ends, tiles between them, and an optional centred ornament. MapRect
 * moves a rectangle given on Main to where the same part of the frame lands at the new size. Load
 * must run before Paint or MapRect, which both read the parameters and pieces it stores. Missing
 * pieces are null and count as zero size everywhere.
 */
#include "skin/skin_frame.h"

#include "skin/gdi_routines.h"

#include <algorithm>

namespace nsSkin {

namespace {

// The part of Main between two corners; no piece for an empty or inverted one.
SurfacePtr Cut(const Surface* main, int left, int top, int right, int bottom)
{
    SurfacePtr piece;
    RECT r{left, top, right, bottom};
    // A null main or a failed cut also gives null, so every later use must accept null pieces.
    if (!main || r.IsEmpty() || !CreateBitmapFromRect(main, &piece, &r))
        return nullptr;
    return piece;
}

// Null pieces measure zero, so a missing corner lets the tiles run to the window edge.
int WidthOf(const SurfacePtr& s) { return s ? s->Width() : 0; }
int HeightOf(const SurfacePtr& s) { return s ? s->Height() : 0; }

void DrawAt(Painter& dc, const SurfacePtr& piece, int x, int y)
{
    if (piece)
        dc.BitBlt(x, y, piece->Width(), piece->Height(), *piece, 0, 0);
}

void Fill(Painter& dc, const SurfacePtr& tile, int left, int top, int right, int bottom)
{
    RECT r{left, top, right, bottom};
    TileBitmap(tile.get(), r, &dc);
}

// Inclusive at both ends, so a point on a boundary goes to the first MapRect branch that tests it.
bool InRange(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

void SkinFrame::Load(const Surface* main, const FrameParams& params, bool hasTop, bool hasLeft, bool hasBottom,
                     bool hasRight)
{
    // Only edges flagged present replace the stored parameters; the others keep earlier values.
    // Main is laid out as the top edge (rows 0 to t[1]), a middle strip of height l[1], then the
    // bottom edge. Example: t[1]=30 and l[1]=200 put the bottom edge from 230 to 230+b[1].
    if (hasTop)
        m_params.top = params.top;
    if (hasLeft)
        m_params.left = params.left;
    if (hasBottom)
        m_params.bottom = params.bottom;
    if (hasRight)
        m_params.right = params.right;
    const auto& t = m_params.top;
    const auto& l = m_params.left;
    const auto& b = m_params.bottom;
    const auto& r = m_params.right;
    const int ht = t[1], strip = l[1];
    Pieces& p = m_pieces;

    // A horizontal edge: corner, first tile, then ornament + second tile when
    // the second tile is not empty, and the right corner up to the image width.
    auto horizontal = [&](const std::array<int, 6>& k, int top, int bottom, SurfacePtr& leftCorner,
                          SurfacePtr& tile1, SurfacePtr& ornament, SurfacePtr& tile2, SurfacePtr& rightCorner) {
        // Example: k={400,30,20,50,0,0} gives the corner at x 0–20, the tile at 20–70, and the
        // right corner at 70–400. With k[4]=250 and k[5]=40, the ornament is 70–250, the second
        // tile 250–290, and the right corner 290–400.
        const int width = k[0], corner = k[2], tileEnd = k[2] + k[3];
        leftCorner = Cut(main, 0, top, corner, bottom);
        tile1 = Cut(main, corner, top, tileEnd, bottom);
        if (k[4] != 0 && k[5] > 0) {
            ornament = Cut(main, tileEnd, top, k[4], bottom);
            tile2 = Cut(main, k[4], top, k[4] + k[5], bottom);
            rightCorner = Cut(main, k[4] + k[5], top, width, bottom);
        } else {
            ornament = tile2 = nullptr;
            rightCorner = Cut(main, tileEnd, top, width, bottom);
        }
    };
    // A vertical edge: start piece, first tile, ornament + second tile when both
    // the second tile's y and the first tile's height are set, and the end piece.
    auto vertical = [&](const std::array<int, 6>& k, int left, int right, int end, SurfacePtr& start,
                        SurfacePtr& tile1, SurfacePtr& ornament, SurfacePtr& tile2, SurfacePtr& last) {
        const int tileEnd = k[2] + k[3];
        // k[2] and k[4] are y positions on Main, not lengths. The start piece runs from the top
        // edge's bottom down to k[2].
        start = Cut(main, left, ht, right, k[2]);
        tile1 = Cut(main, left, k[2], right, tileEnd);
        int lastTop = tileEnd;
        if (k[4] != 0 && k[3] != 0) {
            ornament = Cut(main, left, tileEnd, right, k[4]);
            tile2 = Cut(main, left, k[4], right, k[4] + k[5]);
            lastTop = k[4] + k[5];
        } else {
            ornament = tile2 = nullptr;
        }
        last = Cut(main, left, lastTop, right, end);
    };

    horizontal(t, 0, ht, p.topLeft, p.topTile1, p.topOrnament, p.topTile2, p.topRight);
    horizontal(b, ht + strip, ht + strip + b[1], p.bottomLeft, p.bottomTile1, p.bottomOrnament, p.bottomTile2,
               p.bottomRight);
    vertical(l, 0, l[0], ht + strip, p.leftStart, p.leftTile1, p.leftOrnament, p.leftTile2, p.leftEnd);
    // The right edge is the last r[0] columns of the top edge's width. It ends at ht+r[1], while
    // the left edge ends at the strip height l[1].
    vertical(r, t[0] - r[0], t[0], ht + r[1], p.rightStart, p.rightTile1, p.rightOrnament, p.rightTile2, p.rightEnd);
    // The centre is the middle strip between the two side edges.
    p.centre = Cut(main, l[0], ht, t[0] - r[0], ht + strip);
}

void SkinFrame::Paint(Painter& dc, int w, int h, COLORREF otherColor) const
{
    const Pieces& p = m_pieces;
    const int top = TopInset(), bottom = BottomInset();

    auto horizontal = [&](int y, int height, const SurfacePtr& leftCorner, const SurfacePtr& tile1,
                          const SurfacePtr& ornament, const SurfacePtr& tile2, const SurfacePtr& rightCorner,
                          bool split) {
        const int lw = WidthOf(leftCorner), rw = WidthOf(rightCorner);
        DrawAt(dc, leftCorner, 0, y);
        DrawAt(dc, rightCorner, w - rw, y);
        if (split) {
            const int ow = WidthOf(ornament);
            // Centres the ornament between the corners. Example: w=600, corner widths 20 and 30,
            // ornament 100 gives ox=20+(600-100-50)/2=245. tile1 then fills 20–245 and tile2 fills
            // 345–570.
            const int ox = lw + (w - ow - lw - rw) / 2;
            Fill(dc, tile1, lw, y, ox, y + height);
            DrawAt(dc, ornament, ox, y);
            Fill(dc, tile2, ox + ow, y, w - rw, y + height);
        } else {
            Fill(dc, tile1, lw, y, w - rw, y + height);
        }
    };
    auto vertical = [&](int x, int width, int firstTileY, const SurfacePtr& start, const SurfacePtr& tile1,
                        const SurfacePtr& ornament, const SurfacePtr& tile2, const SurfacePtr& last, bool split) {
        const int sh = HeightOf(start), eh = HeightOf(last);
        DrawAt(dc, start, x, top);
        if (split) {
            // free is the height left after the insets and the start and end pieces; the ornament
            // sits half of it below firstTileY. Example: h=500, top=30, sh=eh=10, bottom=20 gives
            // free=430, so oy=firstTileY+215.
            const int free = h - top - sh - eh - bottom;
            const int oy = firstTileY + free / 2;
            Fill(dc, tile1, x, firstTileY, x + width, oy);
            DrawAt(dc, ornament, x, oy);
            Fill(dc, tile2, x, oy + HeightOf(ornament), x + width, h - bottom);
        } else {
            Fill(dc, tile1, x, firstTileY, x + width, h - bottom);
        }
        // The end piece is drawn last, over the lower end of the tiles.
        DrawAt(dc, last, x, h - bottom - eh);
    };

    const auto& t = m_params.top;
    const auto& l = m_params.left;
    const auto& b = m_params.bottom;
    const auto& r = m_params.right;
    horizontal(0, top, p.topLeft, p.topTile1, p.topOrnament, p.topTile2, p.topRight, t[4] != 0);
    vertical(0, LeftInset(), l[2], p.leftStart, p.leftTile1, p.leftOrnament, p.leftTile2, p.leftEnd, l[4] != 0);
    horizontal(h - bottom, bottom, p.bottomLeft, p.bottomTile1, p.bottomOrnament, p.bottomTile2, p.bottomRight,
               b[4] != 0);
    vertical(w - RightInset(), RightInset(), r[2], p.rightStart, p.rightTile1, p.rightOrnament, p.rightTile2,
             p.rightEnd, r[4] != 0);
    // -1 means no fill; any other colour fills the area inside the four insets.
    if (otherColor != static_cast<COLORREF>(-1)) {
        RECT inner{LeftInset(), top, w - RightInset(), h - bottom};
        if (!inner.IsEmpty())
            dc.FillRect(inner, otherColor);
    }
}

RECT SkinFrame::MapRect(const RECT& rect, int w, int h) const
{
    const Pieces& p = m_pieces;
    // W and H are the frame's size on Main. Only the rectangle's top-left point picks a region,
    // and the size is kept. A point in the top-left corner region stays put. The top-right corner
    // moves with the width, and the top middle follows the centred ornament. The bottom corners
    // move with the height, the right one with the width too, and anything else stays. Example:
    // W=400, w=600, x=380, tr=30 gives nx=580.
    const int W = m_params.top[0];
    const int H = m_params.left[1] + TopInset() + BottomInset();
    const int x = rect.left, y = rect.top;
    const int tl = WidthOf(p.topLeft), tr = WidthOf(p.topRight);
    const int bl = WidthOf(p.bottomLeft), br = WidthOf(p.bottomRight);
    int nx = x, ny = y;
    if (InRange(x, 0, tl) && InRange(y, 0, std::max(TopInset(), HeightOf(p.leftStart)))) {
    } else if (InRange(x, W - tr, W) && InRange(y, 0, std::max(TopInset(), HeightOf(p.rightStart)))) {
        nx = x + w - W;
    } else if (InRange(x, tl, W - tr) && InRange(y, 0, TopInset())) {
        // Example: w=600, ornament 100, tl=20, tr=30, x=120, top[3]=50 gives nx=225+70=295.
        nx = (w - WidthOf(p.topOrnament) - tl - tr) / 2 + x - m_params.top[3];
    } else if (InRange(x, 0, bl) && InRange(y, H - BottomInset(), H)) {
        ny = y + h - H;
    } else if (InRange(x, W - br, W) && InRange(y, H - BottomInset(), H)) {
        nx = x + w - W;
        ny = y + h - H;
    }
    return {nx, ny, nx + rect.Width(), ny + rect.Height()};
}

}  // namespace nsSkin
