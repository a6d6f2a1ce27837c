// Fixed 96-dpi system metrics and cursor files that stand in for others.
#include "platform/window/window.h"

#include "platform/system/utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Each listed metric has one fixed value, and the full-screen size is derived from the screen size
// and the caption height rather than stored.
TEST(SystemMetrics, FixedSizesOfA96DpiScreen)
{
    struct Case {
        int index;
        int value;
    };
    const Case cases[] = {
        {SM_CXVSCROLL, 17}, {SM_CYVSCROLL, 17}, {SM_CYHSCROLL, 17}, {SM_CXHSCROLL, 17},
        {SM_CYVTHUMB, 17},  {SM_CXHTHUMB, 17},  {SM_CXICON, 32},    {SM_CYICON, 32},
        {SM_CXSMICON, 16},  {SM_CYSMICON, 16},  {SM_CYMENU, 20},    {SM_CXMENUSIZE, 19},
        {SM_CYMENUSIZE, 19}, {SM_CXMENUCHECK, 13}, {SM_CYMENUCHECK, 13},
    };
    // Streaming the index names the failing metric, because the failure message alone would only
    // show the two values.
    for (const Case& c : cases)
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << "index " << c.index;
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CXSCREEN));
    // The full-screen height is the screen height minus one caption row, while the full-screen
    // width loses nothing.
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYCAPTION));
    EXPECT_GT(GetSystemMetrics(SM_CYFULLSCREEN), 0);
}

TEST(CursorFiles, AnimatedCursorGivesTheHand)
{
    auto path = std::filesystem::temp_directory_path() / "daskeno-animated.ani";
    {
        std::ofstream out(path, std::ios::binary);
        const char riff[] = "RIFF\x24\0\0\0ACONanih\x24\0\0\0";
        // The size minus one drops the literal's terminating null, and the explicit length keeps
        // the embedded zero bytes that a string copy would cut off.
        out.write(riff, sizeof riff - 1);
        out.write(std::string(36, '\0').data(), 36);
    }
    HCURSOR cursor = LoadCursorFromFile(PathText(path).c_str());
    // The file is removed before any expectation runs, so a failing check does not leave it in the
    // temp directory.
    std::filesystem::remove(path);
    EXPECT_EQ(cursor, LoadCursor(nullptr, IDC_HAND));
    // The result must be the shared standard cursor, which a destroy call refuses.
    EXPECT_FALSE(DestroyCursor(cursor));  // a standard cursor stays

    // A path that does not exist gives a null cursor instead of a fallback.
    EXPECT_EQ(LoadCursorFromFile(L"/nonexistent/daskeno.ani"), nullptr);
}

}  // namespace
