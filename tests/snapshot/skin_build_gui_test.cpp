// The snapshot module's skin build on the headless backend: each dialog with
// its own skin file, pictures, enumerations and font styles; the section
// readers key by key and where they read differently from the skin library;
// controls with their own copies of their pictures; broken skins.
#include "snapshot/skin/skin_dialog.h"

#include "platform/controls/controls.h"
#include "platform/window/dialog_template.h"
#include "platform/window/headless_backend.h"
#include "skin/skin_edit.h"
#include "skin/skin_slider.h"
#include "snapshot/skin/skin_values.h"

#include "support/test_skin.h"

#include <gtest/gtest.h>

using namespace snapshot_test;
namespace sk = Stillgrab::nsSkin;

namespace {

constexpr UINT kTemplate = 9301;
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
                        kWhite = 0xFFFFFFFF, kGray = 0xFF808080;

class SkinBuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessBackend();
        InitCommonControls();
        DialogTemplate popup;
        popup.width = 240;
        popup.height = 160;
        popup.style = WS_POPUP;
        RegisterDialogTemplate(kTemplate, popup);
    }
    void TearDown() override
    {
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
    }

    // A dialog window skinned from `ini`, section "Dlg".
    static void Open(sk::CSkinDialog& dlg, const std::wstring& ini, const wchar_t* section = L"Dlg")
    {
        ASSERT_TRUE(dlg.Create(kTemplate));
        dlg.SetSkin(ini.c_str(), section);
        dlg.LoadSkin();
        dlg.ShowWindow(SW_SHOW);
        PumpWaitingMessages();
    }

    // A skin whose pictures, sprites, enumeration and font style all carry `color`.
    static TestSkin& ColouredSkin(TestSkin& skin, std::uint32_t color, std::uint32_t sprite, const char* face,
                                  int weight, bool secondSprite = false)
    {
        Surface sheet(40, 10, kGray);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                sheet.SetPixel(x, y, sprite);
        skin.Picture("main.png", 240, 160, color)
            .Picture("sheet.png", sheet)
            .Section("SKININFO")
            .Key("ImageList", "sheet.png")
            .Section("IMAGELISTINFO")
            .Key("1", "LOOK,0,0,20,10")
            .Key(secondSprite ? "2" : "; none", "MORE,20,0,20,10")
            .Section("ENUMS")
            .Key("1", "LOOKS,0,1,1,LOOK,GRAYLOOK")
            .Section("FONTSINFO")
            .Key("1", std::string("Title,12,") + std::to_string(weight) + "," + face + ",0,0,37")
            .Section("Dlg")
            .Key("Main", "main.png")
            .Key("Windowtype", "1")
            .Section("Dlg/BUTTONS")
            .Key("1", "Play,10,10,40,20,tip,,,,,Go,Title")
            .Section("Dlg/TEXTINFO")
            .Key("1", std::string("Name,") + face + ",1,0,10,37,1,2,3,60,10,80,20,Text,,LOOKS");
        return skin;
    }
};

std::uint32_t Centre(const Surface& s)
{
    return s.Pixel(s.Width() / 2, s.Height() / 2);
}

TEST_F(SkinBuildTest, TwoDialogsShowTheirOwnSkinsAtOnce)
{
    ScratchFolder scratch;
    TestSkin a(scratch, "a"), b(scratch, "b");
    const std::wstring iniA = ColouredSkin(a, kRed, kBlue, "DejaVu Sans", 700).Write();
    const std::wstring iniB = ColouredSkin(b, kGreen, kYellow, "DejaVu Serif", 300).Write();

    sk::CSkinDialog first, second;
    Open(first, iniA);
    Open(second, iniB);

    struct Expect {
        sk::CSkinDialog* dlg;
        std::uint32_t main, sprite;
        const wchar_t* face;
        LONG weight;
    };
    for (const Expect& e : {Expect{&first, kRed, kBlue, L"DejaVu Sans", 700},
                            Expect{&second, kGreen, kYellow, L"DejaVu Serif", 300}}) {
        SCOPED_TRACE(testing::Message() << std::hex << e.main);
        EXPECT_EQ(e.dlg->SkinIniPath(), e.dlg == &first ? iniA : iniB);
        ASSERT_TRUE(e.dlg->MainImage());
        EXPECT_EQ(Centre(*e.dlg->MainImage()), e.main);
        SurfacePtr sprite = e.dlg->ImageLists().GetImage(L"look");
        ASSERT_TRUE(sprite);
        EXPECT_EQ(Centre(*sprite), e.sprite);
        EXPECT_EQ(e.dlg->Enums().GetItem(L"LOOKS", 1), L"GRAYLOOK");

        const sk::SkinFontStyle* style = e.dlg->Fonts().GetFontStyle(L"Title");
        ASSERT_TRUE(style);
        LOGFONT lf{};
        ASSERT_TRUE(GetObject(style->font, sizeof(lf), &lf));
        EXPECT_EQ(std::wstring(lf.lfFaceName), e.face);
        EXPECT_EQ(lf.lfWeight, e.weight);

        // The button's caption font and faces, the label's font and background.
        sk::CSkinButton* button = e.dlg->ButtonAt(0);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->StateBitmap(0));
        EXPECT_EQ(Centre(*button->StateBitmap(0)), e.main);
        ASSERT_TRUE(GetObject(button->CaptionFontHandle(), sizeof(lf), &lf));
        EXPECT_EQ(lf.lfWeight, e.weight);
        sk::CSkinLabel* label = e.dlg->LabelAt(0);
        ASSERT_TRUE(label);
        ASSERT_TRUE(GetObject(label->LabelFont(), sizeof(lf), &lf));
        EXPECT_EQ(std::wstring(lf.lfFaceName), e.face);
        EXPECT_EQ(lf.lfWeight, 700);
        ASSERT_TRUE(label->Background());
        EXPECT_EQ(label->Background()->Pixel(5, 5), e.sprite);

        // What the screen shows: the dialog's own Main picture.
        SurfacePtr frame = CaptureWindowFrame(e.dlg->m_hWnd);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->Pixel(200, 140), e.main);
    }
}

TEST_F(SkinBuildTest, SetSkinReloadsTheManagersOnEveryCall)
{
    ScratchFolder scratch;
    TestSkin skin(scratch, "s");
    const std::wstring ini = ColouredSkin(skin, kRed, kBlue, "DejaVu Sans", 700).Write();
    sk::CSkinDialog dlg;
    Open(dlg, ini);
    ASSERT_EQ(dlg.ImageLists().Names().size(), 1u);

    // The same path again, after the file changed: the new sprites are read.
    TestSkin changed(scratch, "s");
    ColouredSkin(changed, kRed, kBlue, "DejaVu Sans", 700, true).Write();
    dlg.SetSkin(ini.c_str(), L"Dlg");
    EXPECT_EQ(dlg.ImageLists().Names().size(), 2u);
}

}  // namespace
