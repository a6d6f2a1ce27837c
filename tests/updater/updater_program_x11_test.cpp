// The updater program end to end on a real X display: it loads the updater
// library beside it, shows the update dialog found against the loopback web
// server (saved as a screenshot for a person to look at), installs the signed
// update once OK is clicked, and reports the install back to the library.
#include "support/update_server_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/x_probe.h"

#include "tests/support/scoped_environment.h"
#include "tests/support/surface_compare.h"

#include "updater/dlg_update_status.h"
#include "updater/update_app.h"
#include "updater/update_runner.h"

#include "platform/controls/common_dialogs.h"
#include "platform/window/x11_backend.h"

#include "platform/graphics/picture.h"
#include "platform/system/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

namespace {

constexpr int kPageHeight = 150;

class UpdaterProgram : public UpdateServerFixture {
protected:
    void SetUp() override
    {
        UpdateServerFixture::SetUp();
        for (const char* name : {"Update.so", "Updater"})
            std::filesystem::copy_file(std::filesystem::path(DASKENO_BIN_DIR) / name, Folder() / name);
    }
    void TearDown() override
    {
        if (m_updater.HasChild() && !m_updater.HasEnded())
            m_updater.KillGroup();
        UpdateServerFixture::TearDown();
    }

    // Waits until the updater has a window for which `ready` holds; 0 when it
    // ends first.
    unsigned long WaitForWindow(const std::function<bool(unsigned long)>& ready)
    {
        unsigned long found = 0;
        WaitUntil(
            [&] {
                for (unsigned long xid : ProbeWindowsOfProcess(m_updater.Id()))
                    if (ready(xid))
                        return (found = xid) != 0;
                return m_updater.HasEnded();
            },
            kEventPatience, std::chrono::milliseconds(50));
        return found;
    }

    // Starts the updater program for the update published on the test server.
    void StartUpdater(const std::vector<std::string>& more = {})
    {
        ChildProcessSpec spec;
        spec.argv = {(Folder() / "Updater").string(), WideToUtf8(m_http->Url("/update.ini"))};
        spec.argv.insert(spec.argv.end(), more.begin(), more.end());
        ASSERT_TRUE(m_updater.Spawn(spec));
    }

    std::string UpdaterOutput()
    {
        std::string output;
        char buffer[4096];
        for (long n; (n = m_updater.ReadOutput(buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<size_t>(n));
        return output;
    }

    void WritePage()
    {
        WriteText(Folder() / "offer.html",
                  "<!--<$height$>" + std::to_string(kPageHeight) +
                      "--><h2>Daskeno Professional</h2><p>Menus with <b>chapters</b>, more templates and "
                      "<a href=\"https://shop.example/buy\">a year of updates</a>.</p>");
    }

    static std::filesystem::path ScreenshotFolder()
    {
        const auto folder = std::filesystem::path(DASKENO_TEST_DIR) / "screenshots" / "updater";
        std::filesystem::create_directories(folder);
        return folder;
    }

    // Waits for the update dialog showing its page; `shot` is how it looks then.
    unsigned long WaitForDialogWithPage(SurfacePtr& shot);
    // The same, and OK clicked; 0 when no dialog came.
    unsigned long WaitForDialogAndInstall(SurfacePtr& shot)
    {
        const unsigned long dialog = WaitForDialogWithPage(shot);
        int x = 0, y = 0;
        if (dialog && ProbeWindowOrigin(dialog, &x, &y))
            ProbeClick(x + 239, y + 277);  // OK
        return dialog;
    }

    ChildProcess m_updater;
};

// Whether the page the check shows is drawn: its link's colour is there.
bool ShowsPage(const Surface& shot)
{
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if ((shot.Row(y)[x] & 0xFFFFFF) == 0x0000CC)
                return true;
    return false;
}

unsigned long UpdaterProgram::WaitForDialogWithPage(SurfacePtr& shot)
{
    return WaitForWindow([&](unsigned long xid) {
        shot = ProbeScreenshot(xid);
        return shot && ShowsPage(*shot);
    });
}

TEST_F(UpdaterProgram, InstallsThroughTheDialog)
{
    m_layout.WriteLog("1.0", 1, 0, "Daskeno",
                      "[Dialog]\nUpdateTitle=Daskeno 更新\nPurchasePage=offer.html\nUpgradeFinished=Daskeno 2.0 is installed.\n");
    WritePage();
    PublishUpdate();
    StartHost();
    StartUpdater({"/pid", std::to_string(m_host.Id())});

    SurfacePtr shot;
    unsigned long dialog = WaitForDialogWithPage(shot);
    if (!dialog)
        FAIL() << "no update dialog with its page; the updater said: " << UpdaterOutput();
    ASSERT_TRUE(shot && SavePng(*shot, ScreenshotFolder() / "dialog.png"));

    int x = 0, y = 0;
    ASSERT_TRUE(ProbeWindowOrigin(dialog, &x, &y));
    ProbeClick(x + 239, y + 277);  // OK ("安装")

    // The install ends with a message box from the library.
    unsigned long message = WaitForWindow([&](unsigned long xid) { return xid != dialog; });
    ASSERT_NE(message, 0u) << "no message after the install";
    ProbeCloseRequest(message);
    ASSERT_TRUE(m_updater.WaitForEnd(kEventPatienceMs));
    EXPECT_EQ(m_updater.ExitCode(), 0);
    EXPECT_TRUE(m_host.WaitForEnd(kEventPatienceMs)) << "the host program was not closed";
    EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
    EXPECT_EQ(ReadText(Folder() / "lib" / "Update.so"), "new library");
    EXPECT_EQ(GetPrivateProfileStringW(L"Files", L"Version", L"", m_layout.UpdateFile("update.log")), L"2.0");
    EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
}

// A slow download: the dialog on the screen shows it going (the bar fills, the
// status says how much has come), and the box at the end is readable.
TEST_F(UpdaterProgram, ShowsTheDownloadAndAReadableEnd)
{
    m_layout.WriteLog("1.0", 1, 0, "Daskeno", "[Dialog]\nPurchasePage=offer.html\n");
    WritePage();
    // Bytes that do not pack small, so that the trickled package takes a while.
    std::string noise;
    for (std::uint32_t i = 0, x = 12345; i < 1200; ++i, x = x * 1103515245u + 12345u)
        noise += static_cast<char>(x >> 24);
    std::filesystem::create_directories(Source());
    WriteText(Source() / "noise.bin", noise);
    Publish(m_http->Url("/trickle/update.cab"));
    StartUpdater();

    SurfacePtr checked;
    const unsigned long dialog = WaitForDialogAndInstall(checked);
    if (!dialog)
        FAIL() << "no update dialog; the updater said: " << UpdaterOutput();

    // The progress bar (10..390, 46..64) has begun to fill and the status
    // line above it has changed, while the download still runs.
    const RECT bar{10, 46, 390, 64};
    const auto differs = [&](const Surface& shot, int left, int top, int right, int bottom) {
        for (int row = top; row < bottom; ++row)
            for (int column = left; column < right; ++column)
                if (shot.Row(row)[column] != checked->Row(row)[column])
                    return true;
        return false;
    };
    SurfacePtr downloading;
    ASSERT_TRUE(WaitForWindow([&](unsigned long xid) {
        if (xid != dialog)
            return false;
        downloading = ProbeScreenshot(xid);
        return downloading && downloading->Width() == checked->Width() && downloading->Height() == checked->Height() &&
               differs(*downloading, bar.left + 2, bar.top + 2, bar.left + 12, bar.bottom - 2) &&
               !differs(*downloading, bar.right - 12, bar.top + 2, bar.right - 2, bar.bottom - 2) &&
               differs(*downloading, 10, 8, 390, 44);
    })) << "the dialog was not repainted during the download; the updater said: " << UpdaterOutput();
    ASSERT_TRUE(SavePng(*downloading, ScreenshotFolder() / "downloading.png"));

    // The box once it is drawn: more than one colour in it.
    SurfacePtr finished;
    const unsigned long message = WaitForWindow([&](unsigned long xid) {
        if (xid == dialog || !(finished = ProbeScreenshot(xid)))
            return false;
        for (int row = 0; row < finished->Height(); ++row)
            for (int column = 0; column < finished->Width(); ++column)
                if (finished->Row(row)[column] != finished->Row(0)[0])
                    return true;
        return false;
    });
    ASSERT_NE(message, 0u) << "no message after the install; the updater said: " << UpdaterOutput();
    ASSERT_TRUE(SavePng(*finished, ScreenshotFolder() / "finished.png"));
    ProbeCloseRequest(message);
    ASSERT_TRUE(m_updater.WaitForEnd(kEventPatienceMs));
    EXPECT_EQ(m_updater.ExitCode(), 0);
    EXPECT_EQ(ReadText(Folder() / "noise.bin"), noise);
}

// With the updater's translator beside it, the dialog speaks the language the
// user chose in the program: English or German, never the Chinese of the code.
class UpdaterInLanguage : public UpdaterProgram, public ::testing::WithParamInterface<const char*> {
protected:
    // Starts the updater with its translator, in the language chosen in the program.
    void StartInLanguage(const std::vector<std::string>& more = {})
    {
        const bool german = std::string(GetParam()) == "de";
        const std::filesystem::path bin = DASKENO_BIN_DIR;
        std::filesystem::copy_file(bin / "Lingbox.so", Folder() / "Lingbox.so");
        std::filesystem::copy(bin / "Lingbox", Folder() / "Lingbox");
        m_config.WriteFile("Daskeno/Prefhub.ini", std::string("[Settings]\nLanguageId=") + (german ? "1031" : "1033") + "\n");
        const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
        const std::string savedConfig = oldConfig ? oldConfig : "";
        const char* oldLang = std::getenv("LANG");
        const std::string savedLang = oldLang ? oldLang : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        setenv("LANG", german ? "de_DE.UTF-8" : "en_US.UTF-8", 1);
        StartUpdater(more);
        if (oldConfig)
            setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        if (oldLang)
            setenv("LANG", savedLang.c_str(), 1);
        else
            unsetenv("LANG");
    }

    ScratchFolder m_config;
};

TEST_P(UpdaterInLanguage, TheDialogSpeaksTheLanguageChosenInTheProgram)
{
    m_layout.WriteLog("1.0", 1, 0, "Daskeno", "[Dialog]\nPurchasePage=offer.html\n");
    WritePage();
    PublishUpdate();
    StartInLanguage();
    SurfacePtr shot;
    const unsigned long dialog = WaitForDialogWithPage(shot);
    if (!dialog)
        FAIL() << "no update dialog; the updater said: " << UpdaterOutput();
    ASSERT_TRUE(SavePng(*shot, ScreenshotFolder() / ("dialog_" + std::string(GetParam()) + ".png")));
}

// A program that takes no close requests and stays on SIGTERM (it may be
// asking its user): the dialog's status line asks the user to close it, and
// the install goes on once the user has; the program is never ended by the
// install. The updater runs in this process, on the display, so that the
// status line is read as its text; the screenshot shows it as drawn.
TEST_P(UpdaterInLanguage, AProgramWithoutAnAnswerIsLeftToItsUser)
{
    const bool german = std::string(GetParam()) == "de";
    m_layout.WriteLog("1.0", 1, 0, "Daskeno", "[Dialog]\nPurchasePage=offer.html\n");
    WritePage();
    PublishUpdate();
    StartHost("--ignore-term");
    const std::filesystem::path bin = DASKENO_BIN_DIR;
    std::filesystem::copy_file(bin / "Lingbox.so", Folder() / "Lingbox.so");
    std::filesystem::copy(bin / "Lingbox", Folder() / "Lingbox");
    m_config.WriteFile("Daskeno/Prefhub.ini", std::string("[Settings]\nLanguageId=") + (german ? "1031" : "1033") + "\n");
    ScopedEnvironment config("XDG_CONFIG_HOME", m_config.Path().c_str());
    ScopedEnvironment lang("LANG", german ? "de_DE.UTF-8" : "en_US.UTF-8");
    std::string error;
    ASSERT_TRUE(UseX11Backend(&error)) << error;
    CZqUpdateApp app;

    std::vector<std::wstring> messages;
    SetCommonDialogHook([&](const CommonDialogRequest& request) -> std::optional<CommonDialogAnswer> {
        messages.push_back(request.text);
        return CommonDialogAnswer{IDOK, {}};
    });
    std::thread clicker;
    std::wstring asked;
    bool shotSaved = false;
    CDlgUpdateStatus::SetHook([&](CDlgUpdateStatus& dialog, CDlgUpdateStatus::Stage stage) {
        const unsigned long xid = X11WindowOf(dialog.m_hWnd);
        if (stage == CDlgUpdateStatus::Stage::Checked) {
            // OK, clicked on the screen once the dialog shows there.
            clicker = std::thread([xid] {
                int x = 0, y = 0;
                if (WaitUntil([&] { return ProbeViewable(xid) && ProbeWindowOrigin(xid, &x, &y); }, kEventPatience,
                              std::chrono::milliseconds(20)))
                    ProbeClick(x + 239, y + 277);
            });
        } else if (stage == CDlgUpdateStatus::Stage::ProgramToBeClosed) {
            asked = GetWindowTextString(::GetDlgItem(dialog.m_hWnd, IDC_UPDATE_STATUS));
            EXPECT_FALSE(m_host.HasEnded()) << "the install ended the program";
            // What the layer draws now is what the screen shows once it has come through.
            const SurfacePtr frame = CaptureWindowFrame(dialog.m_hWnd);
            SurfacePtr shot;
            WaitUntil(
                [&] {
                    PumpWaitingMessages();
                    shot = ProbeScreenshot(xid);
                    return shot && frame && DifferingPixels(*shot, *frame) == 0;
                },
                kEventPatience, std::chrono::milliseconds(20));
            shotSaved = shot && SavePng(*shot, ScreenshotFolder() / ("close_program_" + std::string(GetParam()) + ".png"));
            // The user closes it: the install goes on.
            m_host.KillGroup();
        }
    });
    const UpdateLibraryExports exports{[&](wchar_t** argv, int argc) { return app.UpdateMain(argv, argc); },
                                       [&](wchar_t* buffer, int capacity) { return app.GetUpdates(buffer, capacity); },
                                       [&](int event) { return app.NotifyEvent(event); }};
    const int status = RunUpdate(exports, {L"Updater", m_http->Url("/update.ini"), L"/pid", std::to_wstring(m_host.Id())});
    CDlgUpdateStatus::SetHook(nullptr);
    SetCommonDialogHook(nullptr);
    if (clicker.joinable())
        clicker.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(asked, german ? L"Schließen Sie Daskeno, um mit der Installation fortzufahren."
                            : L"Close Daskeno to go on with the install.");
    EXPECT_TRUE(shotSaved);
    ASSERT_TRUE(m_host.WaitForEnd(5000));
    EXPECT_EQ(m_host.ExitCode(), 128 + SIGKILL) << "ended by its user, not by the install";
    EXPECT_EQ(messages.size(), 1u) << "the install's end is told";
    EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, UpdaterInLanguage, ::testing::Values("en", "de"));

} // namespace
