// Regions as lists of rectangles: window shapes made from mask pictures, clipping of
// the painter. The rectangles are kept disjoint and in bands (sorted by top, then by
// left; vertically adjacent bands with the same spans are merged), as the window
// system's shape functions expect them.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/system/types.h"

#include <span>
#include <vector>

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);

    // The union of any rectangles (overlapping, unordered, empty ones ignored).
    static Region FromRects(std::span<const RECT> rects);

    // Every pixel of the picture that is not of the key colour. Per channel the key
    // range is [key, key + tolerance] (capped at 255); a pixel whose three channels all
    // lie in their ranges is left out. A key of 0xFFFFFFFF stands for white.
    static Region FromColorKey(const Surface& picture, COLORREF key, COLORREF tolerance);

    bool IsEmpty() const { return m_rects.empty(); }
    // The smallest rectangle holding the region; {0, 0, 0, 0} when it is empty.
    RECT Bounds() const;
    const std::vector<RECT>& Rects() const { return m_rects; }
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& rect) const;

    void Offset(int dx, int dy);
    Region Union(const Region& other) const;
    Region Intersect(const Region& other) const;
    Region Intersect(const RECT& rect) const;
    Region Subtract(const Region& other) const;

    friend bool operator==(const Region&, const Region&) = default;

private:
    enum class Op { Union, Intersect, Subtract };
    static Region Combine(const Region& a, const Region& b, Op op);

    std::vector<RECT> m_rects;
};
