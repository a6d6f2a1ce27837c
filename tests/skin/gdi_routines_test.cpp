/*
 * Tests the skin drawing routines on in-memory Surfaces by comparing every pixel with a model
 * computed in the test: BitmapToRegion against a per-pixel key rule, the copy, stretch,
 * transparent and part-copy functions across placements that cross each edge of the source or
 * destination, tiling, failure inputs, and the Windows version table. Each model works pixel by
 * pixel with no clipping logic of its own, so a clipping error shows as named pixels.
 * ExpectDestination and ExpectRegionMatchesMask count every wrong pixel but report only the first
 * four.
 */
#include "skin/gdi_routines.h"

#include "support/pattern_picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using test_support::PatternPicture;
using test_support::PatternPixel;

// Fill of every destination; the models expect it wherever a draw must leave pixels untouched.
constexpr std::uint32_t kBackground = 0xFF102030u;

// --- regions -------------------------------------------------------------------

// Whether a pixel lies in the key range of a mask, by the rule the region follows.
bool KeyedOut(std::uint32_t argb, COLORREF key, COLORREF tolerance)
{
    // An all-ones key stands for white in the model.
    if (key == 0xFFFFFFFF)
        key = RGB(255, 255, 255);
    // A channel is keyed out only from the key's value up to that value plus the tolerance, capped
    // at 255; values below the key never match. With key red and tolerance 16, green 16 is out and
    // 17 is not; with a white key the range is 255 to 255, so tolerance has no effect.
    auto in = [](int value, int low, int extra) { return value >= low && value <= std::min(255, low + extra); };
    return in(RedOf(argb), GetRValue(key), GetRValue(tolerance)) &&
           in(GreenOf(argb), GetGValue(key), GetGValue(tolerance)) &&
           in(BlueOf(argb), GetBValue(key), GetBValue(tolerance));
}

// The region must contain exactly the pixels not keyed out, so Contains agreeing with KeyedOut
// marks a wrong pixel.
void ExpectRegionMatchesMask(const Surface& mask, COLORREF key, COLORREF tolerance)
{
    std::optional<Region> region = BitmapToRegion(&mask, key, tolerance);
    ASSERT_TRUE(region);
    int wrong = 0;
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            if (region->Contains(x, y) == KeyedOut(mask.Pixel(x, y), key, tolerance) && ++wrong < 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
    // The region must stay within the picture.
    RECT bounds = region->Bounds();
    EXPECT_GE(bounds.left, 0);
    EXPECT_GE(bounds.top, 0);
    EXPECT_LE(bounds.right, mask.Width());
    EXPECT_LE(bounds.bottom, mask.Height());
}

TEST(BitmapToRegionTest, WhiteAndBlackMasks)
{
    // A null mask yields no region, while an all-white mask yields a region that is empty.
    EXPECT_FALSE(BitmapToRegion(nullptr, 0xFFFFFFFF, 0x101010));
    Surface white(30, 20, 0xFFFFFFFF);
    std::optional<Region> none = BitmapToRegion(&white, 0xFFFFFFFF, 0x101010);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->IsEmpty());
    Surface black(30, 20, 0xFF000000);
    std::optional<Region> all = BitmapToRegion(&black, 0xFFFFFFFF, 0x101010);
    ASSERT_TRUE(all);
    // An all-black mask becomes one rectangle covering the picture.
    EXPECT_EQ(all->Bounds(), (RECT{0, 0, 30, 20}));
    ExpectRegionMatchesMask(black, 0xFFFFFFFF, 0x101010);
}

TEST(BitmapToRegionTest, ToleranceAroundTheKey)
{
    struct Case {
        std::uint32_t pixel;
        bool inside;
    };
    // Key red with tolerance 0x101010: red 255 with green and blue up to 16 is out.
    const Case cases[] = {
        {0xFFFF0000, false}, {0xFFFF1010, false}, {0xFFFF1100, true}, {0xFFFE0000, true},
        {0xFFFF0011, true},  {0xFF000000, true},  {0xFFFFFFFF, true},
    };
    for (const Case& c : cases) {
        Surface one(1, 1, c.pixel);
        std::optional<Region> region = BitmapToRegion(&one, RGB(255, 0, 0), 0x101010);
        ASSERT_TRUE(region);
        // Green or blue of 0x11 is 17, one past the tolerance, so those pixels stay in; red 0xFE
        // is below the key and stays in as well.
        EXPECT_EQ(region->Contains(0, 0), c.inside) << std::hex << c.pixel;
    }
}

TEST(BitmapToRegionTest, RandomGridWithTolerance)
{
    // A fixed seed makes the grid the same on every run.
    std::mt19937 random(17);
    // The palette mixes colours just inside and just outside the ranges of the keys used: with key
    // 240 and tolerance 15 the range is 240 to 255, so a red of 0xEF is kept while 0xF0 is keyed
    // out.
    const std::uint32_t palette[] = {0xFFFFFFFF, 0xFFF0F0F0, 0xFFEFFFFF, 0xFF000000, 0xFFFF0000, 0xFF808080,
                                     0xFFFFFFEE, 0xFFF5F8FA};
    Surface mask(97, 61);
    for (std::uint32_t& p : mask.Pixels())
        p = palette[random() % std::size(palette)];
    ExpectRegionMatchesMask(mask, 0xFFFFFFFF, 0x101010);
    ExpectRegionMatchesMask(mask, RGB(240, 240, 240), 0x0F0F0F);
    ExpectRegionMatchesMask(mask, RGB(255, 0, 0), 0);
}

TEST(BitmapToRegionTest, ManyRunsInOneRowAndManyRows)
{
    // Black and white alternate, giving 1250 separate one-pixel runs in one row, each its own
    // rectangle.
    Surface row(2500, 1, 0xFFFFFFFF);
    for (int x = 0; x < 2500; x += 2)
        row.SetPixel(x, 0, 0xFF000000);
    std::optional<Region> runs = BitmapToRegion(&row, 0xFFFFFFFF, 0x101010);
    ASSERT_TRUE(runs);
    EXPECT_EQ(runs->Rects().size(), 1250u);
    ExpectRegionMatchesMask(row, 0xFFFFFFFF, 0x101010);

    // One black pixel per row, moving diagonally and repeating every 8 rows, gives 3000 rows that
    // cannot merge with their neighbours.
    Surface tall(8, 3000, 0xFFFFFFFF);
    for (int y = 0; y < 3000; ++y)
        tall.SetPixel(y % 8, y, 0xFF000000);
    ExpectRegionMatchesMask(tall, 0xFFFFFFFF, 0x101010);
}

// --- blits with clipping at every edge --------------------------------------------

// A destination of 40 x 30 and a 16 x 12 pattern source; each case places the
// destination or the source part across one edge (or wholly outside).
struct Placement {
    const char* name;
    int x, y;    // destination
    int sx, sy;  // source part origin
    int w, h;
};

// "both corners" crosses the destination's top-left and the source's bottom-right at once: 12 + 10
// exceeds the width 16 and 9 + 8 exceeds the height 12.
const Placement kPlacements[] = {
    {"inside", 5, 6, 2, 3, 10, 8},          {"dest left", -4, 6, 0, 0, 10, 8},
    {"dest top", 5, -5, 0, 0, 10, 8},       {"dest right", 35, 6, 0, 0, 10, 8},
    {"dest bottom", 5, 26, 0, 0, 10, 8},    {"dest outside", 50, 40, 0, 0, 10, 8},
    {"source left", 5, 6, -3, 0, 10, 8},    {"source top", 5, 6, 0, -4, 10, 8},
    {"source right", 5, 6, 10, 0, 10, 8},   {"source bottom", 5, 6, 0, 8, 10, 8},
    {"source outside", 5, 6, 20, 20, 10, 8}, {"both corners", -2, -2, 12, 9, 10, 8},
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

// What an unscaled copy leaves at a destination pixel: the source pixel when both
// lie inside their pictures, else the destination as it was.
std::uint32_t CopyModel(const Placement& p, const Surface& source, int dx, int dy, std::uint32_t before)
{
    if (dx < p.x || dy < p.y || dx >= p.x + p.w || dy >= p.y + p.h)
        return before;
    int sx = p.sx + dx - p.x, sy = p.sy + dy - p.y;
    return source.Contains(sx, sy) ? source.Pixel(sx, sy) : before;
}

void ExpectDestination(const Surface& dest, const std::function<std::uint32_t(int, int)>& expected)
{
    int wrong = 0;
    for (int y = 0; y < dest.Height(); ++y)
        for (int x = 0; x < dest.Width(); ++x)
            if (dest.Pixel(x, y) != expected(x, y) && ++wrong < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << dest.Pixel(x, y) << " expected "
                              << expected(x, y);
    EXPECT_EQ(wrong, 0);
}

class Clipped : public ::testing::TestWithParam<Placement> {
protected:
    // Each test gets a fresh destination, pattern source and painter.
    SurfacePtr dest = Surface::Create(40, 30, kBackground);
    SurfacePtr source = PatternPicture(16, 12);
    Painter painter{dest};
};

TEST_P(Clipped, DrawBitmapAtCopiesTheTopLeftPart)
{
    const Placement& p = GetParam();
    RECT r{p.x, p.y, p.x + p.w, p.y + p.h};
    // The source part starts at the bitmap's corner: take it from a cut copy.
    SurfacePtr part;
    // The cut is a 16 x 12 window at the part's origin; areas outside the source come out black,
    // and the model copies them as they are.
    RECT cut{p.sx, p.sy, p.sx + 16, p.sy + 12};
    ASSERT_TRUE(CreateBitmapFromRect(source.get(), &part, &cut));
    EXPECT_TRUE(DrawBitmapAt(painter, *part, r));
    Placement whole = p;
    whole.sx = whole.sy = 0;
    ExpectDestination(*dest, [&](int x, int y) { return CopyModel(whole, *part, x, y, kBackground); });
}

TEST_P(Clipped, DrawBitmapUnstretchedAndStretched)
{
    const Placement& p = GetParam();
    RECT r{p.x, p.y, p.x + p.w, p.y + p.h};
    // FALSE copies unscaled from the source's top-left corner, clipped to r.
    EXPECT_TRUE(DrawBitmap(&painter, source.get(), r, FALSE));
    Placement fromCorner = p;
    fromCorner.sx = fromCorner.sy = 0;
    ExpectDestination(*dest, [&](int x, int y) { return CopyModel(fromCorner, *source, x, y, kBackground); });

    // Stretched: the whole 16 x 12 source into w x h, the pixel under each centre.
    auto fresh = Surface::Create(40, 30, kBackground);
    Painter other(fresh);
    // HALFTONE is set to show the stretched draw still samples single pixels rather than
    // averaging.
    other.SetStretchBltMode(HALFTONE);
    EXPECT_TRUE(DrawBitmap(&other, source.get(), r, TRUE));
    EXPECT_EQ(other.Save(), 1);  // the mode and state came back: nothing left saved
    ExpectDestination(*fresh, [&](int x, int y) {
        if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h)
            return kBackground;
        // Destination column i takes source column (2i + 1) * 16 / (2w): for w = 10, column 0
        // takes 0 and column 9 takes 19 * 16 / 20 = 15.
        return source->Pixel((2 * (x - p.x) + 1) * 16 / (2 * p.w), (2 * (y - p.y) + 1) * 12 / (2 * p.h));
    });
}

TEST_P(Clipped, DrawTransparentLeavesTheKeyOut)
{
    const Placement& p = GetParam();
    // Key out the source column 5 (any of its pixels' colours would do: use one).
    SurfacePtr keyed = PatternPicture(16, 12);
    // Column 5 is set to the key colour, so those pixels must leave the background showing.
    for (int y = 0; y < 12; ++y)
        keyed->SetPixel(5, y, 0xFF0000FF);
    // The source origin and size are passed directly, so clipping against the source happens
    // inside DrawTransparent.
    DrawTransparent(painter, p.x, p.y, p.w, p.h, *keyed, p.sx, p.sy, p.w, p.h, RGB(0, 0, 255));
    ExpectDestination(*dest, [&](int x, int y) {
        std::uint32_t v = CopyModel(p, *keyed, x, y, kBackground);
        return v == 0xFF0000FF ? kBackground : v;
    });

    auto second = Surface::Create(40, 30, kBackground);
    Painter other(second);
    SurfacePtr part;
    RECT cut{p.sx, p.sy, p.sx + p.w, p.sy + p.h};
    // The second route cuts the part first and draws it from its own corner, its size taken from
    // the part.
    ASSERT_TRUE(CreateBitmapFromRect(keyed.get(), &part, &cut));
    DrawTransparentBitmap(other, part.get(), RGB(0, 0, 255), p.x, p.y);
    Placement whole = p;
    whole.sx = whole.sy = 0;
    ExpectDestination(*second, [&](int x, int y) {
        std::uint32_t v = CopyModel(whole, *part, x, y, kBackground);
        return v == 0xFF0000FF ? kBackground : v;
    });
}

TEST_P(Clipped, CreateAndCopyBitmapParts)
{
    const Placement& p = GetParam();
    RECT cut{p.sx, p.sy, p.sx + p.w, p.sy + p.h};
    SurfacePtr part;
    ASSERT_TRUE(CreateBitmapFromRect(source.get(), &part, &cut));
    // A part always has the requested size, even when the cut crosses the source's edge.
    ASSERT_EQ(part->Width(), p.w);
    ASSERT_EQ(part->Height(), p.h);
    auto expectPart = [&](const Surface& made) {
        ExpectDestination(made, [&](int x, int y) {
            int sx = p.sx + x, sy = p.sy + y;
            // Pixels of the part outside the source are black.
            return source->Contains(sx, sy) ? source->Pixel(sx, sy) : 0xFF000000u;
        });
    };
    expectPart(*part);

    // CopyBitmapRect replaces the surface the pointer holds, so the 1 x 1 start becomes w x h.
    SurfacePtr replaced = Surface::Create(1, 1);
    CopyBitmapRect(replaced, source.get(), cut);
    ASSERT_EQ(replaced->Width(), p.w);
    expectPart(*replaced);
}

INSTANTIATE_TEST_SUITE_P(SkinDrawing, Clipped, ::testing::ValuesIn(kPlacements));

TEST(BitmapParts, Failures)
{
    SurfacePtr source = PatternPicture(16, 12);
    SurfacePtr out;
    // The empty and inverted rectangles have no area; huge asks for an enormous picture, and
    // wide's width does not fit an int.
    RECT empty{3, 3, 3, 9}, inverted{5, 5, 2, 2}, huge{0, 0, 2000000000, 2000000000}, wide{-2147483647, 0, 2147483647, 4};
    EXPECT_FALSE(CreateBitmapFromRect(nullptr, &out, nullptr));
    EXPECT_FALSE(CreateBitmapFromRect(source.get(), nullptr, nullptr));
    for (const RECT& r : {empty, inverted, huge, wide})
        EXPECT_FALSE(CreateBitmapFromRect(source.get(), &out, &r));
    // Failed calls leave the output pointer empty.
    EXPECT_FALSE(out);
    // A null rectangle copies the whole source.
    ASSERT_TRUE(CreateBitmapFromRect(source.get(), &out, nullptr));
    EXPECT_EQ(out->Pixels(), source->Pixels());

    SurfacePtr kept = out;
    // On failure CopyBitmapRect keeps the surface it was given.
    CopyBitmapRect(out, source.get(), inverted);
    EXPECT_EQ(out, kept);

    SurfacePtr corner = CopyBitmapTopLeft(source.get(), 4, 3);
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->Width(), 4);
    EXPECT_EQ(corner->Pixel(3, 2), PatternPixel(3, 2));
    // Asking for more than the source holds pads the rest with black; a zero size or null source
    // gives nothing.
    SurfacePtr larger = CopyBitmapTopLeft(source.get(), 20, 14);
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->Pixel(19, 13), 0xFF000000u);
    EXPECT_FALSE(CopyBitmapTopLeft(source.get(), 0, 5));
    EXPECT_FALSE(CopyBitmapTopLeft(nullptr, 4, 4));

    auto dest = Surface::Create(4, 4, kBackground);
    Painter painter(dest);
    EXPECT_FALSE(DrawBitmap(nullptr, source.get(), {0, 0, 4, 4}, TRUE));
    EXPECT_FALSE(DrawBitmap(&painter, nullptr, {0, 0, 4, 4}, TRUE));
    // A null bitmap must leave the destination untouched.
    DrawTransparentBitmap(painter, nullptr, 0, 0, 0);
    EXPECT_EQ(dest->Pixel(0, 0), kBackground);
}

// --- tiling --------------------------------------------------------------------

struct TileCase {
    const char* name;
    RECT area;
    int tileW, tileH;
};

void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }

class Tiling : public ::testing::TestWithParam<TileCase> {};

TEST_P(Tiling, FillsFromTheTopLeftAndCutsTheLastTiles)
{
    const TileCase& c = GetParam();
    auto dest = Surface::Create(40, 30, kBackground);
    Painter painter(dest);
    // The empty-tile case uses a 0 x 0 surface, which must draw nothing.
    SurfacePtr tile = c.tileW > 0 && c.tileH > 0 ? PatternPicture(c.tileW, c.tileH) : Surface::Create(0, 0);
    TileBitmap(tile.get(), c.area, &painter);
    ExpectDestination(*dest, [&](int x, int y) {
        if (c.tileW <= 0 || c.tileH <= 0 || x < c.area.left || y < c.area.top || x >= c.area.right ||
            y >= c.area.bottom)
            return kBackground;
        // Tiles start at the area's corner, not the destination's: with left -13 and tile width 6,
        // column 0 takes tile column 13 % 6 = 1; pixels of the area outside the destination are
        // clipped.
        return PatternPixel((x - c.area.left) % c.tileW, (y - c.area.top) % c.tileH);
    });
}

INSTANTIATE_TEST_SUITE_P(SkinDrawing, Tiling,
                         ::testing::Values(TileCase{"three columns", {2, 3, 27, 8}, 10, 10},
                                           TileCase{"smaller than the tile", {4, 4, 9, 7}, 10, 10},
                                           TileCase{"grid", {0, 0, 40, 30}, 7, 6},
                                           TileCase{"past the left and top", {-13, -9, 20, 15}, 6, 5},
                                           TileCase{"past the right and bottom", {25, 18, 90, 70}, 6, 5},
                                           TileCase{"empty area", {10, 10, 10, 20}, 4, 4},
                                           TileCase{"inverted area", {20, 20, 10, 10}, 4, 4},
                                           TileCase{"empty tile", {0, 0, 40, 30}, 0, 0}));

TEST(TileBitmapTest, NothingWithoutAPainterOrBitmap)
{
    SurfacePtr tile = PatternPicture(2, 2);
    // A null painter must return without drawing.
    TileBitmap(tile.get(), {0, 0, 10, 10}, nullptr);
    auto dest = Surface::Create(4, 4, kBackground);
    Painter painter(dest);
    TileBitmap(nullptr, {0, 0, 4, 4}, &painter);
    EXPECT_EQ(dest->Pixel(0, 0), kBackground);
}

// --- version classes -------------------------------------------------------------

TEST(WindowsVersionClass, Table)
{
    struct Case {
        DWORD platform, major, minor;
        int cls;
    };
    // The classes do not follow release order: NT 5.2 and 10.0 both give 5, and an unknown
    // platform gives 0.
    const Case cases[] = {
        {VER_PLATFORM_WIN32s, 3, 1, 1},       {VER_PLATFORM_WIN32_WINDOWS, 3, 0, 2},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 3}, {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 4},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 2},  {VER_PLATFORM_WIN32_NT, 4, 0, 6},
        {VER_PLATFORM_WIN32_NT, 5, 0, 7},       {VER_PLATFORM_WIN32_NT, 5, 1, 8},
        {VER_PLATFORM_WIN32_NT, 5, 2, 5},       {VER_PLATFORM_WIN32_NT, 6, 1, 9},
        {VER_PLATFORM_WIN32_NT, 10, 0, 5},      {7, 6, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyWindowsVersion(c.platform, c.major, c.minor), c.cls)
            << c.platform << " " << c.major << "." << c.minor;
    EXPECT_GT(GetWindowsVersionClass(), 6);  // drop-down lists are translucent
}

}  // namespace
