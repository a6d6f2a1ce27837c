// "Upgrade" from the program's menu on a real X display: Daskeno runs from a
// test program folder with an update address in its settings, the pop-up that
// holds "Upgrade" is opened and the command chosen with the mouse, and the
// updater it starts shows the update found on the loopback web server; OK
// installs it, which ends the program first. Where the menu bar puts its items
// is asked of the same main window made on the headless backend with the
// built skin, so the test follows the skin's layout.
#include "support/update_server_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/ui_shell/support/shell_fixture.h"
#include "tests/support/x_probe.h"

#include "updater/dlg_update_status.h"

#include "platform/graphics/picture.h"
#include "platform/system/profile.h"
#include "platform/window/rect_set.h"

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

    const unsigned long main = WaitFor<unsigned long>([&]() -> unsigned long {
        for (unsigned long xid : ProbeWindowsOfProcess(m_program.Id())) {
            int width = 0, height = 0;
            unsigned long parent = 0;
            if (ProbeWindowSize(xid, &width, &height, &parent) && width == place->window.cx &&
                height == place->window.cy)
                return xid;
        }
        return 0;
    });
    ASSERT_NE(main, 0u) << "no main window; the program said: " << ProgramOutput();
    int mainX = 0, mainY = 0;
    ASSERT_TRUE(ProbeWindowOrigin(main, &mainX, &mainY));

    // The menu bar's item opens its pop-up below itself.
    const RECT& item = place->barItem;
    ProbeClick(mainX + (item.left + item.right) / 2, mainY + (item.top + item.bottom) / 2);
    const unsigned long popup = WaitFor<unsigned long>([&]() -> unsigned long {
        for (unsigned long xid : ProbeWindowsOfProcess(m_program.Id()))
            if (xid != main)
                return xid;
        return 0;
    });
    ASSERT_NE(popup, 0u) << "no pop-up menu";
    int popupX = 0, popupY = 0, popupWidth = 0, popupHeight = 0;
    unsigned long parent = 0;
    ASSERT_TRUE(ProbeWindowOrigin(popup, &popupX, &popupY));
    ASSERT_TRUE(ProbeWindowSize(popup, &popupWidth, &popupHeight, &parent));
    EXPECT_EQ(popupX, mainX + item.left);
    EXPECT_EQ(popupY, mainY + item.bottom);

    // The pop-up's rows lie inside a 2-pixel border.
    const int rowY = popupY + 2 + (popupHeight - 4) * (2 * place->row + 1) / (2 * place->rows);
    ProbeClick(popupX + popupWidth / 2, rowY);

    const pid_t updater = WaitFor<pid_t>([&]() -> pid_t {
        std::vector<pid_t> running = ProcessesRunning(Folder() / "Updater");
        return running.empty() ? 0 : running.front();
    });
    ASSERT_NE(updater, 0) << "the updater did not start; the program said: " << ProgramOutput();
    SurfacePtr shot;
    const unsigned long dialog = WaitFor<unsigned long>([&]() -> unsigned long {
        for (unsigned long xid : ProbeWindowsOfProcess(updater))
            if ((shot = ProbeScreenshot(xid)) && ShowsPage(*shot))
                return xid;
        return 0;
    });
    ASSERT_NE(dialog, 0u) << "no update dialog with its page";
    EXPECT_EQ(ProbeIdentity(dialog).resName, "Updater");

    // The dialog over the program that started it.
    int dialogX = 0, dialogY = 0, dialogWidth = 0, dialogHeight = 0;
    ASSERT_TRUE(ProbeWindowOrigin(dialog, &dialogX, &dialogY));
    ASSERT_TRUE(ProbeWindowSize(dialog, &dialogWidth, &dialogHeight, &parent));
    RECT both{std::min(mainX, dialogX), std::min(mainY, dialogY),
              std::max(mainX + place->window.cx, dialogX + dialogWidth),
              std::max(mainY + place->window.cy, dialogY + dialogHeight)};
    SurfacePtr screen = ProbeScreenPart(both);
    ASSERT_TRUE(screen);
    const fs::path shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "updater";
    fs::create_directories(shots);
    ASSERT_TRUE(SavePng(*screen, shots / "from_menu.png"));

    // OK: the updater ends the program, installs and says so.
    RegisterUpdateDialogTemplate();
    const POINT ok = ButtonCentre(IDD_UPDATE_STATUS, IDOK);
    ProbeClick(dialogX + ok.x, dialogY + ok.y);
    EXPECT_TRUE(m_program.WaitForEnd(20000)) << "the program was not ended for the install";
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

} // namespace
