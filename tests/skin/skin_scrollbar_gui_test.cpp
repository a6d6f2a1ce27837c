// The skinned scroll bars on the headless backend: the skin's pictures drawn
// over a window's own bars, by state, and the bars plain again without a skin.
#include "skin/skin_scrollbar.h"
#include "support/scrollbar_skin.h"

#include "platform/controls/controls.h"
#include "platform/window/cwnd.h"
#include "platform/window/headless_backend.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using test_support::BarColour;
using test_support::BarPart;

// Passes each vertical scroll code to onScroll and reports the message handled, so the base window
// does not act on it. Other messages go to CWnd.
class Scrolled : public CWnd {
public:
    std::function<void(WORD code)> onScroll;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg == WM_VSCROLL) {
            if (onScroll)
                onScroll(LOWORD(wParam));
            *result = 0;
            return TRUE;
        }
        return CWnd::OnWndMsg(msg, wParam, lParam, result);
    }
};

// The RGB value of an unskinned track, compared after At masks off alpha.
constexpr std::uint32_t kPlainTrack = 0xDCDCDCu;

class SkinnedBars : public ::testing::Test {
protected:
    // The backend and common controls come first because windows are created on them. The app is
    // initialised before the window and its bars are registered. A range of 0..99 with a page of
    // 10 gives a thumb that can move. The skin is loaded last, once the bars are registered.
    void SetUp() override
    {
        b = &UseHeadlessBackend();
        InitCommonControls();
        ini = skin.Ini();
        ASSERT_TRUE(SkinSB_InitializeApp());
        ASSERT_TRUE(w.CreateEx(0, nullptr, L"bars", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                               {100, 100, 400, 300}, nullptr, 0));
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = 99;
        info.nPage = 10;
        SetScrollInfo(w.m_hWnd, SB_VERT, &info, TRUE);
        SetScrollInfo(w.m_hWnd, SB_HORZ, &info, TRUE);
        ASSERT_TRUE(SkinSB_InitializeScrollBar(w.m_hWnd));
        ASSERT_TRUE(SkinSB_LoadSkin(ini.c_str(), "SCROLLBAR"));
    }
    void TearDown() override
    {
        // The library is released before the window goes, and pumping drains the messages that
        // destruction posted.
        SkinSB_UninitializeApp();
        w.DestroyWindow();
        PumpWaitingMessages();
    }

    // The colour at the centre of a rectangle given in window coordinates.
    std::uint32_t At(const RECT& r)
    {
        // Pumping first lets pending paints run, so the capture shows the latest state.
        PumpWaitingMessages();
        SurfacePtr frame = CaptureWindowFrame(w.m_hWnd);
        return frame->Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2) & 0xFFFFFFu;
    }
    ScrollBarParts Parts(int bar)
    {
        ScrollBarParts parts;
        EXPECT_TRUE(GetScrollBarParts(w.m_hWnd, bar, &parts));
        return parts;
    }
    // The backend takes screen points, so the rectangle's centre is offset by the window's
    // top-left corner.
    POINT Screen(const RECT& r)
    {
        RECT window;
        GetWindowRect(w.m_hWnd, &window);
        return {window.left + (r.left + r.right) / 2, window.top + (r.top + r.bottom) / 2};
    }

    HeadlessBackend* b = nullptr;
    test_support::ScrollBarSkin skin;
    std::string ini;
    Scrolled w;
};

TEST_F(SkinnedBars, EveryPartShowsItsPictureInTheNormalState)
{
    ScrollBarParts v = Parts(SB_VERT), h = Parts(SB_HORZ);
    struct Case {
        const char* name;
        RECT where;
        std::uint32_t colour;
    };
    // A band 10 to 20 pixels below the thumb, so its centre lies on bare track.
    RECT trackBelowThumb{v.track.left, v.thumb.bottom + 10, v.track.right, v.thumb.bottom + 20};
    // In these tests the second BarColour argument is the state the picture shows: 0 normal, 1
    // hover, 2 pressed, 3 disabled.
    for (const Case& c : {Case{"up arrow", v.lineUp, BarColour(BarPart::Up, 0)},
                          Case{"down arrow", v.lineDown, BarColour(BarPart::Down, 0)},
                          Case{"vertical thumb", v.thumb, BarColour(BarPart::VThumb, 0)},
                          Case{"vertical track", trackBelowThumb, BarColour(BarPart::VTrack, 0)},
                          Case{"left arrow", h.lineUp, BarColour(BarPart::Left, 0)},
                          Case{"right arrow", h.lineDown, BarColour(BarPart::Right, 0)},
                          Case{"horizontal thumb", h.thumb, BarColour(BarPart::HThumb, 0)},
                          Case{"corner", ScrollBarCorner(w.m_hWnd), BarColour(BarPart::Corner, 0)}})
        EXPECT_EQ(At(c.where), c.colour) << c.name;
}

TEST_F(SkinnedBars, HoverFollowsThePointerAndLeavesWithIt)
{
    ScrollBarParts v = Parts(SB_VERT);
    b->MoveMouse(Screen(v.lineDown));
    EXPECT_EQ(At(v.lineDown), BarColour(BarPart::Down, 1));
    EXPECT_EQ(At(v.lineUp), BarColour(BarPart::Up, 0));
    b->MoveMouse(Screen(v.thumb));
    EXPECT_EQ(At(v.thumb), BarColour(BarPart::VThumb, 1));
    EXPECT_EQ(At(v.lineDown), BarColour(BarPart::Down, 0));
    // (150,150) lies inside the window at 100..400 but over no bar, so the hover clears.
    b->MoveMouse({150, 150});  // the client area
    EXPECT_EQ(At(v.thumb), BarColour(BarPart::VThumb, 0));
    b->MoveMouse(Screen(v.lineUp));
    EXPECT_EQ(At(v.lineUp), BarColour(BarPart::Up, 1));
    b->MoveMouse({900, 900});  // off the window
    EXPECT_EQ(At(v.lineUp), BarColour(BarPart::Up, 0));
}

TEST_F(SkinnedBars, AThumbHeldDownShowsPressedWhileItIsDragged)
{
    ScrollBarParts v = Parts(SB_VERT);
    // seen stays 0 until the first SB_THUMBTRACK, and the !seen check keeps only that first
    // capture.
    std::uint32_t seen = 0;
    w.onScroll = [&](WORD code) {
        // The first move reports before the bar is drawn again: the thumb is
        // still where the press found it.
        if (code == SB_THUMBTRACK && !seen) {
            SurfacePtr frame = CaptureWindowFrame(w.m_hWnd);
            seen = frame->Pixel((v.thumb.left + v.thumb.right) / 2, (v.thumb.top + v.thumb.bottom) / 2) & 0xFFFFFFu;
        }
    };
    POINT from = Screen(v.thumb);
    b->Press(from);
    b->MoveMouse({from.x, from.y + 40});
    b->Release({from.x, from.y + 40});
    PumpWaitingMessages();
    EXPECT_EQ(seen, BarColour(BarPart::VThumb, 2));
    // Parts is read again because the drag moved the thumb.
    EXPECT_EQ(At(Parts(SB_VERT).thumb), BarColour(BarPart::VThumb, 0)) << "normal again once released";
}

TEST_F(SkinnedBars, ABarThatCannotScrollShowsItsDisabledPictures)
{
    SCROLLINFO info;
    // A max of 5 with a page of 10 leaves nothing to scroll. SIF_DISABLENOSCROLL keeps the bar
    // shown, but disabled, instead of hiding it.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    info.nMax = 5;
    info.nPage = 10;
    SetScrollInfo(w.m_hWnd, SB_VERT, &info, TRUE);
    ScrollBarParts v = Parts(SB_VERT);
    EXPECT_EQ(At(v.lineUp), BarColour(BarPart::Up, 3));
    EXPECT_EQ(At(v.lineDown), BarColour(BarPart::Down, 3));
    EXPECT_EQ(At(v.track), BarColour(BarPart::VTrack, 0)) << "no thumb";
}

TEST_F(SkinnedBars, WithoutAUsableSkinOrOnceGivenBackTheBarsArePlain)
{
    ScrollBarParts v = Parts(SB_VERT);
    RECT below{v.track.left, v.thumb.bottom + 10, v.track.right, v.thumb.bottom + 20};
    std::string broken = skin.WriteFile("broken.ini", "[SCROLLBAR]\nImage=missing.png\nUpArrow=0,0,17,17\n");
    // When a skin's picture is missing the load fails, and the bars drop back to plain rather than
    // keep the earlier skin.
    EXPECT_FALSE(SkinSB_LoadSkin(broken.c_str(), "SCROLLBAR"));
    EXPECT_EQ(At(below), kPlainTrack);

    ASSERT_TRUE(SkinSB_LoadSkin(ini.c_str(), "SCROLLBAR"));
    EXPECT_EQ(At(below), BarColour(BarPart::VTrack, 0));
    EXPECT_TRUE(SkinSB_UnInitializeScrollBar(w.m_hWnd));
    EXPECT_EQ(At(below), kPlainTrack);
    EXPECT_FALSE(SkinSB_UnInitializeScrollBar(w.m_hWnd)) << "only once";
    // Once the bar is given back, the parent procedure answers 0 to WM_NOTIFY.
    EXPECT_EQ(SkinSB_ParentWndProc(w.m_hWnd, WM_NOTIFY, 0, 0), 0);
}

TEST_F(SkinnedBars, ADestroyedWindowIsForgottenAndItsNewHandleStartsPlain)
{
    Scrolled other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"other", WS_POPUP | WS_VISIBLE | WS_VSCROLL, {500, 100, 600, 300},
                               nullptr, 0));
    HWND gone = other.m_hWnd;
    // This second window is registered, then destroyed without being given back.
    ASSERT_TRUE(SkinSB_InitializeScrollBar(gone));
    other.DestroyWindow();
    PumpWaitingMessages();
    // FALSE shows the destroyed handle is no longer tracked.
    EXPECT_FALSE(SkinSB_UnInitializeScrollBar(gone));
    EXPECT_TRUE(SkinSB_UninitializeApp());
    ScrollBarParts v = Parts(SB_VERT);
    // After UninitializeApp even w's bars no longer show the skin's up arrow.
    EXPECT_EQ(At(v.lineUp) == BarColour(BarPart::Up, 0), false) << "the library let go of every window";
}

}  // namespace
