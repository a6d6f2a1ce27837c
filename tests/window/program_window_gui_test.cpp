// What a program's main window needs from the layer: icons by resource id, the
// window's own icons, work handed to the window's thread, and the application
// object with its main window.
#include "support/recording_window.h"

#include "platform/window/icon.h"
#include "platform/window/winapp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessBackend();
        CloseAllWindows();
    }
    void TearDown() override { CloseAllWindows(); }
};

constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;

TEST_F(ProgramWindowTest, IconsComeInTheSizeAskedForAndDrawWithTheirTransparency)
{
    auto big = Surface::Create(48, 48, 0xFFCC0000u);
    big->SetPixel(0, 0, 0);  // one transparent corner
    RegisterIconResource(7001, {Surface::Create(16, 16, 0xFF00CC00u), big});
    struct Case {
        int asked;
        int width;
        std::uint32_t centre;
    };
    for (Case c : {Case{16, 16, 0xFF00CC00u}, Case{32, 32, 0xFFCC0000u}, Case{48, 48, 0xFFCC0000u},
                   Case{64, 64, 0xFFCC0000u}}) {
        HICON icon = LoadImage(nullptr, MAKEINTRESOURCE(7001), IMAGE_ICON, c.asked, c.asked, 0);
        ASSERT_NE(icon, nullptr) << c.asked;
        SurfacePtr picture = IconImage(icon);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Width(), c.width);
        EXPECT_EQ(picture->Pixel(c.width / 2, c.width / 2), c.centre) << c.asked;
        EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCE(7001), IMAGE_ICON, c.asked, c.asked, 0), icon)
            << "the same size loads the same icon";
    }
    EXPECT_EQ(IconImage(LoadIcon(nullptr, MAKEINTRESOURCE(7001)))->Width(), GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(7002)), nullptr);

    HICON icon = LoadImage(nullptr, MAKEINTRESOURCE(7001), IMAGE_ICON, 48, 48, 0);
    auto target = Surface::Create(60, 60, 0xFF0000FFu);
    Painter painter(target);
    ASSERT_TRUE(DrawIcon(painter, 5, 5, icon));
    EXPECT_EQ(target->Pixel(5, 5), 0xFF0000FFu) << "the transparent corner shows what was below";
    EXPECT_EQ(target->Pixel(6, 6), 0xFFCC0000u);
    EXPECT_EQ(target->Pixel(55, 55), 0xFF0000FFu);
    EXPECT_FALSE(DrawIcon(painter, 0, 0, nullptr));
}

TEST_F(ProgramWindowTest, AWindowKeepsItsBigAndSmallIcon)
{
    RegisterIconResource(7003, {Surface::Create(32, 32, 0xFF123456u)});
    HICON big = LoadIcon(nullptr, MAKEINTRESOURCE(7003));
    HICON small = LoadImage(nullptr, MAKEINTRESOURCE(7003), IMAGE_ICON, 16, 16, 0);
    RecordingWnd w("main");
    ASSERT_TRUE(MakeWindow(w, kPopup, {0, 0, 50, 50}));
    EXPECT_EQ(w.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    EXPECT_EQ(w.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_EQ(reinterpret_cast<HICON>(w.SendMessage(WM_GETICON, ICON_BIG)), big);
    EXPECT_EQ(reinterpret_cast<HICON>(w.SendMessage(WM_GETICON, ICON_SMALL)), small);
    EXPECT_EQ(reinterpret_cast<HICON>(w.SendMessage(WM_SETICON, ICON_BIG, 0)), big) << "answers the icon it replaces";
}

TEST_F(ProgramWindowTest, AWorkerRunsWorkOnTheWindowsThread)
{
    RecordingWnd w("owner");
    ASSERT_TRUE(MakeWindow(w, kPopup, {0, 0, 10, 10}));
    DWORD uiThread = GetCurrentThreadId();
    EXPECT_EQ(RunOnWindowThread(w, [&] { return static_cast<LRESULT>(GetCurrentThreadId() == uiThread); }), 1)
        << "on the owner's own thread it runs at once";
    std::atomic<bool> done{false};
    DWORD ranOn = 0;
    LRESULT answer = 0;
    std::thread worker([&] {
        answer = RunOnWindowThread(w, [&] {
            ranOn = GetCurrentThreadId();
            return LRESULT(42);
        });
        done = true;
        PostThreadMessage(uiThread, WM_NULL, 0, 0);
    });
    MSG msg;
    while (!done && GetMessage(&msg, nullptr, 0, 0) > 0)
        DispatchMessage(&msg);
    worker.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(ranOn, uiThread);
    HWND gone = w.m_hWnd;
    w.DestroyWindow();
    bool ran = false;
    EXPECT_EQ(RunOnWindowThread(gone, [&] { ran = true; return LRESULT(1); }), 0);
    EXPECT_FALSE(ran);
}

TEST_F(ProgramWindowTest, TheApplicationsMainWindowIsForgottenWhenItGoes)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        RecordingWnd w("main");
        ASSERT_TRUE(MakeWindow(w, kPopup, {0, 0, 10, 10}));
        app.m_pMainWnd = &w;
        EXPECT_EQ(AfxGetMainWnd(), &w);
        w.DestroyWindow();
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

}  // namespace
