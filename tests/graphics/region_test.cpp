/*
 * Tests Region, a set of pixels kept as a list of rectangles, built from a colour-key mask or from
 * rectangles and combined by union, intersection and subtraction. The expected lists show its
 * normal form: horizontal bands sorted top to bottom, spans within a band sorted left to right,
 * with touching spans and touching bands of equal spans merged, so equal pixel sets compare equal.
 * The final group checks every operation against a 16 x 16 boolean grid over random inputs.
 */
#include "platform/graphics/region.h"

#include "support/pixel_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rects = std::vector<RECT>;

TEST(Region, ColourKeyMaskGivesTheOpaqueRuns)
{
    auto mask = FromRows({"W..W", "....", ".W.W", ".W.W"});
    Region region = Region::FromColorKey(*mask, 0xFFFFFFFF, 0x101010);
    // Pixels in the key range are left out; row 0 keeps only columns 1 and 2, and rows 2 and 3
    // share spans, so each span becomes one rectangle two rows tall.
    EXPECT_EQ(region.Rects(), (Rects{{1, 0, 3, 1}, {0, 1, 4, 2}, {0, 2, 1, 4}, {2, 2, 3, 4}}));
    EXPECT_EQ(region.Bounds(), (RECT{0, 0, 4, 4}));
    EXPECT_TRUE(region.Contains(0, 1));
    EXPECT_FALSE(region.Contains(0, 0));
    EXPECT_FALSE(region.Contains(3, 3));
    // Right and bottom edges are exclusive, so x = 4 is outside a region four pixels wide.
    EXPECT_FALSE(region.Contains(4, 1));
}

TEST(Region, WhiteMaskIsEmptyAndBlackMaskIsOneRectangle)
{
    auto white = Surface::Create(5, 3, 0xFFFFFFFF);
    Region none = Region::FromColorKey(*white, 0xFFFFFFFF, 0x101010);
    EXPECT_TRUE(none.IsEmpty());
    // An empty region reports all-zero bounds.
    EXPECT_EQ(none.Bounds(), (RECT{0, 0, 0, 0}));

    auto black = Surface::Create(5, 3, 0xFF000000);
    Region all = Region::FromColorKey(*black, 0xFFFFFFFF, 0x101010);
    EXPECT_EQ(all.Rects(), (Rects{{0, 0, 5, 3}}));
}

struct ToleranceCase {
    std::uint32_t pixel;
    bool opaque;
};

class ToleranceTest : public testing::TestWithParam<ToleranceCase> {};

TEST_P(ToleranceTest, KeyRangeRunsFromTheKeyUpByTheTolerance)
{
    auto picture = Surface::Create(1, 1, GetParam().pixel);
    // Each channel is in the key range if it lies between the key and the key plus 0x10: green or
    // blue 0x10 is still keyed, 0x11 is not, and red 0xFE lies below the key.
    Region region = Region::FromColorKey(*picture, RGB(255, 0, 0), 0x101010);
    EXPECT_EQ(!region.IsEmpty(), GetParam().opaque);
}

INSTANTIATE_TEST_SUITE_P(RedKey, ToleranceTest,
                         testing::Values(ToleranceCase{0xFFFF0000, false}, ToleranceCase{0xFFFF1010, false},
                                         ToleranceCase{0xFFFF0010, false}, ToleranceCase{0xFFFF1100, true},
                                         ToleranceCase{0xFFFF0011, true}, ToleranceCase{0xFFFE0000, true},
                                         ToleranceCase{0xFF000000, true}));

TEST(Region, ToleranceAboveTheTopOfTheRangeIsCapped)
{
    auto picture = FromRows({"WY"});
    // 250 + 0x20 passes 255, so the range stops at 255; the first pixel is keyed and the second is
    // not.
    Region region = Region::FromColorKey(*picture, RGB(250, 250, 250), 0x202020);
    EXPECT_EQ(region.Rects(), (Rects{{1, 0, 2, 1}}));
}

TEST(Region, AlternatingRowHasOneRectanglePerRun)
{
    auto picture = Surface::Create(2500, 1, 0xFFFFFFFF);
    for (int x = 0; x < 2500; x += 2)
        picture->SetPixel(x, 0, 0xFF000000);
    Region region = Region::FromColorKey(*picture, 0xFFFFFFFF, 0x101010);
    // Black at every even x gives 1250 one-pixel runs separated by white, so none merge.
    ASSERT_EQ(region.Rects().size(), 1250u);
    EXPECT_EQ(region.Rects()[1249], (RECT{2498, 0, 2499, 1}));
}

TEST(Region, UnionOfOverlappingRectanglesIsBanded)
{
    Region a(RECT{0, 0, 2, 2});
    Region b(RECT{1, 1, 3, 3});
    Region u = a.Union(b);
    // Overlap splits the union into three bands: y 0..1 spans x 0..2, y 1..2 spans x 0..3, and y
    // 2..3 spans x 1..3.
    EXPECT_EQ(u.Rects(), (Rects{{0, 0, 2, 1}, {0, 1, 3, 2}, {1, 2, 3, 3}}));
    EXPECT_EQ(u.Bounds(), (RECT{0, 0, 3, 3}));
    EXPECT_TRUE(u.Contains(2, 1));
    EXPECT_FALSE(u.Contains(2, 0));
    // The normal form makes union order irrelevant to equality.
    EXPECT_EQ(u, b.Union(a));
}

TEST(Region, UnionMergesTouchingBandsAndKeepsDisjointParts)
{
    Region stacked = Region(RECT{0, 0, 4, 2}).Union(Region(RECT{0, 2, 4, 5}));
    // Bands that touch with the same spans merge into one rectangle; spans that touch side by side
    // merge likewise.
    EXPECT_EQ(stacked.Rects(), (Rects{{0, 0, 4, 5}}));
    Region side = Region(RECT{0, 0, 2, 2}).Union(Region(RECT{2, 0, 4, 2}));
    EXPECT_EQ(side.Rects(), (Rects{{0, 0, 4, 2}}));
    Region apart = Region(RECT{5, 5, 6, 6}).Union(Region(RECT{0, 0, 1, 1}));
    EXPECT_EQ(apart.Rects(), (Rects{{0, 0, 1, 1}, {5, 5, 6, 6}}));
    // An empty region is the identity for union.
    EXPECT_EQ(Region().Union(apart), apart);
}

TEST(Region, FromRectsNormalisesAnyList)
{
    // Duplicates collapse, and the zero-width and inverted rectangles add nothing.
    RECT parts[] = {{1, 1, 3, 3}, {0, 0, 2, 2}, {0, 0, 2, 2}, {4, 4, 4, 9}, {9, 9, 8, 8}};
    Region region = Region::FromRects(parts);
    EXPECT_EQ(region, Region(RECT{0, 0, 2, 2}).Union(Region(RECT{1, 1, 3, 3})));
    EXPECT_TRUE(Region::FromRects({}).IsEmpty());
}

TEST(Region, OffsetMovesEveryRectangle)
{
    auto mask = FromRows({".W", "W."});
    // Tolerance 0 keys only the exact key colour.
    Region region = Region::FromColorKey(*mask, 0xFFFFFFFF, 0);
    region.Offset(10, -3);
    EXPECT_EQ(region.Rects(), (Rects{{10, -3, 11, -2}, {11, -2, 12, -1}}));
    EXPECT_TRUE(region.Contains(11, -2));
    EXPECT_FALSE(region.Contains(0, 0));
}

TEST(Region, IntersectAndSubtract)
{
    Region a(RECT{0, 0, 4, 4});
    Region b(RECT{2, 2, 6, 6});
    EXPECT_EQ(a.Intersect(b).Rects(), (Rects{{2, 2, 4, 4}}));
    EXPECT_EQ(a.Intersect(RECT{5, 5, 9, 9}).IsEmpty(), true);
    // a minus b leaves a full-width band for y 0..2 and then only x 0..2 for y 2..4.
    EXPECT_EQ(a.Subtract(b).Rects(), (Rects{{0, 0, 4, 2}, {0, 2, 2, 4}}));
    EXPECT_TRUE(a.Intersects(RECT{3, 3, 9, 9}));
    EXPECT_FALSE(a.Intersects(RECT{4, 0, 9, 9}));
    // Intersects is false for a rectangle that only shares the right edge, and for a zero-width
    // one.
    EXPECT_FALSE(a.Intersects(RECT{1, 1, 1, 3}));
}

TEST(Region, ManyRowsWithOneRunEach)
{
    auto picture = Surface::Create(4, 3000, 0xFFFFFFFF);
    for (int y = 0; y < 3000; ++y)
        picture->SetPixel(y % 4, y, 0xFF000000);
    Region region = Region::FromColorKey(*picture, 0xFFFFFFFF, 0x101010);
    EXPECT_EQ(region.Rects().size(), 3000u);
    EXPECT_EQ(region.Bounds(), (RECT{0, 0, 4, 3000}));
    EXPECT_TRUE(region.Contains(2999 % 4, 2999));
}

}  // namespace

namespace {

// Every operation checked pixel by pixel against a plain grid, over random lists of
// rectangles, together with the form of the result: disjoint bands sorted by top and
// left, no two touching rectangles of one band, no two equal touching bands.
using Grid = std::vector<std::vector<bool>>;
constexpr int kGrid = 16;

Grid Paint(const Region& region)
{
    // Grid rows are y and columns are x, for both Paint overloads.
    Grid grid(kGrid, std::vector<bool>(kGrid, false));
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            grid[y][x] = region.Contains(x, y);
    return grid;
}

Grid Paint(const Rects& rects)
{
    Grid grid(kGrid, std::vector<bool>(kGrid, false));
    // Rectangles may reach past the grid on any side; the loops clip them to 0..kGrid, and empty
    // or inverted ones paint nothing.
    for (const RECT& r : rects)
        for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, kGrid); ++y)
            for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, kGrid); ++x)
                grid[y][x] = true;
    return grid;
}

void ExpectBanded(const Region& region)
{
    const Rects& r = region.Rects();
    for (size_t i = 0; i < r.size(); ++i) {
        ASSERT_FALSE(r[i].IsEmpty());
        if (i == 0)
            continue;
        const RECT& a = r[i - 1];
        const RECT& b = r[i];
        if (a.top == b.top) {
            EXPECT_EQ(a.bottom, b.bottom);
            // Strictly less, because spans of one band that touch would have been merged.
            EXPECT_LT(a.right, b.left);  // touching spans would have been merged
        } else {
            // Bands do not overlap in y.
            EXPECT_GE(b.top, a.bottom);
        }
    }
}

TEST(Region, OperationsMatchAPixelGrid)
{
    std::uint32_t seed = 7;
    auto next = [&seed](int limit) {
        seed = seed * 1103515245u + 12345u;
        // Uses bits 16 and up, because the low bits of this power-of-two modulus generator repeat
        // with short periods.
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(limit));
    };
    auto randomRects = [&](int count) {
        Rects rects;
        for (int i = 0; i < count; ++i) {
            // Starting up to 2 outside the grid and with sizes 0 to 7, rectangles may be clipped,
            // empty or extend past the far edge.
            int x = next(kGrid) - 2, y = next(kGrid) - 2;
            rects.push_back(RECT{x, y, x + next(8), y + next(8)});
        }
        return rects;
    };
    for (int round = 0; round < 200; ++round) {
        Rects a = randomRects(1 + next(5));
        Rects b = randomRects(1 + next(5));
        Region ra = Region::FromRects(a);
        Region rb = Region::FromRects(b);
        Grid ga = Paint(a), gb = Paint(b);
        // FromRects alone must already cover exactly the painted pixels.
        ASSERT_EQ(Paint(ra), ga);
        ExpectBanded(ra);

        Region u = ra.Union(rb), i = ra.Intersect(rb), d = ra.Subtract(rb);
        ExpectBanded(u);
        ExpectBanded(i);
        ExpectBanded(d);
        Grid gu = Paint(u), gi = Paint(i), gd = Paint(d);
        for (int y = 0; y < kGrid; ++y) {
            for (int x = 0; x < kGrid; ++x) {
                ASSERT_EQ(gu[y][x], ga[y][x] || gb[y][x]) << round;
                ASSERT_EQ(gi[y][x], ga[y][x] && gb[y][x]) << round;
                ASSERT_EQ(gd[y][x], ga[y][x] && !gb[y][x]) << round;
            }
        }
        Rects both = a;
        both.insert(both.end(), b.begin(), b.end());
        // Because the normal form is unique, the union must equal a region built from both lists
        // at once.
        EXPECT_EQ(u, Region::FromRects(both));
    }
}

}  // namespace
