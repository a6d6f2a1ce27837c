/*
 * Paints into a Surface of 32-bit ARGB pixels: fills, frames, lines, blits with raster operations,
 * colour keys, alpha blending, nearest or smooth scaling, and text. The current state (origin,
 * clip region, colours, modes, font, pen, pen position) lives in m_state, and Save/Restore push
 * and pop copies of it. Each drawing call turns logical coordinates into device ones by adding the
 * origin. ForEachSpan then cuts the device rectangle to the surface and the clip region and hands
 * each row span to a callback that writes pixels. The blit entry points all fill in a BlitSpec and
 * go through Blit, and DrawText lays text out before drawing it line by line.
 */
#include "platform/graphics/painter.h"

#include "platform/graphics/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Overlap of two rectangles; an empty overlap comes back as the all-zero RECT. Example:
// {0,0,10,10} and {5,5,20,20} give {5,5,10,10}.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.IsEmpty())
        return RECT{};
    return r;
}

// Coordinates are kept within +-2^30 so that sums and products of them cannot overflow.
constexpr long long kCoordinateLimit = 1LL << 30;

// Clamps in 64 bits before narrowing, so a value past the limit becomes the limit rather than
// wrapping.
LONG Bounded(long long value) { return static_cast<LONG>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit)); }

RECT MakeRect(int x, int y, int width, int height)
{
    // The right and bottom edges are summed in long long, so x near INT_MAX plus a large width
    // clamps to 2^30 instead of overflowing. A negative width gives right < left, which Blit
    // rejects.
    return RECT{Bounded(x), Bounded(y), Bounded(static_cast<long long>(x) + width),
                Bounded(static_cast<long long>(y) + height)};
}

// The alpha byte is blended like the colour bytes. Example with alpha 128, s 255, d 0: (32640 +
// 127) / 255 = 128.
inline std::uint32_t Lerp(std::uint32_t dst, std::uint32_t src, unsigned alpha)
{
    // Per channel, alpha included: (s * a + d * (255 - a) + 127) / 255.
    unsigned inverse = 255 - alpha;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        unsigned s = (src >> shift) & 0xFF;
        unsigned d = (dst >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>((s * alpha + d * inverse + 127) / 255) << shift;
    }
    return out;
}

// Source-over of a straight-alpha colour with effective alpha `alpha` onto dst.
inline std::uint32_t Over(std::uint32_t dst, std::uint32_t src, unsigned alpha)
{
    // The alpha byte of src is ignored here; only the `alpha` argument counts.
    if (alpha == 0)
        return dst;
    if (alpha == 255)
        return src | 0xFF000000u;
    unsigned da = dst >> 24;
    // An opaque destination stays opaque, so the cheaper Lerp with an opaque source gives the same
    // result.
    if (da == 255)
        return Lerp(dst, src | 0xFF000000u, alpha);
    // General case: out alpha = a + da (1 - a); colours weighted by their coverage.
    unsigned dWeight = da * (255 - alpha);  // scaled by 255
    // Example with alpha 128 and da 128: dWeight = 128 * 127 = 16256, outA255 = 32640 + 16256 =
    // 48896, and out alpha = (48896 + 127) / 255 = 192.
    unsigned outA255 = alpha * 255 + dWeight;  // out alpha scaled by 255
    if (outA255 == 0)
        return 0;
    std::uint32_t out = static_cast<std::uint32_t>((outA255 + 127) / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned s = (src >> shift) & 0xFF;
        unsigned d = (dst >> shift) & 0xFF;
        // Divides by the output coverage with rounding. The largest product is 255 * 255 * 255,
        // which fits in unsigned.
        unsigned c = (s * alpha * 255 + d * dWeight + outA255 / 2) / outA255;
        out |= static_cast<std::uint32_t>(std::min(c, 255u)) << shift;
    }
    return out;
}

// Nearest-pixel source index (the pixel under the centre) of the destination indexes
// [begin, end) of a destination of destLength pixels; map[k] is for index begin + k.
std::vector<int> NearestMap(int begin, int end, int destLength, int sourceStart, int sourceLength)
{
    // Example with destLength 4, sourceLength 2 and sourceStart 0: indexes 0..3 map to 0, 0, 1, 1.
    // Entries can fall outside the picture when the source rectangle does. For positive lengths
    // the map never decreases, so bad entries sit only at the two ends.
    std::vector<int> map(end - begin);
    for (int i = begin; i < end; ++i)
        map[i - begin] = sourceStart + static_cast<int>((2LL * i + 1) * sourceLength / (2LL * destLength));
    return map;
}

// The contiguous range [first, last) of positions whose map lies in [0, limit).
std::pair<int, int> ValidRange(const std::vector<int>& map, int limit)
{
    // Only trims the ends, which is enough because NearestMap output is non-decreasing.
    int first = 0;
    int last = static_cast<int>(map.size());
    while (first < last && map[first] < 0)
        ++first;
    while (last > first && map[last - 1] >= limit)
        --last;
    return {first, last};
}

// Tap weights are 14-bit fixed point, and the weights of each position add up to exactly
// kWeightOne (16384).
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// Smooth resampling weights along one axis: an area average when shrinking, linear
// interpolation between neighbours when growing. Only source pixels inside both the
// source rectangle and the picture take part. Position k holds the taps of the
// destination index begin + k.
struct AxisTaps {
    // Lowest source index of each position's taps.
    std::vector<int> first;
    // Number of consecutive source pixels from first, holes included; 0 means no taps.
    std::vector<int> count;
    std::vector<int> start;  // offset into weights
    std::vector<int> weights;
    // The half-open range of positions that have at least one tap; both 0 when none do.
    int validBegin = 0;
    int validEnd = 0;
};

// `limit` is the picture size on this axis; [low, high) below is the part of the source rectangle
// that lies inside the picture.
AxisTaps SmoothTaps(int begin, int end, int destLength, int sourceStart, int sourceLength, int limit)
{
    AxisTaps taps;
    int positions = end - begin;
    taps.first.resize(positions);
    taps.count.resize(positions);
    taps.start.resize(positions);
    int low = std::max(sourceStart, 0);
    int high = std::min(sourceStart + sourceLength, limit);  // exclusive
    double scale = static_cast<double>(sourceLength) / destLength;
    std::vector<std::pair<int, double>> raw;
    taps.validBegin = positions;
    taps.validEnd = 0;
    for (int k = 0; k < positions; ++k) {
        int i = begin + k;
        raw.clear();
        if (scale > 1.0) {
            // Shrinking: destination pixel i covers the source span [a, b), and each source pixel
            // is weighted by its overlap. Example with scale 2.5, sourceStart 0 and i 1: a = 2.5
            // and b = 5, giving pixel 2 a weight of 0.5 and pixels 3 and 4 a weight of 1 each.
            double a = sourceStart + i * scale;
            double b = sourceStart + (i + 1) * scale;
            for (int p = static_cast<int>(std::floor(a)); p < b; ++p) {
                double w = std::min(b, p + 1.0) - std::max(a, static_cast<double>(p));
                if (w > 0)
                    raw.emplace_back(p, w);
            }
        } else {
            // Growing: the destination pixel centre is mapped into the source, and the two
            // neighbours are clamped to the source rectangle. Example with scale 0.5 and i 1: c =
            // 0.25, so pixel 0 gets 0.75 and pixel 1 gets 0.25. With i 0, c = -0.25 clamps both to
            // pixel 0, which gets a single tap of 1.
            double c = sourceStart + (i + 0.5) * scale - 0.5;
            int p0 = static_cast<int>(std::floor(c));
            double f = c - p0;
            int last = sourceStart + sourceLength - 1;
            int a = std::clamp(p0, sourceStart, last);
            int b = std::clamp(p0 + 1, sourceStart, last);
            if (a == b) {
                raw.emplace_back(a, 1.0);
            } else {
                raw.emplace_back(a, 1.0 - f);
                raw.emplace_back(b, f);
            }
        }
        // Drops taps outside the picture and taps of zero weight. The rest are renormalised by
        // their sum below, so pixels at the picture edge are not darkened.
        raw.erase(std::remove_if(raw.begin(), raw.end(),
                                 [&](const auto& t) { return t.first < low || t.first >= high || t.second <= 0; }),
                  raw.end());
        taps.start[k] = static_cast<int>(taps.weights.size());
        if (raw.empty()) {
            taps.first[k] = 0;
            taps.count[k] = 0;
            continue;
        }
        double sum = 0;
        for (const auto& t : raw)
            sum += t.second;
        int total = 0;
        size_t biggest = 0;
        taps.first[k] = raw.front().first;
        // raw is in ascending source order from both branches, and erasing keeps that order, so
        // front and back bound the span.
        taps.count[k] = raw.back().first - raw.front().first + 1;
        std::vector<int> ints(taps.count[k], 0);
        for (size_t t = 0; t < raw.size(); ++t) {
            int w = static_cast<int>(std::lround(raw[t].second / sum * kWeightOne));
            ints[raw[t].first - taps.first[k]] = w;
            total += w;
            if (raw[t].second > raw[biggest].second)
                biggest = t;
        }
        // Puts the rounding remainder on the heaviest tap so the integers sum to exactly 16384.
        // Example: three equal thirds round to 5461 each (16383), and the first one gets the
        // missing 1.
        ints[raw[biggest].first - taps.first[k]] += kWeightOne - total;
        taps.weights.insert(taps.weights.end(), ints.begin(), ints.end());
        taps.validBegin = std::min(taps.validBegin, k);
        taps.validEnd = std::max(taps.validEnd, k + 1);
    }
    // No position had taps: validBegin is still `positions`, so both are set to 0 to make an empty
    // range.
    if (taps.validBegin > taps.validEnd)
        taps.validBegin = taps.validEnd = 0;
    return taps;
}

// Rounded c * a / 255 per colour channel. The opaque and fully transparent cases skip the
// arithmetic.
inline std::uint32_t Premultiply(std::uint32_t p)
{
    unsigned a = p >> 24;
    if (a == 255)
        return p;
    if (a == 0)
        return 0;
    unsigned r = ((p >> 16) & 0xFF) * a + 127;
    unsigned g = ((p >> 8) & 0xFF) * a + 127;
    unsigned b = (p & 0xFF) * a + 127;
    return (a << 24) | ((r / 255) << 16) | ((g / 255) << 8) | (b / 255);
}

// Resamples the source for tap positions [c0, c1) of the columns and [r0, r1) of the
// rows into out, row by row, straight ARGB.
void ResampleSmooth(const Surface& source, const AxisTaps& cols, int c0, int c1, const AxisTaps& rows, int r0, int r1,
                    std::vector<std::uint32_t>& out)
{
    // c0..c1 and r0..r1 are tap positions; the output has one pixel per position, in rows of
    // `width`.
    int width = c1 - c0;
    int height = r1 - r0;
    out.assign(static_cast<size_t>(width) * height, 0);
    if (width <= 0 || height <= 0)
        return;
    // The range of source rows and columns any tap touches, so only those are premultiplied and
    // filtered horizontally.
    int rowMin = rows.first[r0];
    int rowMax = rowMin;
    for (int j = r0; j < r1; ++j)
        rowMax = std::max(rowMax, rows.first[j] + rows.count[j] - 1);
    int colMin = cols.first[c0];
    int colMax = colMin;
    for (int i = c0; i < c1; ++i)
        colMax = std::max(colMax, cols.first[i] + cols.count[i] - 1);

    // Horizontal pass on premultiplied pixels, kept with 8 extra bits of precision.
    int sourceRows = rowMax - rowMin + 1;
    std::vector<std::uint16_t> horizontal(static_cast<size_t>(sourceRows) * width * 4);
    std::vector<std::uint32_t> premultiplied(colMax - colMin + 1);
    for (int r = rowMin; r <= rowMax; ++r) {
        const std::uint32_t* src = source.Row(r);
        for (int c = colMin; c <= colMax; ++c)
            premultiplied[c - colMin] = Premultiply(src[c]);
        std::uint16_t* h = horizontal.data() + static_cast<size_t>(r - rowMin) * width * 4;
        for (int i = c0; i < c1; ++i) {
            const int* w = cols.weights.data() + cols.start[i];
            const std::uint32_t* p = premultiplied.data() + (cols.first[i] - colMin);
            unsigned a = 0, rr = 0, g = 0, b = 0;
            for (int k = 0; k < cols.count[i]; ++k) {
                std::uint32_t px = p[k];
                unsigned wk = static_cast<unsigned>(w[k]);
                a += (px >> 24) * wk;
                rr += ((px >> 16) & 0xFF) * wk;
                g += ((px >> 8) & 0xFF) * wk;
                b += (px & 0xFF) * wk;
            }
            std::uint16_t* o = h + static_cast<size_t>(i - c0) * 4;
            // A channel sum is at most 255 * 16384; shifting by 6 leaves at most 65280, which fits
            // uint16 with 8 bits beyond a byte.
            o[0] = static_cast<std::uint16_t>((a + 32) >> 6);
            o[1] = static_cast<std::uint16_t>((rr + 32) >> 6);
            o[2] = static_cast<std::uint16_t>((g + 32) >> 6);
            o[3] = static_cast<std::uint16_t>((b + 32) >> 6);
        }
    }

    // Vertical pass, then back to straight alpha.
    constexpr int kShift = 2 * kWeightBits - 6;
    // The vertical sums are at most 65280 * 16384, which fits 32-bit unsigned. Shifting by 22 (28
    // - 6) undoes both weight scalings: 65280 * 16384 >> 22 = 255.
    constexpr unsigned kHalf = 1u << (kShift - 1);
    std::vector<unsigned> sums(static_cast<size_t>(width) * 4);
    for (int j = r0; j < r1; ++j) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int* w = rows.weights.data() + rows.start[j];
        for (int k = 0; k < rows.count[j]; ++k) {
            unsigned wk = static_cast<unsigned>(w[k]);
            if (wk == 0)
                continue;
            const std::uint16_t* h = horizontal.data() + static_cast<size_t>(rows.first[j] + k - rowMin) * width * 4;
            for (int n = 0; n < width * 4; ++n)
                sums[n] += h[n] * wk;
        }
        std::uint32_t* o = out.data() + static_cast<size_t>(j - r0) * width;
        for (int i = 0; i < width; ++i) {
            unsigned a = std::min((sums[i * 4] + kHalf) >> kShift, 255u);
            unsigned r = std::min((sums[i * 4 + 1] + kHalf) >> kShift, 255u);
            unsigned g = std::min((sums[i * 4 + 2] + kHalf) >> kShift, 255u);
            unsigned b = std::min((sums[i * 4 + 3] + kHalf) >> kShift, 255u);
            if (a == 0) {
                o[i] = 0;
            } else if (a < 255) {
                // Un-premultiplies with rounding; the min catches rounding overshoot when a colour
                // exceeds its alpha.
                r = std::min((r * 255 + a / 2) / a, 255u);
                g = std::min((g * 255 + a / 2) / a, 255u);
                b = std::min((b * 255 + a / 2) / a, 255u);
            }
            if (a != 0)
                o[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

}  // namespace

// Per-call blit settings: how pixels combine, whether scaling is smooth, the colour key and a
// constant alpha (255 means none).
struct Painter::BlitSpec {
    Combine combine = Combine::Copy;
    bool smooth = false;
    std::uint32_t key = 0;  // RGB part of the key colour, 0x00RRGGBB
    unsigned alpha = 255;
};

// A null target becomes a 0×0 surface, so the methods here can always dereference m_target.
Painter::Painter(SurfacePtr target) : m_target(std::move(target))
{
    if (!m_target)
        m_target = Surface::Create(0, 0);
}

// --- state ---------------------------------------------------------------------

int Painter::Save()
{
    // Returns the new depth; passing it to Restore brings back the state as it was before this
    // call.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool Painter::Restore(int level)
{
    int depth = static_cast<int>(m_saved.size());
    // A positive level names the Save that returned it. A negative level counts back from the
    // latest save, so -1 is the most recent. Example at depth 3: level 2 restores m_saved[1] and
    // leaves depth 1, while level -1 restores m_saved[2] and leaves depth 2. Level 0 or an
    // out-of-range level changes nothing.
    int target = level < 0 ? depth + level : level - 1;
    if (level == 0 || target < 0 || target >= depth)
        return false;
    m_state = m_saved[target];
    m_saved.resize(target);
    return true;
}

// Returns the previous origin. The origin is added to every logical coordinate to get device
// pixels.
POINT Painter::SetOrigin(int x, int y)
{
    POINT old = m_state.origin;
    m_state.origin = POINT{x, y};
    return old;
}

POINT Painter::OffsetOrigin(int dx, int dy)
{
    POINT old = m_state.origin;
    m_state.origin.x += dx;
    m_state.origin.y += dy;
    return old;
}

// The region is taken in device coordinates, unshifted by the origin. Null removes clipping
// altogether.
void Painter::SetClipRegion(const Region* region)
{
    if (region)
        m_state.clip = *region;
    else
        m_state.clip.reset();
}

void Painter::IntersectClipRect(const RECT& rect)
{
    // The rectangle is logical, so it is shifted by the origin before intersecting with the
    // device-space clip.
    RECT device = ToDevice(rect);
    if (m_state.clip)
        m_state.clip = m_state.clip->Intersect(device);
    else
        m_state.clip = Region(device);
}

RECT Painter::ClipBox() const
{
    // Returned in logical coordinates. It uses the clip region's bounding box, so it can include
    // pixels the region itself excludes.
    RECT box{0, 0, m_target->Width(), m_target->Height()};
    if (m_state.clip)
        box = Intersect(box, m_state.clip->Bounds());
    return RECT{box.left - m_state.origin.x, box.top - m_state.origin.y, box.right - m_state.origin.x,
                box.bottom - m_state.origin.y};
}

// Each of these setters returns the value it replaces.
COLORREF Painter::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color); }
COLORREF Painter::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color); }
int Painter::SetBkMode(int mode) { return std::exchange(m_state.bkMode, mode); }
int Painter::SetStretchBltMode(int mode) { return std::exchange(m_state.stretchMode, mode); }
bool Painter::SetTextAntialias(bool antialias) { return std::exchange(m_state.textAntialias, antialias); }

FontPtr Painter::SelectFont(FontPtr font)
{
    // Returns the font that was in effect, which is the default GUI font when none had been
    // selected.
    FontPtr old = CurrentFont();
    m_state.font = std::move(font);
    return old;
}

FontPtr Painter::CurrentFont() const { return m_state.font ? m_state.font : Font::DefaultGui(); }

void Painter::SetPen(COLORREF color, int width)
{
    m_state.penColor = color;
    m_state.penWidth = width;
}

// Adds the origin in 64 bits and clamps, so a large origin cannot overflow a coordinate.
RECT Painter::ToDevice(const RECT& logical) const
{
    long long ox = m_state.origin.x;
    long long oy = m_state.origin.y;
    return RECT{Bounded(logical.left + ox), Bounded(logical.top + oy), Bounded(logical.right + ox),
                Bounded(logical.bottom + oy)};
}

// Calls fn(y, x0, x1) for every half-open row span of `device` that lies on the surface and inside
// the clip.
template <class Fn>
void Painter::ForEachSpan(const RECT& device, Fn&& fn) const
{
    RECT area = Intersect(device, RECT{0, 0, m_target->Width(), m_target->Height()});
    if (area.IsEmpty())
        return;
    if (!m_state.clip) {
        for (int y = area.top; y < area.bottom; ++y)
            fn(y, static_cast<int>(area.left), static_cast<int>(area.right));
        return;
    }
    for (const RECT& clip : m_state.clip->Rects()) {
        // Stops at the first clip rectangle starting at or below the area, which relies on Rects()
        // listing rectangles by ascending top.
        if (clip.top >= area.bottom)
            break;
        RECT part = Intersect(area, clip);
        for (int y = part.top; y < part.bottom; ++y)
            fn(y, static_cast<int>(part.left), static_cast<int>(part.right));
    }
}

// --- fills and lines -------------------------------------------------------------

void Painter::FillRect(const RECT& rect, COLORREF color)
{
    // Writes the converted pixel directly, with no blending.
    std::uint32_t pixel = ArgbFromColorRef(color);
    Surface& target = *m_target;
    ForEachSpan(ToDevice(rect), [&](int y, int x0, int x1) { std::fill(target.Row(y) + x0, target.Row(y) + x1, pixel); });
}

void Painter::FillRect(const RECT& rect, Argb color)
{
    // Composites with Over; a fully transparent colour changes nothing.
    unsigned alpha = AlphaOf(color.value);
    if (alpha == 0)
        return;
    Surface& target = *m_target;
    ForEachSpan(ToDevice(rect), [&](int y, int x0, int x1) {
        std::uint32_t* row = target.Row(y);
        for (int x = x0; x < x1; ++x)
            row[x] = Over(row[x], color.value, alpha);
    });
}

void Painter::SetPixels(const RECT& rect, Argb color)
{
    Surface& target = *m_target;
    // Stores the ARGB value as it is, alpha included, with no compositing.
    ForEachSpan(ToDevice(rect), [&](int y, int x0, int x1) { std::fill(target.Row(y) + x0, target.Row(y) + x1, color.value); });
}

void Painter::FrameRect(const RECT& rect, COLORREF color, int thickness)
{
    if (rect.IsEmpty() || thickness <= 0)
        return;
    RECT bands[4] = {
        RECT{rect.left, rect.top, rect.right, rect.top + thickness},
        RECT{rect.left, rect.bottom - thickness, rect.right, rect.bottom},
        RECT{rect.left, rect.top, rect.left + thickness, rect.bottom},
        RECT{rect.right - thickness, rect.top, rect.right, rect.bottom},
    };
    // Cuts each band to the rectangle, so a thickness larger than the rectangle cannot spill
    // outside it.
    for (RECT& band : bands)
        band = Intersect(band, rect);
    Region frame = Region::FromRects(bands);
    for (const RECT& part : frame.Rects())
        FillRect(part, color);
}

void Painter::DrawRectangleOutline(int x, int y, int width, int height, Argb color, int penWidth)
{
    if (width < 0 || height < 0 || penWidth <= 0)
        return;
    // Centres the pen on the outline. Example with x 10, width 20 and penWidth 3: half = 1, left =
    // 9 and right = 32, so the right band covers columns 29..31 around the edge at 30.
    int half = penWidth / 2;
    int left = x - half;
    int top = y - half;
    int right = x + width - half + penWidth;
    int bottom = y + height - half + penWidth;
    RECT bands[4] = {
        RECT{left, top, right, top + penWidth},
        RECT{left, bottom - penWidth, right, bottom},
        RECT{left, top, left + penWidth, bottom},
        RECT{right - penWidth, top, right, bottom},
    };
    // One region so that a translucent colour is not composed twice at the corners.
    Region frame = Region::FromRects(bands);
    for (const RECT& part : frame.Rects())
        FillRect(part, color);
}

COLORREF Painter::GetPixel(int x, int y) const
{
    int dx = x + m_state.origin.x;
    int dy = y + m_state.origin.y;
    // The point is logical; a point off the surface or outside the clip gives CLR_INVALID.
    if (!m_target->Contains(dx, dy) || (m_state.clip && !m_state.clip->Contains(dx, dy)))
        return CLR_INVALID;
    return ColorRefFromArgb(m_target->Pixel(dx, dy));
}

// A one-pixel FillRect, so origin, clip and the opaque write all apply.
void Painter::SetPixel(int x, int y, COLORREF color) { FillRect(RECT{x, y, x + 1, y + 1}, color); }

void Painter::MoveTo(int x, int y) { m_state.position = POINT{x, y}; }

void Painter::LineTo(int x, int y)
{
    // The stored position is logical, so both ends get the origin added.
    DrawLineDevice(m_state.position.x + m_state.origin.x, m_state.position.y + m_state.origin.y, x + m_state.origin.x,
                   y + m_state.origin.y);
    m_state.position = POINT{x, y};
}

void Painter::Polyline(std::span<const POINT> points)
{
    if (points.empty())
        return;
    // The pen position is put back afterwards, so a polyline leaves the current position
    // unchanged.
    POINT saved = m_state.position;
    MoveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
        LineTo(points[i].x, points[i].y);
    m_state.position = saved;
}

void Painter::DrawLineDevice(int x0, int y0, int x1, int y1)
{
    // Each step stamps a square of the pen width, offset by half so it sits around the point;
    // widths below 1 draw as 1.
    int width = std::max(m_state.penWidth, 1);
    int half = width / 2;
    std::uint32_t pixel = ArgbFromColorRef(m_state.penColor);
    Surface& target = *m_target;
    auto plot = [&](int x, int y) {
        ForEachSpan(RECT{x - half, y - half, x - half + width, y - half + width},
                    [&](int py, int px0, int px1) { std::fill(target.Row(py) + px0, target.Row(py) + px1, pixel); });
    };

    // A line reaching far outside the picture is first cut to the picture widened by
    // the pen, so the walk below never runs over millions of invisible pixels.
    double lo[2] = {-static_cast<double>(width), -static_cast<double>(width)};
    double hi[2] = {static_cast<double>(target.Width() + width), static_cast<double>(target.Height() + width)};
    auto inside = [&](int x, int y) { return x >= lo[0] && x <= hi[0] && y >= lo[1] && y <= hi[1]; };
    // Parametric clipping of the segment against the widened box. Example with width 1, a 100-wide
    // surface and a line from x -1000 to x 50 at y 10: t0 = 999/1050, so the start moves to x -1
    // and the end stays where it is.
    if (!inside(x0, y0) || !inside(x1, y1)) {
        double t0 = 0, t1 = 1;
        double p0[2] = {static_cast<double>(x0), static_cast<double>(y0)};
        double d[2] = {static_cast<double>(x1) - x0, static_cast<double>(y1) - y0};
        for (int axis = 0; axis < 2; ++axis) {
            if (d[axis] == 0) {
                // A line parallel to this axis is either entirely inside this slab or entirely
                // outside it.
                if (p0[axis] < lo[axis] || p0[axis] > hi[axis])
                    return;
                continue;
            }
            double ta = (lo[axis] - p0[axis]) / d[axis];
            double tb = (hi[axis] - p0[axis]) / d[axis];
            t0 = std::max(t0, std::min(ta, tb));
            t1 = std::min(t1, std::max(ta, tb));
        }
        if (t0 > t1)
            return;
        int nx0 = static_cast<int>(std::lround(p0[0] + t0 * d[0]));
        int ny0 = static_cast<int>(std::lround(p0[1] + t0 * d[1]));
        // The end moves only when it was actually cut, so an end inside the box keeps its exact
        // pixel.
        if (t1 < 1) {
            x1 = static_cast<int>(std::lround(p0[0] + t1 * d[0]));
            y1 = static_cast<int>(std::lround(p0[1] + t1 * d[1]));
        }
        x0 = nx0;
        y0 = ny0;
    }

    // Bresenham's walk; the end point itself is left out, as line drawing does.
    long long dx = std::llabs(static_cast<long long>(x1) - x0);
    long long dy = -std::llabs(static_cast<long long>(y1) - y0);
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    long long err = dx + dy;
    int x = x0, y = y0;
    // Stops on reaching the end without plotting it, so a zero-length line draws nothing.
    while (x != x1 || y != y1) {
        plot(x, y);
        long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// --- blits -----------------------------------------------------------------------

bool Painter::Blit(const RECT& destLogical, const Surface& source, const RECT& sourceRect, const BlitSpec& spec)
{
    RECT dest = ToDevice(destLogical);
    int dw = dest.Width(), dh = dest.Height();
    int sw = sourceRect.Width(), sh = sourceRect.Height();
    // A negative size (an inverted rectangle) is a failure, while an empty size or empty source
    // succeeds without drawing.
    if (dw < 0 || dh < 0 || sw < 0 || sh < 0)
        return false;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || source.IsEmpty())
        return true;

    // Reading and writing the same surface could read pixels this blit has already changed, so the
    // source part is copied first. The recursive call then sees a source that is not the target.
    if (&source == m_target.get()) {
        // Reading and writing one picture: work from a copy of the source part.
        RECT part = Intersect(sourceRect, RECT{0, 0, source.Width(), source.Height()});
        if (part.IsEmpty())
            return true;
        Surface copy(part.Width(), part.Height());
        for (int y = part.top; y < part.bottom; ++y)
            std::memcpy(copy.Row(y - part.top), source.Row(y) + part.left, sizeof(std::uint32_t) * part.Width());
        // The source rectangle is re-expressed relative to the copy; its parts outside the picture
        // keep their offset and are still cut later.
        RECT shifted{sourceRect.left - part.left, sourceRect.top - part.top, sourceRect.right - part.left,
                     sourceRect.bottom - part.top};
        return Blit(destLogical, copy, shifted, spec);
    }

    Surface& target = *m_target;
    auto combine = [&spec](std::uint32_t* d, const std::uint32_t* s, int n) {
        switch (spec.combine) {
        case Combine::Copy:
            std::memcpy(d, s, sizeof(std::uint32_t) * n);
            break;
        // And and Or act on all four bytes, alpha included.
        case Combine::And:
            for (int i = 0; i < n; ++i)
                d[i] &= s[i];
            break;
        case Combine::Or:
            for (int i = 0; i < n; ++i)
                d[i] |= s[i];
            break;
        case Combine::Key:
            for (int i = 0; i < n; ++i) {
                // Pixels whose RGB equals the key are skipped; the source alpha byte plays no part
                // in the match.
                if ((s[i] & 0x00FFFFFF) != spec.key)
                    d[i] = s[i];
            }
            break;
        case Combine::Blend:
            // Constant alpha for the whole source; per-pixel source alpha is ignored.
            if (spec.alpha == 255)
                std::memcpy(d, s, sizeof(std::uint32_t) * n);
            else if (spec.alpha != 0)
                for (int i = 0; i < n; ++i)
                    d[i] = Lerp(d[i], s[i], spec.alpha);
            break;
        case Combine::Over:
            for (int i = 0; i < n; ++i)
                d[i] = Over(d[i], s[i], (AlphaOf(s[i]) * spec.alpha + 127) / 255);
            break;
        }
    };

    if (dw == sw && dh == sh) {
        // Where the whole source picture lands in device space; intersecting with dest keeps every
        // read inside the source.
        RECT mapped{dest.left - sourceRect.left, dest.top - sourceRect.top, dest.left - sourceRect.left + source.Width(),
                    dest.top - sourceRect.top + source.Height()};
        RECT area = Intersect(dest, mapped);
        ForEachSpan(area, [&](int y, int x0, int x1) {
            const std::uint32_t* s = source.Row(y - dest.top + sourceRect.top) + (x0 - dest.left + sourceRect.left);
            combine(target.Row(y) + x0, s, x1 - x0);
        });
        return true;
    }

    // Only the visible destination pixels are mapped, however large the rectangle.
    RECT visible = Intersect(dest, RECT{0, 0, target.Width(), target.Height()});
    if (m_state.clip)
        visible = Intersect(visible, m_state.clip->Bounds());
    if (visible.IsEmpty())
        return true;
    // Destination indexes relative to dest, which is how the tap and map functions count
    // positions.
    int i0 = visible.left - dest.left, i1 = visible.right - dest.left;
    int j0 = visible.top - dest.top, j1 = visible.bottom - dest.top;

    if (!spec.smooth) {
        std::vector<int> cols = NearestMap(i0, i1, dw, sourceRect.left, sw);
        std::vector<int> rows = NearestMap(j0, j1, dh, sourceRect.top, sh);
        // Trims destination pixels whose nearest source pixel lies outside the picture, on both
        // axes.
        auto [c0, c1] = ValidRange(cols, source.Width());
        auto [r0, r1] = ValidRange(rows, source.Height());
        RECT area{visible.left + c0, visible.top + r0, visible.left + c1, visible.top + r1};
        // Each span is gathered into this buffer first, so the combine modes work on a contiguous
        // source row.
        std::vector<std::uint32_t> buffer(std::max(c1 - c0, 0));
        ForEachSpan(area, [&](int y, int x0, int x1) {
            const std::uint32_t* s = source.Row(rows[y - visible.top]);
            for (int x = x0; x < x1; ++x)
                buffer[x - x0] = s[cols[x - visible.left]];
            combine(target.Row(y) + x0, buffer.data(), x1 - x0);
        });
        return true;
    }

    AxisTaps cols = SmoothTaps(i0, i1, dw, sourceRect.left, sw, source.Width());
    AxisTaps rows = SmoothTaps(j0, j1, dh, sourceRect.top, sh, source.Height());
    // Positions without taps (sampling only outside the picture) are left out; the resampled
    // buffer covers exactly this area.
    RECT area{visible.left + cols.validBegin, visible.top + rows.validBegin, visible.left + cols.validEnd,
              visible.top + rows.validEnd};
    if (area.IsEmpty())
        return true;
    std::vector<std::uint32_t> resampled;
    ResampleSmooth(source, cols, cols.validBegin, cols.validEnd, rows, rows.validBegin, rows.validEnd, resampled);
    int width = area.Width();
    ForEachSpan(area, [&](int y, int x0, int x1) {
        const std::uint32_t* s = resampled.data() + static_cast<size_t>(y - area.top) * width + (x0 - area.left);
        combine(target.Row(y) + x0, s, x1 - x0);
    });
    return true;
}

bool Painter::BitBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy, DWORD rop)
{
    // Copies without scaling, as a stretch to the same size.
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool Painter::StretchBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy, int sw, int sh,
                         DWORD rop)
{
    BlitSpec spec;
    // Only these three raster operations are handled; any other rop returns false without drawing.
    if (rop == SRCCOPY)
        spec.combine = Combine::Copy;
    else if (rop == SRCAND)
        spec.combine = Combine::And;
    else if (rop == SRCPAINT)
        spec.combine = Combine::Or;
    else
        return false;
    // HALFTONE selects smooth resampling, and any other mode selects nearest pixel.
    spec.smooth = m_state.stretchMode == HALFTONE;
    return Blit(MakeRect(x, y, width, height), source, MakeRect(sx, sy, sw, sh), spec);
}

bool Painter::TransparentBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy, int sw, int sh,
                             COLORREF key)
{
    BlitSpec spec;
    spec.combine = Combine::Key;
    // Only the RGB part takes part in matching. Keyed blits always sample the nearest pixel.
    spec.key = ArgbFromColorRef(key) & 0x00FFFFFF;
    return Blit(MakeRect(x, y, width, height), source, MakeRect(sx, sy, sw, sh), spec);
}

bool Painter::AlphaBlend(int x, int y, int width, int height, const Surface& source, int sx, int sy, int sw, int sh,
                         BYTE alpha, bool sourceAlpha)
{
    BlitSpec spec;
    // With sourceAlpha, each pixel's own alpha scaled by `alpha` decides coverage; without it, the
    // constant alpha alone blends.
    spec.combine = sourceAlpha ? Combine::Over : Combine::Blend;
    spec.alpha = alpha;
    spec.smooth = m_state.stretchMode == HALFTONE;
    return Blit(MakeRect(x, y, width, height), source, MakeRect(sx, sy, sw, sh), spec);
}

// Composites by source alpha, with smooth resampling whatever the stretch mode.
bool Painter::DrawImage(int x, int y, int width, int height, const Surface& source, int sx, int sy, int sw, int sh)
{
    BlitSpec spec;
    spec.combine = Combine::Over;
    spec.smooth = true;
    return Blit(MakeRect(x, y, width, height), source, MakeRect(sx, sy, sw, sh), spec);
}

void Painter::Tile(const RECT& area, const Surface& source, const RECT& tile)
{
    int tw = tile.Width();
    int th = tile.Height();
    if (area.IsEmpty() || tw <= 0 || th <= 0)
        return;
    // Tiles wholly outside what may be drawn are skipped, keeping the tiling phase.
    RECT visible = Intersect(area, ClipBox());
    if (visible.IsEmpty())
        return;
    // Rounds down to the tile grid anchored at area's top-left. Example with area.left 0, width 32
    // and visible.left 70: the first column starts at 64. The quotient is never negative because
    // visible lies inside area.
    LONG firstX = area.left + (visible.left - area.left) / tw * tw;
    LONG firstY = area.top + (visible.top - area.top) / th * th;
    for (LONG x = firstX; x < visible.right; x += tw) {
        // The last row and column of tiles are cut at the area's edge.
        int w = static_cast<int>(std::min<LONG>(tw, area.right - x));
        for (LONG y = firstY; y < visible.bottom; y += th) {
            int h = static_cast<int>(std::min<LONG>(th, area.bottom - y));
            BitBlt(x, y, w, h, source, tile.left, tile.top, SRCCOPY);
        }
    }
}

// --- text ------------------------------------------------------------------------

SIZE Painter::GetTextExtent(std::wstring_view text) const { return CurrentFont()->Measure(text); }

// -1 underlines no single character.
void Painter::TextOut(int x, int y, std::wstring_view text) { DrawTextLine(x, y, text, -1); }

void Painter::DrawTextLine(int x, int y, std::wstring_view text, int underlined)
{
    FontPtr held = CurrentFont();
    const Font& font = *held;
    // The background goes through FillRect, which adds the origin itself, so logical x and y are
    // used there. The glyphs below are placed in device coordinates.
    if (m_state.bkMode == OPAQUE) {
        SIZE extent = font.Measure(text);
        FillRect(RECT{x, y, x + extent.cx, y + extent.cy}, m_state.bkColor);
    }
    std::uint32_t color = ArgbFromColorRef(m_state.textColor);
    Surface& target = *m_target;
    int penX = x + m_state.origin.x;
    int baseline = y + m_state.origin.y + font.Ascent();
    int start = penX;
    int markLeft = 0, markRight = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = font.GetGlyph(text[i], m_state.textAntialias);
        // Records the span of the one character to underline, which DrawText takes from its
        // layout.
        if (static_cast<int>(i) == underlined) {
            markLeft = penX;
            markRight = penX + glyph.advance;
        }
        int gx = penX + glyph.left;
        int gy = baseline - glyph.top;
        ForEachSpan(RECT{gx, gy, gx + glyph.width, gy + glyph.rows}, [&](int py, int px0, int px1) {
            const std::uint8_t* cov = glyph.coverage.data() + static_cast<size_t>(py - gy) * glyph.width;
            std::uint32_t* row = target.Row(py);
            for (int px = px0; px < px1; ++px) {
                // Coverage 255 overwrites the pixel, partial coverage blends the text colour in by
                // that amount, and 0 leaves the pixel alone.
                unsigned c = cov[px - gx];
                if (c == 255)
                    row[px] = color;
                else if (c != 0)
                    row[px] = Lerp(row[px], color, c);
            }
        });
        penX += glyph.advance;
    }
    auto underline = [&](int left, int right) {
        int top = baseline + font.UnderlinePosition() - font.UnderlineThickness() / 2;
        ForEachSpan(RECT{left, top, right, top + font.UnderlineThickness()},
                    [&](int py, int px0, int px1) { std::fill(target.Row(py) + px0, target.Row(py) + px1, color); });
    };
    // An underlined font underlines the whole line, which takes precedence over a single marked
    // character.
    if (font.Spec().underline)
        underline(start, penX);
    else if (markRight > markLeft)
        underline(markLeft, markRight);
}

int Painter::DrawText(std::wstring_view text, RECT& rect, UINT format)
{
    FontPtr held = CurrentFont();
    const Font& font = *held;
    TextLayout layout = LayoutText(font, text, rect, format);
    // With DT_CALCRECT, only the measured rectangle is stored back, and nothing is drawn.
    if (format & DT_CALCRECT) {
        rect = layout.measured;
        return layout.result;
    }
    // The clip added for the text is undone by restoring to this depth, which also drops any saves
    // made in between.
    int depth = Save();
    if (!(format & DT_NOCLIP))
        IntersectClipRect(rect);
    for (const TextLine& line : layout.lines)
        DrawTextLine(line.x, line.y, line.text, line.underlined);
    Restore(depth);
    return layout.result;
}
