// Skinned combo boxes driven by scripted input on the headless backend: the
// drop-down list of 3 and of 25 items, a list that opens upwards near the
// screen's bottom, completion while typing, Enter committing a text, the
// history file, and every pointer to a closed list cleared.
#include "skin/skin_combobox.h"

#include "skin/combo_history.h"
#include "skin/skin_dialog.h"
#include "support/pattern_picture.h"

#include "platform/controls/controls.h"
#include "platform/window/headless_backend.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nsSkin::CSkinComboBox;

// A skinned dialog that writes down what its controls report.
class RecordingDialog : public nsSkin::CSkinDialog {
public:
    // One entry per selection change, holding the index the box was given; MakeBox gives every box
    // index 4.
    std::vector<int> comboReports;
    // Pairs of control name and committed text, one per edit change the dialog is told of.
    std::vector<std::pair<std::wstring, std::wstring>> editReports;

    void OnComboSelChangedIndex(int index) override { comboReports.push_back(index); }
    void OnEditChanged(const wchar_t* name, const wchar_t* text) override { editReports.emplace_back(name, text); }
};

class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The headless backend is chosen before any window is made, so every window below lives on
        // it.
        b = &UseHeadlessBackend();
        InitCommonControls();
        // Clears any windows an earlier test left behind before this one starts.
        CloseAll();
        // Each test gets its own history file inside its scratch folder, handed to every box
        // through SetHistoryPath.
        history = folder.Path() / "config" / "HistroyRecord.bin";
    }
    void TearDown() override { CloseAll(); }

    static void CloseAll()
    {
        // Destroys every top-level window, drop-down and completion lists included, then pumps so
        // their destroy messages run, and drops any mouse capture an open list held.
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
        if (GetCapture())
            ReleaseCapture();
    }

    void MakeDialog(const RECT& screen = {100, 100, 500, 400})
    {
        ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"dialog", WS_POPUP | WS_VISIBLE, screen, nullptr, 0));
        PumpWaitingMessages();
    }

    void MakeBox(CSkinComboBox& box, bool editable, const std::vector<std::wstring>& items,
                 const RECT& rect = {20, 20, 220, 44})
    {
        // The name and index are what the dialog's reports carry: editReports gets coboTest and
        // comboReports gets 4.
        box.m_strName = L"coboTest";
        box.m_nIndex = 4;
        box.SetHistoryPath(history);
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | (editable ? nsSkin::CBS_SKIN_EDITABLE : 0), rect, &dialog, 0));
        for (const std::wstring& item : items)
            box.AddString(item.c_str());
        // Only a box without an edit is given item 0 at once, which is why its text starts as
        // Choice 0; an editable box starts with no selection.
        if (!editable)
            box.SelectItem(0);
        PumpWaitingMessages();
    }

    POINT Centre(const CWnd& w)
    {
        RECT r;
        w.GetWindowRect(&r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    static POINT RowPoint(CSkinListPopup* list, int row)
    {
        // Aims at x 20 and the vertical middle of a row: with rows 16 high, row 2 gives y 2*16+8 =
        // 40, then mapped to the screen.
        POINT p{20, row * list->RowHeight() + list->RowHeight() / 2};
        list->ClientToScreen(&p);
        return p;
    }

    void Type(const std::wstring& text)
    {
        // The virtual key is the upper-case letter while the character keeps its own case, as a
        // keyboard sends them; the keys are pumped once, after the last.
        for (wchar_t c : text)
            b->Key(static_cast<UINT>(std::towupper(c)), c);
        PumpWaitingMessages();
    }

    static std::vector<std::wstring> Numbered(int count)
    {
        std::vector<std::wstring> items;
        for (int i = 0; i < count; ++i)
            items.push_back(L"Choice " + std::to_wstring(i));
        return items;
    }

    HeadlessBackend* b = nullptr;
    ScratchFolder folder;
    std::filesystem::path history;
    RecordingDialog dialog;
};

// count items are added; rows is how many rows the open list should show; bar is whether it should
// have a vertical scroll bar.
struct DropCase {
    const char* name;
    int count;
    int rows;
    bool bar;
};

// Lets gtest name a failing case by its name instead of its bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class ComboDropDown : public ComboTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ComboDropDown, AClickOpensTheListAndAChosenRowBecomesTheSelection)
{
    const DropCase& c = GetParam();
    MakeDialog();
    CSkinComboBox box;
    MakeBox(box, false, Numbered(c.count));
    EXPECT_EQ(box.GetWindowText(), L"Choice 0");
    b->Click(Centre(box));
    PumpWaitingMessages();
    CSkinListPopup* list = box.GetDropDown();
    ASSERT_NE(list, nullptr);
    RECT lr, br;
    list->GetWindowRect(&lr);
    box.GetWindowRect(&br);
    // The list opens directly below the box, its top on the box's bottom.
    EXPECT_EQ(lr.top, br.bottom);
    // Three items show as three rows, while twenty-five are cut to ten rows and get the scroll
    // bar.
    EXPECT_EQ(lr.Height(), c.rows * list->RowHeight());
    EXPECT_EQ(!GetScrollBarRect(list->m_hWnd, SB_VERT).IsEmpty(), c.bar);
    // A drop-down list is not a completion list, so that global pointer stays null.
    EXPECT_EQ(nsSkin::OpenCompletionList(), nullptr);

    POINT row = RowPoint(list, 2);
    // Moving first puts the row under the pointer before the click, as a real mouse would.
    b->MoveMouse(row);
    b->Click(row);
    PumpWaitingMessages();
    EXPECT_EQ(box.GetDropDown(), nullptr);
    EXPECT_EQ(box.GetCurSel(), 2);
    EXPECT_EQ(box.GetWindowText(), L"Choice 2");
    // A single report, carrying the box's index 4 and not the chosen row.
    EXPECT_EQ(dialog.comboReports, std::vector<int>{4});
}

// The lambda names each instance after its case, as three_items and twenty_five_items.
INSTANTIATE_TEST_SUITE_P(Counts, ComboDropDown,
                         ::testing::Values(DropCase{"three_items", 3, 3, false},
                                           DropCase{"twenty_five_items", 25, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComboTest, NearTheScreensBottomTheListOpensUpwards)
{
    // The dialog fills the last 100 pixels above the full-screen height and the box sits 40 to 64
    // down in it, so ten rows cannot fit below the box.
    int bottom = GetSystemMetrics(SM_CYFULLSCREEN);
    MakeDialog({100, bottom - 100, 500, bottom});
    CSkinComboBox box;
    MakeBox(box, false, Numbered(25), {20, 40, 220, 64});
    b->Click(Centre(box));
    PumpWaitingMessages();
    ASSERT_NE(box.GetDropDown(), nullptr);
    RECT lr, br;
    box.GetDropDown()->GetWindowRect(&lr);
    box.GetWindowRect(&br);
    // Opened upwards, the list's bottom touches the box's top, and it still shows ten rows.
    EXPECT_EQ(lr.bottom, br.top);
    EXPECT_EQ(lr.Height(), 10 * box.GetDropDown()->RowHeight());
}

TEST_F(ComboTest, AClickOutsideTheOpenListKeepsTheSelectionAndReportsNothing)
{
    MakeDialog();
    CSkinComboBox box;
    MakeBox(box, false, Numbered(3));
    b->Click(Centre(box));
    PumpWaitingMessages();
    ASSERT_NE(box.GetDropDown(), nullptr);
    // 900,900 lies outside both the dialog and the open list.
    b->Click({900, 900});
    PumpWaitingMessages();
    EXPECT_EQ(box.GetDropDown(), nullptr);
    EXPECT_EQ(box.GetCurSel(), 0);
    EXPECT_TRUE(dialog.comboReports.empty());
}

TEST_F(ComboTest, SettingTheCurrentSelectionAgainAnswersOneAndStillReports)
{
    MakeDialog();
    CSkinComboBox box;
    MakeBox(box, false, Numbered(3));
    // Selecting the item that is already current answers 1 rather than S_OK yet still reports; an
    // index beyond the three items answers E_INVALIDARG and reports nothing, so two reports in
    // all.
    EXPECT_EQ(box.SetCurSel(0), 1);
    EXPECT_EQ(box.SetCurSel(2), S_OK);
    EXPECT_EQ(box.SetCurSel(7), E_INVALIDARG);
    EXPECT_EQ(dialog.comboReports, (std::vector<int>{4, 4}));
    std::wstring text;
    box.GetItemText(2, text);
    EXPECT_EQ(text, L"Choice 2");
    // An index past the items gives an empty text.
    box.GetItemText(9, text);
    EXPECT_EQ(text, L"");
}

TEST_F(ComboTest, TypingListsTheLongerItemsThatBeginWithTheTextAndAChoiceSelectsTheItem)
{
    MakeDialog();
    CSkinComboBox box;
    MakeBox(box, true, {});
    // The edit taking the focus reloads the items from the history.
    b->Click(Centre(*box.GetEdit()));
    PumpWaitingMessages();
    ASSERT_EQ(GetFocus(), box.GetEdit()->m_hWnd);
    EXPECT_EQ(box.GetDropDown(), nullptr);
    // The items are added only after the click, because taking the focus reloads the list from the
    // history.
    for (const wchar_t* item : {L"abc", L"Abd", L"ab", L"xab"})
        box.AddString(item);
    Type(L"ab");
    // Only items longer than the typed text that begin with it, ignoring case: ab equals the text
    // and xab does not begin with it.
    EXPECT_EQ(box.GetFilteredItems(), (std::vector<std::wstring>{L"abc", L"Abd"}));
    CSkinListPopup* list = nsSkin::OpenCompletionList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(box.GetEdit()->GetPopup(), list);
    EXPECT_EQ(list->GetCount(), 2);
    // The completion list opens without taking the focus from the edit.
    EXPECT_EQ(GetFocus(), box.GetEdit()->m_hWnd);

    // Row 1 of the two filtered rows is Abd.
    POINT row = RowPoint(list, 1);
    b->MoveMouse(row);
    b->Click(row);
    PumpWaitingMessages();
    EXPECT_EQ(nsSkin::OpenCompletionList(), nullptr);
    EXPECT_EQ(box.GetEdit()->GetPopup(), nullptr);
    EXPECT_FALSE(box.IsFiltered());
    // Abd is item 1 of the full list, and the filter is dropped once a row is chosen.
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetEdit()->GetWindowText(), L"Abd");
    EXPECT_EQ(dialog.comboReports, std::vector<int>{4});
}

TEST_F(ComboTest, EnterCommitsANewTextAndReportsItAsAnEditChange)
{
    MakeDialog();
    CSkinComboBox box;
    MakeBox(box, true, {});
    b->Click(Centre(*box.GetEdit()));
    PumpWaitingMessages();
    box.AddString(L"first");
    Type(L"second");
    b->Key(VK_RETURN);
    PumpWaitingMessages();
    // Enter appends the typed text as a new item and selects it.
    EXPECT_EQ(box.GetItems(), (std::vector<std::wstring>{L"first", L"second"}));
    EXPECT_EQ(box.GetCurSel(), 1);
    ASSERT_EQ(dialog.editReports.size(), 1u);
    EXPECT_EQ(dialog.editReports[0].first, L"coboTest");
    EXPECT_EQ(dialog.editReports[0].second, L"second");
    // Kept at once in the history.
    std::vector<std::wstring> kept;
    ASSERT_TRUE(nsSkin::ReadHistoryFile(history, &kept));
    EXPECT_EQ(kept, (std::vector<std::wstring>{L"first", L"second"}));

    // Enter in an emptied edit selects nothing and reports nothing.
    box.GetEdit()->SetWindowText(L"");
    b->Key(VK_RETURN);
    PumpWaitingMessages();
    // -1 means no selection.
    EXPECT_EQ(box.GetCurSel(), -1);
    EXPECT_EQ(dialog.editReports.size(), 1u);
}

TEST_F(ComboTest, ATwelveLineHistoryLoadsAsTheTenNewestItems)
{
    std::string file;
    // The lines are written newest first, from entry 12 down to entry 1.
    for (int i = 12; i >= 1; --i)
        file += "entry " + std::to_string(i) + "\n";
    folder.WriteFile("config/HistroyRecord.bin", file);
    MakeDialog();
    CSkinComboBox box;
    MakeBox(box, true, {});
    // Only ten of the twelve lines load; entry 1 and entry 2 are dropped, and the order is turned
    // round so the newest ends last.
    ASSERT_EQ(box.GetCount(), 10);
    EXPECT_EQ(box.GetItems().front(), L"entry 3");
    EXPECT_EQ(box.GetItems().back(), L"entry 12");
    // Loading the history selects nothing.
    EXPECT_EQ(box.GetCurSel(), -1);
}

TEST_F(ComboTest, ABoxWithoutAnEditNeverTouchesTheHistory)
{
    folder.WriteFile("config/HistroyRecord.bin", "kept\n");
    MakeDialog();
    {
        CSkinComboBox box;
        MakeBox(box, false, Numbered(3));
        // LoadHistory refuses for a box without an edit.
        EXPECT_FALSE(box.LoadHistory(history));
        b->Click(Centre(box));
        PumpWaitingMessages();
        // The dialog is destroyed while the drop-down is open; the file must still hold exactly
        // what was written.
        dialog.DestroyWindow();
        PumpWaitingMessages();
    }
    // Read in binary so that the bytes compared are exactly those on disk.
    std::ifstream in(history, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "kept\n");
}

TEST_F(ComboTest, ACompletionListLeftBehindByAMovedWindowCloses)
{
    MakeDialog();
    CSkinComboBox box;
    MakeBox(box, true, {});
    b->Click(Centre(*box.GetEdit()));
    PumpWaitingMessages();
    box.AddString(L"alpha");
    Type(L"a");
    ASSERT_NE(nsSkin::OpenCompletionList(), nullptr);
    // 60 ms with nothing moved leaves the list open.
    b->Advance(60);
    EXPECT_NE(nsSkin::OpenCompletionList(), nullptr);
    dialog.MoveWindow(150, 160, 400, 300);
    // Once the dialog has moved, the next 60 ms of clock close the list and clear the edit's
    // pointer to it.
    b->Advance(60);
    PumpWaitingMessages();
    EXPECT_EQ(nsSkin::OpenCompletionList(), nullptr);
    EXPECT_EQ(box.GetEdit()->GetPopup(), nullptr);
}

TEST_F(ComboTest, DestroyingTheDialogWithAnOpenListLeavesNoPointerToIt)
{
    MakeDialog();
    {
        CSkinComboBox box;
        MakeBox(box, true, {});
        b->Click(Centre(*box.GetEdit()));
        PumpWaitingMessages();
        box.AddString(L"alpha");
        Type(L"a");
        ASSERT_NE(nsSkin::OpenCompletionList(), nullptr);
        // The parent goes while the list is open; the box object is still alive here, so its
        // edit's pointer can be checked.
        dialog.DestroyWindow();
        PumpWaitingMessages();
        EXPECT_EQ(nsSkin::OpenCompletionList(), nullptr);
        EXPECT_EQ(box.GetEdit()->GetPopup(), nullptr);
    }
    // Pumped after the box has left its scope so any messages its destruction queued run before
    // TearDown.
    PumpWaitingMessages();
}

}  // namespace
