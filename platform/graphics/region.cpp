/*
 * Keeps a region as banded rectangles: bands lie from top to bottom, each band's rectangles share
 * top and bottom and lie left to right without touching, and vertically touching bands with the
 * same spans are merged. FromRects, FromColorKey and Combine each sweep horizontal strips in
 * increasing y and hand each strip's spans to BandWriter, which writes or merges them in place.
 * SpansAt, Combine and Contains depend on this order to walk the rectangles forward only.
 */
#include "platform/graphics/region.h"

#include "platform/graphics/color.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

using Span = std::pair<LONG, LONG>;

// Builds banded rectangles band by band, merging a band into the one above it when
// they touch and hold the same spans.
class BandWriter {
public:
    // Writes into the region's own rectangle vector.
    explicit BandWriter(std::vector<RECT>& out) : m_out(out) {}

    void Add(LONG top, LONG bottom, const std::vector<Span>& spans)
    {
        if (spans.empty() || bottom <= top)
            return;
        // Example: a band 0..1 with span [2,5) followed by 1..2 with [2,5) becomes the single
        // rectangle 2,0,5,2.
        if (m_lastCount == spans.size() && m_lastBottom == top && SameSpans(spans)) {
            for (size_t i = m_out.size() - m_lastCount; i < m_out.size(); ++i)
                m_out[i].bottom = bottom;
            m_lastBottom = bottom;
            return;
        }
        for (const Span& s : spans)
            m_out.push_back(RECT{s.first, top, s.second, bottom});
        m_lastCount = spans.size();
        m_lastBottom = bottom;
    }

private:
    bool SameSpans(const std::vector<Span>& spans) const
    {
        // The caller has already checked that the counts match, so the last band's rectangles are
        // compared with the spans in order.
        size_t base = m_out.size() - m_lastCount;
        for (size_t i = 0; i < spans.size(); ++i) {
            if (m_out[base + i].left != spans[i].first || m_out[base + i].right != spans[i].second)
                return false;
        }
        return true;
    }

    std::vector<RECT>& m_out;
    size_t m_lastCount = 0;
    // With this value, and a count of 0 at the start, the first band is never merged.
    LONG m_lastBottom = std::numeric_limits<LONG>::min();
};

// The spans of the band of `rects` that covers the strip starting at y; `cursor`
// walks forward through the bands as y grows.
std::vector<Span> SpansAt(const std::vector<RECT>& rects, size_t& cursor, LONG y)
{
    // Bands ending at or above y are skipped; as y only grows, the cursor never needs to move
    // back.
    while (cursor < rects.size() && rects[cursor].bottom <= y)
        ++cursor;
    std::vector<Span> spans;
    // A y between bands, or below the last one, gives no spans.
    if (cursor >= rects.size() || rects[cursor].top > y)
        return spans;
    LONG top = rects[cursor].top;
    // A band is every rectangle sharing the first one's top.
    for (size_t i = cursor; i < rects.size() && rects[i].top == top; ++i)
        spans.emplace_back(rects[i].left, rects[i].right);
    return spans;
}

// Whether x lies in one of the sorted spans; `cursor` walks forward as x grows.
bool Inside(const std::vector<Span>& spans, size_t& cursor, LONG x)
{
    while (cursor < spans.size() && spans[cursor].second <= x)
        ++cursor;
    // True only when x lies within the span the cursor stopped at.
    return cursor < spans.size() && spans[cursor].first <= x;
}

}  // namespace

Region::Region(const RECT& rect)
{
    // An empty rectangle gives an empty region.
    if (!rect.IsEmpty())
        m_rects.push_back(rect);
}

Region Region::FromRects(std::span<const RECT> rects)
{
    // Sweep the strips between all distinct edges; each strip's spans are the merged
    // intervals of the rectangles that cover it.
    std::vector<LONG> ys;
    for (const RECT& r : rects) {
        if (!r.IsEmpty()) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    }
    Region result;
    if (ys.empty())
        return result;
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<const RECT*> sorted;
    for (const RECT& r : rects) {
        if (!r.IsEmpty())
            sorted.push_back(&r);
    }
    // Sorted by top, so rectangles join the active list as the sweep reaches them.
    std::sort(sorted.begin(), sorted.end(), [](const RECT* a, const RECT* b) { return a->top < b->top; });

    BandWriter writer(result.m_rects);
    std::vector<const RECT*> active;
    size_t next = 0;
    std::vector<Span> intervals;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        LONG top = ys[i];
        LONG bottom = ys[i + 1];
        // Rectangles ending at or above the strip's top leave the active list.
        active.erase(std::remove_if(active.begin(), active.end(), [&](const RECT* r) { return r->bottom <= top; }),
                     active.end());
        // Strips lie between consecutive distinct edges, so every active rectangle covers the
        // whole strip.
        while (next < sorted.size() && sorted[next]->top <= top)
            active.push_back(sorted[next++]);
        intervals.clear();
        for (const RECT* r : active)
            intervals.emplace_back(r->left, r->right);
        std::sort(intervals.begin(), intervals.end());
        std::vector<Span> merged;
        for (const Span& s : intervals) {
            // Overlapping or touching intervals join: [0,5) and [5,8) become [0,8).
            if (!merged.empty() && s.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, s.second);
            else
                merged.push_back(s);
        }
        writer.Add(top, bottom, merged);
    }
    return result;
}

Region Region::FromColorKey(const Surface& picture, COLORREF key, COLORREF tolerance)
{
    // The key 0xFFFFFFFF is treated as white.
    if (key == 0xFFFFFFFF)
        key = RGB(255, 255, 255);
    // The range runs from the key's channel to that plus the tolerance's channel, capped at 255:
    // red 250 with tolerance 10 gives 250..255.
    auto range = [](int low, int extra) { return std::pair<int, int>(low, std::min(low + extra, 255)); };
    auto [rLow, rHigh] = range(GetRValue(key), GetRValue(tolerance));
    auto [gLow, gHigh] = range(GetGValue(key), GetGValue(tolerance));
    auto [bLow, bHigh] = range(GetBValue(key), GetBValue(tolerance));
    auto transparent = [&](std::uint32_t p) {
        int r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
        // A pixel counts as transparent only when all three channels fall in their ranges.
        return r >= rLow && r <= rHigh && g >= gLow && g <= gHigh && b >= bLow && b <= bHigh;
    };

    Region result;
    BandWriter writer(result.m_rects);
    std::vector<Span> runs;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint32_t* row = picture.Row(y);
        runs.clear();
        int x = 0;
        while (x < picture.Width()) {
            // Skips transparent pixels; the run that follows covers the opaque ones up to the next
            // transparent pixel.
            while (x < picture.Width() && transparent(row[x]))
                ++x;
            if (x >= picture.Width())
                break;
            int start = x;
            while (x < picture.Width() && !transparent(row[x]))
                ++x;
            runs.emplace_back(start, x);
        }
        // One band per pixel row; BandWriter merges it into the row above when the runs match.
        writer.Add(y, y + 1, runs);
    }
    return result;
}

RECT Region::Bounds() const
{
    // An empty region's bounds are an all-zero rectangle.
    if (m_rects.empty())
        return RECT{};
    RECT b = m_rects.front();
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::Contains(int x, int y) const
{
    for (const RECT& r : m_rects) {
        // Bands are in top order, so the search stops at the first rectangle starting below y.
        if (r.top > y)
            break;
        if (y < r.bottom && x >= r.left && x < r.right)
            return true;
    }
    return false;
}

bool Region::Intersects(const RECT& rect) const
{
    if (rect.IsEmpty())
        return false;
    for (const RECT& r : m_rects) {
        if (r.left < rect.right && rect.left < r.right && r.top < rect.bottom && rect.top < r.bottom)
            return true;
    }
    return false;
}

void Region::Offset(int dx, int dy)
{
    // Moving every rectangle by the same amount keeps the banding.
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

Region Region::Union(const Region& other) const { return Combine(*this, other, Op::Union); }
Region Region::Intersect(const Region& other) const { return Combine(*this, other, Op::Intersect); }
Region Region::Intersect(const RECT& rect) const { return Combine(*this, Region(rect), Op::Intersect); }
Region Region::Subtract(const Region& other) const { return Combine(*this, other, Op::Subtract); }

Region Region::Combine(const Region& a, const Region& b, Op op)
{
    std::vector<LONG> ys;
    for (const RECT& r : a.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (const RECT& r : b.m_rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region result;
    BandWriter writer(result.m_rects);
    size_t cursorA = 0, cursorB = 0;
    std::vector<LONG> xs;
    std::vector<Span> spans;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        // The cursors only move forward because the strips are visited in increasing y.
        std::vector<Span> sa = SpansAt(a.m_rects, cursorA, ys[i]);
        std::vector<Span> sb = SpansAt(b.m_rects, cursorB, ys[i]);
        // Strips outside both regions add nothing.
        if (sa.empty() && sb.empty())
            continue;
        xs.clear();
        for (const Span& s : sa) {
            xs.push_back(s.first);
            xs.push_back(s.second);
        }
        for (const Span& s : sb) {
            xs.push_back(s.first);
            xs.push_back(s.second);
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        spans.clear();
        size_t spanA = 0, spanB = 0;
        // Between consecutive x edges each interval lies wholly in or out of each span list, so
        // testing its left end is enough.
        for (size_t j = 0; j + 1 < xs.size(); ++j) {
            bool inA = Inside(sa, spanA, xs[j]);
            bool inB = Inside(sb, spanB, xs[j]);
            // Subtract example: A [0,10) less B [3,5) gives edges 0, 3, 5 and 10 and keeps [0,3)
            // and [5,10).
            bool keep = op == Op::Union ? (inA || inB) : op == Op::Intersect ? (inA && inB) : (inA && !inB);
            if (!keep)
                continue;
            // Kept intervals that touch are joined, so union never leaves [0,5) and [5,8) as two
            // spans.
            if (!spans.empty() && spans.back().second == xs[j])
                spans.back().second = xs[j + 1];
            else
                spans.emplace_back(xs[j], xs[j + 1]);
        }
        writer.Add(ys[i], ys[i + 1], spans);
    }
    return result;
}
