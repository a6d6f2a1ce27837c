// The source page's processor meter: the load between two readings of a
// fixture stat file, and the curve's points and grid.
#include "tests/support/scratch_folder.h"

#include "platform/graphics/surface.h"
#include "ui/pages/source/cpu_info.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class CpuMeterTest : public ::testing::Test {
protected:
    void Write(const char* text) { std::ofstream(stat) << text; }

    ScratchFolder folder;
    fs::path stat = folder.Path() / "stat";
};

TEST_F(CpuMeterTest, TheLoadIsTheBusyShareBetweenTwoReadings)
{
    CCpuInfo meter(stat);
    Write("cpu  100 0 100 800 0 0 0 0\n");
    EXPECT_EQ(meter.Sample(), 0);  // the first reading has nothing to compare with
    Write("cpu  175 0 100 825 0 0 0 0\n");
    EXPECT_EQ(meter.Sample(), 75);
    Write("cpu  175 0 100 925 0 0 0 0\n");
    EXPECT_EQ(meter.Sample(), 0);
    // No tick in between, an unreadable file, counters that went back: the last load stays.
    Write("cpu  175 0 100 825 0 0 0 0\n");
    Write("cpu  175 0 100 925 0 0 0 0\n");
    EXPECT_EQ(meter.Sample(), 0);
    Write("cpu  275 0 100 925 0 0 0 0\n");
    EXPECT_EQ(meter.Sample(), 100);
    EXPECT_EQ(meter.Sample(), 100);
    Write("garbage\n");
    EXPECT_EQ(meter.Sample(), 100);
    Write("cpu  10 0 10 10 0 0 0 0\n");
    EXPECT_EQ(meter.Sample(), 100);
    fs::remove(stat);
    EXPECT_EQ(meter.Sample(), 100);
}

TEST(RealtimeCurve, KeepsSixtyPointsAndTheOldestLeavesOnTheLeft)
{
    CRealtimeCurve curve;
    curve.SetRect({0, 0, 120, 100});
    for (int i = 0; i < 61; ++i)
        curve.AddPoint(i);
    ASSERT_EQ(curve.Points().size(), 60u);
    EXPECT_EQ(curve.Points().back().x, 119);
    EXPECT_EQ(curve.Points().back().y, 99 - 60 * 99 / 100);
    // Each sample moves the older points two pixels (120 / 60) to the left.
    EXPECT_EQ(curve.Points().front().x, 119 - 59 * 2);
    EXPECT_EQ(curve.Points().front().y, 99);
    EXPECT_EQ(curve.GridOffset(), 61 * 2 % 12);
}

TEST(RealtimeCurve, EmptyAndNarrowRectanglesAreSafe)
{
    CRealtimeCurve empty;
    empty.AddPoint(50);
    EXPECT_TRUE(empty.Points().empty());

    CRealtimeCurve narrow;
    narrow.SetRect({10, 10, 16, 40});  // narrower than the grid's ten cells
    narrow.AddPoint(50);
    narrow.AddPoint(150);  // beyond 100 is drawn at the top
    EXPECT_EQ(narrow.GridOffset(), 0);
    ASSERT_EQ(narrow.Points().size(), 2u);
    EXPECT_EQ(narrow.Points().back().y, 10);
    auto surface = std::make_shared<Surface>(40, 60);
    Painter painter(surface);
    narrow.Draw(painter);
    EXPECT_EQ(surface->Pixel(12, 20) & 0xFFFFFF, 0u);  // black inside the rectangle
}

TEST(RealtimeCurve, DrawsTheGridAndTheCurve)
{
    CRealtimeCurve curve;
    curve.SetRect({0, 0, 100, 100});
    curve.AddPoint(0);
    curve.AddPoint(100);
    auto surface = std::make_shared<Surface>(100, 100);
    Painter painter(surface);
    curve.Draw(painter);
    EXPECT_EQ(surface->Pixel(5, 0) & 0xFFFFFF, 0x008040u);   // a grid line: RGB(0, 128, 64)
    EXPECT_EQ(surface->Pixel(98, 99) & 0xFFFFFF, 0x00FF00u);  // the curve leaves its 0 % point
    EXPECT_EQ(surface->Pixel(55, 55) & 0xFFFFFF, 0u);
}

}  // namespace
