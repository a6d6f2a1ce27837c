// The message box and the file dialog on a real X display, saved as PNG
// screenshots in the test output folder for a person to look at.
#include "support/control_host.h"
#include "tests/support/x_probe.h"

#include "platform/controls/common_dialogs.h"
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "platform/window/x11_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

class DialogOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(UseX11Backend(&error)) << error;
        InitCommonControls();
        out = fs::path(DASKENO_TEST_DIR) / "screenshots";
        fs::create_directories(out);
    }
    void TearDown() override { SetCommonDialogShownHook(nullptr); }

    static void Settle()
    {
        for (int i = 0; i < 30; ++i) {
            PumpWaitingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Shoots the dialog once it is up, then closes it with `closeId`. Every test
    // keeps to its own part of the screen: CI runs them side by side.
    void ShootWhenShown(const char* file, int closeId, POINT at)
    {
        SetCommonDialogShownHook([this, file, closeId, at](const CommonDialogRequest&, HWND dialog) {
            SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            Settle();
            shot = ProbeScreenshot(X11WindowOf(dialog));
            frame = CaptureWindowFrame(dialog);
            if (shot)
                saved = SavePng(*shot, out / file);
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(closeId), BN_CLICKED), 0);
        });
    }

    // The screenshot shows what the layer drew.
    void ExpectShotMatchesFrame()
    {
        ASSERT_TRUE(shot && frame);
        ASSERT_EQ(shot->Width(), frame->Width());
        ASSERT_EQ(shot->Height(), frame->Height());
        int differing = 0;
        for (int y = 0; y < shot->Height(); ++y)
            for (int x = 0; x < shot->Width(); ++x)
                if ((shot->Row(y)[x] & 0xFFFFFF) != (frame->Row(y)[x] & 0xFFFFFF))
                    ++differing;
        EXPECT_EQ(differing, 0);
    }

    fs::path out;
    SurfacePtr shot, frame;
    bool saved = false;
};

TEST_F(DialogOnX, MessageBoxScreenshot)
{
    ShootWhenShown("message_box.png", IDYES, {760, 290});
    int r = MessageBox(nullptr, L"The project was changed and not saved. Do you want to save it now?", L"Daskeno",
                       MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(r, IDYES);
    EXPECT_TRUE(saved);
    ExpectShotMatchesFrame();
}

TEST_F(DialogOnX, FileDialogScreenshot)
{
    fs::path folder = fs::path(DASKENO_TEST_DIR) / "screenshots" / "projects";
    fs::remove_all(folder);
    fs::create_directories(folder / "Holiday");
    for (const char* name : {"wedding.kzv", "birthday.kzv", "notes.txt"})
        std::ofstream(folder / name) << "x";
    ShootWhenShown("file_dialog.png", IDCANCEL, {740, 560});
    std::wstring initial = Utf8ToWide(folder.string()) + L"/";
    CFileDialog open(TRUE, nullptr, initial.c_str(), OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     L"Project file(*.kzv)|*.kzv|All Files(*.*)|*.*||");
    open.m_ofn.lpstrTitle = L"Open File";
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_TRUE(saved);
    ExpectShotMatchesFrame();
}

}  // namespace
