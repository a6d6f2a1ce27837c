// The skinned button, label, progress bar and slider on the headless backend,
// driven by injected input and the test clock, inside a dialog that records
// what they report.
#include "skin/font_manager.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/skin_label.h"
#include "skin/skin_progress.h"
#include "skin/skin_slider.h"

#include "platform/controls/controls.h"
#include "platform/graphics/font_handle.h"
#include "platform/graphics/painter.h"
#include "platform/system/utf8.h"
#include "platform/window/headless_backend.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The colours are 0xRRGGBB; Solid and Strip add the opaque alpha byte 0xFF000000 when they paint
// them.
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kGray = 0x808080;
constexpr std::uint32_t kYellow = 0xFFFF00, kCyan = 0x00FFFF, kWhite = 0xFFFFFF, kPurple = 0x800080;

// A w x h picture in one opaque colour.
SurfacePtr Solid(int w, int h, std::uint32_t rgb) { return Surface::Create(w, h, 0xFF000000u | rgb); }

// A sheet of `count` parts of w x h side by side, part i in colours[i].
SurfacePtr Strip(int w, int h, std::initializer_list<std::uint32_t> colours)
{
    // The sheet is as wide as all parts together: four colours at 60 wide give 240.
    SurfacePtr sheet = Surface::Create(w * static_cast<int>(colours.size()), h);
    int i = 0;
    for (std::uint32_t c : colours) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sheet->SetPixel(i * w + x, y, 0xFF000000u | c);
        ++i;
    }
    return sheet;
}

// Part(1, 60, 30) is {60, 0, 120, 30}, the second part of a Strip of 60 by 30 parts.
RECT Part(int i, int w, int h) { return {i * w, 0, (i + 1) * w, h}; }

bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 2)
{
    // Compares the blue, green and red bytes one at a time and ignores alpha; each may differ by
    // the tolerance, 2 by default, so blending and smoothed text can be matched.
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// One recorded report: its kind, the control's index, and the scroll code and position, which only
// sliders fill. The defaulted == lets EXPECT_EQ compare whole vectors.
struct Report {
    std::string what;
    int index;
    int code;
    int position;
    bool operator==(const Report&) const = default;
};

// Prints a report as kind(index, code, position) in failure messages.
std::ostream& operator<<(std::ostream& os, const Report& r)
{
    return os << r.what << "(" << r.index << ", " << r.code << ", " << r.position << ")";
}

// A skinned dialog that writes down every report it gets.
class RecordingDialog : public nsSkin::CSkinDialog {
public:
    std::vector<Report> reports;
    std::vector<std::wstring> moves;
    std::vector<int> scrollCodes;  // WM_HSCROLL / WM_VSCROLL codes the sliders sent

    void OnButtonClickedIndex(int index) override { reports.push_back({"button", index, 0, 0}); }
    void OnLabelClickedIndex(int index) override { reports.push_back({"label", index, 0, 0}); }
    void OnSliderChangedIndex(int index, UINT code, int position) override
    {
        reports.push_back({"slider", index, static_cast<int>(code), position});
    }
    void OnControlMouseMove(const wchar_t* name, int, int) override { moves.emplace_back(name); }
    // Scroll messages are noted and then passed on unchanged to the base dialog, whose answer is
    // returned.
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg == WM_HSCROLL || msg == WM_VSCROLL)
            scrollCodes.push_back(LOWORD(wParam));
        return nsSkin::CSkinDialog::OnWndMsg(msg, wParam, lParam, result);
    }
};

class SkinControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        b = &UseHeadlessBackend();
        InitCommonControls();
        ASSERT_TRUE(dlg.CreateEx(0, nullptr, L"controls", WS_POPUP | WS_VISIBLE, {100, 100, 500, 400}, nullptr, 0));
        // The pointer is parked at 900,900, outside the dialog, so no control starts in hover.
        b->MoveMouse({900, 900});
        PumpWaitingMessages();
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        PumpWaitingMessages();
    }

    // The dialog as it is drawn once everything due is handled.
    SurfacePtr Shot()
    {
        PumpWaitingMessages();
        return CaptureWindowFrame(dlg.m_hWnd);
    }
    // The colour (0xRRGGBB) at a client point of a control in a shot.
    std::uint32_t In(const SurfacePtr& shot, const CWnd& control, POINT pt)
    {
        // The shot covers the dialog, so the control's client point is first mapped into the
        // dialog's coordinates; the alpha byte is masked off.
        MapWindowPoints(control.m_hWnd, dlg.m_hWnd, &pt, 1);
        return shot->Pixel(pt.x, pt.y) & 0xFFFFFFu;
    }
    // Takes a fresh shot on every call, so anything drawn since the last one is seen.
    std::uint32_t At(const CWnd& control, POINT pt) { return In(Shot(), control, pt); }
    // Backend input takes screen coordinates, so control points are turned into screen points
    // here.
    POINT Screen(const CWnd& control, POINT pt)
    {
        ClientToScreen(control.m_hWnd, &pt);
        return pt;
    }

    HeadlessBackend* b = nullptr;
    RecordingDialog dlg;
};

// --- buttons ---------------------------------------------------------------------

class SkinButtons : public SkinControls {
protected:
    void SetUp() override
    {
        SkinControls::SetUp();
        // The button is 60 by 30, the size of one sheet part: red normal, blue hover, green
        // pressed, gray disabled.
        ASSERT_TRUE(btn.Create(L"", WS_CHILD | WS_VISIBLE, {10, 10, 70, 40}, &dlg, 0));
        btn.m_nIndex = 3;
        btn.m_strName = L"PLAY";
        sheet = Strip(60, 30, {kRed, kBlue, kGreen, kGray});
        btn.SetSheetImages(sheet, Part(0, 60, 30), Part(1, 60, 30), Part(2, 60, 30), Part(3, 60, 30));
    }
    // The colour at the middle of the button.
    std::uint32_t Centre() { return At(btn, {30, 15}); }

    nsSkin::CSkinButton btn;
    SurfacePtr sheet;
};

TEST_F(SkinButtons, HoverFadesInFramesThirtyMillisecondsApartAndEndsOnTheHoverPicture)
{
    // A non-zero alpha turns on fading between state pictures.
    btn.SetAlpha(1);
    EXPECT_EQ(Centre(), kRed);
    b->MoveMouse(Screen(btn, {30, 15}));
    PumpWaitingMessages();
    EXPECT_EQ(btn.GetState(), nsSkin::CBitmapBtn::STATE_HOVER);
    EXPECT_TRUE(btn.IsFading());
    EXPECT_EQ(GetCapture(), nullptr) << "hover is tracked without taking the mouse";

    std::vector<std::uint32_t> frames;
    // Six steps of 30 ms, 180 ms in all, sampled after each step.
    for (int i = 0; i < 6; ++i) {
        b->Advance(30);
        frames.push_back(Centre());
    }
    // The old picture first fades against itself, then the new one comes in at
    // alpha 106 and 226, and the last frame is the hover picture whole.
    EXPECT_EQ(frames[0], kRed);
    EXPECT_EQ(frames[1], kRed);
    EXPECT_EQ(frames[2], kRed);
    // Blended frames are matched with Near, since blending may round a byte either way.
    EXPECT_TRUE(Near(frames[3], 0x950069u)) << std::hex << frames[3];
    EXPECT_TRUE(Near(frames[4], 0x1100EEu)) << std::hex << frames[4];
    EXPECT_EQ(frames[5], kBlue);
    EXPECT_FALSE(btn.IsFading());
    // 120 ms more without change shows the fade timer has stopped.
    b->Advance(120);
    EXPECT_EQ(Centre(), kBlue) << "nothing more is drawn once the fade is over";
}

TEST_F(SkinButtons, WithoutAlphaStatesChangeAtOnceAndAClickReportsTheButtonsIndex)
{
    // No SetAlpha here, so states switch in one step.
    b->MoveMouse(Screen(btn, {30, 15}));
    PumpWaitingMessages();
    EXPECT_FALSE(btn.IsFading()) << "no timer without ButtonAlpha";
    EXPECT_EQ(Centre(), kBlue);
    b->Press(Screen(btn, {30, 15}));
    PumpWaitingMessages();
    EXPECT_EQ(Centre(), kGreen);
    b->Release(Screen(btn, {30, 15}));
    PumpWaitingMessages();
    EXPECT_EQ(Centre(), kBlue) << "back to hover over the button";
    // The click reports the index 3 set in SetUp, and the last mouse move names PLAY.
    EXPECT_EQ(dlg.reports, (std::vector<Report>{{"button", 3, 0, 0}}));
    ASSERT_FALSE(dlg.moves.empty());
    EXPECT_EQ(dlg.moves.back(), L"PLAY");
    b->MoveMouse({900, 900});
    PumpWaitingMessages();
    EXPECT_EQ(Centre(), kRed) << "the pointer left";

    // Released away from the button: normal, and no click.
    b->Press(Screen(btn, {30, 15}));
    b->MoveMouse({900, 900});
    b->Release({900, 900});
    PumpWaitingMessages();
    EXPECT_EQ(Centre(), kRed);
    EXPECT_EQ(dlg.reports.size(), 1u);
}

TEST_F(SkinButtons, ACheckedButtonShowsPressedAndIgnoresThePointer)
{
    // Fading is on, yet being checked keeps the button out of any fade.
    btn.SetAlpha(1);
    btn.SetChecked(TRUE);
    EXPECT_EQ(Centre(), kGreen);
    b->MoveMouse(Screen(btn, {30, 15}));
    b->Press(Screen(btn, {30, 15}));
    PumpWaitingMessages();
    EXPECT_EQ(btn.GetState(), nsSkin::CBitmapBtn::STATE_PRESSED);
    EXPECT_FALSE(btn.IsFading()) << "a checked button never fades";
    b->Release(Screen(btn, {30, 15}));
    b->MoveMouse({900, 900});
    PumpWaitingMessages();
    EXPECT_EQ(Centre(), kGreen);
    btn.SetChecked(FALSE);
    EXPECT_EQ(Centre(), kRed);

    btn.SetChecked(TRUE);
    btn.EnableWindow(FALSE);
    // Disabled shows gray even while checked.
    EXPECT_EQ(Centre(), kGray) << "disabled wins";
    btn.EnableWindow(TRUE);
    EXPECT_EQ(Centre(), kGreen) << "enabled again while checked";
}

TEST_F(SkinButtons, APressReleasedAwayFadesFromPressedBackToNormal)
{
    btn.SetAlpha(1);
    b->MoveMouse(Screen(btn, {30, 15}));
    b->Press(Screen(btn, {30, 15}));
    PumpWaitingMessages();
    b->Advance(180);
    EXPECT_EQ(Centre(), kGreen);
    b->MoveMouse({900, 900});
    b->Release({900, 900});
    PumpWaitingMessages();
    EXPECT_TRUE(btn.IsFading());
    b->Advance(90);
    EXPECT_EQ(Centre(), kGreen) << "the pressed picture fades out first";
    b->Advance(90);
    EXPECT_EQ(Centre(), kRed);
    EXPECT_FALSE(btn.IsFading());
    EXPECT_TRUE(dlg.reports.empty());
}

TEST_F(SkinButtons, AStackedPictureAsWideAsTheButtonGivesFourBandsFromTheTop)
{
    ScratchFolder folder;
    // 60 wide by 120 high: four 30-pixel bands stacked, pixel row y taking colours[y / 30].
    SurfacePtr bands = Surface::Create(60, 120);
    const std::uint32_t colours[4] = {kRed, kBlue, kGreen, kGray};
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 60; ++x)
            bands->SetPixel(x, y, 0xFF000000u | colours[y / 30]);
    folder.WritePicture("bands.png", *bands);
    // A picture as wide as the button and four times its height is cut into four state pictures
    // from the top: red normal, green when checked.
    ASSERT_TRUE(btn.LoadImageFile((folder / "bands.png").wstring()));
    EXPECT_EQ(Centre(), kRed);
    btn.SetChecked(TRUE);
    EXPECT_EQ(Centre(), kGreen);
    // With part 1, every state shows the second band, blue.
    ASSERT_TRUE(btn.LoadImageFilePart((folder / "bands.png").wstring(), 1));
    EXPECT_EQ(Centre(), kBlue) << "every state shows the second band";
    // A missing file answers false.
    EXPECT_FALSE(btn.LoadImageFile((folder / "missing.png").wstring()));
}

TEST_F(SkinButtons, ACaptionIsDrawnInItsStateColourWithItsShadowAndAnEmptyOneNotAtAll)
{
    // Text is smoothed: count the pixels close to a colour.
    auto countOf = [&](std::uint32_t colour) {
        // Counts the pixels of the 60 x 30 button within 40 of the colour in each channel, on a
        // fresh shot each call.
        SurfacePtr shot = Shot();
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x)
                n += Near(In(shot, btn, {x, y}), colour, 40);
        return n;
    };
    // White shows in the normal state and yellow in hover; on the red and blue parts black can
    // only come from the shadow.
    btn.SetTextColors(RGB(255, 255, 255), RGB(255, 255, 0), RGB(0, 255, 255), RGB(128, 0, 128), RGB(0, 0, 0));
    btn.SetTextShadow(TRUE);
    btn.SetShadowOffset({1, 1});
    btn.SetFontKey(FontKey(L"DejaVu Sans", 14, 700, FALSE, FALSE));
    // With an empty caption neither text nor shadow is drawn.
    EXPECT_EQ(countOf(0x000000), 0) << "no text, no shadow";
    EXPECT_EQ(countOf(kWhite), 0);
    btn.SetWindowText(L"MMM");
    // Redrawn so that the next shot shows the new caption.
    btn.Invalidate(FALSE);
    EXPECT_GT(countOf(kWhite), 10);
    EXPECT_GT(countOf(0x000000), 10) << "the shadow";
    b->MoveMouse(Screen(btn, {30, 15}));
    PumpWaitingMessages();
    EXPECT_GT(countOf(kYellow), 10) << "hover colour";
}

// --- labels ----------------------------------------------------------------------

class SkinLabels : public SkinControls {
protected:
    void SetUp() override
    {
        SkinControls::SetUp();
        // The label is 60 by 20 at 10,60 in the dialog, over a gray background of the same size.
        ASSERT_TRUE(label.Create(L"", WS_CHILD | WS_VISIBLE, {10, 60, 70, 80}, &dlg, 0));
        label.SetBackground({0, 0, 60, 20}, Solid(60, 20, kGray));
        // All four state colours are white, so the text is white whatever the label's state.
        label.SetTextColors(RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), 0);
        label.SetTextFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        label.m_nIndex = 5;
        label.m_strName = L"LabTitle";
    }
    nsSkin::CSkinLabel label;
};

TEST_F(SkinLabels, AWideTextScrollsOneCharacterEvery150MillisecondsAndStartsAgainAfterItsEnd)
{
    const std::wstring text = L"A title far wider than the label";
    label.SetText(text);
    // The text is far wider than 60 pixels, so scrolling starts at once, from offset 0.
    EXPECT_TRUE(label.IsScrolling());
    EXPECT_EQ(label.GetScrollOffset(), 0);
    SurfacePtr first = CaptureWindowFrame(dlg.m_hWnd);
    // 149 ms is one short of a step, so the offset is still 0 until the 150th.
    b->Advance(149);
    EXPECT_EQ(label.GetScrollOffset(), 0);
    b->Advance(1);
    EXPECT_EQ(label.GetScrollOffset(), 1);
    // The shown text now begins with the text less its first character.
    EXPECT_EQ(label.ShownText().rfind(text.substr(1), 0), 0u);
    SurfacePtr second = CaptureWindowFrame(dlg.m_hWnd);
    EXPECT_NE(first->Pixels(), second->Pixels()) << "the label was drawn again, moved on";
    // size-1 more steps of 150 ms take the offset from 1 to the text's length.
    for (int i = 1; i < static_cast<int>(text.size()); ++i)
        b->Advance(150);
    EXPECT_EQ(label.GetScrollOffset(), static_cast<int>(text.size()));
    EXPECT_GE(label.ShownText().size(), 1u) << "the text repeats: the label never looks empty";
    // One step past the end wraps the offset back to 0.
    b->Advance(150);
    EXPECT_EQ(label.GetScrollOffset(), 0) << "from the beginning again";

    // 450 ms is three steps, so the offset has moved on before the same text is set again.
    b->Advance(450);
    label.SetText(text);
    EXPECT_EQ(label.GetScrollOffset(), 0) << "the same text starts the scroll again";
    // Switching scrolling off takes effect through UpdateScrolling; 600 ms, four steps, then leave
    // the offset at 0.
    label.EnableScrolling(FALSE);
    label.UpdateScrolling();
    EXPECT_FALSE(label.IsScrolling());
    b->Advance(600);
    EXPECT_EQ(label.GetScrollOffset(), 0);
}

TEST_F(SkinLabels, ATextThatFitsStaysStillAndAClickReportsTheLabel)
{
    label.SetText(L"Hi");
    EXPECT_FALSE(label.IsScrolling());
    SurfacePtr shot = Shot();
    // More than 5 near-white pixels show the short text was drawn.
    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            ink += Near(In(shot, label, {x, y}), kWhite, 40);
    EXPECT_GT(ink, 5);
    // The corner at 1,1 holds only the background part.
    EXPECT_EQ(At(label, {1, 1}), kGray) << "the background part";
    b->MoveMouse(Screen(label, {30, 10}));
    b->Click(Screen(label, {30, 10}));
    PumpWaitingMessages();
    EXPECT_EQ(dlg.reports, (std::vector<Report>{{"label", 5, 0, 0}}));
    ASSERT_FALSE(dlg.moves.empty());
    EXPECT_EQ(dlg.moves.back(), L"LabTitle");
}

TEST_F(SkinLabels, AStillLabelDrawsInItsOwnFormatAndShowsEachNewText)
{
    // Scrolling off, so the label draws in its own centred format.
    label.EnableScrolling(FALSE);
    // The columns of the label holding white ink.
    auto inkColumns = [&] {
        // Gives, in rising x, every column of the label with near-white ink in any row, tolerance
        // 60.
        SurfacePtr shot = Shot();
        std::vector<int> columns;
        for (int x = 0; x < 60; ++x)
            for (int y = 0; y < 20; ++y)
                if (Near(In(shot, label, {x, y}), kWhite, 60)) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    label.SetText(L"Hi");
    std::vector<int> hi = inkColumns();
    ASSERT_FALSE(hi.empty());
    // Hi is centred in the 60 pixels, so its ink lies between columns 15 and 45.
    EXPECT_GT(hi.front(), 15) << "centred, not pushed to the left edge";
    EXPECT_LT(hi.back(), 45);
    label.SetText(L"Hi Hi");
    std::vector<int> twice = inkColumns();
    ASSERT_FALSE(twice.empty());
    // The longer text, still centred, starts further left, which shows the new text replaced the
    // old.
    EXPECT_LT(twice.front(), hi.front()) << "the new text was drawn";
    EXPECT_FALSE(label.IsScrolling());
}

TEST_F(SkinLabels, ALineBreakGivesSeveralLinesEvenInASingleLineFormat)
{
    // The label grows to 200 by 60, and its background grows with it.
    label.MoveWindow(10, 60, 200, 60);
    label.SetBackground({0, 0, 200, 60}, Solid(200, 60, kGray));
    label.SetText(L"One\nTwo");
    EXPECT_FALSE(label.IsScrolling());
    // Rows with ink, and how many separate runs of them there are.
    SurfacePtr shot = Shot();
    int runs = 0;
    bool previous = false;
    for (int y = 0; y < 60; ++y) {
        bool ink = false;
        for (int x = 0; x < 200 && !ink; ++x)
            ink = Near(In(shot, label, {x, y}), kWhite, 40);
        // A run starts at an inked row that follows a blank one; two runs are the two lines One
        // and Two.
        runs += ink && !previous;
        previous = ink;
    }
    EXPECT_EQ(runs, 2);
}

// A name the user wrote ("Strand & Wandern") shows as written on a label and
// on a button: every '&' drawn, no letter underlined. Each is held against the
// text drawn as it stands on the same background.
TEST_F(SkinLabels, AnAmpersandInATextIsDrawnAsWritten)
{
    constexpr int kWidth = 200, kHeight = 20;
    const FontKey key(L"DejaVu Sans", 11, 400, FALSE, FALSE);
    label.MoveWindow(10, 60, kWidth, kHeight);
    label.SetBackground({0, 0, kWidth, kHeight}, Solid(kWidth, kHeight, kGray));
    label.SetFontKey(key);
    label.EnableScrolling(FALSE);
    nsSkin::CSkinButton button;
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE, {10, 100, 10 + kWidth, 100 + kHeight}, &dlg, 0));
    const RECT whole = Part(0, kWidth, kHeight);
    // One solid gray picture serves all four states, so the button looks like the label's
    // background.
    button.SetSheetImages(Solid(kWidth, kHeight, kGray), whole, whole, whole, whole);
    button.SetTextColors(RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), 0);
    button.SetFontKey(key);

    for (const wchar_t* text : {L"Strand & Wandern", L"Tom &Jerry", L"A&&B", L"&"}) {
        SCOPED_TRACE(WideToUtf8(text));
        label.SetText(text);
        button.SetWindowText(text);
        button.Invalidate(FALSE);
        // The reference picture is the same text drawn with DT_NOPREFIX in the same font and
        // colour on the same gray.
        SurfacePtr expected = Solid(kWidth, kHeight, kGray);
        Painter painter(expected);
        painter.SetBkMode(TRANSPARENT);
        painter.SelectFont(FontFromHandle(FontCache::GetFont(key)));
        painter.SetTextColor(RGB(255, 255, 255));
        RECT box{0, 0, kWidth, kHeight};
        painter.DrawText(text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        const SurfacePtr shot = Shot();
        // Both controls are compared pixel by pixel with the reference within Near's tolerance of
        // 2; any differing pixel fails.
        for (const CWnd* control : {static_cast<const CWnd*>(&label), static_cast<const CWnd*>(&button)}) {
            int differing = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    differing += !Near(In(shot, *control, {x, y}), expected->Pixel(x, y) & 0xFFFFFFu);
            EXPECT_EQ(differing, 0) << (control == &label ? "label" : "button");
        }
    }
    // The button is a local and is destroyed here, before it leaves scope.
    button.DestroyWindow();
}

// --- progress bars -----------------------------------------------------------------

class SkinProgressBars : public SkinControls {
protected:
    nsSkin::CSkinProgress* Make(const RECT& rect, BOOL horizontal)
    {
        // The bars are owned by the fixture's vector, so the raw pointers stay valid for the whole
        // test.
        auto* bar = new nsSkin::CSkinProgress;
        EXPECT_TRUE(bar->Create(L"", WS_CHILD | WS_VISIBLE, rect, &dlg, 0));
        bar->SetHorizontal(horizontal);
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        // Three solid layers as large as the bar: gray background, green up to the position,
        // yellow up to the limit.
        bar->SetImages({0, 0, w, h}, Solid(w, h, kGray), Solid(w, h, kGreen), Solid(w, h, kYellow));
        bar->m_nIndex = 0;
        bar->m_strName = L"Seek";
        bars.emplace_back(bar);
        return bar;
    }
    std::vector<std::unique_ptr<nsSkin::CSkinProgress>> bars;
};

TEST_F(SkinProgressBars, ALimitHoldsBackSetPosAndADrag)
{
    nsSkin::CSkinProgress* bar = Make({10, 100, 110, 120}, TRUE);
    bar->SetLimit(50);
    bar->SetPos(70);
    // 70 is refused and the position stays at its earlier 0.
    EXPECT_EQ(bar->GetPos(), 0u) << "beyond the limit";
    bar->SetPos(40);
    EXPECT_EQ(bar->GetPos(), 40u);
    // Green to 40, yellow from there to the limit 50, gray beyond, sampled at 20, 45 and 60 across
    // the 100-pixel bar.
    EXPECT_EQ(At(*bar, {20, 10}), kGreen);
    EXPECT_EQ(At(*bar, {45, 10}), kYellow) << "the limit layer up to 50";
    EXPECT_EQ(At(*bar, {60, 10}), kGray);

    // The drag from 20 to 90 is held at the limit 50 and stays there after the release.
    b->Press(Screen(*bar, {20, 10}));
    b->MoveMouse(Screen(*bar, {90, 10}));
    PumpWaitingMessages();
    EXPECT_EQ(bar->GetPos(), 50u) << "the drag stops at the limit";
    b->Release(Screen(*bar, {90, 10}));
    PumpWaitingMessages();
    EXPECT_EQ(bar->GetPos(), 50u);

    // 0xFFFF lifts the limit, so 70 is taken.
    bar->SetLimit(0xFFFF);
    bar->SetPos(70);
    EXPECT_EQ(bar->GetPos(), 70u) << "0xFFFF is no limit";
}

TEST_F(SkinProgressBars, AVerticalBarCountsAPressFromTheBottom)
{
    // The vertical bar is 20 wide and 100 high.
    nsSkin::CSkinProgress* bar = Make({200, 10, 220, 110}, FALSE);
    bar->SetLimit(50);
    // A press 75 down the 100-pixel bar is 25 from the bottom.
    b->Click(Screen(*bar, {10, 75}));
    PumpWaitingMessages();
    EXPECT_EQ(bar->GetPos(), 25u) << "25 from the bottom, inside the limit";
    // The fill grows from the bottom: green at y 90 (10 up), yellow at y 60 (40 up, under the
    // limit 50), gray at y 20.
    EXPECT_EQ(At(*bar, {10, 90}), kGreen);
    EXPECT_EQ(At(*bar, {10, 60}), kYellow);
    EXPECT_EQ(At(*bar, {10, 20}), kGray);
    // y 10 is 90 from the bottom, beyond the limit, so the press is refused.
    b->Click(Screen(*bar, {10, 10}));
    PumpWaitingMessages();
    EXPECT_EQ(bar->GetPos(), 25u) << "90 from the bottom is beyond the limit";
    bar->SetPos(30);
    EXPECT_EQ(bar->GetPos(), 30u) << "a refused press does not leave the bar dragging";
}

TEST_F(SkinProgressBars, NoMaximumNoSizeOrNoSeekingIgnoresTheMouse)
{
    nsSkin::CSkinProgress* bar = Make({10, 100, 110, 120}, TRUE);
    // A bar that cannot seek ignores a click.
    bar->SetSeekable(FALSE);
    b->Click(Screen(*bar, {50, 10}));
    PumpWaitingMessages();
    EXPECT_EQ(bar->GetPos(), 0u);

    bar->SetSeekable(TRUE);
    bar->SetPos(40);
    // With a maximum of 0 a click is ignored and only the background is drawn; -5 behaves the
    // same.
    bar->SetRange(0);
    b->Click(Screen(*bar, {80, 10}));
    PumpWaitingMessages();
    EXPECT_EQ(bar->GetPos(), 40u);
    EXPECT_EQ(At(*bar, {5, 10}), kGray) << "only the background without a maximum";
    bar->SetRange(-5);
    EXPECT_EQ(At(*bar, {5, 10}), kGray);

    nsSkin::CSkinProgress* empty = Make({0, 0, 0, 0}, FALSE);
    // A bar with no size cannot be clicked, so the messages are sent straight to it; after press,
    // release and paint the position is still 0.
    empty->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
    empty->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
    empty->SendMessage(WM_PAINT);
    EXPECT_EQ(empty->GetPos(), 0u);
}

// --- sliders -------------------------------------------------------------------------

class SkinSliders : public SkinControls {
protected:
    void SetUp() override
    {
        SkinControls::SetUp();
        // The slider is 200 by 20 at 10,150 with the range 0 to 100.
        ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, {10, 150, 210, 170}, &dlg, 0));
        slider.SetRange(0, 100);
        // The red thumb is 10 by 20, with its last column and row purple so the test can tell
        // whether the thumb is drawn whole.
        SurfacePtr thumb = Solid(10, 20, kRed);
        // The last column and row belong to the thumb too.
        for (int y = 0; y < 20; ++y)
            thumb->SetPixel(9, y, 0xFF000000u | kPurple);
        for (int x = 0; x < 10; ++x)
            thumb->SetPixel(x, 19, 0xFF000000u | kPurple);
        // Background gray; thumb red normally, green pressed, yellow in hover, white disabled.
        slider.SetImages(Solid(200, 20, kGray), {0, 0, 200, 20}, thumb, Solid(10, 20, kGreen),
                         Solid(10, 20, kYellow), Solid(10, 20, kWhite));
        // Channel gray, blue where filled up to the position, cyan over a marked range.
        slider.SetChannelImages({0, 0, 200, 20}, Solid(200, 20, kGray), Solid(200, 20, kBlue),
                                Solid(200, 20, kCyan));
        slider.m_nIndex = 2;
        slider.m_strName = L"VOLUME";
    }
    nsSkin::CSkinSlider slider;
};

TEST_F(SkinSliders, PressMoveAndReleaseReportTheirCodes)
{
    // The track runs from x 5 to x 195 (half a thumb in from each end).
    b->Press(Screen(slider, {100, 10}));
    PumpWaitingMessages();
    // x 100 on the track from 5 to 195 gives (100-5)/190 of 100 = 50.
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_EQ(At(slider, {50, 10}), kBlue) << "filled up to the position";
    EXPECT_EQ(At(slider, {100, 10}), kGreen) << "the thumb pressed";
    b->MoveMouse(Screen(slider, {150, 10}));
    PumpWaitingMessages();
    // x 150 gives (150-5)/190*100 = 76.3, taken as 76.
    EXPECT_EQ(slider.GetPos(), 76);
    b->MoveMouse(Screen(slider, {400, 10}));
    PumpWaitingMessages();
    // x 400 is past the track's end, so the position holds at the maximum 100.
    EXPECT_EQ(slider.GetPos(), 100) << "held at the end of the range";
    b->Release(Screen(slider, {400, 10}));
    PumpWaitingMessages();
    // Each position taken reports SB_THUMBPOSITION with that position, and the release adds
    // SB_ENDSCROLL.
    EXPECT_EQ(dlg.reports, (std::vector<Report>{{"slider", 2, SB_THUMBPOSITION, 50},
                                                {"slider", 2, SB_THUMBPOSITION, 76},
                                                {"slider", 2, SB_THUMBPOSITION, 100},
                                                {"slider", 2, SB_ENDSCROLL, 100}}));
    // The dialog's own scroll messages are one SB_THUMBTRACK per move plus SB_ENDSCROLL; the press
    // sends none, and capture is released at the end.
    EXPECT_EQ(dlg.scrollCodes, (std::vector<int>{SB_THUMBTRACK, SB_THUMBTRACK, SB_ENDSCROLL}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SkinSliders, TheThumbShowsHoverWithoutTakingTheMouseAndIsDrawnWhole)
{
    // At position 0 the thumb covers x 0 to 9, so 9,19 is its purple corner.
    EXPECT_EQ(At(slider, {9, 19}), kPurple) << "last column and row of the thumb";
    b->MoveMouse(Screen(slider, {5, 10}));
    PumpWaitingMessages();
    EXPECT_TRUE(slider.IsHovering());
    EXPECT_EQ(GetCapture(), nullptr);
    // Hover shows the yellow thumb without taking mouse capture.
    EXPECT_EQ(At(slider, {5, 10}), kYellow);
    b->MoveMouse({900, 900});
    PumpWaitingMessages();
    EXPECT_FALSE(slider.IsHovering());
    EXPECT_EQ(At(slider, {5, 10}), kRed);
    ASSERT_FALSE(dlg.moves.empty());
    EXPECT_EQ(dlg.moves.back(), L"VOLUME");
    slider.EnableWindow(FALSE);
    // Disabled shows the white thumb.
    EXPECT_EQ(At(slider, {5, 10}), kWhite);
}

TEST_F(SkinSliders, APackedValueMarksARangeAndOnlyAPackedValueDoes)
{
    struct Case {
        int value;
        int position;
        int markStart;
        int markEnd;
    };
    // Bits 24 up hold 10, bits 16 to 23 hold 20 and the low bits hold 50, giving marks 10 and 20
    // at position 50.
    const int packed = (10 << 24) | (20 << 16) | 50;
    // Plain values mark nothing and are clamped to 0..100; 70000 sets a bit above the low 16 and
    // is still taken as plain.
    for (const Case& c : {Case{packed, 50, 10, 20}, Case{0, 0, -1, -1}, Case{150, 100, -1, -1},
                          Case{-5, 0, -1, -1}, Case{70000, 100, -1, -1}, Case{40, 40, -1, -1}}) {
        // Resetting to 0 before each case keeps a mark from an earlier case from carrying over.
        slider.SetPosEx(0);
        slider.SetPosEx(c.value);
        EXPECT_EQ(slider.GetPos(), c.position) << c.value;
        EXPECT_EQ(slider.GetMarkStart(), c.markStart) << c.value;
        EXPECT_EQ(slider.GetMarkEnd(), c.markEnd) << c.value;
    }
    slider.SetPosEx(packed);
    EXPECT_EQ(At(slider, {30, 10}), kCyan) << "the marked range 10-20 of 200 pixels";
    EXPECT_EQ(At(slider, {50, 10}), kBlue);
    slider.SetPosEx((20 << 24) | (20 << 16) | 50);
    // Marks of 20 and 20 leave the channel blue where the range would be.
    EXPECT_EQ(At(slider, {40, 10}), kBlue) << "equal ends mark nothing";
}

TEST_F(SkinSliders, AnEmptyRangeOrTrackShowsTheChannelAndIgnoresTheMouse)
{
    // An empty range ignores the click and shows only the gray channel at the pointer.
    slider.SetRange(30, 30);
    b->Click(Screen(slider, {100, 10}));
    PumpWaitingMessages();
    EXPECT_TRUE(dlg.reports.empty());
    EXPECT_EQ(At(slider, {100, 10}), kGray);

    slider.SetRange(0, 100);
    slider.MoveWindow(10, 150, 10, 20);  // as narrow as the thumb: no track
    b->Click(Screen(slider, {5, 10}));
    PumpWaitingMessages();
    EXPECT_TRUE(dlg.reports.empty());
}

}  // namespace
