// The snapshot module's skin on a real X display: the snapshot dialog's
// section with the preview strip's section in a child at its place, as another
// client sees them, saved as a screenshot for a person to look at.
#include "snapshot/dialog/skin_dialog_ex.h"
#include "tests/support/x_probe.h"

#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "platform/window/dialog_template.h"
#include "platform/window/x11_backend.h"
#include "snapshot/skin/skin_values.h"

#include "support/dialog_fakes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace snapshot_test;

namespace {

void Settle()
{
    for (int i = 0; i < 30; ++i) {
        PumpWaitingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(SnapshotSkinOnX, ScreenshotOfTheSnapshotDialogsSkin)
{
    std::string error;
    ASSERT_TRUE(UseX11Backend(&error)) << error;
    InitCommonControls();
    DialogTemplate popup;
    popup.width = 300;
    popup.height = 200;
    popup.style = WS_POPUP | WS_SYSMENU;
    RegisterDialogTemplate(9331, popup);
    DialogTemplate child = popup;
    child.style = WS_CHILD;
    RegisterDialogTemplate(9332, child);

    FakeSettings settings;
    settings.values[L"CurrentSkinPath"] = PathText(fs::path(DASKENO_BIN_DIR) / "Skins" / "Default");
    Stillgrab::CSkinDialogEx dlg, strip;
    dlg.settings = &settings;
    dlg.SetSection(L"SnapshotDialog");
    ASSERT_TRUE(dlg.CreateModeless(9331));
    dlg.SetWindowPos(nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    std::wstring place = Stillgrab::nsSkin::CIniFile(dlg.SkinIniPath()).GetString(L"SnapshotDialog", L"PreviewDlgRect", L"");
    const RECT r = Stillgrab::nsSkin::ExtractRect(place);
    strip.settings = &settings;
    strip.SetSection(L"PreviewWnd");
    ASSERT_TRUE(strip.CreateChild(r, dlg.m_hWnd, 0, 9332));
    strip.MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
    strip.ShowWindow(SW_SHOW);
    dlg.ShowWindow(SW_SHOW);
    Settle();

    SurfacePtr shot = ProbeScreenshot(X11WindowOf(dlg.m_hWnd));
    ASSERT_TRUE(shot);
    const fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "snapshot";
    fs::create_directories(out);
    EXPECT_TRUE(SavePng(*shot, out / "skin.png"));
    ASSERT_EQ(shot->Width(), 768);
    ASSERT_EQ(shot->Height(), 540);
    // The video area is dark; the strip is the light panel of its own section.
    EXPECT_EQ(shot->Pixel(200, 200) & 0xFFFFFF, 0x0C0E14u);
    EXPECT_EQ(shot->Pixel(r.left + 20, r.top + 200) & 0xFFFFFF, 0xFFFFFEu);
    // Around the round play button the dialog shows through its shape.
    EXPECT_EQ(shot->Pixel(25, 387) & 0xFFFFFF, 0xFFFFFEu);
}

}  // namespace
