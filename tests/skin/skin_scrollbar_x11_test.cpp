// A skinned scroll bar on a real X display, saved as a PNG screenshot for a
// person to look at.
#include "skin/skin_scrollbar.h"
#include "tests/support/surface_compare.h"
#include "tests/support/x_probe.h"

#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/window/cwnd.h"
#include "platform/window/x11_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

void Settle()
{
    for (int i = 0; i < 30; ++i) {
        PumpWaitingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(SkinnedBarsOnX, ScreenshotOfAWindowWithBothBarsSkinned)
{
    std::string error;
    ASSERT_TRUE(UseX11Backend(&error)) << error;
    InitCommonControls();
    // The default skin the build makes.
    fs::path ini = fs::path(DASKENO_BIN_DIR) / "Skins" / "Default" / "skin.ini";
    ASSERT_TRUE(SkinSB_InitializeApp());
    ASSERT_TRUE(SkinSB_LoadSkin(ini.string().c_str(), "SCROLLBAR")) << ini;

    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.background = RGB(255, 255, 255);
    wc.lpszClassName = L"SkinnedBarsShot";
    RegisterClass(&wc);
    CWnd w;
    // Keeps to its own part of the screen: x11 tests run side by side.
    ASSERT_TRUE(w.CreateEx(0, L"SkinnedBarsShot", L"skinned bars", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                           {420, 620, 700, 820}, nullptr, 0));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = 99;
    info.nPage = 25;
    info.nPos = 30;
    SetScrollInfo(w.m_hWnd, SB_VERT, &info, TRUE);
    info.nPos = 60;
    SetScrollInfo(w.m_hWnd, SB_HORZ, &info, TRUE);
    ASSERT_TRUE(SkinSB_InitializeScrollBar(w.m_hWnd));
    Settle();

    SurfacePtr shot = ProbeScreenshot(X11WindowOf(w.m_hWnd));
    SurfacePtr frame = CaptureWindowFrame(w.m_hWnd);
    ASSERT_TRUE(shot && frame);
    fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "skin";
    fs::create_directories(out);
    EXPECT_TRUE(SavePng(*shot, out / "skinned_scrollbar.png"));
    EXPECT_EQ(DifferingPixels(*shot, *frame), 0) << "the screen shows what the layer drew";

    SkinSB_UninitializeApp();
    w.DestroyWindow();
    PumpWaitingMessages();
}

}  // namespace
