// The updater program end to end on a real X display: it loads the updater
// library beside it, shows the update dialog found against the loopback web
// server (saved as a screenshot for a person to look at), installs the signed
// update once OK is clicked, and reports the install back to the library.
#include "support/update_server_fixture.h"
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

    // Waits (up to 20 s) until the updater has a window for which `ready` holds.
    unsigned long WaitForWindow(const std::function<bool(unsigned long)>& ready)
    {
        for (int i = 0; i < 400; ++i) {
            for (unsigned long xid : ProbeWindowsOfProcess(m_updater.Id()))
                if (ready(xid))
                    return xid;
            if (m_updater.HasEnded())
                return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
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

TEST_F(UpdaterProgram, InstallsThroughTheDialog)
{
    m_layout.WriteLog("1.0", 1, 0, "Daskeno",
                      "[Dialog]\nUpdateTitle=Daskeno 更新\nPurchasePage=offer.html\nUpgradeFinished=Daskeno 2.0 is installed.\n");
    WriteText(Folder() / "offer.html",
              "<!--<$height$>" + std::to_string(kPageHeight) +
                  "--><h2>Daskeno Professional</h2><p>Menus with <b>chapters</b>, more templates and "
                  "<a href=\"https://shop.example/buy\">a year of updates</a>.</p>");
    PublishUpdate();
    StartHost();

    ChildProcessSpec spec;
    spec.argv = {(Folder() / "Updater").string(), WideToUtf8(m_http->Url("/update.ini")), "/pid",
                 std::to_string(m_host.Id())};
    ASSERT_TRUE(m_updater.Spawn(spec));

    SurfacePtr shot;
    unsigned long dialog = WaitForWindow([&](unsigned long xid) {
        shot = ProbeScreenshot(xid);
        return shot && ShowsPage(*shot);
    });
    if (!dialog) {
        std::string output;
        char buffer[4096];
        for (long n; (n = m_updater.ReadOutput(buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<size_t>(n));
        FAIL() << "no update dialog with its page; the updater said: " << output;
    }
    const auto folder = std::filesystem::path(DASKENO_TEST_DIR) / "screenshots" / "updater";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(shot && SavePng(*shot, folder / "dialog.png"));

    int x = 0, y = 0;
    ASSERT_TRUE(ProbeWindowOrigin(dialog, &x, &y));
    ProbeClick(x + 239, y + 277);  // OK ("安装")

    // The install ends with a message box from the library.
    unsigned long message = WaitForWindow([&](unsigned long xid) { return xid != dialog; });
    ASSERT_NE(message, 0u) << "no message after the install";
    ProbeCloseRequest(message);
    ASSERT_TRUE(m_updater.WaitForEnd(20000));
    EXPECT_EQ(m_updater.ExitCode(), 0);
    EXPECT_TRUE(m_host.WaitForEnd(5000)) << "the host program was not closed";
    EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
    EXPECT_EQ(ReadText(Folder() / "lib" / "Update.so"), "new library");
    EXPECT_EQ(GetPrivateProfileStringW(L"Files", L"Version", L"", m_layout.UpdateFile("update.log")), L"2.0");
    EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
}

} // namespace
