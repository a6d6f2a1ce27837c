// A device-context style painter on a shared surface: fills, frames, lines, blits
// with raster operations, colour-key copies, alpha blends, stretching (nearest or
// half-tone), tiling and text, all clipped to the surface and to an optional clip
// region, with a logical origin and a stack of saved states.
//
// Coordinates are logical: device = logical + origin. Every blit clips against the
// destination, the clip region and the source picture, so no rectangle can read or
// write outside a picture. A negative width or height draws nothing (no mirroring).
// Colours given as COLORREF are drawn opaque; Argb colours are composed over the
// destination by their alpha.
#pragma once

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gdi_constants.h"
#include "platform/graphics/region.h"
#include "platform/graphics/surface.h"
#include "platform/system/types.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

class Painter {
public:
    explicit Painter(SurfacePtr target);

    const SurfacePtr& Target() const { return m_target; }

    // --- state -----------------------------------------------------------------
    // Pushes the state (origin, clip, colours, modes, font, pen); answers the new
    // depth. Restore(-1) pops one, Restore(n) returns to the state saved as level n.
    int Save();
    bool Restore(int level = -1);

    POINT SetOrigin(int x, int y);  // answers the old origin
    POINT OffsetOrigin(int dx, int dy);
    POINT Origin() const { return m_state.origin; }

    // The clip region in device coordinates; nullptr clips to the surface only.
    void SetClipRegion(const Region* region);
    // Narrows the clip to a logical rectangle.
    void IntersectClipRect(const RECT& rect);
    // The logical rectangle bounding what may be drawn.
    RECT ClipBox() const;

    COLORREF SetTextColor(COLORREF color);
    COLORREF TextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);  // TRANSPARENT or OPAQUE (the default)
    int SetStretchBltMode(int mode);
    // Text in exact colours (two coverage levels) when false.
    bool SetTextAntialias(bool antialias);
    FontPtr SelectFont(FontPtr font);
    // The selected font, or the default GUI font when none was selected.
    FontPtr CurrentFont() const;
    void SetPen(COLORREF color, int width = 1);

    // --- fills and lines ---------------------------------------------------------
    void FillRect(const RECT& rect, COLORREF color);
    void FillRect(const RECT& rect, Argb color);  // composed over the destination
    void SetPixels(const RECT& rect, Argb color);  // replaced, alpha included
    // A frame of the given thickness inside the rectangle.
    void FrameRect(const RECT& rect, COLORREF color, int thickness = 1);
    // The outline of the rectangle path x..x+width, y..y+height stroked with a square
    // pen centred on the path: pen width p covers from c - p/2 to c - p/2 + p - 1.
    void DrawRectangleOutline(int x, int y, int width, int height, Argb color, int penWidth);

    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);

    // Lines of the current pen, without anti-aliasing; the end point is not drawn.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(std::span<const POINT> points);

    // --- blits ---------------------------------------------------------------------
    // rop: SRCCOPY, SRCAND or SRCPAINT; false for another rop or a negative size.
    bool BitBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy, DWORD rop = SRCCOPY);
    // Scaled by the stretch mode: HALFTONE averages, every other mode picks pixels.
    bool StretchBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy, int sw, int sh,
                    DWORD rop = SRCCOPY);
    // Copies leaving out the pixels of the key colour (nearest-pixel when scaled).
    bool TransparentBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy, int sw, int sh,
                        COLORREF key);
    // dst = src * alpha / 255 + dst * (255 - alpha) / 255; with sourceAlpha the
    // source's own alpha (not premultiplied) is multiplied in and the result is
    // composed over the destination. Scaled by the stretch mode.
    bool AlphaBlend(int x, int y, int width, int height, const Surface& source, int sx, int sy, int sw, int sh,
                    BYTE alpha, bool sourceAlpha = false);
    // A picture part composed over the destination by its alpha, smoothly scaled
    // when the sizes differ (what picture drawing in the menu pictures does).
    bool DrawImage(int x, int y, int width, int height, const Surface& source, int sx, int sy, int sw, int sh);
    // Fills the area with copies of the tile part of the source, column by column
    // from the left and row by row from the top, the last ones cut to the area.
    void Tile(const RECT& area, const Surface& source, const RECT& tile);

    // --- text ----------------------------------------------------------------------
    SIZE GetTextExtent(std::wstring_view text) const;
    // One line with its cell's top-left corner at (x, y).
    void TextOut(int x, int y, std::wstring_view text);
    // Laid out as LayoutText does; draws nothing with DT_CALCRECT but sets the
    // rectangle's right and bottom. Clipped to the rectangle unless DT_NOCLIP.
    int DrawText(std::wstring_view text, RECT& rect, UINT format);

private:
    struct State {
        POINT origin{};
        std::optional<Region> clip;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        int stretchMode = BLACKONWHITE;
        bool textAntialias = true;
        FontPtr font;
        COLORREF penColor = RGB(0, 0, 0);
        int penWidth = 1;
        POINT position{};
    };
    enum class Combine { Copy, And, Or, Key, Blend, Over };
    struct BlitSpec;

    RECT ToDevice(const RECT& logical) const;
    // Calls fn(y, x0, x1) for every visible run of device pixels inside the area.
    template <class Fn>
    void ForEachSpan(const RECT& device, Fn&& fn) const;
    bool Blit(const RECT& dest, const Surface& source, const RECT& sourceRect, const BlitSpec& spec);
    void DrawLineDevice(int x0, int y0, int x1, int y1);
    void DrawTextLine(int x, int y, std::wstring_view text, int underlined);

    SurfacePtr m_target;
    State m_state;
    std::vector<State> m_saved;
};
