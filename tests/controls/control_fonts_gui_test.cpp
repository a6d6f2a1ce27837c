// Native controls draw with the font WM_SETFONT gives them: a single-line edit,
// a list box and a push button, their ink measured in the captured frame.
#include "support/control_host.h"

#include "platform/graphics/font_handle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Ink {
    int height = 0;
    int width = 0;
};

// The bounding box of the dark pixels (text) inside the control, frames left out.
Ink MeasureInk(HWND host, HWND control)
{
    SurfacePtr frame = CaptureWindowFrame(host);
    RECT hostRect, rect;
    GetWindowRect(host, &hostRect);
    GetWindowRect(control, &rect);
    int left = rect.left - hostRect.left + 3, top = rect.top - hostRect.top + 3;
    int right = rect.right - hostRect.left - 3, bottom = rect.bottom - hostRect.top - 3;
    int x0 = right, y0 = bottom, x1 = left - 1, y1 = top - 1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            std::uint32_t p = frame->Pixel(x, y);
            if (RedOf(p) < 100 && GreenOf(p) < 100 && BlueOf(p) < 100) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    return x1 < x0 ? Ink{} : Ink{y1 - y0 + 1, x1 - x0 + 1};
}

class ControlFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessBackend();
        InitCommonControls();
        CloseAll();
        ASSERT_TRUE(host.Make({50, 50, 650, 400}));
        edit = host.Add(WC_EDIT, L"Hg edit", 1, ES_AUTOHSCROLL, {10, 10, 400, 60});
        list = host.Add(WC_LISTBOX, L"", 2, LBS_NOTIFY, {10, 70, 400, 250});
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Hg row"));
        button = host.Add(WC_BUTTON, L"Hg", 3, BS_PUSHBUTTON, {10, 260, 400, 330});
        PumpWaitingMessages();
    }
    void TearDown() override
    {
        CloseAll();
        if (font)
            DeleteFont(font);
    }

    ControlHost host;
    HWND edit = nullptr, list = nullptr, button = nullptr;
    HFONT font = nullptr;
};

TEST_F(ControlFonts, TextIsDrawnInTheFontSetByMessage)
{
    const HWND controls[] = {edit, list, button};
    Ink before[3];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SendMessage(controls[i], WM_GETFONT, 0, 0), 0);
        before[i] = MeasureInk(host.m_hWnd, controls[i]);
        ASSERT_GT(before[i].height, 0) << i;
        EXPECT_LT(before[i].height, 16) << i;  // the 8-point default
    }
    int defaultRow = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));

    LOGFONT lf;
    std::wcsncpy(lf.lfFaceName, L"DejaVu Serif", LF_FACESIZE - 1);
    lf.lfHeight = PointsToHeight(22);
    lf.lfWeight = FW_BOLD;
    font = CreateFontIndirect(&lf);
    for (HWND c : controls)
        SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(controls[i], WM_GETFONT, 0, 0)), font);
        Ink after = MeasureInk(host.m_hWnd, controls[i]);
        // "Hg" spans cap height and descender: about the 29-pixel em of 22 points.
        EXPECT_GE(after.height, 24) << i;
        EXPECT_GT(after.width, before[i].width * 2) << i;
    }
    int row = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(row, FontFromHandle(font)->Height() + 2);
    EXPECT_GT(row, defaultRow);

    // A font deleted while a control holds its handle: the control falls back.
    ASSERT_TRUE(DeleteFont(font));
    font = nullptr;
    InvalidateRect(edit, nullptr, TRUE);
    EXPECT_LT(MeasureInk(host.m_hWnd, edit).height, 16);
}

}  // namespace
