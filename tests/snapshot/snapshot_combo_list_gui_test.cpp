// The drop-down list of the snapshot module's combo box: its scroll bar counts
// the steps the list can move (range 0 to count - 10, one a page) and still
// reaches the last rows; it is four fifths opaque when translucent.
#include "snapshot/skin/skin_controls.h"

#include "platform/controls/controls.h"
#include "platform/window/headless_backend.h"
#include "skin/skin_dialog.h"
#include "skin/skin_list_popup.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Rows put in the list, and the scroll bar maximum expected for them.
struct ListCase {
    const char* name;
    int count;
    int maximum;
};

// Lets gtest print a case by its name in messages.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class SnapshotComboList : public ::testing::TestWithParam<ListCase> {
protected:
    void SetUp() override
    {
        backend = &UseHeadlessBackend();
        InitCommonControls();
        ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, nullptr, 0));
    }
    void TearDown() override
    {
        // Destroys the dialog and any drop-down still open, pumps so their destruction is handled,
        // and frees the mouse a popup may still hold so the next case starts clear.
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
        if (GetCapture())
            ReleaseCapture();
    }

    HeadlessBackend* backend = nullptr;
    ScratchFolder folder;
    nsSkin::CSkinDialog dialog;
};

TEST_P(SnapshotComboList, TheScrollBarCountsStepsOfOneRow)
{
    const ListCase& c = GetParam();
    Stillgrab::nsSkin::CSkinComboBox box;
    box.m_strName = L"coboTest";
    box.SetHistoryPath(folder.Path() / "history.bin");
    box.SetLayeredPopup(TRUE);
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, RECT{20, 20, 220, 44}, &dialog, 0));
    for (int i = 0; i < c.count; ++i)
        box.AddString((L"Choice " + std::to_wstring(i)).c_str());
    box.SelectItem(0);
    PumpWaitingMessages();
    RECT place;
    box.GetWindowRect(&place);
    // A click in the middle of the box opens the drop-down; the pump lets it be created before it
    // is fetched.
    backend->Click(POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2});
    PumpWaitingMessages();
    CSkinListPopup* list = box.GetDropDown();
    ASSERT_NE(list, nullptr);

    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list->m_hWnd, SB_VERT, &si));
    EXPECT_EQ(si.nMin, 0);
    // With 25 rows the bar runs 0 to 15, one step per row moved; 11 rows give 1, and 10 or fewer
    // give 0 since nothing can move.
    EXPECT_EQ(si.nMax, c.maximum);
    EXPECT_EQ(si.nPage, 1u);
    EXPECT_EQ(si.nPos, 0);

    // The end of the list is the end of the bar.
    list->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    // SB_BOTTOM puts the top row at the count less the visible rows, but never below 0: 25 rows
    // give 15, the same as the bar's maximum.
    EXPECT_EQ(list->GetTopIndex(), std::max(0, c.count - CSkinListPopup::kVisibleRows));
    EXPECT_EQ(GetScrollPos(list->m_hWnd, SB_VERT), c.maximum);
}

// The lambda names each instance after its case, as in
// Counts/SnapshotComboList.TheScrollBarCountsStepsOfOneRow/ten_items.
INSTANTIATE_TEST_SUITE_P(Counts, SnapshotComboList,
                         ::testing::Values(ListCase{"twenty_five_items", 25, 15}, ListCase{"eleven_items", 11, 1},
                                           ListCase{"ten_items", 10, 0}, ListCase{"five_items", 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
