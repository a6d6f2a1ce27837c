// An area made of rectangles that never overlap: update regions, clip areas and
// window shapes of the window tree.
#pragma once

#include "platform/system/types.h"

#include <vector>

RECT IntersectRects(const RECT& a, const RECT& b);
RECT UnionBounds(const RECT& a, const RECT& b);
RECT OffsetRectBy(RECT r, int dx, int dy);
bool RectContains(const RECT& r, POINT p);

class RectSet {
public:
    RectSet() = default;
    explicit RectSet(const RECT& r) { Add(r); }
    explicit RectSet(const std::vector<RECT>& rects);

    void Add(const RECT& r);
    void Add(const RectSet& other);
    void Subtract(const RECT& r);
    void Subtract(const RectSet& other);
    void Intersect(const RECT& r);
    void Intersect(const RectSet& other);
    void Offset(int dx, int dy);
    void Clear() { m_rects.clear(); }

    bool IsEmpty() const { return m_rects.empty(); }
    bool Contains(POINT p) const;
    bool Intersects(const RECT& r) const;
    RECT Bounds() const;
    const std::vector<RECT>& Rects() const { return m_rects; }

private:
    std::vector<RECT> m_rects;
};
