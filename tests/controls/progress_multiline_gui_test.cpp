// The progress bar and the multi-line edit under scripted input.
#include "support/control_host.h"

#include "platform/controls/multiline_edit.h"
#include "platform/controls/progress_bar.h"
#include "platform/graphics/surface.h"

#include <gtest/gtest.h>

namespace {

// The fixture makes only the host window; each test adds the controls it needs.
class ProgressAndMultiLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        b = &UseHeadlessBackend();
        InitCommonControls();
        CloseAll();
        ASSERT_TRUE(host.Make({100, 100, 500, 400}));
        PumpWaitingMessages();
    }
    void TearDown() override { CloseAll(); }

    // How many pixels of the bar's row are in the highlight colour.
    int FilledPixels(HWND bar)
    {
        PumpWaitingMessages();
        SurfacePtr frame = CaptureWindowFrame(host.m_hWnd);
        RECT r;
        GetWindowRect(bar, &r);
        COLORREF c = GetSysColor(COLOR_HIGHLIGHT);
        // GetSysColor gives a COLORREF with red in the low byte, while frame pixels are 0xRRGGBB,
        // so the bytes are swapped before comparing.
        std::uint32_t want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        int count = 0;
        // Only the bar's middle row is counted, in frame coordinates, the host's screen origin
        // being (100, 100).
        for (int x = r.left - 100; x < r.right - 100; ++x)
            if ((frame->Row((r.top + r.bottom) / 2 - 100)[x] & 0xFFFFFF) == want)
                ++count;
        return count;
    }

    HeadlessBackend* b = nullptr;
    ControlHost host;
};

TEST_F(ProgressAndMultiLine, ProgressFollowsItsRange)
{
    HWND bar = host.Add(PROGRESS_CLASS, L"", 3, 0, {10, 10, 214, 30});  // 200 pixels inside the frame
    EXPECT_EQ(FilledPixels(bar), 0);
    SendMessage(bar, PBM_SETRANGE32, 0, 4000);
    // PBM_SETPOS answers the previous position, 0 here; 1000 of a 4000 range fills a quarter of
    // the 200 pixels, which is 50.
    EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 1000, 0), 0);
    EXPECT_EQ(FilledPixels(bar), 50);
    // 9000 answers the previous 1000, is clamped to 4000 and fills all 200 pixels.
    EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 9000, 0), 1000);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 4000) << "clamped to the range";
    EXPECT_EQ(FilledPixels(bar), 200);
    // PBM_SETRANGE packs the low limit into the low word and the high limit into the high word;
    // the new 0 to 10 range pulls the position of 4000 down to 10.
    SendMessage(bar, PBM_SETRANGE, 0, MAKELONG(0, 10));
    // wParam TRUE asks for the low limit and FALSE for the high one.
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, 0), 10);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 10);
    SendMessage(bar, PBM_SETPOS, 5, 0);
    // The negative step goes through WPARAM as its two's-complement bits: 5 - 2 = 3.
    SendMessage(bar, PBM_DELTAPOS, static_cast<WPARAM>(-2), 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 3);
    // An empty range draws nothing and divides by nothing.
    SendMessage(bar, PBM_SETRANGE32, 7, 7);
    EXPECT_EQ(FilledPixels(bar), 0);
}

TEST_F(ProgressAndMultiLine, MultiLineEditWrapsScrollsAndTypes)
{
    // The edit's client area is at most 200 by 70 pixels, which the wrapping and clicking below
    // depend on.
    HWND edit = host.Add(WC_EDIT, L"", 4, ES_MULTILINE | ES_WANTRETURN, {10, 10, 210, 80});
    SetWindowText(edit, L"first line\r\nsecond line\r\nthird\r\nfourth\r\nfifth\r\nsixth\r\nseventh\r\neighth");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 8);
    // Two 30-character words cannot both fit on one 200-pixel line.
    SetWindowText(edit, (std::wstring(30, L'w') + L" " + std::wstring(30, L'v')).c_str());
    EXPECT_GE(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2) << "long words wrap inside the width";

    SetWindowText(edit, L"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    b->Click(Centre(edit));
    b->Wheel(Centre(edit), -WHEEL_DELTA);
    PumpWaitingMessages();
    EXPECT_GT(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    SetWindowText(edit, L"ab");
    // The notes are cleared so the WM_COMMAND check below sees only what the typing sent.
    host.Clear();
    b->Click(At(edit, 200 - 10, 5));  // right of the text: the caret goes to its end
    b->Key(VK_RETURN, L'\r');
    Type(*b, L"cd");
    b->Key(VK_BACK, L'\b');
    PumpWaitingMessages();
    // Return inserted a CRLF, "cd" was typed and one backspace took the 'd'.
    EXPECT_EQ(GetWindowTextString(edit), L"ab\r\nc");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_FALSE(host.Codes(WM_COMMAND).empty());
    // The first backspace takes 'c'; the second must take the whole CRLF, as the message says.
    b->Key(VK_BACK, L'\b');
    b->Key(VK_BACK, L'\b');
    PumpWaitingMessages();
    EXPECT_EQ(GetWindowTextString(edit), L"ab") << "a line break goes as one";

    // The test expects a read-only edit to ignore typed characters.
    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    Type(*b, L"x");
    PumpWaitingMessages();
    EXPECT_EQ(GetWindowTextString(edit), L"ab");
}

} // namespace
