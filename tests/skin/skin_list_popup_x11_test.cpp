// An open translucent drop-down list on a real X display: the list asks the
// screen for its opacity, and a screenshot shows it over the window under it.
#include "skin/skin_list_popup.h"

#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/window/cwnd.h"
#include "platform/window/x11_backend.h"
#include "tests/support/x_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Thirty rounds of pumping with 10 ms sleeps, about 300 ms in all, so that the X server's mapping
// and exposure events arrive and are painted before the screen is read.
void Settle()
{
    for (int i = 0; i < 30; ++i) {
        PumpWaitingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A window with something to see through the list: stripes and text.
class Backdrop : public CWnd {
public:
    // Only WM_PAINT is drawn here; every other message goes to the default handling.
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg != WM_PAINT)
            return CWnd::OnWndMsg(msg, wParam, lParam, result);
        PAINTSTRUCT ps;
        // BeginPaint may give no target; EndPaint is still called either way.
        if (PaintTarget* t = BeginPaint(m_hWnd, &ps)) {
            Painter dc = MakePainter(*t);
            RECT client;
            GetClientRect(&client);
            dc.FillRect(client, RGB(255, 255, 255));
            // Bands 10 pixels high every 20 pixels, alternating blue and yellow by (y / 20) % 2,
            // with white between them.
            for (int y = 0; y < client.bottom; y += 20)
                dc.FillRect({0, y, client.right, y + 10}, (y / 20) % 2 ? RGB(250, 220, 120) : RGB(120, 200, 250));
            // The white framed box sits at (20, 20)-(220, 44), the same place the list's anchor
            // takes below.
            dc.FillRect({20, 20, 220, 44}, RGB(255, 255, 255));
            dc.FrameRect({20, 20, 220, 44}, RGB(40, 40, 40));
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(RGB(0, 0, 0));
            RECT box{26, 20, 200, 44};
            dc.DrawText(L"Video bitrate", box, DT_VCENTER | DT_SINGLELINE);
            RECT note{20, 250, client.right, 280};
            dc.DrawText(L"The stripes show through the open list", note, DT_SINGLELINE);
        }
        EndPaint(m_hWnd, &ps);
        *result = 0;
        return TRUE;
    }
};

TEST(DropDownListOnX, ATranslucentListAsksForItsOpacityAndIsPhotographedOverItsWindow)
{
    std::string error;
    // On failure UseX11Backend says why in `error`, which the assertion prints.
    ASSERT_TRUE(UseX11Backend(&error)) << error;
    InitCommonControls();
    Backdrop backdrop;
    // Keeps to its own part of the screen: x11 tests run side by side.
    RECT area{760, 120, 1160, 420};
    ASSERT_TRUE(backdrop.CreateEx(0, nullptr, L"backdrop", WS_POPUP | WS_VISIBLE, area, nullptr, 0));
    Settle();
    // The backdrop alone, photographed before the list opens; it later serves as the lower layer
    // of the blend.
    SurfacePtr under = ProbeScreenPart(area);
    ASSERT_TRUE(under);

    std::vector<std::wstring> items;
    // Twenty-five items, so the list is capped and scrolls.
    for (int i = 1; i <= 25; ++i)
        items.push_back(std::to_wstring(i * 500) + L" kbit/s");
    RECT anchor{area.left + 20, area.top + 20, area.left + 220, area.top + 44};
    CSkinListPopup* holder = nullptr;
    CSkinListPopup* list =
        CSkinListPopup::Open(anchor, items, 0, &backdrop, TRUE, nsSkin::ListColors(), FALSE, &holder);
    ASSERT_NE(list, nullptr);
    Settle();
    RECT r;
    list->GetWindowRect(&r);
    // A point in row 3: 30 pixels in and 5 pixels below that row's top.
    POINT hover{r.left + 30, r.top + 3 * list->RowHeight() + 5};
    // Sent straight to the list in its own client coordinates, so no pointer move is needed.
    list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(hover.x - r.left, hover.y - r.top));
    Settle();

    // An id of 0 means the list has no X window.
    unsigned long xid = X11WindowOf(list->m_hWnd);
    ASSERT_NE(xid, 0u);
    // The opacity asked for is 234 repeated in each byte of a 32-bit value: 234 * 0x01010101 =
    // 0xEAEAEAEA.
    EXPECT_EQ(ProbeOpacity(xid), 234L * 0x01010101L);
    // With no compositing, the screen shows the list's pixels unblended at its rectangle.
    SurfacePtr opaque = ProbeScreenPart(r);
    ASSERT_TRUE(opaque);

    // Xvfb has no compositing manager, so the screenshot composes the list at
    // the opacity it asked for over the window photographed before it opened.
    SurfacePtr shot = Surface::Create(area.Width(), area.Height());
    // Starts the composed picture as a copy of the backdrop.
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            shot->SetPixel(x, y, under->Pixel(x, y));
    const int alpha = 234;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            // Moves the list's pixel into the area's coordinates and skips any part lying outside
            // the area.
            int sx = r.left - area.left + x, sy = r.top - area.top + y;
            if (sx < 0 || sy < 0 || sx >= area.Width() || sy >= area.Height())
                continue;
            // top is the list's pixel and bottom the backdrop's; the alpha byte of the result is
            // set to opaque.
            std::uint32_t top = opaque->Pixel(x, y), bottom = under->Pixel(sx, sy), mixed = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                int a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
                // Blends each colour byte with rounding. A list byte of 255 over 0 gives (255*234
                // + 127) / 255 = 234.
                mixed |= static_cast<std::uint32_t>((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
            }
            shot->SetPixel(sx, sy, mixed);
        }
    // The pictures go to screenshots/skin under the build's test directory.
    fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "skin";
    fs::create_directories(out);
    EXPECT_TRUE(SavePng(*shot, out / "dropdown_list_translucent.png"));
    EXPECT_TRUE(SavePng(*opaque, out / "dropdown_list_opaque_pixels.png"));

    // The screen shows the list's own pixels where it is.
    SurfacePtr frame = CaptureWindowFrame(list->m_hWnd);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->Width(), opaque->Width());
    int differing = 0;
    for (int y = 0; y < frame->Height(); ++y)
        for (int x = 0; x < frame->Width(); ++x)
            differing += (frame->Pixel(x, y) & 0xFFFFFFu) != (opaque->Pixel(x, y) & 0xFFFFFFu);
    EXPECT_EQ(differing, 0);

    // The list is dismissed before its owner is destroyed; both are pumped away, and the holder
    // must be null.
    list->Dismiss();
    backdrop.DestroyWindow();
    PumpWaitingMessages();
    EXPECT_EQ(holder, nullptr);
}

}  // namespace
