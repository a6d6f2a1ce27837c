// The program Daskeno itself on an X display, used as a person would: its main
// window appears with its skin, the tabs show their pages, the menu bar's
// pop-ups open and switch, a language switch translates the window, the title
// opens the about box (Enter closes it), a second start ends at once without a
// window, the window manager's close request ends the program with status 0,
// and so it does without a question after a project was only opened; every
// icon-only button shows its tip under the pointer, in each language; a
// language switch and back leaves the pages and the saved project as they were.
// Screenshots go to screenshots/ui/ in the test output folder.
#include "support/program_fixture.h"
#include "tests/support/program_folder.h"
#include "tests/support/text_files.h"

#include "assets/skins/layout.h"

#include <map>

namespace fs = std::filesystem;

namespace {

TEST_F(Program, StartsWithItsWindowRefusesASecondInstanceAndEndsOnTheCloseRequest)
{
    pid_t first = Start();
    ASSERT_GT(first, 0);
    unsigned long window = WaitWindow(first);
    ASSERT_NE(window, 0u) << "the main window appears";
    ProbedIdentity id = ProbeIdentity(window);
    EXPECT_EQ(id.resName, "Daskeno");
    EXPECT_EQ(id.netName, "Daskeno");
    EXPECT_FALSE(id.iconWidths.empty()) << "the program icon";
    EXPECT_TRUE(id.acceptsDelete);
    int width = 0, height = 0;
    unsigned long parent = 0;
    ASSERT_TRUE(ProbeWindowSize(window, &width, &height, &parent));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 700);

    pid_t second = Start();
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExit(second), 0) << "a second instance ends at once";
    EXPECT_TRUE(ProbeWindowsOfProcess(second).empty());
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first one runs on";

    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(first), 0) << "nothing to save: the program ends with status 0";
}

}  // namespace

namespace {

const fs::path kSkin = fs::path(DASKENO_BIN_DIR) / "Skins" / "Default";

// The four pages' pictures and, for each, the points where it differs from all
// the others: a shown page is recognised by its own points.
struct PagePictures {
    static constexpr POINT kAt{16, 116};  // the pages' place in the main window
    std::vector<SurfacePtr> pictures;
    std::vector<std::vector<POINT>> own;

    PagePictures()
    {
        for (const char* name : {"DVDSource_Main.png", "DVDMenu_Main.png", "DVDSetting_Main.png", "DVDBurning_Main.png"})
            pictures.push_back(LoadPicture(kSkin / name));
        own.resize(pictures.size());
        for (size_t p = 0; p < pictures.size(); ++p) {
            if (!pictures[p])
                continue;
            for (int y = 0; y < pictures[p]->Height(); y += 6)
                for (int x = 0; x < pictures[p]->Width(); x += 6) {
                    bool differs = true;
                    for (size_t q = 0; q < pictures.size(); ++q)
                        if (q != p && pictures[q] && Near(pictures[q]->Pixel(x, y), pictures[p]->Pixel(x, y)))
                            differs = false;
                    if (differs)
                        own[p].push_back({x, y});
                }
        }
    }

    // The share of page p's own points that the window shows as page p has them.
    double Score(const Surface& shot, size_t p) const
    {
        if (own[p].empty())
            return 0;
        size_t same = 0;
        for (POINT pt : own[p]) {
            int x = kAt.x + pt.x, y = kAt.y + pt.y;
            if (shot.Contains(x, y) && Near(shot.Pixel(x, y), pictures[p]->Pixel(pt.x, pt.y)))
                ++same;
        }
        return static_cast<double>(same) / static_cast<double>(own[p].size());
    }
};

}  // namespace

TEST_F(Program, TabsMenuBarTitleAndLanguageWorkWithThePointer)
{
    PagePictures pages;
    for (size_t p = 0; p < pages.pictures.size(); ++p) {
        ASSERT_TRUE(pages.pictures[p]) << p;
        ASSERT_GT(pages.own[p].size(), 100u) << "the pages look different " << p;
    }
    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    unsigned long window = WaitWindow(pid);
    ASSERT_NE(window, 0u);
    int ox = 0, oy = 0;
    ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
    std::string scores;
    auto shows = [&](size_t page) {
        SurfacePtr shot = ProbeScreenshot(window);
        if (!shot)
            return false;
        scores.clear();
        for (size_t p = 0; p < pages.pictures.size(); ++p)
            scores += std::to_string(pages.Score(*shot, p)) + " ";
        // Views cover much of a page: its own points show more of it than of
        // any other page, by far.
        const double own = pages.Score(*shot, page);
        for (size_t p = 0; p < pages.pictures.size(); ++p)
            if (p != page && pages.Score(*shot, p) * 3 >= own)
                return false;
        return own >= 0.05;
    };
    // A place without controls, where no tooltip comes up.
    constexpr POINT kRest{600, 690};
    ProbeMove(ox + kRest.x, oy + kRest.y);
    ASSERT_TRUE(WaitFor([&] { return shows(0); })) << "the source page first: " << scores;
    Shoot(window, "main_window.png");

    // Each tab shows its page; the source tab last, so that it is shown again.
    struct Tab {
        POINT at;
        size_t page;
        const char* shot;
    } tabs[] = {{{281, 78}, 1, "tab_menu.png"},
                {{459, 78}, 2, "tab_settings.png"},
                {{637, 78}, 3, "tab_burning.png"},
                {{103, 78}, 0, "tab_source.png"}};
    for (const Tab& tab : tabs) {
        ProbeClick(ox + tab.at.x, oy + tab.at.y);
        EXPECT_TRUE(WaitFor([&] { return shows(tab.page); })) << tab.shot << ": " << scores;
        // Away from the tab, so that its tooltip goes.
        ProbeMove(ox + kRest.x, oy + kRest.y);
        Shoot(window, tab.shot);
    }

    // A pop-up of the menu bar hangs below its item; moving along the bar switches
    // to the next item's pop-up, one pop-up at a time.
    constexpr int kBarX = 228, kBarY = 10, kPopupTop = kBarY + 26;
    auto popups = [&] {
        std::vector<Placed> out;
        for (const Placed& w : OtherWindows(pid, window))
            if (std::abs(w.rect.top - (oy + kPopupTop)) <= 2)
                out.push_back(w);
        return out;
    };
    ProbeClick(ox + kBarX + 10, oy + kBarY + 14);
    ASSERT_TRUE(WaitFor([&] { return popups().size() == 1; })) << "File opens";
    std::vector<int> lefts{popups()[0].rect.left};
    EXPECT_EQ(lefts[0], ox + kBarX);
    // The screen, not the window: the pop-up is a window of its own.
    const RECT file = popups()[0].rect;
    EXPECT_TRUE(WaitFor(
        [&] {
            // Drawn once the middle of its first row is no longer black.
            SurfacePtr part = ProbeScreenPart({ox, oy, ox + 1024, oy + 700});
            return part && (part->Pixel(file.left - ox + 20, file.top - oy + 6) & 0xFFFFFF) != 0 &&
                   SavePng(*part, shots / "menu_file.png");
        }))
        << "the pop-up is drawn";
    for (int x = kBarX + 16; x < kBarX + 380 && lefts.size() < 3; x += 12) {
        ProbeMove(ox + x, oy + kBarY + 14);
        WaitFor(
            [&] {
                std::vector<Placed> now = popups();
                return now.size() == 1 && now[0].rect.left != lefts.back();
            },
            std::chrono::milliseconds(300));
        std::vector<Placed> now = popups();
        EXPECT_LE(now.size(), 1u) << "never two pop-ups of the bar at once";
        if (now.size() == 1 && now[0].rect.left != lefts.back())
            lefts.push_back(now[0].rect.left);
    }
    ASSERT_EQ(lefts.size(), 3u) << "File, Edit and Tools in turn";
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);

    // Tools, Language, then the second language (the first is the program's own).
    const RECT tools = popups().at(0).rect;
    const int row = (tools.Height() - 4) / 2;
    ProbeMove(tools.left + 30, tools.top + 2 + row / 2);
    auto submenu = [&] {
        for (const Placed& w : OtherWindows(pid, window))
            if (w.rect.left >= tools.right - 8)
                return std::optional<RECT>(w.rect);
        return std::optional<RECT>();
    };
    ASSERT_TRUE(WaitFor([&] { return submenu().has_value(); })) << "the language list";
    SurfacePtr english = ProbeScreenshot(window);
    ASSERT_TRUE(english);
    const RECT languages = *submenu();
    ProbeClick(languages.left + 30, languages.top + 2 + row + row / 2);
    ASSERT_TRUE(WaitFor([&] { return OtherWindows(pid, window).empty(); }));
    // The tab captions and the menu bar's items are now German.
    auto differs = [&](const RECT& part) {
        SurfacePtr now = ProbeScreenshot(window);
        if (!now)
            return false;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                if (!Near(now->Pixel(x, y), english->Pixel(x, y)))
                    return true;
        return false;
    };
    EXPECT_TRUE(WaitFor([&] { return differs({40, 60, 180, 96}); })) << "the source tab";
    EXPECT_TRUE(differs({kBarX, kBarY, kBarX + 100, kBarY + 26})) << "the menu bar";
    ProbeMove(ox + kRest.x, oy + kRest.y);
    Shoot(window, "main_window_de.png");

    // The title opens the settings module's about box, a window of the
    // program's own window system: while it is up, the main window repaints
    // what it no longer covers; Enter closes it.
    const RECT whole{ox, oy, ox + 1024, oy + 700};
    SurfacePtr before = ProbeScreenPart(whole);
    ASSERT_TRUE(before);
    ProbeClick(ox + 100, oy + 18);
    std::vector<Placed> about;
    ASSERT_TRUE(WaitFor([&] { return (about = OtherWindows(pid, window)).size() == 1; }))
        << "the about box";
    const Placed box = about[0];
    EXPECT_EQ(ProbeIdentity(box.xid).netName, "\xC3\x9C" "ber Daskeno") << "in the language just chosen";
    EXPECT_GE(box.rect.Width(), 200);
    EXPECT_GE(box.rect.Height(), 80);
    auto drawn = [&] {
        // The frame starts black; drawn, the box is mostly light.
        SurfacePtr shot = ProbeScreenshot(box.xid);
        if (!shot)
            return false;
        int black = 0;
        for (int y = 0; y < shot->Height(); ++y)
            for (int x = 0; x < shot->Width(); ++x)
                black += (shot->Pixel(x, y) & 0xFFFFFF) == 0;
        return black * 5 < shot->Width() * shot->Height();
    };
    EXPECT_TRUE(WaitFor(drawn)) << "the about box is drawn";
    Shoot(box.xid, "about_box.png");
    const RECT both{std::min(whole.left, box.rect.left), std::min(whole.top, box.rect.top),
                    std::max(whole.right, box.rect.right), std::max(whole.bottom, box.rect.bottom)};
    SurfacePtr screen = ProbeScreenPart(both);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(SavePng(*screen, shots / "about_over_main.png"));
    auto repainted = [&] {
        SurfacePtr now = ProbeScreenPart(whole);
        if (!now)
            return false;
        for (int y = std::max(box.rect.top, whole.top); y < std::min(box.rect.bottom, whole.bottom); ++y)
            for (int x = std::max(box.rect.left, whole.left); x < std::min(box.rect.right, whole.right); ++x)
                if (!Near(now->Pixel(x - ox, y - oy), before->Pixel(x - ox, y - oy)))
                    return false;
        return true;
    };
    // Moved below the main window (partly off the screen if it must), the box
    // uncovers it while the box's loop runs; its middle stays on the screen.
    const RECT moved{0, whole.bottom, box.rect.Width(), whole.bottom + box.rect.Height()};
    ASSERT_LT((moved.top + moved.bottom) / 2, 1024);
    ProbeMoveWindow(box.xid, moved.left, moved.top);
    EXPECT_TRUE(WaitFor(repainted)) << "the main window repaints under the open box";
    SurfacePtr uncovered = ProbeScreenPart(RECT{0, 0, 1280, 1024});
    ASSERT_TRUE(uncovered);
    ASSERT_TRUE(SavePng(*uncovered, shots / "about_moved_away.png"));
    ProbeMove((moved.left + moved.right) / 2, (moved.top + moved.bottom) / 2);
    ProbeKey(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return OtherWindows(pid, window).empty(); }))
        << "Enter closes the about box";
    ProbeMove(ox + kRest.x, oy + kRest.y);
    EXPECT_TRUE(WaitFor(repainted)) << "the main window repaints where the box was";
    EXPECT_EQ(ReadText(reports).find("Daskeno 1.0"), std::string::npos) << "shown, not written";

    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(pid), 0);
}

TEST_F(Program, AProjectOnlyOpenedClosesWithoutAQuestion)
{
    fs::path project = config.Path() / "trip.kzv";
    ProjectFileRecord record;
    record.titles.push_back({L"Trip", {{L"beach", TestClips()[0]}, {L"city", TestClips()[1]}}});
    record.project = L"Trip";
    ASSERT_TRUE(WriteProjectFile(project, record));

    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    unsigned long window = WaitWindow(pid);
    ASSERT_NE(window, 0u);
    int ox = 0, oy = 0;
    ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
    constexpr POINT kRest{600, 690};
    ProbeMove(ox + kRest.x, oy + kRest.y);

    OpenProject(pid, window, project);
    ProbeMove(ox + kRest.x, oy + kRest.y);
    if (!WaitFor([&] { return Loaded(pid, window); })) {
        if (SurfacePtr screen = ProbeScreenPart({0, 0, 1280, 1024}))
            SavePng(*screen, shots / "project_open_failed.png");
        FAIL() << "the project's titles do not show";
    }
    Shoot(window, "project_opened.png");

    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(pid), 0) << "the program asks although nothing changed";
}

namespace {

// An icon-only button of the default skin, where it is on the main window.
struct IconButton {
    std::string name;
    int tab;  // -1 for the main window's own buttons
    RECT rect;  // in the main window
};

std::vector<IconButton> IconOnlyButtons()
{
    std::vector<IconButton> out;
    std::vector<skinart::Dialog> dialogs = skinart::DefaultSkinDialogs();
    const char* const pages[] = {"DVDSource", "DVDMenu", "DVDSetting", "DVDBurning"};
    for (const skinart::Dialog& d : dialogs) {
        int tab = -2;
        POINT at{0, 0};
        if (d.section == "MainDlg") {
            tab = -1;
        } else {
            for (int p = 0; p < 4; ++p)
                if (d.section == pages[p]) {
                    tab = p;
                    at = PagePictures::kAt;
                }
        }
        if (tab == -2)
            continue;
        for (const skinart::Control& c : d.controls)
            if (c.kind == skinart::Kind::Button && c.glyph && c.caption.empty())
                out.push_back({c.name, tab,
                               {at.x + c.rect.left, at.y + c.rect.top, at.x + c.rect.right, at.y + c.rect.bottom}});
    }
    return out;
}

}  // namespace

TEST_F(Program, EveryIconOnlyButtonShowsItsTipUnderThePointerInEachLanguage)
{
    const std::vector<IconButton> buttons = IconOnlyButtons();
    ASSERT_GE(buttons.size(), 10u);
    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    unsigned long window = WaitWindow(pid);
    ASSERT_NE(window, 0u);
    int ox = 0, oy = 0;
    ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
    constexpr POINT kRest{600, 690};
    const POINT tabs[] = {{103, 78}, {281, 78}, {459, 78}, {637, 78}};
    int shownTab = 0;
    std::map<std::string, int> widths;  // of each English tip
    int translated = 0;
    for (const std::string language : {"en", "de"}) {
        // The program's own language first, then the second of the list.
        if (language == "de")
            SwitchLanguage(pid, window, 1);
        for (const IconButton& b : buttons) {
            if (b.tab >= 0 && b.tab != shownTab) {
                ProbeClick(ox + tabs[b.tab].x, oy + tabs[b.tab].y);
                shownTab = b.tab;
            }
            ProbeMove(ox + kRest.x, oy + kRest.y);
            ASSERT_TRUE(WaitFor([&] { return OtherWindows(pid, window).empty(); })) << b.name << ": no tip at rest";
            const POINT centre{ox + (b.rect.left + b.rect.right) / 2, oy + (b.rect.top + b.rect.bottom) / 2};
            // Real motion: into the button, then a step within it.
            ProbeMove(centre.x - 3, centre.y - 3);
            ProbeMove(centre.x, centre.y);
            std::vector<Placed> tip;
            SurfacePtr part;
            // The tip hangs below the pointer, drawn: light inside a dark frame.
            auto shown = [&] {
                tip = OtherWindows(pid, window);
                if (tip.size() != 1)
                    return false;
                part = ProbeScreenPart(tip[0].rect);
                return part && part->Width() > 20 && (part->Pixel(0, 0) & 0xFFFFFF) != 0xFFFFFF &&
                       (part->Pixel(2, 2) & 0xFFFFFF) != 0;
            };
            ASSERT_TRUE(WaitFor(shown)) << language << " " << b.name;
            EXPECT_GT(tip[0].rect.top, centre.y) << b.name;
            EXPECT_LE(std::abs(tip[0].rect.left - centre.x), 2) << b.name;
            ASSERT_TRUE(SavePng(*part, shots / ("tip_" + language + "_" + b.name + ".png")));
            if (b.name == "BtnOpenProject") {
                SurfacePtr around = ProbeScreenPart({ox + 600, oy, ox + 1024, oy + 160});
                ASSERT_TRUE(around && SavePng(*around, shots / ("tip_over_window_" + language + ".png")));
            }
            if (language == "en")
                widths[b.name] = tip[0].rect.Width();
            else
                translated += widths[b.name] != tip[0].rect.Width();
        }
    }
    EXPECT_GE(translated * 2, static_cast<int>(buttons.size())) << "most tips read differently in German";
    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(pid), 0);
}

TEST_F(Program, TheWindowsAPersonMeetsSpeakTheChosenLanguage)
{
    struct Case {
        const char* lang;
        const char* chosen;
        const char* prefix;
    };
    const Case cases[] = {{"en_US.UTF-8", "1033", "en"}, {"de_DE.UTF-8", "1031", "de"}};
    constexpr POINT kRest{600, 690};
    constexpr int kBarX = 228, kBarY = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const std::string prefix = c.prefix;
        // Fresh settings holding only the language, and the locale to match.
        fs::remove_all(config.Path() / "Daskeno");
        config.WriteFile("Daskeno/Prefhub.ini", std::string("[Settings]\nLanguageId=") + c.chosen + "\n");
        extraEnv = {std::string("LANG=") + c.lang, "LC_ALL=", "LC_MESSAGES="};
        pid_t pid = Start();
        ASSERT_GT(pid, 0);
        unsigned long window = WaitWindow(pid);
        ASSERT_NE(window, 0u);
        int ox = 0, oy = 0;
        ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
        ProbeMove(ox + kRest.x, oy + kRest.y);

        // The settings page, then back to the source page.
        ProbeClick(ox + 459, oy + 78);
        ProbeMove(ox + kRest.x, oy + kRest.y);
        Shoot(window, (prefix + "_settings_page.png").c_str());
        ProbeClick(ox + 103, oy + 78);
        ProbeMove(ox + kRest.x, oy + kRest.y);

        // The File pop-up over the main window.
        ProbeClick(ox + kBarX + 10, oy + kBarY + 14);
        std::vector<Placed> popup;
        ASSERT_TRUE(WaitFor([&] { return (popup = OtherWindows(pid, window)).size() == 1; }));
        const RECT file = popup[0].rect;
        EXPECT_TRUE(WaitFor([&] {
            SurfacePtr part = ProbeScreenPart({ox, oy, ox + 1024, oy + 700});
            return part && (part->Pixel(file.left - ox + 20, file.top - oy + 6) & 0xFFFFFF) != 0 &&
                   SavePng(*part, shots / (prefix + "_menu_file.png"));
        }));

        // Open Project: the open dialog, cancelled.
        const int row = (file.Height() - 4) / 3;
        ProbeClick(file.left + 30, file.top + 2 + row / 2);
        std::vector<Placed> dialog;
        ASSERT_TRUE(WaitFor([&] {
            dialog = OtherWindows(pid, window);
            return dialog.size() == 1 && dialog[0].xid != popup[0].xid;
        }));
        Shoot(dialog[0].xid, (prefix + "_open_project.png").c_str());
        ProbeMove((dialog[0].rect.left + dialog[0].rect.right) / 2, dialog[0].rect.top + 12);
        ProbeKey(XK_Escape);
        ASSERT_TRUE(WaitFor([&] { return OtherWindows(pid, window).empty(); }));

        // A change, then the close request: the quit question.
        ProbeClick(ox + 16 + 338 + 70, oy + 116 + 18);
        ProbeMove(ox + kRest.x, oy + kRest.y);
        std::vector<Placed> question;
        ProbeCloseRequest(window);
        ASSERT_TRUE(WaitFor([&] { return (question = OtherWindows(pid, window)).size() == 1; }))
            << "the quit question";
        Shoot(question[0].xid, (prefix + "_quit_question.png").c_str());
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

TEST_F(Program, ALanguageSwitchAndBackKeepsEveryPagesValues)
{
    fs::path opened = config.Path() / "holiday.kzv";
    ProjectFileRecord record;
    record.titles.push_back({L"Trip", {{L"beach", TestClips()[0]}}});
    record.project = L"Holiday";
    // Every choice away from a fresh start's: PAL, 16:9, best profile, ...
    record.templateNum = 2;
    record.capacity = 2;
    record.priority = 3;
    record.threadCount = 3;
    record.psnr = 1;
    record.format = 0;
    record.encode = 3;
    record.videoBitrate = 4;
    record.aspect = 1;
    record.isMP2 = 1;
    record.volume = L"150";
    record.channels = 0;
    record.audioBitrate = 4;
    record.finish = 3;
    record.loop = 1;
    record.iso = 1;
    record.discLabel = L"HOLIDAY";
    ASSERT_TRUE(WriteProjectFile(opened, record));

    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    unsigned long window = WaitWindow(pid);
    ASSERT_NE(window, 0u);
    int ox = 0, oy = 0;
    ASSERT_TRUE(ProbeWindowOrigin(window, &ox, &oy));
    constexpr POINT kRest{600, 690};
    OpenProject(pid, window, opened);
    ProbeMove(ox + kRest.x, oy + kRest.y);
    ASSERT_TRUE(WaitFor([&] { return Loaded(pid, window); }));
    const fs::path before = config.Path() / "before.kzv", after = config.Path() / "after.kzv";
    SaveProject(pid, window, before);

    // The menu, settings and burning pages as they look, with the pointer at rest.
    const POINT tabs[] = {{281, 78}, {459, 78}, {637, 78}};
    const RECT page{16, 116, 1008, 632};
    const std::function<SurfacePtr()> shown = [&] {
        return ProbeScreenPart({ox + page.left, oy + page.top, ox + page.right, oy + page.bottom});
    };
    const auto tabShownChosen = [&](size_t t) { return TabShownChosen(ox, oy, tabs[t].x); };
    // Each page once the program has drawn it: its tab is shown chosen and the
    // page has settled (a page may change by itself: the source page's processor
    // load), or, when `expected` is given, the page looks as expected.
    auto pages = [&](const std::string& language, const std::vector<SurfacePtr>& expected) {
        std::vector<SurfacePtr> shots;
        for (size_t t = 0; t < std::size(tabs); ++t) {
            ProbeClick(ox + tabs[t].x, oy + tabs[t].y);
            ProbeMove(ox + kRest.x, oy + kRest.y);
            SurfacePtr now;
            if (expected.empty())
                EXPECT_TRUE(WaitFor([&] { return tabShownChosen(t); }) && WaitRedrawn(shown, nullptr, &now))
                    << language << ": page " << t + 1 << " not drawn";
            else
                WaitFor([&] { return (now = shown()) && Differing(*now, *expected[t]) == 0; });
            Shoot(window, ("language_" + language + "_page" + std::to_string(t + 1) + ".png").c_str());
            shots.push_back(now);
        }
        return shots;
    };
    const std::vector<SurfacePtr> english = pages("en", {});
    SwitchLanguage(pid, window, 1);
    pages("de", {});
    SwitchLanguage(pid, window, 0);
    const std::vector<SurfacePtr> back = pages("back", english);
    SaveProject(pid, window, after);

    const std::string saved = ReadText(before);
    EXPECT_EQ(ReadText(after), saved) << "the saved project changed with the language";
    ProjectFileRecord read = ReadProjectFile(before);
    read.titles = record.titles;
    EXPECT_TRUE(read == record) << "the opened project's values reach the pages: " << saved;
    for (size_t t = 0; t < english.size(); ++t) {
        ASSERT_TRUE(english[t] && back[t]);
        EXPECT_EQ(Differing(*english[t], *back[t]), 0) << "page " << t + 1 << " looks different after the switch and back";
    }
    ProbeCloseRequest(window);
    EXPECT_EQ(WaitExit(pid), 0);
}
