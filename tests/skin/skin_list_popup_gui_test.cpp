// The combo boxes' drop-down list on the headless backend: its size and place,
// translucency, scrolling, the row it reports when it closes, and every pointer
// to it cleared when it goes.
#include "skin/skin_list_popup.h"

#include "platform/controls/controls.h"
#include "platform/window/headless_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The window a list belongs to: writes down what the list tells it.
class OwnerWnd : public CWnd {
public:
    // One entry per message the owner hears from the list; `message` tells a close report from a
    // text commit, and the remaining fields are filled according to which it was.
    struct Report {
        UINT message;
        int index;
        LPARAM extra;
        std::wstring text;
    };
    // Kept in arrival order, so tests can check that exactly one report arrived, or none.
    std::vector<Report> reports;

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg == WM_SKINLIST_CLOSED) {
            // wParam goes through INT_PTR before being narrowed to int, so a negative row
            // survives. A click outside the list reports -1 here, not a large unsigned value.
            reports.push_back({msg, static_cast<int>(static_cast<INT_PTR>(wParam)), lParam, {}});
            *result = 0;
            return TRUE;
        }
        if (msg == WM_SKINCOMBO_TEXTCOMMITTED) {
            // lParam is read as a wide string and copied into the report when it arrives, so the
            // test can compare it later.
            reports.push_back({msg, static_cast<int>(static_cast<INT_PTR>(wParam)), 0,
                               reinterpret_cast<const wchar_t*>(lParam)});
            *result = 0;
            return TRUE;
        }
        return CWnd::OnWndMsg(msg, wParam, lParam, result);
    }
};

// Builds L"Item 0" through L"Item count-1"; a count of 0 gives an empty list. The F10 test relies
// on row 1 reading L"Item 1".
std::vector<std::wstring> Items(int count)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < count; ++i)
        items.push_back(L"Item " + std::to_wstring(i));
    return items;
}

class ListPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so tests can drive the pointer and keys and read a window's opacity from the
        // backend.
        b = &UseHeadlessBackend();
        InitCommonControls();
        // Clears any windows or capture left by an earlier test before the owner is made, so
        // GetCapture and GetFocus checks start from nothing.
        Close();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, {100, 100, 500, 400}, nullptr, 0));
        PumpWaitingMessages();
    }
    void TearDown() override { Close(); }

    // Destroys every top-level window, then pumps so the destruction messages run (lists clear
    // their holders, owners get reports), and only then releases a capture still held.
    static void Close()
    {
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
        if (GetCapture())
            ReleaseCapture();
    }

    // The default anchor is 200 wide and 20 high at (120, 120). Each list opens with initial
    // selection 3 and writes itself into `holder`.
    CSkinListPopup* Open(int count, const RECT& anchor = {120, 120, 320, 140}, BOOL layered = FALSE,
                         BOOL completion = FALSE)
    {
        // The 3 passed here comes back as the `extra` of a close report.
        CSkinListPopup* list =
            CSkinListPopup::Open(anchor, Items(count), 3, &owner, layered, colors, completion, &holder);
        // Pumps so creation, showing and capture have happened before the test asserts on them.
        PumpWaitingMessages();
        return list;
    }

    static RECT WindowRect(HWND h)
    {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    }

    // The screen point of a row's middle.
    static POINT RowPoint(CSkinListPopup* list, int row)
    {
        // x 20 is inside the rows, and y is the row's middle in client coordinates; with a row
        // height of 20, row 2 gives y = 2*20 + 10 = 50. Scrolling is ignored, so the point lands
        // on that row only while the top index is 0.
        POINT p{20, row * list->RowHeight() + list->RowHeight() / 2};
        list->ClientToScreen(&p);
        return p;
    }

    HeadlessBackend* b = nullptr;
    OwnerWnd owner;
    // Default colours unless a test sets fields before calling Open.
    nsSkin::ListColors colors;
    // The list stores itself here when it opens and sets it back to null when it goes.
    CSkinListPopup* holder = nullptr;
};

// One size case: how many items the list gets, how many rows tall it should be, and whether a
// vertical bar should show.
struct SizeCase {
    const char* name;
    int count;
    int rows;
    bool scrollBar;
};

// Makes gtest print the case's name instead of its raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class ListSize : public ListPopupTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ListSize, ShowsUpToTenRowsUnderTheAnchorWithABarOnlyWhenItScrolls)
{
    const SizeCase& c = GetParam();
    CSkinListPopup* list = Open(c.count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(holder, list);
    RECT r = WindowRect(list->m_hWnd);
    // Each row is SM_CYMENUSIZE tall, so 25 items capped at 10 rows give a height of 10 * row.
    int row = GetSystemMetrics(SM_CYMENUSIZE);
    // The list's top sits at the anchor's bottom (140), and its left edge and width match the
    // anchor's (120 and 200).
    EXPECT_EQ(r.top, 140);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.Height(), c.rows * row);
    EXPECT_EQ(r.Width(), 200);
    // A non-empty scroll bar rectangle means the bar is shown.
    EXPECT_EQ(!GetScrollBarRect(list->m_hWnd, SB_VERT).IsEmpty(), c.scrollBar);
    // An open list holds the mouse capture.
    EXPECT_EQ(GetCapture(), list->m_hWnd);
}

// Three items fit in 3 rows without a bar, ten exactly fill the 10-row cap, and 25 are cut to 10
// rows with a bar. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Counts, ListSize,
                         ::testing::Values(SizeCase{"three_items", 3, 3, false}, SizeCase{"ten_items", 10, 10, false},
                                           SizeCase{"twenty_five_items", 25, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListPopupTest, NearTheScreensBottomTheListOpensAboveItsAnchor)
{
    // SM_CYFULLSCREEN serves as the bottom of the usable screen. An anchor 60 to 40 pixels above
    // it leaves too little room for ten rows below.
    int bottom = GetSystemMetrics(SM_CYFULLSCREEN);
    RECT anchor{120, bottom - 60, 320, bottom - 40};
    CSkinListPopup* list = Open(25, anchor);
    ASSERT_NE(list, nullptr);
    RECT r = WindowRect(list->m_hWnd);
    EXPECT_EQ(r.bottom, anchor.top);
    EXPECT_EQ(r.Height(), 10 * GetSystemMetrics(SM_CYMENUSIZE));
}

TEST_F(ListPopupTest, AWideItemWidensTheList)
{
    std::vector<std::wstring> items{L"a", std::wstring(80, L'W')};
    // Opened directly with selection 0 and no holder; only the width is checked.
    CSkinListPopup* list = CSkinListPopup::Open({120, 120, 160, 140}, items, 0, &owner, FALSE, colors, FALSE, nullptr);
    ASSERT_NE(list, nullptr);
    // The bound is the 40-pixel anchor plus two SM_CXMENUSIZE widths, so the list must have grown
    // to fit the 80-character item.
    EXPECT_GT(WindowRect(list->m_hWnd).Width(), 40 + 2 * GetSystemMetrics(SM_CXMENUSIZE));
}

TEST_F(ListPopupTest, ATranslucentListIsShownAtNinetyTwoPercent)
{
    CSkinListPopup* plain = Open(3);
    ASSERT_NE(plain, nullptr);
    // A list that is not layered is fully opaque.
    EXPECT_EQ(b->Opacity(plain->m_hWnd), 255);
    // The first list is dismissed and pumped away so that only the layered one is open.
    plain->Dismiss();
    PumpWaitingMessages();
    CSkinListPopup* layered = Open(3, {120, 120, 320, 140}, TRUE);
    ASSERT_NE(layered, nullptr);
    EXPECT_TRUE(layered->GetExStyle() & WS_EX_LAYERED);
    // 92 percent of 255 is 234.6, shown here as 234.
    EXPECT_EQ(b->Opacity(layered->m_hWnd), 234);
}

TEST_F(ListPopupTest, AClickOnARowReportsItToTheOwnerAndClearsEveryHolder)
{
    CSkinListPopup* list = Open(5);
    ASSERT_NE(list, nullptr);
    CSkinListPopup* second = nullptr;
    // A second pointer registered as a holder; the close must clear it as well as `holder`.
    list->AddHolder(&second);
    HWND h = list->m_hWnd;
    POINT row2 = RowPoint(list, 2);
    // The pointer is moved first so the hover row is set, then clicked at the same point.
    b->MoveMouse(row2);
    PumpWaitingMessages();
    EXPECT_EQ(list->GetHover(), 2);
    b->Click(row2);
    PumpWaitingMessages();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(second, nullptr);
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].index, 2);
    // The index of the row that was clicked.
    EXPECT_EQ(owner.reports[0].extra, 3);  // the initial selection
    EXPECT_EQ(GetCapture(), nullptr);
    // Capture is released and the focus returns to the owner once the list is gone.
    EXPECT_EQ(GetFocus(), owner.m_hWnd);
}

TEST_F(ListPopupTest, AClickOutsideReportsNoRow)
{
    CSkinListPopup* list = Open(5);
    ASSERT_NE(list, nullptr);
    b->MoveMouse(RowPoint(list, 1));
    // (700, 700) lies outside the list, so the close reports -1 even though row 1 was under the
    // pointer just before.
    b->Click({700, 700});
    PumpWaitingMessages();
    EXPECT_EQ(holder, nullptr);
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].index, -1);
}

TEST_F(ListPopupTest, EnterPicksTheRowUnderTheMouse)
{
    CSkinListPopup* list = Open(5);
    ASSERT_NE(list, nullptr);
    // A list that is not a completion list takes the focus when it opens, so key presses reach it.
    EXPECT_EQ(GetFocus(), list->m_hWnd);
    b->MoveMouse(RowPoint(list, 4));
    // Enter takes the hover row (4), not the initial selection (3).
    b->Key(VK_RETURN);
    PumpWaitingMessages();
    EXPECT_EQ(holder, nullptr);
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].index, 4);
}

TEST_F(ListPopupTest, F10HandsTheRowUnderTheMouseToTheOwnerAndKeepsTheList)
{
    CSkinListPopup* list = Open(5);
    ASSERT_NE(list, nullptr);
    b->MoveMouse(RowPoint(list, 1));
    // F10 sends the hover row and its text as WM_SKINCOMBO_TEXTCOMMITTED, without a close report;
    // the list stays in `holder`.
    b->Key(VK_F10);
    PumpWaitingMessages();
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].message, WM_SKINCOMBO_TEXTCOMMITTED);
    EXPECT_EQ(owner.reports[0].index, 1);
    EXPECT_EQ(owner.reports[0].text, L"Item 1");
    EXPECT_EQ(holder, list);
}

TEST_F(ListPopupTest, KeysWheelAndBarScrollByRowsWithinTheRange)
{
    // 25 items with 10 visible allow top indexes 0 through 15.
    CSkinListPopup* list = Open(25);
    ASSERT_NE(list, nullptr);
    b->Key(VK_DOWN);
    b->Key(VK_DOWN);
    PumpWaitingMessages();
    EXPECT_EQ(list->GetTopIndex(), 2);
    b->Key(VK_UP);
    PumpWaitingMessages();
    EXPECT_EQ(list->GetTopIndex(), 1);
    // One wheel notch toward the user (negative delta) scrolls down one row, from 1 to 2.
    b->Wheel(RowPoint(list, 1), -WHEEL_DELTA);
    PumpWaitingMessages();
    EXPECT_EQ(list->GetTopIndex(), 2);
    // SendMessage runs the handler at once, so no pump is needed. A page down moves the top from 2
    // to 7.
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(list->GetTopIndex(), 7);
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    // The bottom is 25 - 10 = 15.
    EXPECT_EQ(list->GetTopIndex(), 15);
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    // A line down at the bottom is held at 15.
    EXPECT_EQ(list->GetTopIndex(), 15);
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 24), 0);
    // A thumb position of 24 is held at 15, not taken as is.
    EXPECT_EQ(list->GetTopIndex(), 15);
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(list->GetTopIndex(), 0);

    // A click on the bar's lower arrow scrolls a line and keeps the list open.
    RECT bar = GetScrollBarRect(list->m_hWnd, SB_VERT);
    RECT window = WindowRect(list->m_hWnd);
    // The bar's rectangle is relative to the window, so the window origin is added. The point is
    // the bar's middle column, 3 pixels above its bottom, which lies on the lower arrow.
    POINT downArrow{window.left + (bar.left + bar.right) / 2, window.top + bar.bottom - 3};
    b->Click(downArrow);
    PumpWaitingMessages();
    EXPECT_EQ(list->GetTopIndex(), 1);
    // A click low on the track jumps near the end, never past the last full page.
    b->Click({downArrow.x, window.top + bar.bottom - GetSystemMetrics(SM_CYVSCROLL) - 1});
    PumpWaitingMessages();
    EXPECT_EQ(list->GetTopIndex(), 15);
    // No click on the bar closed the list.
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_EQ(holder, list);
}

TEST_F(ListPopupTest, TheHoverRowOfAScrolledListNeverPassesTheLastItem)
{
    CSkinListPopup* list = Open(25);
    ASSERT_NE(list, nullptr);
    // Scrolled to the end, the rows shown are 15 through 24.
    list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    RECT client;
    list->GetClientRect(&client);
    // Sweeps the whole client height every 3 pixels; each hover must name a shown row, never one
    // past item 24.
    for (int y = 0; y < client.bottom; y += 3) {
        POINT p{10, y};
        list->ClientToScreen(&p);
        b->MoveMouse(p);
        PumpWaitingMessages();
        EXPECT_GE(list->GetHover(), 15);
        EXPECT_LE(list->GetHover(), 24);
    }
    // (5, 5) lies outside the list, so the hover clears to -1.
    b->MoveMouse({5, 5});
    PumpWaitingMessages();
    EXPECT_EQ(list->GetHover(), -1);
}

TEST_F(ListPopupTest, PaintsTheHoverRowInTheSelectedColoursAndAFrame)
{
    // Three distinct colours, so each pixel below shows which part drew it.
    colors.background = RGB(10, 20, 30);
    colors.selectedBackground = RGB(200, 0, 0);
    colors.frame = RGB(0, 200, 0);
    CSkinListPopup* list = Open(3);
    ASSERT_NE(list, nullptr);
    b->MoveMouse(RowPoint(list, 1));
    PumpWaitingMessages();
    SurfacePtr frame = CaptureWindowFrame(list->m_hWnd);
    ASSERT_TRUE(frame);
    int row = list->RowHeight();
    Painter look(frame);
    // The corner pixel belongs to the frame.
    EXPECT_EQ(look.GetPixel(0, 0), RGB(0, 200, 0));
    // The middle of row 1, the hover row, uses the selected background.
    EXPECT_EQ(look.GetPixel(10, row + row / 2), RGB(200, 0, 0));
    // Row 0 is not hovered, so it shows the plain background.
    EXPECT_EQ(look.GetPixel(10, row / 2), RGB(10, 20, 30));
    EXPECT_EQ(look.GetPixel(2, row + row / 2), RGB(10, 20, 30));  // rows are inset from the sides
}

TEST_F(ListPopupTest, ACompletionListKeepsTheFocusWithItsOwnerAndStaysOpen)
{
    // The owner holds the focus before the list opens.
    owner.SetFocus();
    CSkinListPopup* list = Open(5, {120, 120, 320, 140}, FALSE, TRUE);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetFocus(), owner.m_hWnd);
    // A completion list leaves the focus with its owner but still takes the capture.
    EXPECT_EQ(GetCapture(), list->m_hWnd);
    // The focus passing through the list and back to its owner keeps it.
    list->SetFocus();
    owner.SetFocus();
    PumpWaitingMessages();
    EXPECT_EQ(holder, list);
    EXPECT_TRUE(list->IsCompletion());
    EXPECT_NE(GetCapture(), list->m_hWnd);
    EXPECT_TRUE(owner.reports.empty());
}

TEST_F(ListPopupTest, AListGoingWithItsOwnerClearsItsHoldersAndItsReportIsDropped)
{
    CSkinListPopup* list = Open(5);
    ASSERT_NE(list, nullptr);
    HWND h = list->m_hWnd;
    // Destroying the owner takes the list with it. The holder is cleared, and no report is
    // recorded on the owner.
    owner.DestroyWindow();
    PumpWaitingMessages();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(owner.reports.empty());
}

TEST_F(ListPopupTest, DismissClosesWithoutAReport)
{
    CSkinListPopup* list = Open(5);
    ASSERT_NE(list, nullptr);
    b->MoveMouse(RowPoint(list, 1));
    PumpWaitingMessages();
    // Dismiss closes the list even with row 1 under the pointer, and sends no report.
    list->Dismiss();
    PumpWaitingMessages();
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(owner.reports.empty());
}

}  // namespace
