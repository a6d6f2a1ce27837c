// The main window as the desktop treats it: iconified by its own "–" button or
// by the window manager and brought back, it takes clicks and saves the
// project; with no window manager to carry the request out, the "–" leaves a
// window that still works. A maximise leaves it its one size, and after a
// move by the manager a click lands on the control under it. Without a
// window manager, a question shown takes the keys wherever the pointer rests. A button's tip stays while the pointer rests on
// the button. The keyboard reaches the menus as the captions mark it, in
// English and German: Alt+letter opens a menu and picks its entry, Escape
// closes menus and dialogs, Tab and Shift+Tab go round a dialog's fields and
// Enter presses its default button; Tab also goes round the skinned controls of
// the window and its page, showing which has the focus, and Space presses the
// focused one. Screenshots go to screenshots/ui/.
#include "support/program_fixture.h"
#include "tests/support/window_manager.h"

namespace fs = std::filesystem;

namespace {

constexpr POINT kRest{600, 690};
constexpr POINT kMinimize{958, 24};  // the "–" of the title band
constexpr int kSettingsTab = 459, kBurningTab = 637, kTabY = 78;

class ProgramOnDesktop : public Program {
protected:
    // Waits for the window to show again, and answers where it is now.
    POINT WaitShown(unsigned long window)
    {
        POINT at{0, 0};
        EXPECT_TRUE(WaitFor([&] { return ProbeViewable(window) && ProbeWmState(window) != 3; }))
            << "the window comes back";
        int x = 0, y = 0;
        if (ProbeWindowOrigin(window, &x, &y))
            at = {x, y};
        return at;
    }

    // Clicks a tab and waits until the window shows it chosen. The pointer
    // stays on the tab until then, as a person's would: a window manager that
    // takes each click to focus the window first hands the release on only
    // after it is done, at wherever the pointer is by then.
    bool ChooseTab(POINT origin, int tabX)
    {
        ProbeClick(origin.x + tabX, origin.y + kTabY);
        const bool chosen = WaitFor([&] { return TabShownChosen(origin.x, origin.y, tabX); });
        ProbeMove(origin.x + kRest.x, origin.y + kRest.y);
        return chosen;
    }
};

TEST_F(ProgramOnDesktop, AnIconifiedWindowComesBackWorkingUnderAWindowManager)
{
    TestWindowManager manager;
    ASSERT_TRUE(manager.Running()) << "openbox manages the screen";
    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    unsigned long window = WaitWindow(pid);
    ASSERT_NE(window, 0u);
    POINT at = WaitShown(window);
    ProbeMove(at.x + kRest.x, at.y + kRest.y);

    // The program's own "–", then the manager's own iconify (a task bar's).
    struct Way {
        const char* name;
        std::function<void(POINT)> iconify;
        int tab;
    } ways[] = {{"the title band's button", [](POINT o) { ProbeClick(o.x + kMinimize.x, o.y + kMinimize.y); },
                 kSettingsTab},
                {"the window manager", [&](POINT) { ProbeIconify(window); }, kBurningTab}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.iconify(at);
        ASSERT_TRUE(WaitFor([&] { return ProbeWmState(window) == 3 && !ProbeViewable(window); }))
            << "the manager iconifies the window";
        ProbeActivate(window);
        at = WaitShown(window);
        EXPECT_TRUE(ChooseTab(at, way.tab)) << "a click on a tab of the restored window";
    }
    Shoot(window, "restored_under_window_manager.png");

    const fs::path project = config.Path() / "after_restore.kzv";
    SaveProject(pid, window, project);
    EXPECT_TRUE(fs::exists(project));
    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(pid), 0);
}

// The main window is laid out for one size: a maximise asked of the manager
// (a task bar's, a key's) leaves it that size, and a move the manager makes
// takes the window's controls along, so a click lands on the tab under it.
TEST_F(ProgramOnDesktop, AMaximiseLeavesTheWindowItsSizeAndAMoveTakesItsControlsAlong)
{
    TestWindowManager manager;
    ASSERT_TRUE(manager.Running()) << "openbox manages the screen";
    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    unsigned long window = WaitWindow(pid);
    ASSERT_NE(window, 0u);
    POINT at = WaitShown(window);
    int width = 0, height = 0;
    unsigned long parent = 0;
    ASSERT_TRUE(ProbeWindowSize(window, &width, &height, &parent));

    ProbeMaximize(window);
    // The manager takes requests in order: once the move is done, so is the maximise.
    const struct {
        POINT to;
        int tab;
    } moves[] = {{{40, 30}, kSettingsTab}, {{200, 260}, kBurningTab}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.to.x);
        ProbeManagerMove(window, move.to.x, move.to.y);
        ASSERT_TRUE(WaitFor([&] {
            int x = -1, y = -1;
            return ProbeWindowOrigin(window, &x, &y) && x == move.to.x && y == move.to.y;
        })) << "the manager moves the window";
        int w = 0, h = 0;
        ASSERT_TRUE(ProbeWindowSize(window, &w, &h, &parent));
        EXPECT_EQ(w, width) << "the maximise left the width";
        EXPECT_EQ(h, height) << "the maximise left the height";
        at = move.to;
        ProbeMove(at.x + kRest.x, at.y + kRest.y);
        EXPECT_TRUE(ChooseTab(at, move.tab)) << "a click on a tab of the moved window";
    }
    Shoot(window, "maximise_refused_under_window_manager.png");
    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(pid), 0);
}

TEST_F(ProgramOnDesktop, WithoutAWindowManagerTheMinimiseButtonLeavesAWorkingWindow)
{
    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    unsigned long window = WaitWindow(pid);
    ASSERT_NE(window, 0u);
    int ox = 0, oy = 0;
    ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
    ProbeMove(ox + kRest.x, oy + kRest.y);

    // Nobody carries the request out: the window stays on the screen and
    // takes the next click, twice over.
    for (int tab : {kSettingsTab, kBurningTab}) {
        ProbeClick(ox + kMinimize.x, oy + kMinimize.y);
        EXPECT_TRUE(ChooseTab({ox, oy}, tab)) << tab;
        EXPECT_TRUE(ProbeViewable(window));
    }
    Shoot(window, "minimise_without_window_manager.png");
    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(pid), 0);
}

// With no window manager the keys go where the X focus is, which by default
// follows the pointer. The close question takes the keyboard while it is
// shown: Escape keeps the program with the pointer resting on the desktop,
// and the marked letter of "No" ("Nein") ends it with the pointer resting on
// the main window, in English and German.
TEST_F(ProgramOnDesktop, WithoutAWindowManagerTheCloseQuestionTakesItsKeysWhereverThePointerRests)
{
    constexpr POINT kEmptyTitle{424, 134};
    constexpr POINT kDesktop{2, 2};
    for (const auto& [language, listIndex] : {std::pair{"en", 0}, std::pair{"de", 1}}) {
        SCOPED_TRACE(language);
        pid_t pid = Start();
        ASSERT_GT(pid, 0);
        unsigned long window = WaitWindow(pid);
        ASSERT_NE(window, 0u);
        int ox = 0, oy = 0;
        ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
        if (listIndex > 0)
            SwitchLanguage(pid, window, listIndex);
        ProbeClick(ox + kEmptyTitle.x, oy + kEmptyTitle.y);  // the project changes
        auto ask = [&] {
            ProbeCloseRequest(window);
            std::vector<Placed> box;
            EXPECT_TRUE(WaitFor([&] {
                box = OtherWindows(pid, window);
                return box.size() == 1 && ProbeViewable(box[0].xid);
            })) << "the close question";
            return box;
        };
        std::vector<Placed> box = ask();
        ASSERT_EQ(box.size(), 1u);
        ProbeMove(kDesktop.x, kDesktop.y);
        ProbeKey(XK_Escape);
        EXPECT_TRUE(WaitFor([&] { return OtherWindows(pid, window).empty(); })) << "Escape answers the question";
        EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "Escape keeps the program";

        box = ask();
        ASSERT_EQ(box.size(), 1u);
        ProbeMove(ox + kRest.x, oy + kRest.y);
        Shoot(box[0].xid, ("close_question_keys_" + std::string(language) + ".png").c_str());
        ProbeKey(XK_n);
        EXPECT_EQ(WaitExit(pid), 0) << "No ends the program without saving";
    }
}

TEST_F(ProgramOnDesktop, AButtonsTipStaysWhileThePointerRestsOnIt)
{
    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    unsigned long window = WaitWindow(pid);
    ASSERT_NE(window, 0u);
    int ox = 0, oy = 0;
    ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
    ProbeMove(ox + kRest.x, oy + kRest.y);
    ASSERT_TRUE(WaitFor([&] { return OtherWindows(pid, window).empty(); }));
    ProbeMove(ox + kMinimize.x - 3, oy + kMinimize.y - 3);
    ProbeMove(ox + kMinimize.x, oy + kMinimize.y);
    ASSERT_TRUE(WaitFor([&] { return OtherWindows(pid, window).size() == 1; })) << "the tip shows";
    // Resting well past the old auto-pop of one second, the tip stays.
    EXPECT_FALSE(WaitFor([&] { return OtherWindows(pid, window).empty(); }, std::chrono::seconds(4)))
        << "the tip went while the pointer rested";
    ProbeMove(ox + kRest.x, oy + kRest.y);
    EXPECT_TRUE(WaitFor([&] { return OtherWindows(pid, window).empty(); })) << "the tip goes with the pointer";
    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(pid), 0);
}

TEST_F(ProgramOnDesktop, AltLettersTabEnterAndEscapeDriveMenusAndDialogs)
{
    struct Case {
        const char* language;
        int listIndex;  // in the menu bar's language list
        unsigned long edit, setting, file, save;  // keys of the marked or first letters
    } cases[] = {{"en", 0, XK_e, XK_c, XK_f, XK_s}, {"de", 1, XK_b, XK_e, XK_d, XK_s}};
    constexpr int kSourceTab = 103;
    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    unsigned long window = WaitWindow(pid);
    ASSERT_NE(window, 0u);
    int ox = 0, oy = 0;
    ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
    auto rest = [&] { ProbeMove(ox + kRest.x, oy + kRest.y); };  // keys go to the window under the pointer
    auto oneOther = [&] { return OtherWindows(pid, window).size() == 1; };
    auto noOther = [&] { return OtherWindows(pid, window).empty(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const std::string lang = c.language;
        if (c.listIndex > 0)
            SwitchLanguage(pid, window, c.listIndex);
        ASSERT_TRUE(ChooseTab({ox, oy}, kSourceTab));
        rest();

        // Alt+letter opens the menu; the entries show their marked letters underlined.
        ProbeKey(c.edit, XK_Alt_L);
        ASSERT_TRUE(WaitFor(oneOther)) << "the edit menu opens";
        const RECT popup = OtherWindows(pid, window)[0].rect;
        EXPECT_TRUE(WaitFor([&] {
            SurfacePtr part = ProbeScreenPart({ox, oy, ox + 700, popup.bottom + 10});
            return part && (part->Pixel(popup.left - ox + 20, popup.top - oy + 6) & 0xFFFFFF) != 0 &&
                   SavePng(*part, shots / ("keys_" + lang + "_menu_edit.png"));
        }));
        // Alt+letter inside the menu picks the entry: the settings page.
        ProbeKey(c.setting, XK_Alt_L);
        EXPECT_TRUE(WaitFor(noOther)) << "the menu closes";
        EXPECT_TRUE(WaitFor([&] { return TabShownChosen(ox, oy, kSettingsTab); })) << "the entry was picked";

        // Escape closes a menu opened from the keyboard.
        ProbeKey(c.file, XK_Alt_L);
        ASSERT_TRUE(WaitFor(oneOther)) << "the file menu opens";
        ProbeKey(XK_Escape);
        ASSERT_TRUE(WaitFor(noOther)) << "Escape closes the menu";

        // Save Project from the keyboard: Escape cancels the dialog ...
        ProbeKey(c.file, XK_Alt_L);
        ASSERT_TRUE(WaitFor(oneOther));
        ProbeKey(c.save, XK_Alt_L);
        std::vector<Placed> dialog;
        ASSERT_TRUE(WaitFor([&] { return (dialog = OtherWindows(pid, window)).size() == 1 && dialog[0].rect.Width() > 300; }))
            << "the save dialog";
        ProbeMove((dialog[0].rect.left + dialog[0].rect.right) / 2, dialog[0].rect.top + 12);
        ProbeKey(XK_Escape);
        ASSERT_TRUE(WaitFor(noOther)) << "Escape cancels the dialog";
        // ... and, opened again, Tab leaves the name field and Shift+Tab comes
        // back to it; Enter saves under the name typed there.
        rest();
        ProbeKey(c.file, XK_Alt_L);
        ASSERT_TRUE(WaitFor(oneOther));
        ProbeKey(c.save, XK_Alt_L);
        ASSERT_TRUE(WaitFor([&] { return (dialog = OtherWindows(pid, window)).size() == 1 && dialog[0].rect.Width() > 300; }));
        ProbeMove((dialog[0].rect.left + dialog[0].rect.right) / 2, dialog[0].rect.top + 12);
        ProbeKey(XK_Tab);
        ProbeKey(XK_Tab, XK_Shift_L);
        const fs::path project = config.Path() / ("keys_" + lang + ".kzv");
        ASSERT_TRUE(ProbeType(project.string()));
        Shoot(dialog[0].xid, ("keys_" + lang + "_save_dialog.png").c_str());
        ProbeKey(XK_Return);
        EXPECT_TRUE(WaitFor([&] { return fs::exists(project) && noOther(); })) << "Enter saves " << project;
        rest();
    }
    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(pid), 0);
}

TEST_F(ProgramOnDesktop, TabAndSpaceGoRoundAndPressTheSkinnedControls)
{
    constexpr int kSourceTab = 103;
    // Buttons of the window and of the source page, in the window.
    constexpr RECT kUpgrade{896, 8, 936, 40}, kAddVideos{16, 116, 188, 152},
        kBurn{812, 652, 1008, 692};
    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    unsigned long window = WaitWindow(pid);
    ASSERT_NE(window, 0u);
    int ox = 0, oy = 0;
    ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
    auto rest = [&] { ProbeMove(ox + kRest.x, oy + kRest.y); };
    auto noOther = [&] { return OtherWindows(pid, window).empty(); };
    // The focus cue: dots three pixels inside the face, white on a dark face
    // and near black on a light one, every other pixel.
    auto cueShown = [&](const RECT& button) {
        SurfacePtr corner = ProbeScreenPart({ox + button.left + 3, oy + button.top + 3, ox + button.left + 5,
                                             oy + button.top + 6});
        if (!corner)
            return false;
        const std::uint32_t dot = corner->Pixel(0, 0) & 0xFFFFFF;
        return (dot == 0xFFFFFF || dot == 0x202020) && (corner->Pixel(1, 0) & 0xFFFFFF) != dot &&
               (corner->Pixel(0, 2) & 0xFFFFFF) == dot;
    };
    auto shootButton = [&](const RECT& button, const std::string& name) {
        SurfacePtr part = ProbeScreenPart({ox + button.left - 8, oy + button.top - 8, ox + button.right + 8,
                                           oy + button.bottom + 8});
        ASSERT_TRUE(part && SavePng(*part, shots / name));
    };
    auto tabs = [](int count) {
        for (int i = 0; i < count; ++i)
            ProbeKey(XK_Tab);
    };
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const std::string lang = language;
        if (lang == "de")
            SwitchLanguage(pid, window, 1);
        // By another tab, so the click lands on a tab that is not chosen yet.
        ASSERT_TRUE(ChooseTab({ox, oy}, kSettingsTab));
        ASSERT_TRUE(ChooseTab({ox, oy}, kSourceTab));
        rest();
        EXPECT_FALSE(cueShown(kAddVideos));

        // The chosen tab is disabled, so the click leaves the focus to the
        // window: the first Tab goes to its first button, then along its own
        // buttons (the other tabs, open, save, burn) to the page's first.
        tabs(1);
        ASSERT_TRUE(WaitFor([&] { return cueShown(kUpgrade); })) << "the first Tab goes to the first button";
        tabs(9);
        // Burn, the button before, loses its cue in a paint of its own, which a
        // busy machine may show a moment after Add videos gains the cue.
        EXPECT_TRUE(WaitFor([&] { return cueShown(kAddVideos) && !cueShown(kBurn); }))
            << "the focus cue on Add videos and on no other button";
        shootButton(kAddVideos, "tab_" + lang + "_add_videos_focused.png");
        Shoot(window, ("tab_" + lang + "_source_page.png").c_str());

        // Space presses it, as a click does: its open dialog; Escape closes that.
        ProbeKey(XK_space);
        std::vector<Placed> dialog;
        ASSERT_TRUE(WaitFor([&] { return (dialog = OtherWindows(pid, window)).size() == 1 && dialog[0].rect.Width() > 300; }))
            << "Space on Add videos opens its dialog";
        ProbeMove((dialog[0].rect.left + dialog[0].rect.right) / 2, dialog[0].rect.top + 12);
        ProbeKey(XK_Escape);
        ASSERT_TRUE(WaitFor(noOther));
        rest();

        // Shift+Tab goes back to the window's burn button.
        ProbeKey(XK_Tab, XK_Shift_L);
        EXPECT_TRUE(WaitFor([&] { return cueShown(kBurn) && !cueShown(kAddVideos); })) << "back to Burn DVD";
        shootButton(kBurn, "tab_" + lang + "_burn_focused.png");
    }
    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(pid), 0);
}

}  // namespace
