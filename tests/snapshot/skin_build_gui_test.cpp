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
#include "platform/system/utf8.h"

#include "support/test_skin.h"

#include <gtest/gtest.h>

using namespace snapshot_test;
namespace sk = Stillgrab::nsSkin;

namespace {

// Tests on the headless backend that build skinned dialogs from skin files written into scratch
// folders. Each test writes a skin with TestSkin and opens a dialog through Open, which must
// create the window before SetSkin and LoadSkin read the file. It then checks what the dialog's
// managers (image lists, enumerations, font styles) hold and which controls were built from each
// section. SetUp registers one popup template for every dialog, and TearDown destroys whatever
// windows a test leaves open.
constexpr UINT kTemplate = 9301;
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
                        kWhite = 0xFFFFFFFF, kGray = 0xFF808080;

class SkinBuildTest : public ::testing::Test {
protected:
    // Registers a 240 by 160 popup template under kTemplate, the same size as the Main pictures
    // the skins below write, so a dialog's face fills its window.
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
        // Every top-level window still open is destroyed and its messages pumped, so no dialog
        // from one test is left over into the next.
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
    }

    // A dialog window skinned from `ini`, section "Dlg".
    static void Open(sk::CSkinDialog& dlg, const std::wstring& ini, const wchar_t* section = L"Dlg")
    {
        // ASSERT in a void helper only returns from Open, so a failed Create still lets the
        // calling test go on to its own checks.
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
        // A 40 by 10 gray sheet whose left 20 by 10 half is `sprite`, so the LOOK region
        // (0,0,20,10) is the sprite colour and MORE (20,0,20,10) is gray.
        Surface sheet(40, 10, kGray);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                sheet.SetPixel(x, y, sprite);
        // Without secondSprite the second sprite line's key is "; none", which the reader skips
        // like an ini comment, so only LOOK is listed; SetSkinReloadsTheManagersOnEveryCall counts
        // on this.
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

// The middle pixel; for a 20 by 10 sprite that is (10,5), well inside a single colour block.
std::uint32_t Centre(const Surface& s)
{
    return s.Pixel(s.Width() / 2, s.Height() / 2);
}

TEST_F(SkinBuildTest, TwoDialogsShowTheirOwnSkinsAtOnce)
{
    ScratchFolder scratch;
    // Two skins in one scratch folder under different names, so each dialog has its own ini and
    // its own pictures.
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
    // Both dialogs are checked only after both were opened, so loading the second skin must not
    // have replaced anything the first dialog holds.
    for (const Expect& e : {Expect{&first, kRed, kBlue, L"DejaVu Sans", 700},
                            Expect{&second, kGreen, kYellow, L"DejaVu Serif", 300}}) {
        SCOPED_TRACE(testing::Message() << std::hex << e.main);
        EXPECT_EQ(e.dlg->SkinIniPath(), e.dlg == &first ? iniA : iniB);
        ASSERT_TRUE(e.dlg->MainImage());
        EXPECT_EQ(Centre(*e.dlg->MainImage()), e.main);
        // Asked for in lower case while the sprite is named LOOK: image list lookup must ignore
        // case.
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
        // The button's normal face is cut from Main, which is one colour, so its centre shows the
        // main colour rather than any sprite.
        EXPECT_EQ(Centre(*button->StateBitmap(0)), e.main);
        ASSERT_TRUE(GetObject(button->CaptionFontHandle(), sizeof(lf), &lf));
        EXPECT_EQ(lf.lfWeight, e.weight);
        sk::CSkinLabel* label = e.dlg->LabelAt(0);
        ASSERT_TRUE(label);
        ASSERT_TRUE(GetObject(label->LabelFont(), sizeof(lf), &lf));
        EXPECT_EQ(std::wstring(lf.lfFaceName), e.face);
        // The label's font weight is 700 for both skins, even for the skin whose Title style has
        // weight 300.
        EXPECT_EQ(lf.lfWeight, 700);
        ASSERT_TRUE(label->Background());
        // The label line ends in LOOKS, and its background must carry the sprite colour, not
        // Main's.
        EXPECT_EQ(label->Background()->Pixel(5, 5), e.sprite);

        // What the screen shows: the dialog's own Main picture.
        SurfacePtr frame = CaptureWindowFrame(e.dlg->m_hWnd);
        ASSERT_TRUE(frame);
        // (200,140) lies right of and below the button and label, where only the dialog's Main
        // picture is drawn.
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

// A skin of plain pictures whose control sections hold `lines` ("suffix|key|value").
std::wstring SectionsSkin(TestSkin& skin, const std::vector<std::string>& lines)
{
    // Over names a file that does not exist and there is no Disabled key;
    // WhereThisBuildReadsDifferently relies on both.
    skin.Picture("main.png", 240, 160, kRed)
        .Picture("down.png", 240, 160, kBlue)
        .Section("Dlg")
        .Key("Main", "main.png")
        .Key("Down", "down.png")
        .Key("Over", "missing.png")
        .Key("Windowtype", "1");
    std::string current;
    for (const std::string& l : lines) {
        // For "PROGRESSINFO|2|" the pieces are section PROGRESSINFO, key 2 and an empty value. A
        // section header is written only when the suffix changes, so lines of one section must be
        // adjacent.
        const size_t a = l.find('|'), b = l.find('|', a + 1);
        const std::string section = l.substr(0, a);
        if (section != current)
            skin.Section("Dlg/" + section);
        current = section;
        skin.Key(l.substr(a + 1, b - a - 1), l.substr(b + 1));
    }
    return skin.Write();
}

// Collects each control's m_nIndex in list order, so the cases can compare which keys produced
// controls.
template <class List>
std::vector<int> Indexes(const List& list)
{
    std::vector<int> out;
    for (const auto& c : list)
        out.push_back(c->m_nIndex);
    return out;
}

TEST_F(SkinBuildTest, SectionsAreReadKeyByKey)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<int> buttons, labels, bars, edits;
    };
    // The shortest lines that build one control of each kind.
    const std::string button = "B,0,0,20,10", label = "L,,0,0,9,37,0,0,0,0,20,40,10,t", bar = "P,tip,0,40,100,8,H",
                      edit = "E,0,60,80,16,0,0,0";
    // Buttons with keys 1, 2 and 4 give indexes {0,1}: reading stops at the missing key 3. Labels
    // read at most the first gap over, progress bars and edits step over an empty value and keep
    // the key number minus one as index, so keys 1 and 3 give {0,2}.
    const Case cases[] = {
        {"buttons stop at the first gap",
         {"BUTTONS|1|" + button, "BUTTONS|2|" + button, "BUTTONS|4|" + button}, {0, 1}, {}, {}, {}},
        {"two key names: only keys 1 and 2 are read", {"TEXTINFO|1|" + label, "TEXTINFO|3|" + label}, {}, {0}, {}, {}},
        {"three key names reach key 3", {"TEXTINFO|1|" + label, "TEXTINFO|2|" + label, "TEXTINFO|4|" + label},
         {}, {0, 1}, {}, {}},
        {"an empty value is skipped", {"PROGRESSINFO|1|" + bar, "PROGRESSINFO|2|", "PROGRESSINFO|3|" + bar},
         {}, {}, {0, 2}, {}},
        {"edits keep their key numbers", {"EDITS|1|" + edit, "EDITS|2|", "EDITS|3|" + edit}, {}, {}, {}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        TestSkin skin(scratch, "s");
        sk::CSkinDialog dlg;
        Open(dlg, SectionsSkin(skin, c.lines));
        EXPECT_EQ(Indexes(dlg.Buttons()), c.buttons);
        EXPECT_EQ(Indexes(dlg.Labels()), c.labels);
        EXPECT_EQ(Indexes(dlg.Progresses()), c.bars);
        EXPECT_EQ(Indexes(dlg.Edits()), c.edits);
        // Each case's dialog is destroyed before it goes out of scope at the end of the loop body.
        dlg.DestroyWindow();
    }
}

TEST_F(SkinBuildTest, WhereThisBuildReadsDifferently)
{
    ScratchFolder scratch;
    TestSkin skin(scratch, "s");
    sk::CSkinDialog dlg;
    // The Hex line's format is written 0x25 and reads as 0, not 37. "a\\,b" puts a\,b in the file,
    // which splits into "a\" and "b".
    Open(dlg, SectionsSkin(skin, {"BUTTONS|1|B,0,0,20,10",
                                  "TEXTINFO|1|Dec,,0,0,9,37,0,0,0,0,20,40,10,text",
                                  "TEXTINFO|2|Hex,,0,0,9,0x25,0,0,0,0,40,40,10,text",
                                  "TEXTINFO|3|Esc,,0,0,9,37,0,0,0,0,60,40,10,a\\,b,tip",
                                  "PROGRESSINFO|1|P,tip,0,100,100,8,H"}));
    // Format numbers are plain decimals.
    ASSERT_EQ(dlg.Labels().size(), 3u);
    EXPECT_EQ(dlg.LabelAt(0)->GetTextFormat(), 37u);
    EXPECT_EQ(dlg.LabelAt(1)->GetTextFormat(), 0u);
    // A backslash does not protect a comma: it stays in the token.
    EXPECT_EQ(dlg.LabelAt(2)->GetWindowText(), L"a\\");

    // Over names a missing file: buttons get no hover picture (not Main's);
    // Down is its own picture, Disabled (missing key) is Main's.
    sk::CSkinButton* b = dlg.ButtonAt(0);
    ASSERT_TRUE(b);
    // State slots are 0 normal, 1 hover, 2 pressed, 3 disabled: red Main, nothing for the missing
    // Over, blue Down, and Main again for the absent Disabled key.
    EXPECT_EQ(b->StateBitmap(0)->Pixel(1, 1), kRed);
    EXPECT_EQ(b->StateBitmap(1), nullptr);
    EXPECT_EQ(b->StateBitmap(2)->Pixel(1, 1), kBlue);
    EXPECT_EQ(b->StateBitmap(3)->Pixel(1, 1), kRed);
    // A progress bar without layer sprites: background from Main, bar from Down, no limit layer.
    sk::CSkinProgress* p = dlg.ProgressAt(0);
    ASSERT_TRUE(p);
    // With no sprites named for its layers, the bar takes its background from Main and its bar
    // from Down, and gets no limit layer.
    EXPECT_EQ(p->LayerBitmap(::nsSkin::CBitmapProgress::LAYER_BACKGROUND)->Pixel(1, 1), kRed);
    EXPECT_EQ(p->LayerBitmap(::nsSkin::CBitmapProgress::LAYER_BAR)->Pixel(1, 1), kBlue);
    EXPECT_EQ(p->LayerBitmap(::nsSkin::CBitmapProgress::LAYER_LIMIT), nullptr);
}

TEST_F(SkinBuildTest, ControlsKeepTheirOwnCopiesOfTheirPictures)
{
    ScratchFolder scratch;
    TestSkin skin(scratch, "s");
    sk::CSkinDialog dlg;
    Open(dlg, ColouredSkin(skin, kRed, kBlue, "DejaVu Sans", 700).Write());
    sk::CSkinButton* first = dlg.ButtonAt(0);
    sk::CSkinLabel* label = dlg.LabelAt(0);
    ASSERT_TRUE(first && label);

    // Painting over the dialog's pictures and the image list's sheet changes no control.
    Surface& main = *dlg.MainImage();
    for (int y = 0; y < main.Height(); ++y)
        for (int x = 0; x < main.Width(); ++x)
            main.SetPixel(x, y, kWhite);
    Surface& sheet = *dlg.ImageLists().Sheet();
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            sheet.SetPixel(x, y, kWhite);
    EXPECT_EQ(first->StateBitmap(0)->Pixel(1, 1), kRed);
    EXPECT_EQ(label->Background()->Pixel(1, 1), kBlue);

    // New sprites for the button do not reach what the label shows, and the
    // faces are copies of the sprite taken now.
    dlg.SetButtonImages(L"play", L"LOOK", L"", L"", L"");
    EXPECT_EQ(first->StateBitmap(0)->Pixel(1, 1), kWhite);
    EXPECT_EQ(label->Background()->Pixel(1, 1), kBlue);
    // Changing the sheet after the call leaves the face white: SetButtonImages copied the sprite
    // when it was called.
    sheet.SetPixel(1, 1, kGreen);
    EXPECT_EQ(first->StateBitmap(0)->Pixel(1, 1), kWhite);
    // An empty normal name cuts the faces from the dialog's pictures again.
    dlg.SetButtonImages(L"PLAY", L"", L"", L"", L"");
    EXPECT_EQ(first->StateBitmap(0)->Pixel(1, 1), kWhite);
    // A missing sprite changes nothing.
    first->SetStateBitmaps(dlg.MainImage().get(), nullptr, nullptr, nullptr);
    dlg.SetButtonImages(L"PLAY", L"NOSUCH", L"", L"", L"");
    EXPECT_EQ(first->StateBitmap(0)->Pixel(1, 1), kWhite);
}

TEST_F(SkinBuildTest, StripsAndSpriteSetsForButtons)
{
    ScratchFolder scratch;
    TestSkin skin(scratch, "s");
    // A zero-filled 120 by 20 sheet with four 20 by 10 blocks (red, blue, green, yellow) along x 0
    // to 79.
    Surface sheet(120, 20, 0);
    const std::uint32_t colours[4] = {kRed, kBlue, kGreen, kYellow};
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                sheet.SetPixel(i * 20 + x, y, colours[i]);
    skin.Picture("main.png", 240, 160, kGray)
        .Picture("sheet.png", sheet)
        .Section("SKININFO")
        .Key("ImageList", "sheet.png")
        .Section("IMAGELISTINFO")
        .Key("1", "STRIP,0,0,80,10")
        .Key("2", "WIDE,0,0,81,10")
        .Key("3", "R,0,0,20,10")
        .Key("4", "B,20,0,20,10")
        .Key("5", "G,40,0,20,10")
        .Key("6", "Y,60,0,20,10")
        .Section("Dlg")
        .Key("Main", "main.png")
        .Key("Windowtype", "1")
        .Section("Dlg/BUTTONS")
        .Key("1", "Btn,10,10,20,10");
    sk::CSkinDialog dlg;
    Open(dlg, skin.Write());
    sk::CSkinButton* b = dlg.ButtonAt(0);
    ASSERT_TRUE(b);
    auto faces = [&] {
        std::vector<std::uint32_t> out;
        for (int s = 0; s < 4; ++s)
            out.push_back(b->StateBitmap(s) ? b->StateBitmap(s)->Pixel(1, 1) : 0);
        return out;
    };
    using Faces = std::vector<std::uint32_t>;
    // Four times as wide as the button: one state each, the button keeps a quarter's size.
    dlg.SetButtonImages(L"btn", L"STRIP", L"", L"", L"");
    EXPECT_EQ(faces(), (Faces{kRed, kBlue, kGreen, kYellow}));
    RECT r;
    b->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 20);
    // One pixel wider: the whole sprite in every state.
    dlg.SetButtonImages(L"btn", L"WIDE", L"", L"", L"");
    EXPECT_EQ(b->StateBitmap(0)->Width(), 81);
    // Normal and disabled without hover: the normal sprite everywhere.
    dlg.SetButtonImages(L"btn", L"R", L"B", L"", L"");
    EXPECT_EQ(faces(), (Faces{kRed, kRed, kRed, kRed}));
    // Four names: normal, disabled, hover, pressed as named.
    dlg.SetButtonImages(L"btn", L"R", L"B", L"G", L"Y");
    EXPECT_EQ(faces(), (Faces{kRed, kGreen, kYellow, kBlue}));
}

TEST_F(SkinBuildTest, BrokenAndMissingSkinsLeaveAPlainDialog)
{
    ScratchFolder scratch;
    TestSkin skin(scratch, "s");
    // Each picture key and the image list point at files that do not load as pictures; the checks
    // below show this for broken.png and old.tif.
    skin.File("broken.png", "not a picture")
        .File("old.wmf", std::string("\xd7\xcd\xc6\x9a", 4) + "metafile")
        .File("old.emf", "EMF")
        .File("old.tif", std::string("II*\0", 4) + "garbage")
        .Section("SKININFO")
        .Key("ImageList", "old.tif")
        .Section("IMAGELISTINFO")
        .Key("1", "SPRITE,0,0,10,10")
        .Section("Dlg")
        .Key("Main", "broken.png")
        .Key("Over", "old.wmf")
        .Key("Down", "old.emf")
        .Key("Disabled", "old.tif")
        .Key("ResizingMask", "old.tif")
        .Key("Windowtype", "1")
        .Key("MaskNoAdvancedPanel", "old.emf")
        .Section("Dlg/BUTTONS")
        .Key("1", "B,0,0,20,10,tip,,MASK")
        .Section("Dlg/TEXTINFO")
        .Key("1", "L,,0,0,9,37,0,0,0,0,20,40,10,text,,NOENUM");
    sk::CSkinDialog dlg;
    Open(dlg, skin.Write());
    EXPECT_FALSE(dlg.MainImage());
    EXPECT_FALSE(dlg.ImageLists().Sheet());
    EXPECT_EQ(dlg.ImageLists().GetImage(L"SPRITE"), nullptr);
    // The button is still created even though none of its pictures loaded.
    ASSERT_EQ(dlg.Buttons().size(), 1u);  // made without pictures
    EXPECT_EQ(dlg.ButtonAt(0)->StateBitmap(0), nullptr);
    ASSERT_TRUE(CaptureWindowFrame(dlg.m_hWnd));

    // A skin file that does not exist: no controls, the managers keep their styles.
    TestSkin good(scratch, "g");
    sk::CSkinDialog other;
    Open(other, ColouredSkin(good, kRed, kBlue, "DejaVu Sans", 700).Write());
    // Reloading from a path that does not exist drops every control and every image list entry,
    // but the font styles and enumerations read from the earlier skin stay.
    const std::wstring missing = PathText(scratch / "nowhere" / "skin.ini");
    other.SetSkin(missing.c_str(), L"Dlg");
    other.LoadSkin();
    EXPECT_TRUE(other.Buttons().empty());
    EXPECT_TRUE(other.Labels().empty());
    EXPECT_TRUE(other.Fonts().GetFontStyle(L"Title"));
    EXPECT_EQ(other.Enums().GetItem(L"LOOKS", 0), L"LOOK");
    EXPECT_TRUE(other.ImageLists().Names().empty());
}

}  // namespace
