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
    EXPECT_EQ(region.Rects(), (Rects{{1, 0, 3, 1}, {0, 1, 4, 2}, {0, 2, 1, 4}, {2, 2, 3, 4}}));
    EXPECT_EQ(region.Bounds(), (RECT{0, 0, 4, 4}));
    EXPECT_TRUE(region.Contains(0, 1));
    EXPECT_FALSE(region.Contains(0, 0));
    EXPECT_FALSE(region.Contains(3, 3));
    EXPECT_FALSE(region.Contains(4, 1));
}

TEST(Region, WhiteMaskIsEmptyAndBlackMaskIsOneRectangle)
{
    auto white = Surface::Create(5, 3, 0xFFFFFFFF);
    Region none = Region::FromColorKey(*white, 0xFFFFFFFF, 0x101010);
    EXPECT_TRUE(none.IsEmpty());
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
    Region region = Region::FromColorKey(*picture, RGB(250, 250, 250), 0x202020);
    EXPECT_EQ(region.Rects(), (Rects{{1, 0, 2, 1}}));
}

TEST(Region, AlternatingRowHasOneRectanglePerRun)
{
    auto picture = Surface::Create(2500, 1, 0xFFFFFFFF);
    for (int x = 0; x < 2500; x += 2)
        picture->SetPixel(x, 0, 0xFF000000);
    Region region = Region::FromColorKey(*picture, 0xFFFFFFFF, 0x101010);
    ASSERT_EQ(region.Rects().size(), 1250u);
    EXPECT_EQ(region.Rects()[1249], (RECT{2498, 0, 2499, 1}));
}

TEST(Region, UnionOfOverlappingRectanglesIsBanded)
{
    Region a(RECT{0, 0, 2, 2});
    Region b(RECT{1, 1, 3, 3});
    Region u = a.Union(b);
    EXPECT_EQ(u.Rects(), (Rects{{0, 0, 2, 1}, {0, 1, 3, 2}, {1, 2, 3, 3}}));
    EXPECT_EQ(u.Bounds(), (RECT{0, 0, 3, 3}));
    EXPECT_TRUE(u.Contains(2, 1));
    EXPECT_FALSE(u.Contains(2, 0));
    EXPECT_EQ(u, b.Union(a));
}

TEST(Region, UnionMergesTouchingBandsAndKeepsDisjointParts)
{
    Region stacked = Region(RECT{0, 0, 4, 2}).Union(Region(RECT{0, 2, 4, 5}));
    EXPECT_EQ(stacked.Rects(), (Rects{{0, 0, 4, 5}}));
    Region side = Region(RECT{0, 0, 2, 2}).Union(Region(RECT{2, 0, 4, 2}));
    EXPECT_EQ(side.Rects(), (Rects{{0, 0, 4, 2}}));
    Region apart = Region(RECT{5, 5, 6, 6}).Union(Region(RECT{0, 0, 1, 1}));
    EXPECT_EQ(apart.Rects(), (Rects{{0, 0, 1, 1}, {5, 5, 6, 6}}));
    EXPECT_EQ(Region().Union(apart), apart);
}

TEST(Region, FromRectsNormalisesAnyList)
{
    RECT parts[] = {{1, 1, 3, 3}, {0, 0, 2, 2}, {0, 0, 2, 2}, {4, 4, 4, 9}, {9, 9, 8, 8}};
    Region region = Region::FromRects(parts);
    EXPECT_EQ(region, Region(RECT{0, 0, 2, 2}).Union(Region(RECT{1, 1, 3, 3})));
    EXPECT_TRUE(Region::FromRects({}).IsEmpty());
}

TEST(Region, OffsetMovesEveryRectangle)
{
    auto mask = FromRows({".W", "W."});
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
    EXPECT_EQ(a.Subtract(b).Rects(), (Rects{{0, 0, 4, 2}, {0, 2, 2, 4}}));
    EXPECT_TRUE(a.Intersects(RECT{3, 3, 9, 9}));
    EXPECT_FALSE(a.Intersects(RECT{4, 0, 9, 9}));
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
