// The updater program end to end on a real X display: it loads the updater
// library beside it, shows the update dialog found against the loopback web
// server (saved as a screenshot for a person to look at), installs the signed
// update once OK is clicked, and reports the install back to the library.
#include "support/update_server_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/x_probe.h"

#include "updater/dlg_update_status.h"

#include "platform/graphics/picture.h"
#include "platform/system/profile.h"

#include <gtest/gtest.h>

#include <chrono>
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
// asking its user): the dialog asks the user to close it, and goes on once the
// user has; the program is never ended by the install.
TEST_P(UpdaterInLanguage, AProgramWithoutAnAnswerIsLeftToItsUser)
{
    m_layout.WriteLog("1.0", 1, 0, "Daskeno", "[Dialog]\nPurchasePage=offer.html\n");
    WritePage();
    PublishUpdate();
    StartHost("--ignore-term");
    StartInLanguage({"/pid", std::to_string(m_host.Id())});
    SurfacePtr checked;
    const unsigned long dialog = WaitForDialogAndInstall(checked);
    if (!dialog)
        FAIL() << "no update dialog; the updater said: " << UpdaterOutput();
    // The status line says what to do; the program runs on.
    SurfacePtr asking;
    ASSERT_TRUE(WaitForWindow([&](unsigned long xid) {
        if (xid != dialog || !(asking = ProbeScreenshot(xid)) || asking->Width() != checked->Width())
            return false;
        for (int row = 8; row < 44; ++row)
            for (int column = 10; column < 390; ++column)
                if (asking->Row(row)[column] != checked->Row(row)[column])
                    return true;
        return false;
    })) << "the dialog did not change; the updater said: " << UpdaterOutput();
    ASSERT_TRUE(SavePng(*asking, ScreenshotFolder() / ("close_program_" + std::string(GetParam()) + ".png")));
    EXPECT_FALSE(m_host.HasEnded()) << "the install ended the program";
    // The user closes it: the install goes on and ends with its message.
    m_host.KillGroup();
    ASSERT_TRUE(m_host.WaitForEnd(5000));
    const unsigned long message = WaitForWindow([&](unsigned long xid) { return xid != dialog; });
    ASSERT_NE(message, 0u) << "no message after the install; the updater said: " << UpdaterOutput();
    ProbeCloseRequest(message);
    ASSERT_TRUE(m_updater.WaitForEnd(20000));
    EXPECT_EQ(m_updater.ExitCode(), 0);
    EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, UpdaterInLanguage, ::testing::Values("en", "de"));

} // namespace
