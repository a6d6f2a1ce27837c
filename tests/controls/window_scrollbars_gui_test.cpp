// The scroll bars of ordinary windows (WS_VSCROLL, WS_HSCROLL): their room in
// the non-client area, their hit codes, the codes a press on them sends to the
// window itself, their drawing, and scrolling of the client area.
#include "support/control_host.h"

#include <gtest/gtest.h>

namespace {

// The thickness of each scroll bar, in pixels, used for every expected rectangle below.
constexpr int kBar = 17;

// Each test gets a 300 by 200 popup at (100, 100) with both bars: vertical range 0 to 99 and
// horizontal 0 to 49, each with page 10. The notes are cleared after set-up so tests see only
// their own scroll codes.
class WindowBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        b = &UseHeadlessBackend();
        InitCommonControls();
        CloseAll();
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"bars", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                  {100, 100, 400, 300}, nullptr, 0));
        SetRange(SB_VERT, 99, 10, 0);
        SetRange(SB_HORZ, 49, 10, 0);
        Pump();
        host.Clear();
    }
    void TearDown() override { CloseAll(); }

    void SetRange(int bar, int max, UINT page, int pos, UINT extra = 0)
    {
        SCROLLINFO info;
        // extra adds flags such as SIF_DISABLENOSCROLL; range, page and position are always set
        // together.
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | extra;
        info.nMax = max;
        info.nPage = page;
        info.nPos = pos;
        SetScrollInfo(host.m_hWnd, bar, &info, TRUE);
    }
    void Pump()
    {
        PumpWaitingMessages();
        // Each pump also captures a frame and throws it away.
        CaptureWindowFrame(host.m_hWnd);
    }
    // A point in window coordinates, on the screen.
    POINT InWindow(int x, int y) const
    {
        RECT r;
        GetWindowRect(host.m_hWnd, &r);
        // Window coordinates count from the window's outer top left, so the bars can be reached as
        // well as the client area.
        return {r.left + x, r.top + y};
    }
    std::vector<Note> Scrolls() const
    {
        std::vector<Note> out;
        for (const Note& n : host.notes)
            if (n.message == WM_VSCROLL || n.message == WM_HSCROLL)
                out.push_back(n);
        return out;
    }

    HeadlessBackend* b = nullptr;
    ControlHost host;
};

TEST_F(WindowBars, TheBarsTakeTheirRoomOutsideTheClientAreaAndAnswerTheirHitCodes)
{
    RECT client;
    GetClientRect(host.m_hWnd, &client);
    // Both bars take 17 pixels from the client area: 283 by 183 of the 300 by 200 window.
    EXPECT_EQ(client, (RECT{0, 0, 300 - kBar, 200 - kBar}));
    EXPECT_EQ(GetScrollBarRect(host.m_hWnd, SB_VERT), (RECT{300 - kBar, 0, 300, 200 - kBar}));
    EXPECT_EQ(GetScrollBarRect(host.m_hWnd, SB_HORZ), (RECT{0, 200 - kBar, 300 - kBar, 200}));
    struct Hit {
        POINT at;
        LRESULT code;
    };
    // (290, 190) lies in the corner square where the two bars meet, which answers HTBORDER.
    for (const Hit& h : {Hit{{290, 50}, HTVSCROLL}, Hit{{50, 190}, HTHSCROLL}, Hit{{50, 50}, HTCLIENT},
                         Hit{{290, 190}, HTBORDER}}) {
        POINT s = InWindow(h.at.x, h.at.y);
        // WM_NCHITTEST takes screen coordinates, so each window point is turned into one first.
        EXPECT_EQ(SendMessage(host.m_hWnd, WM_NCHITTEST, 0, PointToLParam(s)), h.code) << h.at.x << "," << h.at.y;
    }
}

struct PressCase {
    const char* name;
    POINT press;  // window coordinates
    std::vector<POINT> moves;
    std::vector<Note> expected;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class WindowBarPress : public WindowBars, public ::testing::WithParamInterface<PressCase> {};

TEST_P(WindowBarPress, APressSendsTheWindowItsOwnScrollCodes)
{
    const PressCase& c = GetParam();
    b->Press(InWindow(c.press.x, c.press.y));
    POINT last = c.press;
    for (POINT m : c.moves)
        b->MoveMouse(InWindow(last.x = m.x, last.y = m.y));
    b->Release(InWindow(last.x, last.y));
    Pump();
    EXPECT_EQ(Scrolls(), c.expected);
    // No capture may be left once the button is up.
    EXPECT_EQ(GetCapture(), nullptr);
}

// The vertical track runs from 17 to 166 (149 pixels), its thumb is 14 pixels
// long (page 10 of 100) and starts at 17; dragging it 60 pixels down gives
// position 40 of the 90 the bar can reach.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowBarPress,
    ::testing::Values(
        PressCase{"up arrow", {291, 5}, {}, {{WM_VSCROLL, 0, SB_LINEUP}, {WM_VSCROLL, 0, SB_ENDSCROLL}}},
        PressCase{"down arrow", {291, 175}, {}, {{WM_VSCROLL, 0, SB_LINEDOWN}, {WM_VSCROLL, 0, SB_ENDSCROLL}}},
        PressCase{"track below the thumb", {291, 120}, {}, {{WM_VSCROLL, 0, SB_PAGEDOWN}, {WM_VSCROLL, 0, SB_ENDSCROLL}}},
        PressCase{"thumb dragged",
                  {291, 20},
                  {{291, 80}},
                  {{WM_VSCROLL, 0, SB_THUMBTRACK, 40}, {WM_VSCROLL, 0, SB_THUMBPOSITION, 40}, {WM_VSCROLL, 0, SB_ENDSCROLL}}},
        PressCase{"right arrow", {275, 190}, {}, {{WM_HSCROLL, 0, SB_LINERIGHT}, {WM_HSCROLL, 0, SB_ENDSCROLL}}},
        PressCase{"client area", {50, 50}, {}, {}}));

TEST_F(WindowBars, ABarThatCannotScrollGoesAwayUnlessAskedToStayDisabled)
{
    // A maximum of 5 with page 10 leaves nothing to scroll, so the bar hides and WS_VSCROLL is
    // cleared.
    SetRange(SB_VERT, 5, 10, 0);
    RECT client;
    GetClientRect(host.m_hWnd, &client);
    EXPECT_EQ(client.right, 300) << "the vertical bar hid and gave back its room";
    EXPECT_EQ(GetWindowLongPtr(host.m_hWnd, GWL_STYLE) & WS_VSCROLL, 0);

    SetRange(SB_VERT, 99, 10, 0);
    GetClientRect(host.m_hWnd, &client);
    EXPECT_EQ(client.right, 300 - kBar) << "shown again once there is something to scroll";

    // SIF_DISABLENOSCROLL keeps the bar but disabled, with an empty thumb.
    SetRange(SB_VERT, 0, 1, 0, SIF_DISABLENOSCROLL);
    ScrollBarParts parts;
    ASSERT_TRUE(GetScrollBarParts(host.m_hWnd, SB_VERT, &parts));
    EXPECT_FALSE(parts.enabled);
    EXPECT_TRUE(parts.thumb.IsEmpty());
    // (291, 175) is the down arrow, which sends codes only while the bar is enabled.
    b->Click(InWindow(291, 175));
    Pump();
    EXPECT_TRUE(Scrolls().empty()) << "a disabled bar sends nothing";
}

TEST_F(WindowBars, TheBarsAreDrawnInTheNonClientAreaWithTheThumbAtThePosition)
{
    // Position 90 is the last one: maximum 99 minus page 10 plus 1.
    SetRange(SB_VERT, 99, 10, 90);
    Pump();
    SurfacePtr frame = CaptureWindowFrame(host.m_hWnd);
    ASSERT_TRUE(frame);
    ScrollBarParts parts;
    ASSERT_TRUE(GetScrollBarParts(host.m_hWnd, SB_VERT, &parts));
    EXPECT_EQ(parts.thumb.bottom, parts.track.bottom) << "the last position puts the thumb at the end";
    auto rgb = [&](int x, int y) { return frame->Pixel(x, y) & 0xFFFFFFu; };
    const std::uint32_t track = 0xDCDCDCu;  // COLOR_SCROLLBAR
    EXPECT_EQ(rgb(291, parts.track.top + 5), track);
    EXPECT_NE(rgb(291, (parts.thumb.top + parts.thumb.bottom) / 2), track);
    // y 192 lies in the horizontal bar, which starts at 183.
    EXPECT_EQ(rgb(150, 192), track) << "the horizontal bar";
}

TEST_F(WindowBars, ScrollWindowMovesTheChildWindowsWithTheContents)
{
    HWND child = host.Add(WC_STATIC, L"row", 5, 0, {10, 40, 110, 60});
    Pump();
    // Scrolling the whole client area 25 pixels up moves the child's top from 40 to 15 and leaves
    // its left at 10.
    ScrollWindow(host.m_hWnd, 0, -25, nullptr, nullptr);
    RECT r;
    GetWindowRect(child, &r);
    POINT o{0, 0};
    ClientToScreen(host.m_hWnd, &o);
    EXPECT_EQ(r.left - o.x, 10);
    EXPECT_EQ(r.top - o.y, 15);
    RECT area{0, 0, 50, 50};
    // With a scroll rectangle given, the child stays where it was.
    ScrollWindow(host.m_hWnd, 0, 10, &area, nullptr);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.top - o.y, 15) << "scrolling a part of the area leaves the children alone";
}

}  // namespace
