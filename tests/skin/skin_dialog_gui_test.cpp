// The skinned dialog on the headless backend, skinned from the default skin:
// the frame at two widths, the window shape, border hit codes and cursors, the
// background drag, the border resize, controls that follow the frame, painted
// strings, masks that cannot be used and the tooltip relay.
#include "skin/skin_dialog.h"

#include "platform/controls/controls.h"
#include "platform/graphics/font_handle.h"
#include "platform/graphics/picture.h"
#include "platform/window/dialog_template.h"
#include "platform/window/headless_backend.h"
#include "skin/gdi_routines.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"
#include "skin/skin_label.h"
#include "support/pattern_picture.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path kSkinFolder = fs::path(DASKENO_BIN_DIR) / "Skins" / "Default";
const std::wstring kSkinIni = (kSkinFolder / "skin.ini").wstring();
constexpr UINT kPopupTemplate = 9101;
constexpr UINT kChildTemplate = 9102;
constexpr POINT kAt{100, 80};

// A dialog that loads its section when it starts, may translate texts, and
// reports a minimum tracking size.
class TestDialog : public nsSkin::CSkinDialog {
public:
    std::wstring skinPath = kSkinIni;
    std::wstring section;
    POINT minTrack{300, 200};
    std::map<std::wstring, std::wstring> translations;

    BOOL OnInitDialog() override
    {
        CSkinDialog::OnInitDialog();
        SetSkin(skinPath, section);
        LoadSkin();
        return TRUE;
    }
    void TranslateText(std::wstring& text, const wchar_t*) override
    {
        if (auto it = translations.find(text); it != translations.end())
            text = it->second;
    }
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg == WM_GETMINMAXINFO)
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = minTrack;
        return CSkinDialog::OnWndMsg(msg, wParam, lParam, result);
    }
    void OnEditChanged(const wchar_t* name, const wchar_t* text) override
    {
        changes.push_back(std::wstring(name) + L"=" + text);
        if (reloadOnChange)
            LoadSkin();
    }
    std::vector<std::wstring> changes;
    bool reloadOnChange = false;
};

class SkinDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        b = &UseHeadlessBackend();
        InitCommonControls();
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        DialogTemplate popup;
        popup.width = 300;
        popup.height = 200;
        popup.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        RegisterDialogTemplate(kPopupTemplate, popup);
        DialogTemplate child = popup;
        child.style = WS_CHILD;
        RegisterDialogTemplate(kChildTemplate, child);
    }
    void TearDown() override
    {
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
        if (GetCapture())
            ReleaseCapture();
    }

    void Open(TestDialog& dlg, const wchar_t* section)
    {
        dlg.section = section;
        ASSERT_TRUE(dlg.Create(kPopupTemplate));
        dlg.SetWindowPos(nullptr, kAt.x, kAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        PumpWaitingMessages();
    }
    void Resize(TestDialog& dlg, int width, int height)
    {
        dlg.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        PumpWaitingMessages();
    }
    static RECT WindowRect(HWND h)
    {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    }
    static SurfacePtr Picture(const char* name)
    {
        SurfacePtr p = LoadPicture(kSkinFolder / name);
        EXPECT_TRUE(p) << name;
        return p;
    }

    HeadlessBackend* b = nullptr;
};

// --- the frame ------------------------------------------------------------------

// The progress dialog's frame (TopParam 520,56,16,8; LeftParam 1,352,64,8;
// BottomParam 520,12,16,8; RightParam 1,...): a 16-pixel left corner, an 8-pixel
// tile, and a right corner from x 24 to the picture's width 520; one-pixel sides.
std::uint32_t ExpectedFramePixel(const Surface& main, int w, int h, int x, int y, std::uint32_t inner)
{
    constexpr int W = 520, H = 420, top = 56, bottom = 12, corner = 16, tile = 8, rightCorner = W - 24;
    auto band = [&](int mainY) {
        if (x >= w - rightCorner)
            return main.Pixel(x - (w - rightCorner) + 24, mainY);
        if (x < corner)
            return main.Pixel(x, mainY);
        return main.Pixel(corner + (x - corner) % tile, mainY);
    };
    if (y < top)
        return band(y);
    if (y >= h - bottom)
        return band(y - (h - H));
    if (x == 0)
        return main.Pixel(0, y);
    if (x == w - 1)
        return main.Pixel(W - 1, y);
    return inner;
}

class FrameWidth : public SkinDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(FrameWidth, TheFrameIsCutFromMainAndTiledToTheWidth)
{
    const int width = GetParam();
    TestDialog dlg;
    Open(dlg, L"BurnStateDlg");
    ASSERT_EQ(dlg.WindowType(), 0);
    Resize(dlg, width, 420);
    SurfacePtr main = Picture("BurnStateDlg_Main.png");
    ASSERT_TRUE(main);
    SurfacePtr frame = CaptureWindowFrame(dlg);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->Width(), width);
    ASSERT_EQ(frame->Height(), 420);
    std::vector<RECT> shapeRects;
    ASSERT_TRUE(GetWindowShape(dlg, &shapeRects));
    const Region shape = Region::FromRects(shapeRects);
    std::vector<RECT> children;
    for (HWND c : GetChildWindows(dlg)) {
        RECT r = WindowRect(c);
        children.push_back({r.left - kAt.x, r.top - kAt.y, r.right - kAt.x, r.bottom - kAt.y});
    }
    const std::uint32_t inner = 0xFFFFFFFE;  // OtherColor 255,255,254
    int wrong = 0, checked = 0;
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < width; ++x) {
            bool covered = false;
            for (const RECT& c : children)
                covered |= x >= c.left && x < c.right && y >= c.top && y < c.bottom;
            if (covered || !shape.Contains(x, y))
                continue;
            ++checked;
            if (frame->Pixel(x, y) != ExpectedFramePixel(*main, width, 420, x, y, inner) && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << frame->Pixel(x, y) << " not "
                              << ExpectedFramePixel(*main, width, 420, x, y, inner);
        }
    EXPECT_EQ(wrong, 0);
    // Most of the window is frame or inner colour; the loaded controls cover the rest.
    EXPECT_GT(checked, width * 200);
}

INSTANTIATE_TEST_SUITE_P(Widths, FrameWidth, ::testing::Values(400, 600));

TEST_F(SkinDialogTest, InnerClientRectLeavesOutTheFrameInsets)
{
    TestDialog dlg;
    Open(dlg, L"BurnStateDlg");
    RECT inner;
    dlg.GetInnerClientRect(&inner);
    EXPECT_EQ(inner, (RECT{1, 56, 519, 408}));
}

// --- the shape ------------------------------------------------------------------

TEST_F(SkinDialogTest, TheWindowShapeIsTheMaskRegion)
{
    struct Case {
        const wchar_t* section;
        const char* mask;
        int type;
    };
    for (const Case& c : {Case{L"BurnStateDlg", "BurnStateDlg_Mask.png", 0},
                          Case{L"LoadingFileDlg", "LoadingFileDlg_Mask.png", 1}}) {
        TestDialog dlg;
        Open(dlg, c.section);
        EXPECT_EQ(dlg.WindowType(), c.type);
        SurfacePtr mask = Picture(c.mask);
        ASSERT_TRUE(mask);
        std::optional<Region> expected = BitmapToRegion(mask.get(), 0xFFFFFFFF, 0x101010);
        ASSERT_TRUE(expected && !expected->IsEmpty());
        std::vector<RECT> shape;
        ASSERT_TRUE(GetWindowShape(dlg, &shape)) << c.mask;
        EXPECT_EQ(Region::FromRects(shape), *expected) << c.mask;
        RECT r = WindowRect(dlg);
        EXPECT_EQ(r.Width(), mask->Width());
        EXPECT_EQ(r.Height(), mask->Height());
        // A rounded corner is outside, the middle inside.
        EXPECT_FALSE(expected->Contains(0, 0));
        EXPECT_TRUE(expected->Contains(mask->Width() / 2, mask->Height() / 2));
        dlg.DestroyWindow();
    }
}

TEST_F(SkinDialogTest, TheResizingMaskStretchesWithTheWindow)
{
    TestDialog dlg;
    Open(dlg, L"BurnStateDlg");
    SurfacePtr mask = Picture("BurnStateDlg_Mask.png");
    Region original = *BitmapToRegion(mask.get(), 0xFFFFFFFF, 0x101010);
    Resize(dlg, 600, 500);
    std::vector<RECT> shape;
    ASSERT_TRUE(GetWindowShape(dlg, &shape));
    Region now = Region::FromRects(shape);
    EXPECT_EQ(now.Bounds(), (RECT{0, 0, 600, 500}));
    // The corners keep their rounding at the new corners; the left and top keep theirs.
    for (int y = 0; y < 420; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (y < 64) {
                EXPECT_EQ(now.Contains(x, y), original.Contains(x, y)) << x << "," << y;
                EXPECT_EQ(now.Contains(599 - x, y), original.Contains(519 - x, y)) << x << "," << y;
            } else if (y >= 408) {
                EXPECT_EQ(now.Contains(x, y + 80), original.Contains(x, y)) << x << "," << y;
                EXPECT_EQ(now.Contains(599 - x, y + 80), original.Contains(519 - x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(now.Contains(300, 250));
}

// --- borders, cursors, drag and resize ----------------------------------------------

TEST_F(SkinDialogTest, BorderZonesAnswerHitCodesAndSizeCursors)
{
    TestDialog dlg;
    Open(dlg, L"BurnStateDlg");
    const RECT w = WindowRect(dlg);
    std::vector<RECT> shapeRects;
    ASSERT_TRUE(GetWindowShape(dlg, &shapeRects));
    const Region shape = Region::FromRects(shapeRects);
    struct Case {
        POINT at;  // in the window
        LRESULT hit;
        int cursor;
    };
    // The corner zones are the side insets (1 pixel) wide and the bottom inset
    // (12 pixels) high; the rounded shape leaves only the bottom-right one
    // partly inside the window, so the others are asked for directly.
    const Case cases[] = {
        {{519, 408}, HTBOTTOMRIGHT, IDC_SIZENWSE_ID},
        {{519, 419}, HTBOTTOMRIGHT, IDC_SIZENWSE_ID},
        {{519, 5}, HTTOPRIGHT, IDC_SIZENESW_ID},
        {{0, 0}, HTTOPLEFT, IDC_SIZENWSE_ID},
        {{0, 415}, HTBOTTOMLEFT, IDC_SIZENESW_ID},
        {{517, 200}, HTRIGHT, IDC_SIZEWE_ID},  // SM_CXDLGFRAME wide
        {{200, 418}, HTBOTTOM, IDC_SIZENS_ID},
        {{200, 1}, HTTOP, IDC_SIZENS_ID},
        {{2, 200}, HTLEFT, IDC_SIZEWE_ID},
        {{519, 20}, HTRIGHT, IDC_SIZEWE_ID},
    };
    b->MoveMouse({w.left + 200, w.top + 200});
    PumpWaitingMessages();
    EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, PointToLParam({w.left + 200, w.top + 200})), HTCLIENT);
    for (const Case& c : cases) {
        POINT screen{w.left + c.at.x, w.top + c.at.y};
        EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, PointToLParam(screen)), c.hit) << c.at.x << "," << c.at.y;
        if (shape.Contains(c.at.x, c.at.y)) {
            b->MoveMouse(screen);
            PumpWaitingMessages();
        } else {
            dlg.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.m_hWnd),
                            MAKELPARAM(static_cast<WORD>(c.hit), WM_MOUSEMOVE));
        }
        EXPECT_EQ(b->CursorShape(), c.cursor) << c.at.x << "," << c.at.y;
    }
    EXPECT_TRUE(shape.Contains(519, 408));
}

TEST_F(SkinDialogTest, ChildPagesAndMaskWindowsHaveNoBorders)
{
    TestDialog top;
    Open(top, L"BurnStateDlg");
    TestDialog child;
    child.section = L"BurnStateDlg";
    ASSERT_TRUE(child.Create(kChildTemplate, &top));
    child.SetWindowPos(nullptr, 10, 60, 200, 100, SWP_NOZORDER);
    RECT r = WindowRect(child);
    EXPECT_EQ(child.SendMessage(WM_NCHITTEST, 0, PointToLParam({r.right - 1, r.bottom - 1})), HTCLIENT);

    TestDialog shaped;
    Open(shaped, L"LoadingFileDlg");
    RECT s = WindowRect(shaped);
    EXPECT_EQ(shaped.SendMessage(WM_NCHITTEST, 0, PointToLParam({s.right - 20, s.bottom - 20})), HTCLIENT);
    EXPECT_EQ(shaped.SendMessage(WM_NCACTIVATE, FALSE, 0), TRUE);
}

TEST_F(SkinDialogTest, ABackgroundClickDragsTheDialogAndAChildPageDragsItsWindow)
{
    TestDialog dlg;
    Open(dlg, L"BurnStateDlg");
    b->Press({kAt.x + 200, kAt.y + 200});
    b->MoveMouse({kAt.x + 230, kAt.y + 210});
    b->MoveMouse({kAt.x + 250, kAt.y + 240});
    b->Release({kAt.x + 250, kAt.y + 240});
    PumpWaitingMessages();
    EXPECT_EQ(WindowRect(dlg), (RECT{kAt.x + 50, kAt.y + 40, kAt.x + 570, kAt.y + 460}));

    TestDialog child;
    child.section = L"BurnStateDlg";
    ASSERT_TRUE(child.Create(kChildTemplate, &dlg));
    // Over a part of the dialog that none of its own controls covers.
    child.SetWindowPos(nullptr, 290, 272, 200, 60, SWP_NOZORDER);
    child.ShowWindow(SW_SHOW);
    RECT before = WindowRect(dlg);
    RECT c = WindowRect(child);
    b->Press({c.left + 50, c.top + 50});
    b->MoveMouse({c.left + 60, c.top + 70});
    b->Release({c.left + 60, c.top + 70});
    PumpWaitingMessages();
    RECT after = WindowRect(dlg);
    EXPECT_EQ(after.left - before.left, 10);
    EXPECT_EQ(after.top - before.top, 20);
}

// A disabled control reaches no one, yet a press on a disabled button is not
// meant for the background and drags nothing; a disabled label is text on the
// background (a title's text), and a press on it drags like one beside it.
TEST_F(SkinDialogTest, APressOnADisabledLabelDragsTheDialogAndOneOnADisabledButtonDoesNot)
{
    TestDialog dlg;
    Open(dlg, L"BurnStateDlg");
    ASSERT_FALSE(dlg.Labels().empty());
    ASSERT_FALSE(dlg.Buttons().empty());
    const struct {
        const char* name;
        CWnd* control;
        int moves;
    } presses[] = {{"a label", dlg.Labels()[0].get(), 1}, {"a button", dlg.Buttons()[0].get(), 0}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        press.control->EnableWindow(FALSE);
        const RECT r = WindowRect(press.control->m_hWnd);
        const RECT before = WindowRect(dlg);
        const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        b->Press(at);
        b->MoveMouse({at.x + 20, at.y + 10});
        b->Release({at.x + 20, at.y + 10});
        PumpWaitingMessages();
        const RECT after = WindowRect(dlg);
        EXPECT_EQ(after.left - before.left, 20 * press.moves);
        EXPECT_EQ(after.top - before.top, 10 * press.moves);
    }
}

TEST_F(SkinDialogTest, BorderResizeFollowsThePointerAndStopsAtTheMinimumWidth)
{
    TestDialog dlg;
    Open(dlg, L"BurnStateDlg");
    dlg.minTrack = {300, 200};
    const RECT start = WindowRect(dlg);
    // The bottom-right corner grows the window with the pointer.
    // (the rounded shape leaves the corner zone's top pixels inside the window)
    b->MoveMouse({start.right - 1, start.bottom - 12});
    b->Press({start.right - 1, start.bottom - 12});
    b->MoveMouse({start.right + 40, start.bottom + 30});
    b->Release({start.right + 40, start.bottom + 30});
    PumpWaitingMessages();
    EXPECT_EQ(WindowRect(dlg), (RECT{start.left, start.top, start.right + 40, start.bottom + 30}));
    EXPECT_EQ(GetCapture(), nullptr);

    // The right border dragged far left stops at the minimum width.
    RECT r = WindowRect(dlg);
    b->MoveMouse({r.right - 2, r.top + 200});
    b->Press({r.right - 2, r.top + 200});
    b->MoveMouse({r.left + 50, r.top + 200});
    b->Release({r.left + 50, r.top + 200});
    PumpWaitingMessages();
    EXPECT_EQ(WindowRect(dlg), (RECT{r.left, r.top, r.left + 300, r.bottom}));

    // The left border dragged past the minimum keeps the right edge in place.
    r = WindowRect(dlg);
    b->MoveMouse({r.left + 1, r.top + 200});
    b->Press({r.left + 1, r.top + 200});
    b->MoveMouse({r.right - 10, r.top + 200});
    b->Release({r.right - 10, r.top + 200});
    PumpWaitingMessages();
    EXPECT_EQ(WindowRect(dlg), (RECT{r.right - 300, r.top, r.right, r.bottom}));
}

// --- controls that follow the frame -------------------------------------------------

TEST_F(SkinDialogTest, SkinRectanglesFollowTheFrameZoneOfTheirCorner)
{
    TestDialog dlg;
    Open(dlg, L"BurnStateDlg");
    Resize(dlg, 600, 500);
    struct Case {
        RECT skin;
        RECT expected;
    };
    // Main is 520 x 420; the top-right corner starts at 24, the bottom zone at 408.
    const Case cases[] = {
        {{468, 12, 508, 44}, {548, 12, 588, 44}},      // right of the top band: keeps 12 from the right edge
        {{4, 4, 14, 14}, {4, 4, 14, 14}},              // top-left corner
        {{200, 200, 260, 230}, {200, 200, 260, 230}},  // the middle does not move
        {{4, 410, 14, 418}, {4, 490, 14, 498}},        // bottom-left: follows the bottom
        {{500, 410, 510, 418}, {580, 490, 590, 498}},  // bottom-right: follows both
    };
    for (const Case& c : cases)
        EXPECT_EQ(dlg.MapSkinRect(c.skin), c.expected) << c.skin.left << "," << c.skin.top;
}

// --- painted strings --------------------------------------------------------------

TEST_F(SkinDialogTest, PaintedStringsAreDrawnInTheirColourAndTranslatedAgain)
{
    TestDialog dlg;
    dlg.translations = {{L"Adding files", L"Dateien"}};
    Open(dlg, L"LoadingFileDlg");
    ASSERT_EQ(dlg.Strings().size(), 1u);
    const nsSkin::_STRING_INFO& s = *dlg.Strings()[0];
    EXPECT_EQ(s.text, L"Dateien");
    EXPECT_EQ(s.untranslated, L"Adding files");
    EXPECT_EQ(s.rect, (RECT{24, 16, 364, 44}));
    EXPECT_EQ(s.color, RGB(15, 23, 42));
    LOGFONT lf;
    ASSERT_TRUE(GetObject(s.font, sizeof(lf), &lf));
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfHeight, -16);  // 12 points at 96 pixels an inch

    SurfacePtr frame = CaptureWindowFrame(dlg);
    int ink = 0;
    for (int y = s.rect.top; y < s.rect.bottom; ++y)
        for (int x = s.rect.left; x < s.rect.right; ++x)
            ink += frame->Pixel(x, y) == 0xFF0F172Au;
    EXPECT_GT(ink, 20);

    dlg.translations = {{L"Adding files", L"Ajout"}};
    EXPECT_TRUE(dlg.ApplySection(L"LoadingFileDlg"));
    EXPECT_EQ(dlg.Strings()[0]->text, L"Ajout");
}

// --- masks that cannot be used ------------------------------------------------------

TEST_F(SkinDialogTest, AMaskThatDoesNotLoadOrHasNoInsideLeavesTheWindowAsItIs)
{
    ScratchFolder folder;
    Surface white(50, 40);
    for (auto& p : white.Pixels())
        p = 0xFFFFFFFF;
    folder.WritePicture("white.png", white);
    folder.WritePicture("main.png", *test_support::PatternPicture(200, 120));
    folder.WriteFile("broken.png", "not a picture");
    folder.WriteFile("skin.ini",
                     "[Shaped]\nMain=main.png\nWindowtype=1\nMaskNoAdvancedPanel=missing.png\n"
                     "MaskWithAdvancedPanel=white.png\nResizingMask=broken.png\n"
                     "[Framed]\nMain=main.png\nWindowtype=0\nResizingMask=white.png\n");
    for (const wchar_t* section : {L"Shaped", L"Framed"}) {
        TestDialog dlg;
        dlg.skinPath = (folder.Path() / "skin.ini").wstring();
        Open(dlg, section);
        std::vector<RECT> shape;
        EXPECT_FALSE(GetWindowShape(dlg, &shape)) << section;
        RECT r = WindowRect(dlg);
        EXPECT_EQ(r.Width(), 300) << section;
        EXPECT_EQ(r.Height(), 200) << section;
        EXPECT_FALSE(dlg.LoadWindowMask(L"MaskNoAdvancedPanel"));
        EXPECT_FALSE(dlg.LoadWindowMask(L"NoSuchKey"));
        // A picture without an inside is a mask the window takes, but keeps its shape and size.
        EXPECT_EQ(dlg.LoadWindowMask(L"MaskWithAdvancedPanel"), std::wstring_view(section) == L"Shaped") << section;
        EXPECT_FALSE(GetWindowShape(dlg, &shape));
        r = WindowRect(dlg);
        EXPECT_EQ(r.Width(), 300) << section;
        EXPECT_EQ(r.Height(), 200) << section;
        // Without a resizing mask the window stays rectangular when it grows.
        Resize(dlg, 320, 220);
        EXPECT_FALSE(GetWindowShape(dlg, &shape));
        dlg.DestroyWindow();
    }
}

// The keys a shaped skin reads besides its pictures: the mask's offset, the
// background without the advanced panel, the move type and the cursor file.
TEST_F(SkinDialogTest, TheMaskOffsetBackgroundMoveTypeAndCursorKeysAreTaken)
{
    ScratchFolder folder;
    auto filled = [](int w, int h, std::uint32_t colour) {
        Surface s(w, h);
        for (auto& p : s.Pixels())
            p = colour;
        return s;
    };
    constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
    folder.WritePicture("mask.png", filled(60, 40, 0xFF000000));
    folder.WritePicture("main.png", filled(60, 40, kBlue));
    folder.WritePicture("normal.png", filled(60, 40, kRed));
    fs::copy_file(kSkinFolder / "Hand.cur", folder.Path() / "Hand.cur");
    struct Case {
        const char* cursorFile;
        bool ownCursor;
    } cases[] = {{"Hand.cur", true}, {"missing.cur", false}};
    for (const Case& c : cases) {
        folder.WriteFile("skin.ini", std::string("[SKININFO]\nCursorFileName=") + c.cursorFile +
                                         "\n[Shaped]\nMain=main.png\nNormalNoAdvancedPanel=normal.png\nWindowtype=1\n"
                                         "MaskNoAdvancedPanel=mask.png\nMaskWithAdvancedPanel=mask.png\n"
                                         "MaskOffsetSize=10,6\nWndMoveType=2\n");
        TestDialog dlg;
        dlg.skinPath = (folder.Path() / "skin.ini").wstring();
        Open(dlg, L"Shaped");
        EXPECT_EQ(dlg.WndMoveType(), 2);
        EXPECT_EQ(dlg.Cursor() != LoadCursor(nullptr, IDC_HAND), c.ownCursor) << c.cursorFile;

        // Without the advanced panel: the window grows by the offset, its shape
        // moves by it, and it shows the background made for it.
        RECT r = WindowRect(dlg);
        EXPECT_EQ(r.Width(), 70);
        EXPECT_EQ(r.Height(), 46);
        std::vector<RECT> shape;
        ASSERT_TRUE(GetWindowShape(dlg, &shape));
        Region region = Region::FromRects(shape);
        EXPECT_TRUE(region.Contains(10, 6));
        EXPECT_FALSE(region.Contains(5, 3));
        SurfacePtr shot = CaptureWindowFrame(dlg);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->Pixel(30, 20) & 0xFFFFFF, kRed & 0xFFFFFF);

        // With it: the shape stays where the mask has it, over the main picture.
        ASSERT_TRUE(dlg.LoadWindowMask(L"MaskWithAdvancedPanel"));
        PumpWaitingMessages();
        ASSERT_TRUE(GetWindowShape(dlg, &shape));
        EXPECT_TRUE(Region::FromRects(shape).Contains(0, 0));
        shot = CaptureWindowFrame(dlg);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->Pixel(30, 20) & 0xFFFFFF, kBlue & 0xFFFFFF);
        dlg.DestroyWindow();
    }
}

// --- tooltips -------------------------------------------------------------------------

TEST_F(SkinDialogTest, MouseMessagesOfChildrenReachTheDialogsTooltip)
{
    TestDialog dlg;
    Open(dlg, L"LoadingFileDlg");
    ASSERT_TRUE(dlg.ToolTip().GetSafeHwnd());
    HWND child = CreateWindowEx(0, kPlainWindowClass, L"", WS_CHILD | WS_VISIBLE, 150, 120, 60, 30, dlg, ControlId(77),
                                nullptr, nullptr);
    ASSERT_TRUE(child);
    ASSERT_TRUE(dlg.ToolTip().AddTool(CWnd::FromHandle(child), L"Tip", nullptr, 1));
    EXPECT_EQ(dlg.ToolTip().GetText(CWnd::FromHandle(child), 1), L"Tip");
    RECT r = WindowRect(child);
    b->MoveMouse({r.left + 10, r.top + 10});
    b->MoveMouse({r.left + 12, r.top + 10});
    PumpWaitingMessages();
    b->Advance(150);
    PumpWaitingMessages();
    EXPECT_TRUE(IsWindowVisible(dlg.ToolTip()));
    b->Click({r.left + 12, r.top + 10});
    PumpWaitingMessages();
    EXPECT_FALSE(IsWindowVisible(dlg.ToolTip()));
}

}  // namespace

namespace {

// A frame with ornaments on a picture whose pixels tell where they come from.
TEST_F(SkinDialogTest, OrnamentsStayCentredAndTilesRepeatAroundThem)
{
    ScratchFolder folder;
    folder.WritePicture("main.png", *test_support::PatternPicture(100, 80));
    // Top: corner 0-10, tile 10-30, ornament 30-50, tile 50-60, right corner 60-100.
    // Left: start 10-20, tile 20-30, ornament 30-40, tile 40-50, end 50-70.
    folder.WriteFile("skin.ini",
                     "[Orn]\nMain=main.png\nWindowtype=0\nTopParam=100,10,10,20,50,10\nLeftParam=5,60,20,10,40,10\n"
                     "BottomParam=100,10,10,20,50,10\nRightParam=5,60,20,10,40,10\n");
    TestDialog dlg;
    dlg.skinPath = (folder.Path() / "skin.ini").wstring();
    dlg.minTrack = {10, 10};
    Open(dlg, L"Orn");
    Resize(dlg, 200, 160);
    SurfacePtr frame = CaptureWindowFrame(dlg);
    ASSERT_TRUE(frame);
    using test_support::PatternPixel;
    struct Case {
        int x, y;     // in the window
        int mx, my;   // where on Main the pixel comes from
    };
    const Case cases[] = {
        {3, 3, 3, 3},        // top-left corner
        {12, 4, 12, 4},      // first top tile
        {33, 4, 13, 4},      // ... repeated
        {75, 4, 30, 4},      // the ornament starts at 10 + (200 - 20 - 10 - 40) / 2
        {94, 4, 49, 4},
        {95, 4, 50, 4},      // second tile
        {105, 4, 50, 4},     // ... repeated
        {160, 4, 60, 4},     // right corner at 200 - 40
        {199, 9, 99, 9},
        {2, 12, 2, 12},      // left start piece
        {2, 20, 2, 20},      // first left tile from y 20 ...
        {2, 31, 2, 21},
        {2, 75, 2, 30},      // ornament at 20 + (160 - 10 - 10 - 20 - 10) / 2
        {2, 85, 2, 40},      // second tile
        {2, 96, 2, 41},
        {2, 130, 2, 50},     // end piece over the tile, ending at 150
        {2, 149, 2, 69},
        {197, 75, 97, 30},   // the right edge likewise
        {3, 152, 3, 72},     // bottom-left corner
        {75, 155, 30, 75},   // bottom ornament
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame->Pixel(c.x, c.y), PatternPixel(c.mx, c.my)) << c.x << "," << c.y;

    // A rectangle on the top ornament moves with it; the left edge's middle stays.
    EXPECT_EQ(dlg.MapSkinRect({35, 2, 45, 8}), (RECT{80, 2, 90, 8}));
    EXPECT_EQ(dlg.MapSkinRect({1, 40, 4, 44}), (RECT{1, 40, 4, 44}));
    RECT inner;
    dlg.GetInnerClientRect(&inner);
    EXPECT_EQ(inner, (RECT{5, 10, 195, 150}));
}

}  // namespace

namespace {

// --- controls of the section ------------------------------------------------------------

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* cls)
{
    std::vector<HWND> out;
    for (HWND h : GetChildWindows(parent))
        if (GetClassNameString(h) == cls)
            out.push_back(h);
    return out;
}

TEST_F(SkinDialogTest, EditsComeFromTheirSectionAndASecondLoadReplacesThem)
{
    TestDialog dlg;
    Open(dlg, L"DVDBurning");
    Resize(dlg, 992, 516);
    ASSERT_EQ(dlg.Edits().size(), 3u);
    const nsSkin::CSkinEdit& first = *dlg.Edits()[0];
    EXPECT_EQ(first.m_strName, L"EDITISOFILENAME");
    EXPECT_EQ(first.m_nIndex, 0);
    EXPECT_EQ(dlg.Edits()[2]->m_nIndex, 2);
    EXPECT_EQ(first.m_rcSkin, (RECT{153, 102, 455, 120}));
    EXPECT_EQ(first.GetTextColor(), RGB(15, 23, 42));
    EXPECT_EQ(first.GetToolTipText(), L"Name of the ISO image");
    RECT r = WindowRect(first.m_hWnd);
    EXPECT_EQ(r.left - kAt.x, 153);
    EXPECT_EQ(r.top - kAt.y, 102);
    EXPECT_EQ(ChildrenOfClass(dlg, WC_EDIT).size(), 3u);

    dlg.LoadSkin();
    PumpWaitingMessages();
    EXPECT_EQ(dlg.Edits().size(), 3u);
    EXPECT_EQ(ChildrenOfClass(dlg, WC_EDIT).size(), 3u);
}

TEST_F(SkinDialogTest, AChangeHandlerThatReloadsTheSkinDoesNotPullTheEditFromUnderItself)
{
    TestDialog dlg;
    dlg.reloadOnChange = true;
    Open(dlg, L"DVDBurning");
    Resize(dlg, 992, 516);
    ASSERT_EQ(dlg.Edits().size(), 3u);
    HWND old = dlg.Edits()[0]->m_hWnd;
    dlg.Edits()[0]->SetFocus();
    b->Key('A', L'a');
    PumpWaitingMessages();
    ASSERT_EQ(dlg.changes.size(), 1u);
    EXPECT_EQ(dlg.changes[0], L"EDITISOFILENAME=a");
    EXPECT_FALSE(IsWindow(old));
    ASSERT_EQ(dlg.Edits().size(), 3u);
    EXPECT_NE(dlg.Edits()[0]->m_hWnd, old);
    EXPECT_EQ(ChildrenOfClass(dlg, WC_EDIT).size(), 3u);
}

// A dialog object kept and shown again, as the progress dialog is for every
// job: each showing loads the skin's pictures anew, and the ones of the
// showing before are let go with its controls once its window is gone.
TEST_F(SkinDialogTest, ADialogShownAgainLetsGoOfTheControlsAndPicturesOfTheShowingBefore)
{
    TestDialog dlg;
    Open(dlg, L"BurnStateDlg");
    ASSERT_FALSE(dlg.Buttons().empty());
    std::weak_ptr<Surface> firstMain = dlg.MainImage(), firstOver = dlg.OverImage();
    ASSERT_FALSE(firstMain.expired());
    dlg.DestroyWindow();
    PumpWaitingMessages();
    ASSERT_EQ(dlg.m_hWnd, nullptr);

    Open(dlg, L"BurnStateDlg");
    ASSERT_FALSE(dlg.Buttons().empty());
    EXPECT_NE(dlg.MainImage(), firstMain.lock());
    EXPECT_TRUE(firstMain.expired()) << "the first showing's pictures are still held";
    EXPECT_TRUE(firstOver.expired());
}

}  // namespace
