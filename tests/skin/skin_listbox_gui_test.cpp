// Skinned list boxes on the headless backend: rows drawn over the background
// picture in the skin's text colour, nothing stale after scrolling, and a
// background that follows the list box's size both ways.
#include "skin/skin_listbox.h"

#include "support/pattern_picture.h"

#include "platform/window/headless_backend.h"

#include <gtest/gtest.h>

namespace {

using test_support::PatternPicture;
using test_support::PatternPixel;

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessBackend();
        InitCommonControls();
        CloseAll();
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, {100, 100, 500, 500}, nullptr, 0));
        // The dialog's picture: the list box's part starts at (40, 30) of it.
        picture = PatternPicture(400, 400);
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, {10, 10, 130, 110}, &host, 0));
        list.SetBackgroundImage({40, 30, 240, 230}, picture.get());
        list.SetTextColor(RGB(250, 0, 250));
        PumpWaitingMessages();
    }
    void TearDown() override { CloseAll(); }

    static void CloseAll()
    {
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
    }

    // The colour at a point of the list box's client area, as the screen shows it.
    std::uint32_t PixelAt(int x, int y)
    {
        SurfacePtr frame = CaptureWindowFrame(host.m_hWnd);
        POINT p{x, y};
        ::MapWindowPoints(list.m_hWnd, host.m_hWnd, &p, 1);
        return frame->Pixel(p.x, p.y) | 0xFF000000u;
    }

    // The colour the background shows at a client point.
    static std::uint32_t Background(int x, int y) { return PatternPixel(40 + x, 30 + y); }

    CWnd host;
    nsSkin::CSkinListBox list;
    SurfacePtr picture;
};

TEST_F(ListBoxTest, SettingTheBackgroundTakesTheBorderAndTabStopAway)
{
    EXPECT_FALSE(list.GetStyle() & WS_BORDER);
    EXPECT_FALSE(list.GetStyle() & WS_TABSTOP);
    RECT client;
    list.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 120);
    EXPECT_EQ(list.GetBackgroundBitmap()->Width(), 120);
    EXPECT_EQ(list.GetBackgroundBitmap()->Height(), 100);
}

TEST_F(ListBoxTest, RowsAreDrawnOverTheBackgroundInTheTextColour)
{
    list.AddString(L"WWWW");
    PumpWaitingMessages();
    EXPECT_EQ(PixelAt(5, 60), Background(5, 60));  // below the rows
    int row = list.GetItemHeight();
    bool ink = false;
    for (int x = 2; x < 40 && !ink; ++x)
        for (int y = 0; y < row && !ink; ++y)
            ink = (PixelAt(x, y) & 0xFFFFFF) == 0xFA00FA;
    EXPECT_TRUE(ink);
}

TEST_F(ListBoxTest, ScrollingLeavesNoStaleRowBehind)
{
    list.AddString(L"WWWWWWWWWW");
    for (int i = 0; i < 20; ++i)
        list.AddString(L"i");
    PumpWaitingMessages();
    int row = list.GetItemHeight();
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    PumpWaitingMessages();
    ASSERT_EQ(list.GetTopIndex(), 1);
    // Where the long first row was drawn only the background and the short row remain.
    for (int x = 20; x < 80; ++x)
        for (int y = 1; y < row - 1; ++y)
            ASSERT_EQ(PixelAt(x, y), Background(x, y)) << x << "," << y;
}

TEST_F(ListBoxTest, TheBackgroundGrowsBackWhenTheListBoxDoes)
{
    list.MoveWindow(10, 10, 50, 40);
    list.CropBackgroundToClient();
    EXPECT_EQ(list.GetBackgroundBitmap()->Width(), 50);
    EXPECT_EQ(list.GetBackgroundBitmap()->Height(), 40);
    list.MoveWindow(10, 10, 150, 120);
    list.CropBackgroundToClient();
    EXPECT_EQ(list.GetBackgroundBitmap()->Width(), 150);
    EXPECT_EQ(list.GetBackgroundBitmap()->Height(), 120);
    PumpWaitingMessages();
    for (POINT p : {POINT{120, 110}, POINT{125, 50}, POINT{60, 110}})
        EXPECT_EQ(PixelAt(p.x, p.y), Background(p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(ListBoxTest, ALargerListBoxShowsThePictureOnlyInItsTopLeftPart)
{
    list.MoveWindow(10, 10, 300, 300);
    list.CropBackgroundToClient();
    EXPECT_EQ(list.GetBackgroundBitmap()->Width(), 200);
    EXPECT_EQ(list.GetBackgroundBitmap()->Height(), 200);
    PumpWaitingMessages();
    EXPECT_EQ(PixelAt(150, 150), Background(150, 150));
}

}  // namespace
