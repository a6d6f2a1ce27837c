// A skinned dialog that makes its controls from a small skin written by the
// test: every kind of control from its line, the reports by name, the
// operations by name, a language change, the frame moving anchored controls,
// and skins with missing pictures and broken lines.
#include "skin/skin_button.h"
#include "skin/skin_combobox.h"
#include "skin/skin_dialog.h"
#include "skin/skin_edit.h"
#include "skin/skin_label.h"
#include "skin/skin_list_popup.h"
#include "skin/skin_listbox.h"
#include "skin/skin_progress.h"
#include "skin/skin_slider.h"

#include "platform/controls/controls.h"
#include "platform/window/dialog_template.h"
#include "platform/window/headless_backend.h"
#include "support/pattern_picture.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using test_support::PatternPicture;
using test_support::PatternPixel;

// The id under which SetUp registers the dialog template that Open creates.
constexpr UINT kTemplate = 9301;
// The plain colours of the Over, Down and Disabled pictures. A pixel equal to one of them shows
// which picture a control is drawing from.
constexpr std::uint32_t kOver = 0x00C000, kDown = 0xC00000, kDisabled = 0x909090;

// A sprite of the test image list: its name, its rectangle on the sheet, and the single colour it
// is filled with.
struct Sprite {
    const char* name;
    RECT rect;
    std::uint32_t rgb;
};

// The image list of the test skin: each sprite a plain colour on one sheet.
const Sprite kSprites[] = {
    {"THUMB_N", {0, 0, 10, 10}, 0xE01010},       {"THUMB_P", {10, 0, 20, 10}, 0x10E010},
    {"THUMB_H", {20, 0, 30, 10}, 0x1010E0},      {"THUMB_D", {30, 0, 40, 10}, 0x707070},
    {"BTN_N", {40, 0, 80, 20}, 0xE0E000},        {"BTN_H", {80, 0, 120, 20}, 0x00E0E0},
    {"BTN_P", {120, 0, 160, 20}, 0x800080},      {"BTN_D", {160, 0, 200, 20}, 0xE0E0E0},
    {"SHAPE", {200, 0, 240, 20}, 0xFF0000},      {"LABELBG", {0, 20, 100, 40}, 0x336699},
    {"CB_N", {100, 20, 200, 40}, 0x224466},      {"CB_H", {200, 20, 300, 40}, 0x446688},
    {"CB_P", {0, 40, 100, 60}, 0x6688AA},        {"CB_D", {100, 40, 200, 60}, 0x88AACC},
    {"SEEK_BG", {200, 40, 300, 50}, 0x203040},   {"SEEK_BAR", {200, 50, 300, 60}, 0x405060},
    {"CHAN", {0, 60, 12, 120}, 0x112233},        {"CHFILL", {12, 60, 24, 120}, 0x445566},
    {"CHMARK", {24, 60, 36, 120}, 0x778899},     {"SEEK_LIMIT", {200, 60, 300, 70}, 0x607080},
    {"SEEK_THUMB", {200, 70, 210, 80}, 0x8090A0},
};

// Looks the colour up by exact, case-sensitive name; an unknown name fails the test and gives 0.
std::uint32_t SpriteColour(const char* name)
{
    for (const Sprite& s : kSprites)
        if (std::string(s.name) == name)
            return s.rgb;
    ADD_FAILURE() << name;
    return 0;
}

// The frame: a 300 x 200 Main, 20 pixels of top edge whose right corner runs
// from x 20 to the right end (so a control near the top right follows the
// right edge), one-pixel sides and a 10-pixel bottom.
const char kDialogKeys[] =
    "Main=main.png\nOver=over.png\nDown=down.png\nDisabled=disabled.png\nWindowtype=0\n"
    "TopParam=300,20,10,10,0,0\nLeftParam=1,170,30,10,0,0\nBottomParam=300,10,10,10,0,0\n"
    "RightParam=1,170,30,10,0,0\n";

// Control lines for three sections. [Test/...] is loaded by Open, [Other/...] is applied as a
// language change, and [Bare] holds the broken lines. The buttons skip key 5, TEXTINFO key 2 is
// empty, and sliderBroken names a thumb the image list lacks.
const char kControlSections[] =
    "[Test/BUTTONS]\n"
    "1=btnPlay,30,40,40,20,Play it,,,,,Play,CAPTION,\n"
    "2=btnMute,80,40,40,20,groupMute,TRUE,,,,,,,\n"
    "3=btnClose,270,2,20,16,Close,,,,,,,\n"
    "4=btnShaped,130,40,40,20,,,shape,,,,,\n"
    "6=btnAfterTheGap,180,40,40,20,,,,,,,,\n"
    "[Test/TEXTINFO]\n"
    "1=labTitle,DejaVu Sans,1,0,10,0x25,255,255,255,30,70,120,20,Hello,Title tip,,0\n"
    "2=\n"
    "3=labBack,DejaVu Sans,0,0,9,0x24,0,0,0,160,70,100,20,Two\\nlines,,LABELBACK,0\n"
    "[Test/TRACKBARINFO]\n"
    "1=sliderVolume,THUMB_N,THUMB_P,THUMB_H,THUMB_D,30,100,120,12,H,50,Volume,0,100,\n"
    "2=sliderBroken,THUMB_N,NO_SUCH_THUMB,THUMB_H,THUMB_D,30,115,120,12,H,0,,0,100,\n"
    "3=sliderTone,thumb_n,thumb_p,thumb_h,thumb_d,170,100,12,60,V,3,Tone,0,10,CHANNELS\n"
    "[Test/PROGRESSINFO]\n"
    "1=progSeek,Seek,30,140,120,10,H,,,1,0\n"
    "2=progFixed,,200,170,100,10,H,,LAYERS,0,1\n"
    "[Test/EDITS]\n"
    "1=editTitle,30,160,100,18,0,0,0,Title,0,,0,1,0\n"
    "[Test/LISTBOXS]\n"
    "1=listFiles,140,160,50,25,0,0,0,Files\n"
    "[Test/COMBOBOXINFO]\n"
    "1=coboSize,200,100,80,20,Disc size,1,2,3,10,20,30,40,50,60,70,80,90,100,110,120,130,140,150,1,,,,,,DVD,Mini\n"
    "2=coboName,200,130,80,20,groupName,1,2,3,10,20,30,40,50,60,70,80,90,100,110,120,130,140,150,0,COMBOIMG,"
    "5,2,60,16,One,Two\n"
    // A language change: new texts, tips and places for some of the controls.
    "[Other/BUTTONS]\n"
    "1=btnPlay,30,40,40,20,Play now,,,,,Go,CAPTION,\n"
    "[Other/TEXTINFO]\n"
    "1=labTitle,DejaVu Sans,1,0,10,0x25,255,255,255,30,90,120,20,Bye,Title tip two,,0\n"
    "[Other/COMBOBOXINFO]\n"
    "1=coboSize,200,100,80,20,Size of the disc\n"
    // Missing pictures and lines cut short or garbled.
    "[Bare]\nMain=missing.png\nWindowtype=0\n"
    "[Bare/BUTTONS]\n1=btnOne,abc,10\n"
    "[Bare/TEXTINFO]\n1=labOne\n"
    "[Bare/TRACKBARINFO]\n1=sliderOne,THUMB_N,THUMB_P,THUMB_H,THUMB_D\n"
    "[Bare/PROGRESSINFO]\n1=progOne,,0,0,50,10,H,,NO_SUCH_ENUM\n"
    "[Bare/COMBOBOXINFO]\n1=coboOne,0,30,50,20,group\n";

// The image list's file, the enumerations that group sprites by name (LAYERS, CHANNELS, LABELBACK,
// COMBOIMG), and the CAPTION font used by btnPlay.
const char kSharedSections[] =
    "[SKININFO]\nImageList=sheet.png\n"
    "[ENUMS]\n1=LAYERS,0,3,1,SEEK_BG,SEEK_BAR,SEEK_LIMIT,SEEK_THUMB\n2=CHANNELS,0,2,1,CHAN,CHFILL,CHMARK\n"
    "3=LABELBACK,0,0,1,LABELBG\n4=COMBOIMG,0,3,1,CB_N,CB_H,CB_P,CB_D\n"
    "[FONTSINFO]\n1=CAPTION,9,700,DejaVu Sans,0,0,37,0,0,0,0,0,0,0,0,0,0,250,251,253,250,251,253,250,251,253,"
    "236,241,250,0,0,0,0,0,1,0,1\n";

// A dialog that loads a section of the test skin and writes down what its
// controls report, by name.
class LoadedDialog : public nsSkin::CSkinDialog {
public:
    // The ini file and section that OnInitDialog loads.
    std::wstring skinPath;
    std::wstring section;
    // Whole-text replacements applied by TranslateText.
    std::map<std::wstring, std::wstring> translations;
    // Everything the controls reported, in order.
    std::vector<std::wstring> reports;

    // The base initialisation runs first; then the skin is named and loaded, so the controls exist
    // once Create returns.
    BOOL OnInitDialog() override
    {
        CSkinDialog::OnInitDialog();
        SetSkin(skinPath, section);
        LoadSkin();
        return TRUE;
    }
    // Only a text that matches a key exactly is replaced; any other text passes unchanged.
    void TranslateText(std::wstring& text, const wchar_t*) override
    {
        if (auto it = translations.find(text); it != translations.end())
            text = it->second;
    }
    // Appends " [NAME]" to the tip. The tests show which tips pass through here: "Play it
    // [BTNPLAY]" does, while the slider's "Volume" does not.
    std::wstring GetToolTipText(const wchar_t* name) override { return std::wstring(L" [") + name + L"]"; }
    void OnButtonClicked(const wchar_t* name) override { Heard(L"button " + std::wstring(name)); }
    void OnLabelClicked(const wchar_t* name) override { Heard(L"label " + std::wstring(name)); }
    // The code is kept in the report so tests can check the first and last notifications of a
    // drag.
    void OnSliderChanged(const wchar_t* name, UINT code, int) override
    {
        Heard(L"slider " + std::wstring(name) + L" " + std::to_wstring(code));
    }
    void OnComboSelChanged(const wchar_t* name, int selection, const wchar_t* text) override
    {
        // Combo and progress reports skip Heard, so they never reload the skin.
        reports.push_back(L"combo " + std::wstring(name) + L" " + std::to_wstring(selection) + L" " + text);
    }
    void OnProgressChanged(const wchar_t* name, int) override { reports.push_back(L"progress " + std::wstring(name)); }

    // Set: every click or slider report loads the skin again, as a skin command does.
    bool reloadOnReport = false;

private:
    // The report is stored before any reload, so it is kept even though the control that sent it
    // is replaced.
    void Heard(std::wstring report)
    {
        reports.push_back(std::move(report));
        if (reloadOnReport)
            LoadSkin();
    }
};

class LoadedControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept for driving the pointer and the backend clock.
        b = &UseHeadlessBackend();
        InitCommonControls();
        CloseAll();
        // A 300 x 200 popup template with a caption and a system menu, registered under kTemplate.
        DialogTemplate t;
        t.width = 300;
        t.height = 200;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        RegisterDialogTemplate(kTemplate, t);

        // Main carries a pattern, so PatternPixel tells which part of it a control shows; the
        // other three pictures are solid colours.
        folder.WritePicture("main.png", *PatternPicture(300, 200));
        folder.WritePicture("over.png", Surface(300, 200, 0xFF000000u | kOver));
        folder.WritePicture("down.png", Surface(300, 200, 0xFF000000u | kDown));
        folder.WritePicture("disabled.png", Surface(300, 200, 0xFF000000u | kDisabled));
        // An opaque black sheet, 300 x 120, which holds every sprite: the rightmost ends at x 300
        // and the lowest at y 120.
        Surface sheet(300, 120, 0xFF000000u);
        std::string list = "[IMAGELISTINFO]\n";
        int n = 0;
        for (const Sprite& s : kSprites) {
            for (int y = s.rect.top; y < s.rect.bottom; ++y)
                for (int x = s.rect.left; x < s.rect.right; ++x)
                    sheet.SetPixel(x, y, 0xFF000000u | s.rgb);
            // Each sprite becomes a line of the form n=NAME,left,top,width,height; the first is
            // 1=THUMB_N,0,0,10,10.
            list += std::to_string(++n) + "=" + s.name + "," + std::to_string(s.rect.left) + "," +
                    std::to_string(s.rect.top) + "," + std::to_string(s.rect.right - s.rect.left) + "," +
                    std::to_string(s.rect.bottom - s.rect.top) + "\n";
        }
        // The button shape: the left half of SHAPE is inside, the right half red.
        for (int y = 0; y < 20; ++y)
            for (int x = 200; x < 220; ++x)
                sheet.SetPixel(x, y, 0xFF00FF00u);
        // The sheet is written only after the SHAPE sprite's left half has been repainted green.
        folder.WritePicture("sheet.png", sheet);
        // [Test] and [Other] get the same frame keys, and the control sections follow after them.
        folder.WriteFile("skin.ini", std::string(kSharedSections) + list + "[Test]\n" + kDialogKeys +
                                         "[Other]\n" + kDialogKeys + kControlSections);
        // A history file inside the scratch folder for the editable combo box.
        history = folder.Path() / "history.bin";
    }
    void TearDown() override { CloseAll(); }

    // Destroys every top-level window and pumps; a capture that is still held, such as an open
    // drop-down's, is released afterwards.
    static void CloseAll()
    {
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
        if (GetCapture())
            ReleaseCapture();
    }

    void Open(const wchar_t* section = L"Test")
    {
        // OnInitDialog reads these during Create, so they must be set before it.
        dlg.skinPath = (folder.Path() / "skin.ini").wstring();
        dlg.section = section;
        ASSERT_TRUE(dlg.Create(kTemplate));
        // Places the dialog at (100, 100) at the skin's Main size of 300 x 200.
        dlg.SetWindowPos(nullptr, 100, 100, 300, 200, SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        // The editable box keeps its history in the test's folder.
        for (const auto& box : dlg.ComboBoxes())
            box->SetHistoryPath(history);
        // The pointer is parked far from the dialog so that no control starts in its hover state.
        b->MoveMouse({900, 900});
        PumpWaitingMessages();
    }
    // A control's window rectangle in the dialog's client coordinates.
    RECT Placed(const CWnd& control) const
    {
        RECT r;
        control.GetWindowRect(&r);
        // Two points, the rectangle's corners, are mapped from the screen into the dialog's client
        // area.
        MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // The colour (0xRRGGBB) at a client point of a control, once all is drawn.
    std::uint32_t At(const CWnd& control, POINT pt)
    {
        // Pumps first so pending paints are on the captured frame, then reads the control's point
        // in the dialog's coordinates with the alpha byte masked off.
        PumpWaitingMessages();
        SurfacePtr shot = CaptureWindowFrame(dlg.m_hWnd);
        MapWindowPoints(control.m_hWnd, dlg.m_hWnd, &pt, 1);
        return shot->Pixel(pt.x, pt.y) & 0xFFFFFFu;
    }
    POINT Screen(const CWnd& control, POINT pt) const
    {
        ClientToScreen(control.m_hWnd, &pt);
        return pt;
    }
    // Reads the text the dialog's tooltip holds for the control under id 1.
    std::wstring Tip(CWnd& control) { return dlg.ToolTip().GetText(&control, 1); }
    template <class T>
    int ChildrenOfKind() const
    {
        int count = 0;
        // Counts the dialog's child windows whose permanent CWnd is of type T, so that leftover
        // windows are caught.
        for (HWND h : GetChildWindows(dlg.m_hWnd))
            count += dynamic_cast<T*>(CWnd::FromHandlePermanent(h)) != nullptr;
        return count;
    }

    HeadlessBackend* b = nullptr;
    ScratchFolder folder;
    std::filesystem::path history;
    LoadedDialog dlg;
};

TEST_F(LoadedControls, EveryControlComesFromItsLineWithItsPlacePicturesStateAndTip)
{
    Open();
    const auto& buttons = dlg.Buttons();
    // Keys 1 to 4 are read; key 5 is missing, so btnAfterTheGap at key 6 is never made.
    ASSERT_EQ(buttons.size(), 4u) << "the buttons stop at the first missing key";
    // The button names are upper-cased, while labels and other controls keep the case of their
    // lines.
    const std::vector<std::wstring> names{L"BTNPLAY", L"BTNMUTE", L"BTNCLOSE", L"BTNSHAPED"};
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->m_strName, names[i]);
        EXPECT_EQ(buttons[i]->m_nIndex, static_cast<int>(i));
    }
    nsSkin::CSkinButton& play = *buttons[0];
    // x, y, width and height 30, 40, 40, 20 give the rectangle (30, 40)-(70, 60).
    EXPECT_EQ(play.m_rcSkin, (RECT{30, 40, 70, 60}));
    EXPECT_EQ(Placed(play), (RECT{30, 40, 70, 60}));
    EXPECT_EQ(play.GetWindowText(), L"Play");
    // 37 is the style given in the CAPTION font line.
    EXPECT_EQ(play.GetTextFormat(), 37u) << "the caption's font style";
    // The pixel at (2, 2) of the button equals Main's pixel at (30+2, 40+2).
    EXPECT_EQ(At(play, {2, 2}), PatternPixel(32, 42) & 0xFFFFFFu) << "cut from Main at its rectangle";
    EXPECT_EQ(Tip(play), L"Play it [BTNPLAY]");
    EXPECT_FALSE(play.GetChecked());
    EXPECT_TRUE(buttons[1]->m_bGroup);
    EXPECT_TRUE(buttons[1]->GetChecked());
    // The line's tip "groupMute" appears as "Mute"; its TRUE field leaves the button checked and
    // drawn from Down.
    EXPECT_EQ(Tip(*buttons[1]), L"Mute [BTNMUTE]");
    EXPECT_EQ(At(*buttons[1], {2, 2}), kDown) << "a checked button shows its pressed picture";
    std::vector<RECT> shape;
    // The green left half of SHAPE marks the inside, so the shape's bounds are (0, 0)-(20, 20) of
    // the 40-wide button.
    EXPECT_TRUE(GetWindowShape(*buttons[3], &shape)) << "the mask sprite shapes the button";
    EXPECT_EQ(Region::FromRects(shape).Bounds(), (RECT{0, 0, 20, 20}));
    EXPECT_FALSE(GetWindowShape(play, &shape));

    const auto& labels = dlg.Labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->m_strName, L"labTitle");
    // Indexes are the key minus one: labBack has key 3 and index 2.
    EXPECT_EQ(labels[1]->m_nIndex, 2) << "the empty key 2 is skipped";
    EXPECT_EQ(labels[0]->GetText(), L"Hello");
    EXPECT_EQ(labels[0]->GetTextFormat(), 0x25u);
    // The ini holds a backslash and an n; the label's text has a real newline.
    EXPECT_EQ(labels[1]->GetText(), L"Two\nlines");
    EXPECT_EQ(Placed(*labels[1]), (RECT{160, 70, 260, 90}));
    // x 98 of the 100-wide label shows the LABELBG sprite that the LABELBACK enumeration names.
    EXPECT_EQ(At(*labels[1], {98, 1}), SpriteColour("LABELBG")) << "the background sprite of the enumeration";
    EXPECT_EQ(At(*labels[0], {1, 1}), PatternPixel(31, 71) & 0xFFFFFFu) << "Main at the label's rectangle";
    // The first load gives labTitle no tip; the language change below gives it one.
    EXPECT_EQ(Tip(*labels[0]), L"") << "a label's tip comes with a language change";

    const auto& sliders = dlg.Sliders();
    // sliderBroken names NO_SUCH_THUMB, so it is not created.
    ASSERT_EQ(sliders.size(), 2u) << "a slider without its four thumbs is not made";
    // Dropping sliderBroken leaves no window behind.
    EXPECT_EQ(ChildrenOfKind<nsSkin::CBitmapSlider>(), 2) << "and leaves no window";
    EXPECT_EQ(sliders[0]->m_strName, L"SLIDERVOLUME");
    EXPECT_EQ(sliders[0]->GetRangeMax(), 100);
    EXPECT_EQ(sliders[0]->GetPos(), 50);
    EXPECT_EQ(Tip(*sliders[0]), L"Volume");
    nsSkin::CSkinSlider& tone = *sliders[1];
    EXPECT_EQ(tone.m_nIndex, 2);
    // The V field makes the slider vertical; its range is 0 to 10, with a start of 3.
    EXPECT_EQ(tone.GetStyle() & TBS_VERT, static_cast<DWORD>(TBS_VERT));
    EXPECT_EQ(tone.GetRangeMax(), 10);
    EXPECT_EQ(tone.GetPos(), 3);
    const RECT thumb = tone.GetThumbRect();
    // The thumb is as wide as its 10-pixel sprite.
    EXPECT_EQ(thumb.right - thumb.left, 10);
    EXPECT_EQ(At(tone, {thumb.left + 5, thumb.top + 5}), SpriteColour("THUMB_N"));
    // With a position of 3 of 10, the top of the channel shows CHAN and the bottom (y 58 of 60)
    // shows CHFILL.
    EXPECT_EQ(At(tone, {1, 1}), SpriteColour("CHAN")) << "the channel of the enumeration, empty part at the top";
    EXPECT_EQ(At(tone, {1, 58}), SpriteColour("CHFILL")) << "filled from the bottom";

    const auto& bars = dlg.Progresses();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->m_strName, L"progSeek");
    EXPECT_TRUE(bars[0]->IsHorizontal());
    EXPECT_EQ(Tip(*bars[0]), L"Seek");
    // Point (100, 5) of the bar at (30, 140) shows Main at (130, 145).
    EXPECT_EQ(At(*bars[0], {100, 5}), PatternPixel(130, 145) & 0xFFFFFFu) << "background from Main";
    // progFixed names LAYERS, whose first sprite, SEEK_BG, is its background.
    EXPECT_EQ(At(*bars[1], {50, 5}), SpriteColour("SEEK_BG")) << "the enumeration's background layer";

    ASSERT_EQ(dlg.Edits().size(), 1u);
    // The edit's line turns on ES_PASSWORD.
    EXPECT_TRUE(dlg.Edits()[0]->GetStyle() & ES_PASSWORD);
    ASSERT_EQ(dlg.ListBoxes().size(), 1u);
    EXPECT_EQ(Placed(*dlg.ListBoxes()[0]), (RECT{140, 160, 190, 185}));

    const auto& boxes = dlg.ComboBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    nsSkin::CSkinComboBox& size = *boxes[0];
    EXPECT_EQ(size.m_strName, L"coboSize");
    // The trailing fields become the items, and the first of them is selected.
    EXPECT_EQ(size.GetItems(), (std::vector<std::wstring>{L"DVD", L"Mini"}));
    EXPECT_EQ(size.GetCurSel(), 0);
    EXPECT_EQ(size.GetWindowText(), L"DVD");
    EXPECT_EQ(size.GetEdit(), nullptr);
    // The field after the twelve colour numbers is 1 for coboSize and 0 for coboName, which
    // matches their layered drop-downs.
    EXPECT_TRUE(size.GetLayeredPopup());
    // The first colour triple (10, 20, 30) is the list text; the last (130, 140, 150) is the
    // frame.
    EXPECT_EQ(size.GetListColors().text, RGB(10, 20, 30));
    EXPECT_EQ(size.GetListColors().frame, RGB(130, 140, 150));
    EXPECT_EQ(Tip(*boxes[0]), L"Disc size");
    nsSkin::CSkinComboBox& name = *boxes[1];
    // coboName's tip "groupName" makes it editable and shows as "Name".
    ASSERT_NE(name.GetEdit(), nullptr) << "a group tip makes the box editable";
    EXPECT_EQ(Tip(*boxes[1]), L"Name");
    RECT edit;
    name.GetEdit()->GetWindowRect(&edit);
    MapWindowPoints(nullptr, name.m_hWnd, reinterpret_cast<POINT*>(&edit), 2);
    // The edit part's fields 5, 2, 60, 16 give (5, 2)-(65, 18) in the box.
    EXPECT_EQ(edit, (RECT{5, 2, 65, 18}));
    EXPECT_FALSE(name.GetLayeredPopup());
    // The COMBOIMG enumeration's normal sprite shows at x 75 of the 80-wide box.
    EXPECT_EQ(At(name, {75, 10}), SpriteColour("CB_N"));
}

TEST_F(LoadedControls, ClicksDragsAndChoicesReachTheDialogByName)
{
    Open();
    nsSkin::CSkinButton& play = *dlg.Buttons()[0];
    b->MoveMouse(Screen(play, {20, 10}));
    b->Click(Screen(play, {20, 10}));
    nsSkin::CSkinLabel& title = *dlg.Labels()[0];
    b->MoveMouse(Screen(title, {20, 10}));
    b->Click(Screen(title, {20, 10}));
    PumpWaitingMessages();
    EXPECT_EQ(dlg.reports, (std::vector<std::wstring>{L"button BTNPLAY", L"label labTitle"}));

    // The slider after the dropped one names itself, not its neighbour.
    dlg.reports.clear();
    nsSkin::CSkinSlider& tone = *dlg.Sliders()[1];
    const RECT thumb = tone.GetThumbRect();
    const POINT grip{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    b->MoveMouse(Screen(tone, grip));
    // The drag runs 20 pixels upward on a vertical slider that fills from the bottom, so the
    // position rises above 3.
    b->Press(Screen(tone, grip));
    b->MoveMouse(Screen(tone, {grip.x, grip.y - 20}));
    b->Release(Screen(tone, {grip.x, grip.y - 20}));
    PumpWaitingMessages();
    ASSERT_GE(dlg.reports.size(), 3u);
    EXPECT_EQ(dlg.reports.front(), L"slider SLIDERTONE 4");
    EXPECT_EQ(dlg.reports.back(), L"slider SLIDERTONE 8");
    EXPECT_GT(tone.GetPos(), 3);

    dlg.reports.clear();
    nsSkin::CSkinProgress& seek = *dlg.Progresses()[0];
    // A click at x 90 of the seek bar reports the bar by name.
    b->Click(Screen(seek, {90, 5}));
    PumpWaitingMessages();
    ASSERT_FALSE(dlg.reports.empty());
    EXPECT_EQ(dlg.reports.back(), L"progress progSeek");

    dlg.reports.clear();
    nsSkin::CSkinComboBox& size = *dlg.ComboBoxes()[0];
    // A click on the box opens its drop-down, which the box returns from GetDropDown.
    b->Click(Screen(size, {40, 10}));
    PumpWaitingMessages();
    CSkinListPopup* list = size.GetDropDown();
    ASSERT_NE(list, nullptr);
    // The middle of row 1, Mini; selecting it reports index 1 and its text.
    POINT row{20, list->RowHeight() + list->RowHeight() / 2};
    list->ClientToScreen(&row);
    b->MoveMouse(row);
    b->Click(row);
    PumpWaitingMessages();
    EXPECT_EQ(dlg.reports, (std::vector<std::wstring>{L"combo coboSize 1 Mini"}));
}

// The control whose handler runs is taken down by the reload; it goes once
// the handler has returned (the sanitizer build watches for the use).
TEST_F(LoadedControls, AReportThatReloadsTheSkinReplacesTheReportingControl)
{
    // Every button, label and slider report now reloads the skin, so the control whose handler is
    // running gets replaced.
    dlg.reloadOnReport = true;
    Open();
    // The press and release are sent separately and then pumped, so each control reports exactly
    // once.
    const auto pressAndRelease = [&](CWnd& control, POINT at) {
        b->MoveMouse(Screen(control, at));
        b->Press(Screen(control, at));
        b->Release(Screen(control, at));
        PumpWaitingMessages();
    };
    HWND button = dlg.Buttons()[0]->m_hWnd;
    pressAndRelease(*dlg.Buttons()[0], {20, 10});
    // The old handle is gone once the reload has finished.
    EXPECT_FALSE(IsWindow(button));
    HWND label = dlg.Labels()[0]->m_hWnd;
    pressAndRelease(*dlg.Labels()[0], {20, 10});
    EXPECT_FALSE(IsWindow(label));
    HWND slider = dlg.Sliders()[0]->m_hWnd;
    pressAndRelease(*dlg.Sliders()[0], {60, 6});
    EXPECT_FALSE(IsWindow(slider));
    // One report per control; the slider's report carries code 4.
    EXPECT_EQ(dlg.reports, (std::vector<std::wstring>{L"button BTNPLAY", L"label labTitle", L"slider SLIDERVOLUME 4"}));
    ASSERT_EQ(dlg.Buttons().size(), 4u);
    EXPECT_EQ(dlg.Buttons()[0]->GetWindowText(), L"Play");
    // Still exactly two slider windows, so the old ones were not kept next to the new ones.
    EXPECT_EQ(ChildrenOfKind<nsSkin::CBitmapSlider>(), 2);
    // The replacement button receives clicks and reports under the same name.
    b->Click(Screen(*dlg.Buttons()[0], {20, 10}));
    PumpWaitingMessages();
    EXPECT_EQ(dlg.reports.back(), L"button BTNPLAY");
}

TEST_F(LoadedControls, ButtonsAndSlidersAreEnabledAndPicturedByName)
{
    Open();
    nsSkin::CSkinButton& play = *dlg.Buttons()[0];
    // L"btnplay" still finds BTNPLAY.
    dlg.EnableButton(L"btnplay", FALSE);
    EXPECT_FALSE(play.IsWindowEnabled()) << "names match without regard to case";
    // A disabled button draws from the Disabled picture.
    EXPECT_EQ(At(play, {2, 2}), kDisabled);
    dlg.EnableButton(L"BTNPLAY", TRUE);
    EXPECT_TRUE(play.IsWindowEnabled());
    dlg.EnableSlider(L"slidertone", FALSE);
    EXPECT_FALSE(dlg.Sliders()[1]->IsWindowEnabled());
    EXPECT_TRUE(dlg.Sliders()[0]->IsWindowEnabled());
    // Names that match no control change nothing and raise no failure.
    dlg.EnableButton(L"NO_SUCH_BUTTON", FALSE);
    dlg.SetButtonImages(L"NO_SUCH_BUTTON", L"BTN_N", L"", L"", L"");

    // The arguments are the normal, disabled, hover and pressed sprites.
    dlg.SetButtonImages(L"btnPlay", L"BTN_N", L"BTN_D", L"BTN_H", L"BTN_P");
    EXPECT_EQ(At(play, {2, 2}), SpriteColour("BTN_N"));
    play.EnableWindow(FALSE);
    EXPECT_EQ(At(play, {2, 2}), SpriteColour("BTN_D"));
    // With hover and pressed empty, the normal sprite is used even while the button is disabled.
    dlg.SetButtonImages(L"btnPlay", L"BTN_N", L"BTN_D", L"", L"");
    EXPECT_EQ(At(play, {2, 2}), SpriteColour("BTN_N")) << "without all three the normal sprite serves every state";
    // All sprites empty returns the button to the dialog's pictures; it is still disabled, so
    // Disabled shows.
    dlg.SetButtonImages(L"btnPlay", L"", L"", L"", L"");
    EXPECT_EQ(At(play, {2, 2}), kDisabled) << "the dialog's own pictures again";
    play.EnableWindow(TRUE);
    // Enabled again, it shows Main at its rectangle.
    EXPECT_EQ(At(play, {2, 2}), PatternPixel(32, 42) & 0xFFFFFFu);
}

TEST_F(LoadedControls, ALanguageChangeGivesNewTextsTipsAndPlacesToTheControlsItNames)
{
    // "Go" is the Other section's caption for btnPlay, and "Bye" is the new label text.
    dlg.translations = {{L"Go", L"Los"}, {L"Bye", L"Ciao"}};
    Open();
    ASSERT_TRUE(dlg.ApplySection(L"Other"));
    PumpWaitingMessages();
    nsSkin::CSkinButton& play = *dlg.Buttons()[0];
    EXPECT_EQ(play.GetWindowText(), L"Los");
    EXPECT_EQ(Tip(play), L"Play now [BTNPLAY]");
    // btnClose has no line in [Other/BUTTONS], so it keeps its old tip.
    EXPECT_EQ(Tip(*dlg.Buttons()[2]), L"Close [BTNCLOSE]") << "a button without a line keeps its tip";

    nsSkin::CSkinLabel& title = *dlg.Labels()[0];
    EXPECT_EQ(title.GetText(), L"Ciao");
    EXPECT_EQ(Tip(title), L"Title tip two");
    // The Other line moves labTitle to (30, 90) at 120 x 20.
    EXPECT_EQ(Placed(title), (RECT{30, 90, 150, 110}));
    EXPECT_EQ(At(title, {1, 1}), PatternPixel(31, 91) & 0xFFFFFFu) << "the background is cut again at the new place";
    // labBack has no Other line, so its text is unchanged.
    EXPECT_EQ(dlg.Labels()[1]->GetText(), L"Two\nlines");
    // An Other combo line that stops after its tip changes the tip.
    EXPECT_EQ(Tip(*dlg.ComboBoxes()[0]), L"Size of the disc");
}

TEST_F(LoadedControls, ControlsNearTheRightEdgeFollowItAndTheOthersStay)
{
    Open();
    nsSkin::CSkinButton& close = *dlg.Buttons()[2];
    // btnClose sits at x 270, inside the top edge's right corner, which runs from x 20 to the
    // right end.
    EXPECT_EQ(Placed(close), (RECT{270, 2, 290, 18}));
    dlg.SetWindowPos(nullptr, 0, 0, 400, 260, SWP_NOMOVE | SWP_NOZORDER);
    PumpWaitingMessages();
    // Widening the dialog by 100 pixels moves btnClose from 270 to 370; the controls checked after
    // it keep their places.
    EXPECT_EQ(Placed(close), (RECT{370, 2, 390, 18}));
    EXPECT_EQ(Placed(*dlg.Buttons()[0]), (RECT{30, 40, 70, 60}));
    EXPECT_EQ(Placed(*dlg.ComboBoxes()[1]), (RECT{200, 130, 280, 150}));
    EXPECT_EQ(Placed(*dlg.Progresses()[0]), (RECT{30, 140, 150, 150}));
    // The tip still covers the moved button: resting the pointer there shows it.
    EXPECT_EQ(Tip(close), L"Close [BTNCLOSE]");
    // Two moves inside the button, then 150 ms of backend time, let the tooltip's delay run out.
    b->MoveMouse(Screen(close, {8, 8}));
    b->MoveMouse(Screen(close, {10, 8}));
    PumpWaitingMessages();
    b->Advance(150);
    PumpWaitingMessages();
    EXPECT_TRUE(IsWindowVisible(dlg.ToolTip()));
}

TEST_F(LoadedControls, MissingPicturesAndBrokenLinesGiveEmptyControlsNotACrash)
{
    Open(L"Bare");
    ASSERT_EQ(dlg.Buttons().size(), 1u);
    // "abc" reads as 0 for x, y is 10, and the missing width and height read as 0, which gives (0,
    // 10)-(0, 10).
    EXPECT_EQ(dlg.Buttons()[0]->m_rcSkin, (RECT{0, 10, 0, 10})) << "a word reads as 0, missing tokens as 0";
    ASSERT_EQ(dlg.Labels().size(), 1u);
    EXPECT_EQ(dlg.Labels()[0]->GetText(), L"");
    ASSERT_EQ(dlg.Sliders().size(), 1u);
    ASSERT_EQ(dlg.Progresses().size(), 1u);
    ASSERT_EQ(dlg.ComboBoxes().size(), 1u);
    nsSkin::CSkinComboBox& box = *dlg.ComboBoxes()[0];
    ASSERT_NE(box.GetEdit(), nullptr);
    RECT edit;
    box.GetEdit()->GetWindowRect(&edit);
    // An edit part given no size takes a width of the box's 50 less 17.
    EXPECT_EQ(edit.right - edit.left, 50 - 17) << "an edit part of no size keeps the default place";

    // Painting, the pointer, a resize, a language change and a second load.
    SurfacePtr shot = CaptureWindowFrame(dlg.m_hWnd);
    ASSERT_TRUE(shot);
    // Moves and clicks at assorted points of the dialog, such as (10, 40) inside the broken combo
    // box at (0, 30), with 50 x 20.
    for (POINT p : {POINT{1, 11}, POINT{25, 5}, POINT{10, 40}, POINT{5, 5}}) {
        POINT screen = p;
        ClientToScreen(dlg.m_hWnd, &screen);
        b->MoveMouse(screen);
        b->Click(screen);
        PumpWaitingMessages();
    }
    // A click far outside closes anything those clicks opened before the resize and reload.
    b->Click({900, 900});
    dlg.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
    // The section is applied and the skin loaded a second time; the broken lines must again give
    // exactly one slider and a frame that can be captured.
    dlg.ApplySection(L"Bare");
    dlg.LoadSkin();
    PumpWaitingMessages();
    EXPECT_EQ(dlg.Sliders().size(), 1u);
    EXPECT_TRUE(CaptureWindowFrame(dlg.m_hWnd));
}

}  // namespace

// The section's ButtonAlpha turns the fade of its buttons under the pointer on;
// without it, or with 0, a button changes its picture at once.
TEST_F(LoadedControls, ButtonAlphaOfTheSectionDecidesWhetherButtonsFade)
{
    // The whole skin.ini as SetUp wrote it.
    std::ifstream in(folder.Path() / "skin.ini");
    const std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* key;
        bool fades;
    } cases[] = {{"", false}, {"ButtonAlpha=0\n", false}, {"ButtonAlpha=1\n", true}, {"ButtonAlpha=255\n", true}};
    for (const Case& c : cases) {
        std::string keyed = ini;
        // "[Test]\n" occurs only as the section header, since the control sections begin with
        // "[Test/". Its 7 characters are replaced by the header followed by the case's key.
        keyed.replace(keyed.find("[Test]\n"), 7, std::string("[Test]\n") + c.key);
        folder.WriteFile("skin.ini", keyed);
        // A fresh dialog for each case, created after the file is rewritten and destroyed at the
        // end of the pass.
        LoadedDialog shown;
        shown.skinPath = (folder.Path() / "skin.ini").wstring();
        shown.section = L"Test";
        ASSERT_TRUE(shown.Create(kTemplate));
        shown.SetWindowPos(nullptr, 100, 100, 300, 200, SWP_NOZORDER);
        shown.ShowWindow(SW_SHOW);
        // The pointer starts away from the dialog and then moves onto btnPlay, so the button
        // enters its hover state from normal.
        b->MoveMouse({900, 900});
        PumpWaitingMessages();
        nsSkin::CSkinButton& play = *shown.Buttons()[0];
        b->MoveMouse(Screen(play, {20, 10}));
        PumpWaitingMessages();
        EXPECT_EQ(play.GetState(), nsSkin::CBitmapBtn::STATE_HOVER) << c.key;
        EXPECT_EQ(play.IsFading() != FALSE, c.fades) << c.key;
        shown.DestroyWindow();
        PumpWaitingMessages();
    }
}
