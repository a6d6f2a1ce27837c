// Pop-up menus tracked under the headless backend: the input a user gives is
// queued before TrackPopupMenu runs its loop, and the command it answers is checked.
#include "support/control_host.h"

#include "platform/controls/menu.h"
#include "platform/graphics/font.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// Choices are distinct non-zero ids, because TrackPopupMenu with TPM_RETURNCMD answers 0 when
// nothing is chosen.
enum { kOpen = 101, kSave = 102, kExit = 103, kDisabled = 104, kOne = 201, kTwo = 202 };

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keys and mouse events are queued on this backend before each Track call, and the
        // tracking loop consumes them.
        b = &UseHeadlessBackend();
        InitCommonControls();
        CloseAll();
        ASSERT_TRUE(host.Make({100, 100, 500, 400}));
        PumpWaitingMessages();
        // Positions are 0 Open, 1 Save, 2 separator, 3 Recent (a sub-menu with One and a checked
        // Two), 4 grayed Disabled and 5 Exit; RowPoint and every case depend on this order.
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, kOpen, L"&Open\tCtrl+O");
        menu.AppendMenu(MF_STRING, kSave, L"&Save");
        menu.AppendMenu(MF_SEPARATOR);
        HMENU recent = CreatePopupMenu();
        AppendMenu(recent, MF_STRING, kOne, L"One");
        AppendMenu(recent, MF_STRING | MF_CHECKED, kTwo, L"Two");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(recent), L"&Recent");
        menu.AppendMenu(MF_STRING | MF_GRAYED, kDisabled, L"&Disabled");
        menu.AppendMenu(MF_STRING, kExit, L"E&xit");
    }
    void TearDown() override { CloseAll(); }

    // The screen point in the middle of row `index` of a menu shown at `origin`.
    static POINT RowPoint(POINT origin, int index)
    {
        // Each row is the font height plus 6, the first row starts 2 down and the separator takes
        // 7. With a font height of 13 the row is 19, and index 3 gives y = 2+19+19+7 = 47, so the
        // point is 56 below origin.
        int row = Font::DefaultGui()->Height() + 6;
        int y = 2;
        for (int i = 0; i < index; ++i)
            y += i == 2 ? 7 : row;  // position 2 is the separator
        return {origin.x + 30, origin.y + y + row / 2};
    }

    // With TPM_RETURNCMD the result is the chosen command id, or 0 when the menu closes without a
    // choice.
    int Track(UINT flags = TPM_RETURNCMD) { return menu.TrackPopupMenu(flags, kAt.x, kAt.y, &host); }

    static constexpr POINT kAt{150, 150};
    HeadlessBackend* b = nullptr;
    ControlHost host;
    CMenu menu;
};

// input is queued before tracking starts, and command is the value Track must return.
struct MenuCase {
    const char* name;
    std::function<void(HeadlessBackend&)> input;
    int command;
};

TEST_F(MenuTest, ChosenByKeysAndByMouse)
{
    // Four downs from no selection land on Open, Save, Recent and Disabled, skipping the
    // separator. Enter on the grayed item does not close the menu, so only the escapes end it with
    // 0. In the sub-menu cases, Right opens Recent, and Left returns to Recent so Up reaches Save.
    const std::vector<MenuCase> cases = {
        {"down down enter", [](HeadlessBackend& k) { k.Key(VK_DOWN); k.Key(VK_DOWN); k.Key(VK_RETURN); }, kSave},
        {"up wraps to the last item", [](HeadlessBackend& k) { k.Key(VK_UP); k.Key(VK_RETURN); }, kExit},
        {"separator and grayed items are passed over or refused",
         [](HeadlessBackend& k) { for (int i = 0; i < 4; ++i) k.Key(VK_DOWN); k.Key(VK_RETURN); k.Key(VK_ESCAPE); k.Key(VK_ESCAPE); }, 0},
        {"sub-menu by keys",
         [](HeadlessBackend& k) { k.Key(VK_DOWN); k.Key(VK_DOWN); k.Key(VK_DOWN); k.Key(VK_RIGHT); k.Key(VK_DOWN); k.Key(VK_RETURN); },
         kTwo},
        {"left closes the sub-menu",
         [](HeadlessBackend& k) { for (int i = 0; i < 3; ++i) k.Key(VK_DOWN); k.Key(VK_RIGHT); k.Key(VK_LEFT); k.Key(VK_UP); k.Key(VK_RETURN); },
         kSave},
        {"mnemonic", [](HeadlessBackend& k) { k.Key('X', L'x'); }, kExit},
        {"escape", [](HeadlessBackend& k) { k.Key(VK_ESCAPE); }, 0},
        {"click on an item", [](HeadlessBackend& k) { k.MoveMouse(RowPoint(kAt, 1)); k.Click(RowPoint(kAt, 1)); }, kSave},
        {"click on a grayed item does nothing",
         [](HeadlessBackend& k) { k.Click(RowPoint(kAt, 4)); k.Click(RowPoint(kAt, 5)); }, kExit},
        {"click outside closes", [](HeadlessBackend& k) { k.Click({10, 10}); }, 0},
    };
    // After each case the capture must be released and leftover messages pumped, so the next case
    // starts from a closed menu.
    for (const MenuCase& c : cases) {
        c.input(*b);
        EXPECT_EQ(Track(), c.command) << c.name;
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
        PumpWaitingMessages();
    }
}

TEST_F(MenuTest, SubMenuOpensBesideItsItemAndIsChosenByMouse)
{
    // First learn where the menu stands while it is open.
    RECT level{};
    // WM_MENUSELECT arrives while the menu window exists, so its rectangle can be read then.
    host.watch = [&](UINT msg, WPARAM, LPARAM) {
        if (msg == WM_MENUSELECT)
            for (HWND h : GetTopLevelWindows())
                if (GetClassNameString(h) == L"#32768")
                    GetWindowRect(h, &level);
    };
    // Down selects an item, which sends WM_MENUSELECT, and Escape closes the menu with no choice.
    b->Key(VK_DOWN);
    b->Key(VK_ESCAPE);
    EXPECT_EQ(Track(), 0);
    host.watch = nullptr;
    ASSERT_GT(level.Width(), 0);
    // The menu's top-left corner must be exactly kAt, which RowPoint assumes.
    EXPECT_EQ(level.left, kAt.x);
    EXPECT_EQ(level.top, kAt.y);
    POINT recent = RowPoint(kAt, 3);
    // The point is 20 to the right of the main menu at Recent's height, where the sub-menu's first
    // item, One, must appear if it opens beside its item.
    POINT sub{level.right + 20, recent.y};
    // Hovering Recent first opens the sub-menu, and the pointer then crosses into it.
    b->MoveMouse(recent);
    b->MoveMouse(sub);
    b->Click(sub);
    EXPECT_EQ(Track(), kOne);
}

TEST_F(MenuTest, WithoutReturnCommandTheOwnerGetsWmCommand)
{
    // Without TPM_RETURNCMD, Track answers TRUE or FALSE, and the choice reaches the owner as
    // WM_COMMAND only once messages are pumped.
    b->Key(VK_DOWN);
    b->Key(VK_RETURN);
    EXPECT_EQ(Track(TPM_LEFTALIGN), TRUE);
    PumpWaitingMessages();
    ASSERT_EQ(host.Codes(WM_COMMAND).size(), 1u);
    EXPECT_EQ(host.notes[0].id, kOpen);
    host.Clear();
    b->Key(VK_ESCAPE);
    EXPECT_EQ(Track(TPM_LEFTALIGN), FALSE);
    PumpWaitingMessages();
    EXPECT_TRUE(host.notes.empty());
}

TEST_F(MenuTest, ItemsAreReadAndChangedByPositionAndCommand)
{
    EXPECT_EQ(menu.GetMenuItemCount(), 6);
    std::wstring text;
    menu.GetMenuString(3, text, MF_BYPOSITION);
    EXPECT_EQ(text, L"&Recent");
    CMenu* recent = menu.GetSubMenu(3);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->GetMenuItemID(1), static_cast<UINT>(kTwo));
    // An item that opens a sub-menu reports -1 as its id.
    EXPECT_EQ(menu.GetMenuItemID(3), static_cast<UINT>(-1));
    // CheckMenuItem by command searches into the sub-menu and returns the item's previous state.
    EXPECT_EQ(menu.CheckMenuItem(kTwo, MF_UNCHECKED), static_cast<UINT>(MF_CHECKED)) << "found inside the sub-menu";
    EXPECT_EQ(menu.GetMenuState(kTwo, MF_BYCOMMAND) & MF_CHECKED, 0u);
    menu.EnableMenuItem(kDisabled, MF_ENABLED);
    EXPECT_EQ(menu.GetMenuState(kDisabled, MF_BYCOMMAND) & MF_GRAYED, 0u);
    HMENU recentHandle = recent->m_hMenu;
    EXPECT_TRUE(menu.DeleteMenu(3, MF_BYPOSITION));
    EXPECT_EQ(menu.GetMenuItemCount(), 5);
    EXPECT_FALSE(IsMenu(recentHandle)) << "a deleted sub-menu is destroyed, and with it its menu object";
}

TEST_F(MenuTest, EndMenuClosesTheTrackedMenuAndNoSecondLoopStarts)
{
    // A timer of the owner fires while the menu is tracked, as a menu bar's does.
    int nestedAnswer = -1;
    BOOL ended = FALSE;
    host.watch = [&](UINT msg, WPARAM, LPARAM) {
        if (msg != WM_TIMER)
            return;
        // Killing the timer first makes this body run once.
        host.KillTimer(7);
        EXPECT_TRUE(IsMenuTracking());
        nestedAnswer = menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &host);
        ended = EndMenu();
    };
    host.SetTimer(7, 50);
    b->Key(VK_DOWN);
    // The timer is due once the clock moves on; the loop then sees it.
    std::thread clock([this] { b->Advance(100); });
    EXPECT_EQ(Track(), 0) << "ended without a choice";
    clock.join();
    host.watch = nullptr;
    EXPECT_EQ(nestedAnswer, 0) << "a second loop inside the first is refused";
    EXPECT_TRUE(ended);
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_FALSE(EndMenu()) << "nothing is tracked any more";
    int menuWindows = 0;
    // Any window of the class the sub-menu test searches for would be a menu window left behind.
    for (HWND h : GetTopLevelWindows())
        menuWindows += GetClassNameString(h) == L"#32768";
    EXPECT_EQ(menuWindows, 0);
}

TEST_F(MenuTest, MenusLoadByResourceId)
{
    // The builder registered for 4711 runs on each load, which is why two loads get different
    // handles.
    RegisterMenuResource(4711, [] {
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, kOpen, L"&Open");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
        return bar;
    });
    CMenu first, second;
    ASSERT_TRUE(first.LoadMenu(4711));
    ASSERT_TRUE(second.LoadMenu(4711));
    EXPECT_NE(first.m_hMenu, second.m_hMenu) << "every load is a fresh copy";
    EXPECT_EQ(first.GetSubMenu(0)->GetMenuItemID(0), static_cast<UINT>(kOpen));
    EXPECT_FALSE(first.LoadMenu(4711)) << "the object already holds a menu";
    CMenu unknown;
    // An unregistered id fails both through CMenu and through the plain LoadMenu, which returns
    // null.
    EXPECT_FALSE(unknown.LoadMenu(4712));
    EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(4712)), nullptr);
}

}  // namespace
