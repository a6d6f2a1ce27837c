/*
 * Keeps an area as a list of rectangles that never overlap, with right and bottom edges excluded,
 * as RectContains tests. Add cuts a new rectangle against every held one and appends only the
 * leftover pieces. Subtract and Intersect build a new list and swap it in. The free functions
 * supply the rectangle arithmetic; IntersectRects hands back the zero rectangle when nothing
 * overlaps.
 */
#include "platform/window/rect_set.h"

#include <algorithm>

RECT IntersectRects(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // An intersection with no area comes back as the zero rectangle, so callers need only IsEmpty:
    // {0,0,10,10} and {20,0,30,10} give {20,0,10,10}, returned as {}.
    return r.IsEmpty() ? RECT{} : r;
}

RECT UnionBounds(const RECT& a, const RECT& b)
{
    // An empty side is passed over rather than folded in, so Bounds, which starts from {}, does
    // not stretch out to the origin.
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

RECT OffsetRectBy(RECT r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

bool RectContains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

namespace {

// Appends the parts of `r` outside `cut` (at most four bands).
void AppendDifference(const RECT& r, const RECT& cut, std::vector<RECT>& out)
{
    RECT i = IntersectRects(r, cut);
    if (i.IsEmpty()) {
        out.push_back(r);
        return;
    }
    // Top and bottom bands span r's full width, while the side bands span only the intersection's
    // rows, so the pieces never overlap: r {0,0,10,10} minus {3,3,6,6} gives {0,0,10,3},
    // {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
    if (r.top < i.top)
        out.push_back({r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom)
        out.push_back({r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left)
        out.push_back({r.left, i.top, i.left, i.bottom});
    if (i.right < r.right)
        out.push_back({i.right, i.top, r.right, i.bottom});
}

}  // namespace

RectSet::RectSet(const std::vector<RECT>& rects)
{
    for (const RECT& r : rects)
        Add(r);
}

void RectSet::Add(const RECT& r)
{
    if (r.IsEmpty())
        return;
    // The new rectangle is cut against each held rectangle in turn, so whatever survives overlaps
    // none of them and the held list is left untouched.
    std::vector<RECT> pieces{r};
    for (const RECT& existing : m_rects) {
        std::vector<RECT> next;
        for (const RECT& p : pieces)
            AppendDifference(p, existing, next);
        pieces.swap(next);
        // Once the new rectangle is fully covered, nothing is added.
        if (pieces.empty())
            return;
    }
    m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
}

void RectSet::Add(const RectSet& other)
{
    for (const RECT& r : other.m_rects)
        Add(r);
}

void RectSet::Subtract(const RECT& r)
{
    if (r.IsEmpty())
        return;
    std::vector<RECT> next;
    // Each held rectangle is replaced by its parts outside r. The pieces stay disjoint because
    // each lies inside its own disjoint original.
    for (const RECT& existing : m_rects)
        AppendDifference(existing, r, next);
    m_rects.swap(next);
}

void RectSet::Subtract(const RectSet& other)
{
    for (const RECT& r : other.m_rects)
        Subtract(r);
}

void RectSet::Intersect(const RECT& r)
{
    std::vector<RECT> next;
    for (const RECT& existing : m_rects) {
        RECT i = IntersectRects(existing, r);
        if (!i.IsEmpty())
            next.push_back(i);
    }
    m_rects.swap(next);
}

void RectSet::Intersect(const RectSet& other)
{
    std::vector<RECT> next;
    // Every pairwise intersection is kept; the result is disjoint because both lists are, and it
    // can grow to the product of their sizes.
    for (const RECT& a : m_rects)
        for (const RECT& b : other.m_rects) {
            RECT i = IntersectRects(a, b);
            if (!i.IsEmpty())
                next.push_back(i);
        }
    m_rects.swap(next);
}

void RectSet::Offset(int dx, int dy)
{
    for (RECT& r : m_rects)
        r = OffsetRectBy(r, dx, dy);
}

bool RectSet::Contains(POINT p) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& r) { return RectContains(r, p); });
}

bool RectSet::Intersects(const RECT& r) const
{
    return std::any_of(m_rects.begin(), m_rects.end(),
                       [&](const RECT& e) { return !IntersectRects(e, r).IsEmpty(); });
}

RECT RectSet::Bounds() const
{
    RECT b{};
    // An empty set answers {}.
    for (const RECT& r : m_rects)
        b = UnionBounds(b, r);
    return b;
}
