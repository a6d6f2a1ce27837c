// A skinned dialog from the default skin on a real X display: its shape and
// pixels as another client sees them, saved as a PNG screenshot for a person
// to look at.
#include "skin/skin_dialog.h"
#include "tests/support/x_probe.h"

#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/window/dialog_template.h"
#include "platform/window/x11_backend.h"
#include "skin/gdi_routines.h"
#include "skin/skin_button.h"
#include "skin/skin_label.h"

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

class ShotDialog : public nsSkin::CSkinDialog {
public:
    explicit ShotDialog(const wchar_t* section = L"BurnStateDlg") : m_section(section) {}
    BOOL OnInitDialog() override
    {
        CSkinDialog::OnInitDialog();
        SetSkin((fs::path(DASKENO_BIN_DIR) / "Skins" / "Default" / "skin.ini").wstring(), m_section);
        LoadSkin();
        return TRUE;
    }

private:
    std::wstring m_section;
};

fs::path ScreenshotFolder()
{
    fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "skin";
    fs::create_directories(out);
    return out;
}

// Shows the dialog on the X display at `at` once its skin is loaded.
void OpenOnX(ShotDialog& dlg, POINT at)
{
    std::string error;
    ASSERT_TRUE(UseX11Backend(&error)) << error;
    InitCommonControls();
    DialogTemplate t;
    t.width = 300;
    t.height = 200;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RegisterDialogTemplate(9201, t);
    ASSERT_TRUE(dlg.Create(9201));
    dlg.SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dlg.ShowWindow(SW_SHOW);
    Settle();
}

TEST(SkinnedDialogOnX, ScreenshotOfTheProgressDialogInItsShape)
{
    ShotDialog dlg;
    ASSERT_NO_FATAL_FAILURE(OpenOnX(dlg, {200, 100}));

    const unsigned long xid = X11WindowOf(dlg.m_hWnd);
    SurfacePtr shot = ProbeScreenshot(xid);
    SurfacePtr frame = CaptureWindowFrame(dlg.m_hWnd);
    ASSERT_TRUE(shot && frame);
    EXPECT_TRUE(SavePng(*shot, ScreenshotFolder() / "skinned_dialog.png"));
    EXPECT_EQ(shot->Width(), 520);
    EXPECT_EQ(shot->Height(), 420);

    // The X window's shape is the mask's region.
    SurfacePtr mask = LoadPicture(fs::path(DASKENO_BIN_DIR) / "Skins" / "Default" / "BurnStateDlg_Mask.png");
    ASSERT_TRUE(mask);
    std::optional<Region> expected = BitmapToRegion(mask.get(), 0xFFFFFFFF, 0x101010);
    ASSERT_TRUE(expected);
    std::vector<RECT> shape = ProbeShapeRects(xid);
    EXPECT_EQ(Region::FromRects(shape), *expected);

    // Inside the shape the screen shows what the window layer drew.
    int differing = 0;
    for (int y = 0; y < std::min(shot->Height(), frame->Height()); ++y)
        for (int x = 0; x < std::min(shot->Width(), frame->Width()); ++x)
            if (expected->Contains(x, y))
                differing += (shot->Pixel(x, y) & 0xFFFFFFu) != (frame->Pixel(x, y) & 0xFFFFFFu);
    EXPECT_EQ(differing, 0);

    dlg.DestroyWindow();
    PumpWaitingMessages();
}

// The main window's section with every button and label it names, as LoadSkin
// makes them (the pages that sit in it belong to the program, not to the skin).
TEST(SkinnedDialogOnX, ScreenshotOfTheMainDialogWithTheControlsOfItsSection)
{
    ShotDialog dlg(L"MainDlg");
    ASSERT_NO_FATAL_FAILURE(OpenOnX(dlg, {20, 20}));

    EXPECT_EQ(dlg.Buttons().size(), 10u);
    EXPECT_EQ(dlg.Labels().size(), 2u);
    const unsigned long xid = X11WindowOf(dlg.m_hWnd);
    SurfacePtr shot = ProbeScreenshot(xid);
    SurfacePtr frame = CaptureWindowFrame(dlg.m_hWnd);
    ASSERT_TRUE(shot && frame);
    EXPECT_TRUE(SavePng(*shot, ScreenshotFolder() / "loaded_dialog.png"));
    EXPECT_EQ(shot->Width(), 1024);
    EXPECT_EQ(shot->Height(), 700);

    // Each control shows on the screen what the window layer drew for it.
    for (const auto& button : dlg.Buttons()) {
        RECT r = button->m_rcSkin;
        int differing = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x)
                differing += (shot->Pixel(x, y) & 0xFFFFFFu) != (frame->Pixel(x, y) & 0xFFFFFFu);
        EXPECT_EQ(differing, 0) << std::string(button->m_strName.begin(), button->m_strName.end());
    }

    dlg.DestroyWindow();
    PumpWaitingMessages();
}

}  // namespace
