// Skinned edits on the headless backend: every change reported with the full
// text, focus reports, the text colour, a tooltip of their own, and a
// background that leaves nothing of removed characters behind.
#include "skin/skin_edit.h"

#include "skin/skin_dialog.h"
#include "support/pattern_picture.h"

#include "platform/window/headless_backend.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace {

using test_support::PatternPicture;
using test_support::PatternPixel;

// Records what the skinned dialog's edit callbacks receive, so tests can check each change's edit
// name and text and count how often focus was gained and lost.
class RecordingDialog : public nsSkin::CSkinDialog {
public:
    // One entry per OnEditChanged call, pairing the edit's name with the text it reported.
    std::vector<std::pair<std::wstring, std::wstring>> changes;
    int setFocus = 0;
    int killFocus = 0;

    void OnEditChanged(const wchar_t* name, const wchar_t* text) override { changes.emplace_back(name, text); }
    void OnEditSetFocus() override { ++setFocus; }
    void OnEditKillFocus() override { ++killFocus; }
};

class EditTest : public ::testing::Test {
protected:
    // Leftover top-level windows are destroyed after the backend and controls are set up and
    // before the dialog is made, so each test starts with only its own dialog.
    void SetUp() override
    {
        b = &UseHeadlessBackend();
        InitCommonControls();
        CloseAll();
        ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"dialog", WS_POPUP | WS_VISIBLE, {100, 100, 500, 400}, nullptr, 0));
        picture = PatternPicture(300, 300);
        edit.m_strName = L"EDITTITLE";
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {20, 30, 220, 52},
                                &dialog, 0));
        // Ink samples the pattern at 20 + x, 30 + y, so the left and top of this rectangle must
        // match the edit's place in the dialog.
        edit.SetBackgroundImage({20, 30, 220, 52}, picture.get());
        edit.SetTextColor(RGB(250, 0, 250));
        PumpWaitingMessages();
    }
    void TearDown() override { CloseAll(); }

    static void CloseAll()
    {
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
    }

    // Each character is sent as one key press, with the upper-case character as the virtual key
    // and the character itself as the typed char; messages are pumped once, after the whole
    // string.
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
            b->Key(static_cast<UINT>(std::towupper(c)), c);
        PumpWaitingMessages();
    }

    // Turns a point in the edit's client coordinates into screen coordinates, the form Click
    // takes.
    POINT EditPoint(int x, int y)
    {
        POINT p{x, y};
        edit.ClientToScreen(&p);
        return p;
    }

    // How many pixels of the edit's client area differ from its background.
    int Ink()
    {
        SurfacePtr frame = CaptureWindowFrame(dialog.m_hWnd);
        RECT client;
        edit.GetClientRect(&client);
        int ink = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                POINT p{x, y};
                ::MapWindowPoints(edit.m_hWnd, dialog.m_hWnd, &p, 1);
                // Only the low 24 bits are compared, so alpha plays no part; each client pixel is
                // first mapped into the dialog's coordinates to index the captured frame.
                ink += (frame->Pixel(p.x, p.y) & 0xFFFFFFu) != (PatternPixel(20 + x, 30 + y) & 0xFFFFFFu);
            }
        return ink;
    }

    HeadlessBackend* b = nullptr;
    RecordingDialog dialog;
    nsSkin::CSkinEdit edit;
    SurfacePtr picture;
};

TEST_F(EditTest, TypingReportsEveryChangeWithTheWholeText)
{
    // Clicking inside the edit gives it the focus, which is the single setFocus report checked
    // below.
    b->Click(EditPoint(5, 5));
    Type(L"abc");
    std::vector<std::pair<std::wstring, std::wstring>> expected{
        {L"EDITTITLE", L"a"}, {L"EDITTITLE", L"ab"}, {L"EDITTITLE", L"abc"}};
    EXPECT_EQ(dialog.changes, expected);
    EXPECT_EQ(edit.m_strLastText, L"abc");
    EXPECT_EQ(dialog.setFocus, 1);
    // The focus loss is sent straight to the edit rather than made by focusing another window.
    edit.SendMessage(WM_KILLFOCUS, 0, 0);
    PumpWaitingMessages();
    EXPECT_EQ(dialog.killFocus, 1);
}

TEST_F(EditTest, RemovedCharactersLeaveOnlyTheBackground)
{
    // Both styles were passed to Create in SetUp, yet neither is expected on the edit afterwards.
    EXPECT_FALSE(edit.GetStyle() & WS_BORDER);
    EXPECT_FALSE(edit.GetStyle() & WS_TABSTOP);
    // Without the focus the edit draws no caret: only text differs from the background.
    EXPECT_EQ(Ink(), 0);
    edit.SetWindowText(L"WWWWWW");
    PumpWaitingMessages();
    int full = Ink();
    EXPECT_GT(full, 0);
    edit.SetWindowText(L"W");
    PumpWaitingMessages();
    int one = Ink();
    EXPECT_GT(one, 0);
    // One W must leave under a third of six W's ink: if six give 600 differing pixels, one must
    // give fewer than 200.
    EXPECT_LT(one * 3, full);
    edit.SetWindowText(L"");
    PumpWaitingMessages();
    EXPECT_EQ(Ink(), 0);
}

// A disabled edit (an output the user has switched off) must look unusable.
TEST_F(EditTest, TextIsDrawnInTheSkinsColourAndGreyWhenDisabled)
{
    struct Case {
        bool enabled;
        COLORREF ink;
    };
    // The enabled case expects the colour given to SetTextColor; the disabled case expects the
    // system grey-text colour.
    for (const Case& c : {Case{true, RGB(250, 0, 250)}, Case{false, GetSysColor(COLOR_GRAYTEXT)}}) {
        SCOPED_TRACE(c.enabled ? "enabled" : "disabled");
        edit.EnableWindow(c.enabled);
        edit.SetWindowText(L"WWWW");
        PumpWaitingMessages();
        SurfacePtr frame = CaptureWindowFrame(dialog.m_hWnd);
        RECT client;
        edit.GetClientRect(&client);
        // A COLORREF keeps red in its low byte while frame pixels keep it in bits 16 to 23, so the
        // channels are reordered: RGB(250, 0, 250) becomes 0xFA00FA.
        const std::uint32_t wanted = (GetRValue(c.ink) << 16) | (GetGValue(c.ink) << 8) | GetBValue(c.ink);
        int skinInk = 0;
        int wantedInk = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                POINT p{x, y};
                ::MapWindowPoints(edit.m_hWnd, dialog.m_hWnd, &p, 1);
                const std::uint32_t pixel = frame->Pixel(p.x, p.y) & 0xFFFFFFu;
                skinInk += pixel == 0xFA00FAu;
                wantedInk += pixel == wanted;
            }
        EXPECT_GT(wantedInk, 0);
        // Only the disabled case checks skinInk, because when enabled the wanted colour is the
        // skin's colour itself.
        if (!c.enabled) {
            EXPECT_EQ(skinInk, 0);
        }
    }
}

TEST_F(EditTest, TheTooltipIsMadeOnceWithOneTool)
{
    // No tooltip window exists before the first SetToolTipText call.
    EXPECT_EQ(edit.GetToolTip(), nullptr);
    edit.SetToolTipText(L"Title of the disc", TRUE);
    HWND tip = edit.GetToolTip();
    ASSERT_NE(tip, nullptr);
    // A second call must reuse the same tooltip window and replace its tool's text instead of
    // adding a second tool.
    edit.SetToolTipText(L"Disc title", FALSE);
    EXPECT_EQ(edit.GetToolTip(), tip);
    EXPECT_EQ(::SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(edit.GetToolTipText(), L"Disc title");
}

}  // namespace
