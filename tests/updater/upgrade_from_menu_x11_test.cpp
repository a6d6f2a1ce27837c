// "Upgrade" from the program's menu on a real X display: Daskeno runs from a
// test program folder with an update address in its settings, the pop-up that
// holds "Upgrade" is opened and the command chosen with the mouse, and the
// updater it starts shows the update found on the loopback web server; OK
// installs it, which ends the program first. Where the menu bar puts its items
// is asked of the same main window made on the headless backend with the
// built skin, so the test follows the skin's layout. With unsaved work the
// install asks the program to close as its close button does: the program asks
// to save, and Cancel there keeps it, its work, and the update dialog, which
// says that the install was cancelled.
#include "support/update_server_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/ui_shell/support/shell_fixture.h"
#include "tests/support/x_probe.h"

#include "updater/dlg_update_status.h"

#include "assets/skins/layout.h"
#include "platform/graphics/picture.h"
#include "platform/system/profile.h"
#include "platform/window/rect_set.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Where the menu command sits, in the main window's coordinates.
struct UpgradeMenuPlace {
    SIZE window{};
    RECT barItem{};     // the menu bar's item whose pop-up holds "Upgrade"
    int row = 0;        // "Upgrade"'s row in that pop-up
    int rows = 0;
};

// The program's main window with the built skin on the headless backend.
class HeadlessMainWindow : public ShellTest {
public:
    HeadlessMainWindow() { builtSkin = true; }
    void TestBody() override {}

    std::optional<UpgradeMenuPlace> FindUpgrade()
    {
        SetUp();
        std::optional<UpgradeMenuPlace> place;
        if (!HasFatalFailure())
            place = Read();
        TearDown();
        return place;
    }

private:
    std::optional<UpgradeMenuPlace> Read()
    {
        CMainDlgMenu* bar = module->MenuBar();
        RECT window{}, barRect{};
        module->MainWindow()->GetWindowRect(&window);
        bar->GetWindowRect(&barRect);
        for (size_t i = 0; i < bar->Items().size(); ++i) {
            HMENU popup = ::GetSubMenu(bar->Menu(), static_cast<int>(i));
            const int rows = popup ? ::GetMenuItemCount(popup) : 0;
            for (int row = 0; row < rows; ++row) {
                wchar_t text[256] = {};
                ::GetMenuString(popup, static_cast<UINT>(row), text, 256, MF_BYPOSITION);
                if (std::wstring(text).rfind(L"Upgrade", 0) != 0)
                    continue;
                // The rows are found by their share of the pop-up's height: all must be alike.
                for (int other = 0; other < rows; ++other)
                    if (::GetMenuState(popup, static_cast<UINT>(other), MF_BYPOSITION) & MF_SEPARATOR)
                        ADD_FAILURE() << "a separator in the pop-up with \"Upgrade\"";
                const RECT item = OffsetRectBy(bar->Items()[i].rect, barRect.left - window.left, barRect.top - window.top);
                return UpgradeMenuPlace{{window.Width(), window.Height()}, item, row, rows};
            }
        }
        ADD_FAILURE() << "no \"Upgrade\" in the menu bar's pop-ups";
        return std::nullopt;
    }
};

// The processes that run `program`: the updater is started detached, so it is
// no child of ours.
std::vector<pid_t> ProcessesRunning(const fs::path& program)
{
    std::vector<pid_t> found;
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(program, ec);
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code linkError;
        if (fs::read_symlink(entry.path() / "exe", linkError) == canonical)
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// The centre of a dialog button from the dialog's template (pixels).
POINT ButtonCentre(UINT dialog, int id)
{
    std::optional<DialogTemplate> t = FindDialogTemplate(dialog);
    if (t)
        for (const DialogItemTemplate& item : t->items)
            if (item.id == id)
                return {(item.rect.left + item.rect.right) / 2, (item.rect.top + item.rect.bottom) / 2};
    ADD_FAILURE() << "no control " << id << " in dialog " << dialog;
    return {};
}

// Whether the dialog's page is drawn: its link's colour is there.
bool ShowsPage(const Surface& shot)
{
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if ((shot.Row(y)[x] & 0xFFFFFF) == 0x0000CC)
                return true;
    return false;
}

template <typename Found>
Found WaitFor(const std::function<Found()>& find)
{
    const auto until = std::chrono::steady_clock::now() + kEventPatience;
    for (;;) {
        if (Found found = find())
            return found;
        if (std::chrono::steady_clock::now() > until)
            return Found{};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

class UpgradeFromMenu : public UpdateServerFixture {
protected:
    void SetUp() override
    {
        UpdateServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A copy of the build's program folder: the program, its modules and
        // the updater each find this folder as their own, and the update
        // cannot write into the build's folder. Links to the tools stay links.
        fs::remove(Folder() / "cabextract");
        fs::copy(DASKENO_BIN_DIR, Folder(),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing);
        fs::create_directories(m_home.Path() / "config" / "Daskeno");
        WritePrivateProfileStringW(L"Settings", L"UpdateAddress", m_http->Url("/update.ini"),
                                   m_home.Path() / "config" / "Daskeno" / "Prefhub.ini");
        fs::create_directories(m_home.Path() / "runtime");
    }

    void TearDown() override
    {
        for (pid_t pid : ProcessesRunning(Folder() / "Updater"))
            kill(pid, SIGKILL);
        if (m_program.HasChild() && !m_program.HasEnded())
            m_program.KillGroup();
        UpdateServerFixture::TearDown();
    }

    void StartProgram()
    {
        ChildProcessSpec spec;
        spec.argv = {"/usr/bin/env", "HOME=" + m_home.Path().string(),
                     "XDG_CONFIG_HOME=" + (m_home.Path() / "config").string(),
                     "XDG_RUNTIME_DIR=" + (m_home.Path() / "runtime").string(), (Folder() / "Daskeno").string()};
        ASSERT_TRUE(m_program.Spawn(spec));
    }

    std::string ProgramOutput()
    {
        std::string output;
        char buffer[4096];
        for (long n; (n = m_program.ReadOutput(buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<size_t>(n));
        return output;
    }

    // The main window, once it is up.
    unsigned long WaitMainWindow(const UpgradeMenuPlace& place)
    {
        return WaitFor<unsigned long>([&]() -> unsigned long {
            for (unsigned long xid : ProbeWindowsOfProcess(m_program.Id())) {
                int width = 0, height = 0;
                unsigned long parent = 0;
                if (ProbeWindowSize(xid, &width, &height, &parent) && width == place.window.cx &&
                    height == place.window.cy)
                    return xid;
            }
            return 0;
        });
    }

    // The program's windows other than `main`: its pop-ups and dialogs.
    unsigned long OtherProgramWindow(unsigned long main)
    {
        for (unsigned long xid : ProbeWindowsOfProcess(m_program.Id()))
            if (xid != main)
                return xid;
        return 0;
    }

    // Upgrade from the menu bar's pop-up; the updater's process once it runs.
    pid_t ChooseUpgrade(const UpgradeMenuPlace& place, unsigned long main)
    {
        int mainX = 0, mainY = 0;
        EXPECT_TRUE(ProbeWindowOrigin(main, &mainX, &mainY));
        // The menu bar's item opens its pop-up below itself.
        const RECT& item = place.barItem;
        ProbeClick(mainX + (item.left + item.right) / 2, mainY + (item.top + item.bottom) / 2);
        const unsigned long popup = WaitFor<unsigned long>([&] { return OtherProgramWindow(main); });
        if (popup == 0) {
            ADD_FAILURE() << "no pop-up menu";
            return 0;
        }
        int popupX = 0, popupY = 0, popupWidth = 0, popupHeight = 0;
        unsigned long parent = 0;
        EXPECT_TRUE(ProbeWindowOrigin(popup, &popupX, &popupY));
        EXPECT_TRUE(ProbeWindowSize(popup, &popupWidth, &popupHeight, &parent));
        EXPECT_EQ(popupX, mainX + item.left);
        EXPECT_EQ(popupY, mainY + item.bottom);
        // The pop-up's rows lie inside a 2-pixel border.
        const int rowY = popupY + 2 + (popupHeight - 4) * (2 * place.row + 1) / (2 * place.rows);
        ProbeClick(popupX + popupWidth / 2, rowY);
        return WaitFor<pid_t>([&]() -> pid_t {
            std::vector<pid_t> running = ProcessesRunning(Folder() / "Updater");
            return running.empty() ? 0 : running.front();
        });
    }

    // The update dialog once it shows what it found (its page drawn).
    static unsigned long WaitUpdateDialog(pid_t updater)
    {
        SurfacePtr shot;
        return WaitFor<unsigned long>([&]() -> unsigned long {
            for (unsigned long xid : ProbeWindowsOfProcess(updater))
                if ((shot = ProbeScreenshot(xid)) && ShowsPage(*shot))
                    return xid;
            return 0;
        });
    }

    // The screen around both windows, saved as `name`.
    static void SaveBoth(unsigned long first, unsigned long second, const char* name)
    {
        RECT both{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (unsigned long xid : {first, second}) {
            int x = 0, y = 0, width = 0, height = 0;
            unsigned long parent = 0;
            ASSERT_TRUE(ProbeWindowOrigin(xid, &x, &y));
            ASSERT_TRUE(ProbeWindowSize(xid, &width, &height, &parent));
            both = {std::min<LONG>(both.left, x), std::min<LONG>(both.top, y), std::max<LONG>(both.right, x + width),
                    std::max<LONG>(both.bottom, y + height)};
        }
        SurfacePtr screen = ProbeScreenPart(both);
        ASSERT_TRUE(screen);
        const fs::path shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "updater";
        fs::create_directories(shots);
        ASSERT_TRUE(SavePng(*screen, shots / name));
    }

    ScratchFolder m_home;
    ChildProcess m_program;
};

TEST_F(UpgradeFromMenu, ReachesTheUpdateDialogWhichInstallsTheUpdate)
{
    std::optional<UpgradeMenuPlace> place = HeadlessMainWindow().FindUpgrade();
    ASSERT_TRUE(place);
    m_layout.WriteLog("1.0", 1, 0, "Daskeno", "[Dialog]\nPurchasePage=offer.html\nUpgradeFinished=Daskeno 2.0 is installed.\n");
    WriteText(Folder() / "offer.html",
              "<!--<$height$>120--><h2>Daskeno 2.0</h2><p>Faster menus, <a href=\"https://shop.example/\">more</a>.</p>");
    PublishUpdate();
    StartProgram();

    const unsigned long main = WaitMainWindow(*place);
    ASSERT_NE(main, 0u) << "no main window; the program said: " << ProgramOutput();
    const pid_t updater = ChooseUpgrade(*place, main);
    ASSERT_NE(updater, 0) << "the updater did not start; the program said: " << ProgramOutput();
    const unsigned long dialog = WaitUpdateDialog(updater);
    ASSERT_NE(dialog, 0u) << "no update dialog with its page";
    EXPECT_EQ(ProbeIdentity(dialog).resName, "Updater");
    SaveBoth(main, dialog, "from_menu.png");
    int dialogX = 0, dialogY = 0;
    ASSERT_TRUE(ProbeWindowOrigin(dialog, &dialogX, &dialogY));

    // OK: the updater closes the program (nothing to save), installs and says so.
    RegisterUpdateDialogTemplate();
    const POINT ok = ButtonCentre(IDD_UPDATE_STATUS, IDOK);
    ProbeClick(dialogX + ok.x, dialogY + ok.y);
    EXPECT_TRUE(m_program.WaitForEnd(kEventPatienceMs)) << "the program was not ended for the install";
    EXPECT_EQ(m_program.ExitCode(), 0) << "the program closed as its close button closes it";
    const unsigned long message = WaitFor<unsigned long>([&]() -> unsigned long {
        for (unsigned long xid : ProbeWindowsOfProcess(updater))
            if (xid != dialog)
                return xid;
        return 0;
    });
    ASSERT_NE(message, 0u) << "no message after the install";
    ProbeCloseRequest(message);
    EXPECT_TRUE(WaitFor<bool>([&] { return ProcessesRunning(Folder() / "Updater").empty(); }))
        << "the updater runs on";
    EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
    EXPECT_EQ(GetPrivateProfileStringW(L"Files", L"Version", L"", m_layout.UpdateFile("update.log")), L"2.0");
}

TEST_F(UpgradeFromMenu, UnsavedWorkIsOfferedForSavingAndCancelKeepsTheProgram)
{
    std::optional<UpgradeMenuPlace> place = HeadlessMainWindow().FindUpgrade();
    ASSERT_TRUE(place);
    m_layout.WriteLog("1.0", 1, 0, "Daskeno", "[Dialog]\nPurchasePage=offer.html\n");
    WriteText(Folder() / "offer.html", "<!--<$height$>60--><p>Daskeno 2.0: <a href=\"https://shop.example/\">more</a>.</p>");
    PublishUpdate();
    StartProgram();
    const unsigned long main = WaitMainWindow(*place);
    ASSERT_NE(main, 0u) << "no main window; the program said: " << ProgramOutput();
    int mainX = 0, mainY = 0;
    ASSERT_TRUE(ProbeWindowOrigin(main, &mainX, &mainY));

    // Unsaved work: an empty title added on the source page (the page's place
    // in the main window, the button's on the page).
    constexpr POINT kPageAt{16, 116};
    std::optional<RECT> emptyTitle;
    for (const skinart::Dialog& d : skinart::DefaultSkinDialogs())
        if (d.section == "DVDSource")
            for (const skinart::Control& c : d.controls)
                if (c.name == "BtnAddEmptyTitle")
                    emptyTitle = c.rect;
    ASSERT_TRUE(emptyTitle);
    const std::function<SurfacePtr()> page = [&] {
        return ProbeScreenPart({mainX + kPageAt.x, mainY + kPageAt.y + 40, mainX + kPageAt.x + 600, mainY + kPageAt.y + 300});
    };
    const SurfacePtr before = page();
    ASSERT_TRUE(before);
    ProbeClick(mainX + kPageAt.x + (emptyTitle->left + emptyTitle->right) / 2,
               mainY + kPageAt.y + (emptyTitle->top + emptyTitle->bottom) / 2);
    ASSERT_TRUE(WaitFor<bool>([&] {
        SurfacePtr now = page();
        if (!now)
            return false;
        for (int y = 0; y < now->Height(); ++y)
            for (int x = 0; x < now->Width(); ++x)
                if (now->Pixel(x, y) != before->Pixel(x, y))
                    return true;
        return false;
    })) << "no title was added";

    const pid_t updater = ChooseUpgrade(*place, main);
    ASSERT_NE(updater, 0) << "the updater did not start; the program said: " << ProgramOutput();
    const unsigned long dialog = WaitUpdateDialog(updater);
    ASSERT_NE(dialog, 0u) << "no update dialog with its page";
    int dialogX = 0, dialogY = 0;
    ASSERT_TRUE(ProbeWindowOrigin(dialog, &dialogX, &dialogY));
    int dialogWidth = 0, dialogHeight = 0;
    unsigned long parent = 0;
    ASSERT_TRUE(ProbeWindowSize(dialog, &dialogWidth, &dialogHeight, &parent));
    // What the screen shows where the dialog is.
    const std::function<SurfacePtr()> dialogLook = [&] {
        return ProbeScreenPart({dialogX, dialogY, dialogX + dialogWidth, dialogY + dialogHeight});
    };
    const SurfacePtr found = dialogLook();
    ASSERT_TRUE(found);

    // Install: the program asks to save, as its close button would.
    RegisterUpdateDialogTemplate();
    const POINT ok = ButtonCentre(IDD_UPDATE_STATUS, IDOK);
    ProbeClick(dialogX + ok.x, dialogY + ok.y);
    const unsigned long question = WaitFor<unsigned long>([&] { return OtherProgramWindow(main); });
    ASSERT_NE(question, 0u) << "no question from the program; it " << (m_program.HasEnded() ? "ended" : "runs on");
    EXPECT_FALSE(m_program.HasEnded());
    SaveBoth(main, question, "install_asks_to_save.png");

    // Cancel (Escape over the question): the program stays with its work, and
    // the update dialog says that the install was cancelled.
    int questionX = 0, questionY = 0;
    ASSERT_TRUE(ProbeWindowOrigin(question, &questionX, &questionY));
    ProbeMove(questionX + 20, questionY + 20);
    ProbeKey(XK_Escape);
    EXPECT_TRUE(WaitFor<bool>([&] { return OtherProgramWindow(main) == 0; })) << "the question stays";
    // The dialog is on top again (its update text as before) with another status.
    const auto differs = [](const Surface& a, const Surface& b, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.Pixel(x, y) != b.Pixel(x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE(WaitFor<bool>([&] {
        SurfacePtr now = dialogLook();
        return now && now->Width() == found->Width() && now->Height() == found->Height() &&
               differs(*now, *found, 0, 44) && !differs(*now, *found, 46, 100);
    })) << "the update dialog does not show a new status";
    SaveBoth(main, dialog, "install_cancelled.png");
    EXPECT_FALSE(m_program.HasEnded()) << "the program was ended";
    EXPECT_FALSE(ProcessesRunning(Folder() / "Updater").empty()) << "the update dialog closed";
    EXPECT_EQ(ReadText(Folder() / "Daskeno").substr(0, 4), "\x7f" "ELF") << "the program was replaced";

    // The work is still unsaved: SIGTERM runs the program's own close, which asks again.
    kill(m_program.Id(), SIGTERM);
    const unsigned long again = WaitFor<unsigned long>([&] { return OtherProgramWindow(main); });
    ASSERT_NE(again, 0u) << "no question on SIGTERM; the program " << (m_program.HasEnded() ? "ended" : "runs on");
    ASSERT_TRUE(ProbeWindowOrigin(again, &questionX, &questionY));
    ProbeMove(questionX + 20, questionY + 20);
    ProbeKey(XK_Escape);
    EXPECT_TRUE(WaitFor<bool>([&] { return OtherProgramWindow(main) == 0; })) << "the question stays";
    EXPECT_FALSE(m_program.HasEnded()) << "Cancel keeps the program";
}

} // namespace
