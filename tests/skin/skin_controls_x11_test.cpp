// The skinned button, label, progress bar and slider with the default skin's
// pictures on a real X display, saved as a PNG screenshot for a person to look at.
#include "skin/gdi_routines.h"
#include "skin/image_list_manager.h"
#include "skin/ini_file.h"
#include "skin/skin_button.h"
#include "skin/skin_label.h"
#include "skin/skin_progress.h"
#include "skin/skin_slider.h"
#include "tests/support/surface_compare.h"
#include "tests/support/x_probe.h"

#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "platform/window/x11_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Pumps waiting messages thirty times with a 10 ms sleep after each, about 300 ms in all, so the X
// server's map and paint events are handled before the screen is read.
void Settle()
{
    for (int i = 0; i < 30; ++i) {
        PumpWaitingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A sprite of the default skin's image list, cut out.
SurfacePtr Sprite(const wchar_t* name, RECT* part = nullptr)
{
    RECT r;
    // Returns the whole image-list sheet, not a cut copy, and writes the sprite's rectangle on it
    // into r; callers that want a separate picture cut it themselves, as the lambda below does.
    SurfacePtr sheet = nsSkin::ImageListManager().GetSpriteRect(name, r);
    if (part)
        *part = r;
    return sheet;
}

TEST(SkinControlsOnX, ScreenshotOfEveryControlKindWithTheDefaultSkin)
{
    std::string error;
    ASSERT_TRUE(UseX11Backend(&error)) << error;
    InitCommonControls();
    const fs::path folder = fs::path(DASKENO_BIN_DIR) / "Skins" / "Default";
    const std::wstring ini = (folder / "skin.ini").wstring();
    // The image list must be loaded before any Sprite call, since every sprite is looked up in it.
    ASSERT_EQ(nsSkin::ImageListManager().Load(ini), 1);
    const CIniFile file(ini);
    // The MainDlg entries name picture files relative to the skin folder, so each is joined onto
    // folder.
    SurfacePtr main = LoadPicture(folder / WidePath(file.GetString(L"MainDlg", L"Main", L"")));
    SurfacePtr over = LoadPicture(folder / WidePath(file.GetString(L"MainDlg", L"Over", L"")));
    SurfacePtr down = LoadPicture(folder / WidePath(file.GetString(L"MainDlg", L"Down", L"")));
    ASSERT_TRUE(main && over && down);

    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.background = RGB(214, 219, 226);
    wc.lpszClassName = L"SkinControlsShot";
    RegisterClass(&wc);
    CWnd dlg;
    // Keeps to its own part of the screen: x11 tests run side by side.
    ASSERT_TRUE(dlg.CreateEx(0, L"SkinControlsShot", L"skinned controls", WS_POPUP | WS_VISIBLE, {740, 620, 1160, 820},
                             nullptr, 0));

    // The footer button of the main window, cut from its three state pictures.
    auto button = std::make_unique<nsSkin::CSkinButton>();
    ASSERT_TRUE(button->Create(L"Burn DVD", WS_CHILD | WS_VISIBLE, {16, 16, 212, 56}, &dlg, 0));
    // The source rectangle 812,652 to 1008,692 is 196 by 40, the same size as the button's 16,16
    // to 212,56 rectangle; main is passed again as the fourth state picture.
    button->SetStateImages(812, 652, 1008, 692, main, over, down, main);
    button->SetTextColors(RGB(255, 255, 255), RGB(255, 255, 255), RGB(230, 230, 230), RGB(160, 160, 160),
                          RGB(0, 0, 0));
    button->SetFontKey(FontKey(L"DejaVu Sans", 10, 700, FALSE, FALSE));
    button->SetTextShadow(TRUE);
    button->SetShadowOffset({1, 1});

    // The title label over the title band, scrolled three characters on.
    auto label = std::make_unique<nsSkin::CSkinLabel>();
    ASSERT_TRUE(label->Create(L"", WS_CHILD | WS_VISIBLE, {228, 24, 378, 46}, &dlg, 0));
    // The background cut 56,7 to 206,29 is 150 by 22, matching the label's 228,24 to 378,46
    // rectangle.
    label->SetBackground({56, 7, 206, 29}, main);
    label->SetTextColors(RGB(255, 255, 255), 0, 0, 0, 0);
    label->SetFontKey(FontKey(L"DejaVu Sans", 10, 700, FALSE, FALSE));
    label->SetTextFormat(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    label->SetText(L"Daskeno makes video DVDs - ");
    // Timer messages are sent directly instead of waiting for the real scroll timer, so the
    // scrolled text does not depend on timing.
    for (int i = 0; i < 3; ++i)
        label->SendMessage(WM_TIMER, nsSkin::CAnimatedLabel::kScrollTimer);

    // The seek bar with its layers and thumb, at 40 % with a limit at 70 %.
    auto seek = std::make_unique<nsSkin::CSkinProgress>();
    ASSERT_TRUE(seek->Create(L"", WS_CHILD | WS_VISIBLE, {16, 90, 376, 104}, &dlg, 0));
    seek->SetHorizontal(TRUE);
    RECT part;
    // One RECT is reused for every layer; each Sprite call overwrites it before the matching
    // SetLayer reads it.
    SurfacePtr sheet = Sprite(L"SEEK_BACK", &part);
    seek->SetLayer(nsSkin::CBitmapProgress::LAYER_BACKGROUND, sheet, part);
    sheet = Sprite(L"SEEK_BAR", &part);
    seek->SetLayer(nsSkin::CBitmapProgress::LAYER_BAR, sheet, part);
    sheet = Sprite(L"SEEK_LIMIT", &part);
    seek->SetLayer(nsSkin::CBitmapProgress::LAYER_LIMIT, sheet, part);
    sheet = Sprite(L"SEEK_THUMB", &part);
    seek->SetLayer(nsSkin::CBitmapProgress::LAYER_THUMB, sheet, part);
    seek->SetLimit(70);
    seek->SetPos(40);

    // The volume slider with a marked range.
    auto volume = std::make_unique<nsSkin::CSkinSlider>();
    ASSERT_TRUE(volume->Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, {16, 130, 216, 150}, &dlg, 0));
    auto cut = [](const wchar_t* name) {
        RECT r;
        SurfacePtr out;
        SurfacePtr from = Sprite(name, &r);
        // Copies only the sprite's rectangle into a picture of its own, so the slider receives
        // separate pictures rather than the shared sheet.
        CreateBitmapFromRect(from.get(), &out, &r);
        return out;
    };
    SurfacePtr channel = cut(L"VOLTRACK_CHANNEL");
    ASSERT_TRUE(channel);
    // The cut channel starts at 0,0, so this rectangle covers all of it and is used for both the
    // channel and its fill pictures.
    const RECT whole{0, 0, channel->Width(), channel->Height()};
    volume->SetImages(channel, whole, cut(L"SLIDER_THUMB_N"), cut(L"SLIDER_THUMB_P"), cut(L"SLIDER_THUMB_H"),
                      cut(L"SLIDER_THUMB_D"));
    volume->SetChannelImages(whole, channel, cut(L"VOLTRACK_FILLED"), cut(L"VOLTRACK_MARKED"));
    volume->SetRange(0, 100);
    // Packs three values into one: 20 shifted to bit 24, 45 to bit 16, and 65 in the low bits,
    // giving 335544320 + 2949120 + 65 = 338493505.
    volume->SetPosEx((20 << 24) | (45 << 16) | 65);
    Settle();

    // Compares what the X server shows for the window with the frame the window layer drew; a
    // difference count of zero means they agree pixel for pixel.
    SurfacePtr shot = ProbeScreenshot(X11WindowOf(dlg.m_hWnd));
    SurfacePtr frame = CaptureWindowFrame(dlg.m_hWnd);
    ASSERT_TRUE(shot && frame);
    fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "skin";
    // create_directories creates any missing parents and succeeds when the folder already exists.
    fs::create_directories(out);
    EXPECT_TRUE(SavePng(*shot, out / "skinned_controls.png"));
    EXPECT_EQ(DifferingPixels(*shot, *frame), 0) << "the screen shows what the layer drew";

    // Pumping after the destroy lets the destruction messages be handled before the test returns.
    dlg.DestroyWindow();
    PumpWaitingMessages();
}

}  // namespace
