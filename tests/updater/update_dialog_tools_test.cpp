// The update dialog and the library's exports against the loopback web server,
// on the headless backend: the whole update as the updater program runs it,
// the texts the dialog shows, cancelling, the automatic check and the page's
// upgrade link.
#include "support/dialog_driver.h"
#include "support/update_server_fixture.h"

#include "core/byte_size_text.h"
#include "updater/update_app.h"
#include "updater/update_paths.h"
#include "updater/update_runner.h"

#include "platform/controls/progress_bar.h"
#include "platform/window/icon.h"
#include "platform/system/profile.h"

#include "tests/support/event_wait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

// Each test gets a fresh CZqUpdateApp on top of the server fixture, and most tests drive the
// dialog through a DialogDriver whose hooks act on it at each stage.
class UpdateDialog : public UpdateServerFixture {
protected:
    void SetUp() override
    {
        UpdateServerFixture::SetUp();
        // The app is made after the base setup and destroyed before the base teardown, so it never
        // outlives the folders and the server the fixture provides.
        m_app = std::make_unique<CZqUpdateApp>();
    }
    void TearDown() override
    {
        m_app.reset();
        UpdateServerFixture::TearDown();
    }

    // The three lambdas stand in for the library's exports so that RunUpdate can run the app the
    // way the updater program does. They capture `this`, not the app, so they reach whatever m_app
    // holds at the moment they are called.
    UpdateLibraryExports Exports()
    {
        return {[this](wchar_t** argv, int argc) { return m_app->UpdateMain(argv, argc); },
                [this](wchar_t* buffer, int capacity) { return m_app->GetUpdates(buffer, capacity); },
                [this](int event) { return m_app->NotifyEvent(event); }};
    }

    // argv[0] is the program name and argv[1] the address of update.ini on the plain http server.
    // Options such as /pid N or /s follow.
    std::vector<std::wstring> Arguments(std::vector<std::wstring> more = {})
    {
        std::vector<std::wstring> arguments{L"Updater", m_http->Url("/update.ini")};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    // The vector is taken by value so that its strings own the buffers the argv pointers refer to
    // for the whole call. data() on a non-const std::wstring gives the writable wchar_t* the entry
    // point takes.
    HRESULT CallUpdateMain(std::vector<std::wstring> arguments)
    {
        std::vector<wchar_t*> argv;
        for (std::wstring& a : arguments)
            argv.push_back(a.data());
        return m_app->UpdateMain(argv.data(), static_cast<int>(argv.size()));
    }

    HRESULT CallIsAutoUpdate(std::vector<std::wstring> arguments)
    {
        std::vector<wchar_t*> argv;
        for (std::wstring& a : arguments)
            argv.push_back(a.data());
        return m_app->IsAutoUpdate(argv.data(), static_cast<int>(argv.size()));
    }

    std::unique_ptr<CZqUpdateApp> m_app;
};

// The log names version 1.0 and gives the dialog its own texts. The expected status shows
// {Version} replaced by "(2.0)", followed by a second line about the program closing.
TEST_F(UpdateDialog, WholeUpdateAsTheUpdaterProgramRunsIt)
{
    m_layout.WriteLog("1.0", 1, 0, "Daskeno",
                      "[Dialog]\nUpdateTitle=Daskeno Update\nCheckSucceededDesc=Version {Version} is ready\n"
                      "InstallDesc=Install now\nUpgradeFinished=All done\n");
    PublishUpdate();
    StartHost();
    DialogDriver driver;
    driver.onOpened = [&](CDlgUpdateStatus& dialog) {
        // onOpened runs before the check has answered: at that point the status still shows the
        // waiting text.
        EXPECT_NE(dialog.SendMessage(WM_GETICON, ICON_BIG, 0), 0) << "the dialog has its icon";
        EXPECT_EQ(dialog.GetWindowText(), L"Daskeno Update");
        EXPECT_EQ(DialogDriver::Text(dialog, IDOK), L"Install now");
        EXPECT_EQ(DialogDriver::Text(dialog, IDC_UPDATE_STATUS), L"正在检查是否更新, 请稍候...");
    };
    driver.onChecked = [&](CDlgUpdateStatus& dialog) {
        EXPECT_EQ(DialogDriver::Text(dialog, IDC_UPDATE_STATUS), L"Version (2.0) is ready\nDaskeno 自动退出.");
        EXPECT_EQ(DialogDriver::Text(dialog, IDC_UPDATE_TEXT), L"Faster\r\nSafer");
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDOK)));
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, IDC_UPDATE_PROGRESS)));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, IDC_UPDATE_PAGE))) << "no page is named";
        driver.ClickButton(dialog, IDOK);
    };
    // /pid hands over the host's process id so that the install can close it. A return value of 0
    // means the whole update went through.
    EXPECT_EQ(RunUpdate(Exports(), Arguments({L"/pid", std::to_wstring(m_host.Id())})), 0);
    EXPECT_EQ(driver.checked, 1);
    EXPECT_TRUE(m_host.WaitForEnd(kEventPatienceMs)) << "the host program was not closed";
    EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
    EXPECT_EQ(ReadText(Folder() / "lib" / "Update.so"), "new library");
    EXPECT_EQ(GetPrivateProfileStringW(L"Main", L"Updated", L"", Folder() / "Daskeno.ini"), L"yes");
    EXPECT_EQ(GetPrivateProfileStringW(L"Files", L"Version", L"", m_layout.UpdateFile("update.log")), L"2.0");
    // The only message is the log's UpgradeFinished text.
    EXPECT_EQ(driver.messages, std::vector<std::wstring>{L"All done"});
}

// A folder stands at a path where the package writes a file, so the install cannot finish. The
// test then checks that the program, the lib folder and the settings are as before and that
// exactly one message is shown.
TEST_F(UpdateDialog, AFailedInstallIsReportedAndKeepsTheOldVersion)
{
    m_layout.WriteLog("1.0", 1, 0, "Daskeno", "[Dialog]\nUpgradeFinished=All done\n");
    PublishUpdate();
    // Where the package puts a file, a folder stands: the switch cannot be made.
    WriteText(Folder() / "Skins" / "new.bmp" / "keep.txt", "keep");
    const std::string before = TreeFingerprint(Folder() / "lib") + ReadText(Folder() / "Daskeno");
    DialogDriver driver;
    driver.onChecked = [&](CDlgUpdateStatus& dialog) { driver.ClickButton(dialog, IDOK); };
    EXPECT_EQ(RunUpdate(Exports(), Arguments()), 1);
    EXPECT_EQ(TreeFingerprint(Folder() / "lib") + ReadText(Folder() / "Daskeno"), before);
    EXPECT_EQ(ReadText(Folder() / "Skins" / "new.bmp" / "keep.txt"), "keep");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Daskeno.ini")) << "INI edits of a failed install";
    EXPECT_EQ(GetPrivateProfileStringW(L"Files", L"Version", L"", m_layout.UpdateFile("update.log")), L"1.0");
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_NE(driver.messages[0].find(L"could not be installed"), std::wstring::npos) << WideToUtf8(driver.messages[0]);
    // After the failure, the downloaded package and the information file stay in the update
    // folder, each beside its .p7s signature.
    EXPECT_EQ(Names(Folder() / "update"), (std::vector<std::string>{"update.cab", "update.cab.p7s", "update.ini",
                                                                     "update.ini.p7s", "update.log"}));
}

// The log already names version 2.0 with service pack 2, so the check finds nothing. OK is
// disabled, the progress bar is hidden, and Cancel makes the call return E_ABORT with only
// update.log left.
TEST_F(UpdateDialog, NoUpdateSaysSoAndCancelEndsIt)
{
    m_layout.WriteLog("2.0", 2);
    PublishUpdate();
    DialogDriver driver;
    driver.onChecked = [&](CDlgUpdateStatus& dialog) {
        EXPECT_EQ(DialogDriver::Text(dialog, IDC_UPDATE_STATUS), L"检查完毕, 没有找到可用更新.");
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDOK)));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, IDC_UPDATE_PROGRESS)));
        driver.ClickButton(dialog, IDCANCEL);
    };
    EXPECT_EQ(CallUpdateMain(Arguments()), E_ABORT);
    EXPECT_EQ(driver.checked, 1);
    EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
}

// Nothing is published, so update.ini is missing on the server. The status must start with the
// download failure rather than the log's CheckFailedDesc.
TEST_F(UpdateDialog, CheckFailedTextAndSilentEnd)
{
    m_layout.WriteLog("1.0", 1, 0, "Daskeno", "[Dialog]\nCheckFailedDesc=Nothing new\n");
    DialogDriver driver;
    std::wstring status;
    driver.onChecked = [&](CDlgUpdateStatus& dialog) {
        status = DialogDriver::Text(dialog, IDC_UPDATE_STATUS);
        driver.ClickButton(dialog, IDCANCEL);
    };
    // No update information on the server: the check fails, and says why
    // rather than "nothing new".
    EXPECT_EQ(CallUpdateMain(Arguments()), E_ABORT);
    EXPECT_EQ(status.rfind(L"The update could not be downloaded.", 0), 0u) << WideToUtf8(status);
    EXPECT_FALSE(driver.messages.empty()) << "the failed transfer was reported";
    // Silent: the dialog ends by itself with the check's answer, never a success.
    const size_t reported = driver.messages.size();
    // With /s the dialog ends without a click and the call returns E_FAIL. The message count stays
    // the same, and the driver's checked count stays at the first run's one.
    EXPECT_EQ(CallUpdateMain(Arguments({L"/s"})), E_FAIL);
    EXPECT_EQ(driver.checked, 1);
    EXPECT_EQ(driver.messages.size(), reported) << "silent failures are only logged";
}

TEST_F(UpdateDialog, OutOfTheBoxSaysWhatIsWrong)
{
    m_layout.WriteLog("1.0", 1, 0, "Daskeno", "[Dialog]\nCheckFailedDesc=Nothing new\n");
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const wchar_t* says;
    };
    // Each case republishes a good update and then spoils exactly one thing: the installed
    // publisher certificate, the signature of update.ini, or the signer of update.ini.
    const Case cases[] = {
        {"no publisher certificate", [&] { std::filesystem::remove(Folder() / "UpdatePublisher.pem"); },
         L"No publisher certificate is installed"},
        {"unsigned information", [&] { std::filesystem::remove(Web() / "update.ini.p7s"); },
         L"not signed by its publisher"},
        {"signed by another", [&] { SignFile(Web() / "update.ini", true); }, L"not signed by its publisher"},
    };
    for (const Case& c : cases) {
        PublishUpdate();
        c.spoil();
        DialogDriver driver;
        std::wstring status;
        driver.onChecked = [&](CDlgUpdateStatus& dialog) {
            status = DialogDriver::Text(dialog, IDC_UPDATE_STATUS);
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDOK))) << c.what;
            driver.ClickButton(dialog, IDCANCEL);
        };
        EXPECT_EQ(CallUpdateMain(Arguments()), E_ABORT) << c.what;
        EXPECT_NE(status.find(c.says), std::wstring::npos) << c.what << ": " << WideToUtf8(status);
        // The first case deletes the installed certificate, so it is copied back after every case
        // for the next one.
        std::filesystem::copy_file(Keys().publisherCertificate, Folder() / "UpdatePublisher.pem",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

TEST_F(UpdateDialog, WebPageIsFetchedWithTheChecksOfEveryDownload)
{
    // A second server serves the same web folder over https with a certificate from the test CA.
    // Installing that CA as UpdateServerCA.pem lets the updater accept it.
    TestServer https(Web(), Keys().serverCertificate, Keys().serverKey);
    ASSERT_TRUE(https.IsRunning());
    std::filesystem::copy_file(Keys().caCertificate, Folder() / "UpdateServerCA.pem",
                               std::filesystem::copy_options::overwrite_existing);
    WriteText(Folder() / "offer.html", "<!--<$height$>300--><p>Local offer</p>");
    WriteText(Web() / "page.html", "<!--<$height$>200--><p>Offer from the web</p>");
    // 2 << 20 is 2,097,152 bytes of filler after the height marker. The case expecting 300 shows
    // that this page is not used and the local page is shown instead.
    WriteText(Web() / "big.html", "<!--<$height$>200-->" + std::string(2 << 20, 'x'));
    PublishUpdate();
    struct Case {
        std::wstring address;
        // The height comes from the <!--<$height$>N--> marker at the start of the page that is
        // shown, so the page control's height tells which page won.
        int height; // 200: the web page, 300: the local one
    };
    // With port 43121 this gives "/redirect-http/43121". The https case built on it expects 300,
    // so that address must end in the local page and not in the plain-http copy.
    const std::string toHttp = "/redirect-http/" + std::to_string(m_http->Port());
    const Case cases[] = {
        {m_http->Url("/page.html"), 200},
        {https.Url("/page.html"), 200},
        {https.Url(toHttp + "/page.html"), 300},
        {m_http->Url("/big.html"), 300},
        {m_http->Url("/missing.html"), 300},
    };
    for (const Case& c : cases) {
        // update.log is rewritten for each case so that only PurchasePageWeb changes. Every case
        // cancels, so nothing is installed between cases.
        m_layout.WriteLog("1.0", 1, 0, "Daskeno",
                          "[Dialog]\nPurchasePage=offer.html\nPurchasePageWeb=" + WideToUtf8(c.address) + "\n");
        DialogDriver driver;
        int height = 0;
        driver.onChecked = [&](CDlgUpdateStatus& dialog) {
            RECT page;
            GetWindowRect(::GetDlgItem(dialog.m_hWnd, IDC_UPDATE_PAGE), &page);
            height = page.Height();
            driver.ClickButton(dialog, IDCANCEL);
        };
        EXPECT_EQ(CallUpdateMain(Arguments()), E_ABORT) << WideToUtf8(c.address);
        EXPECT_EQ(height, c.height) << WideToUtf8(c.address);
        EXPECT_TRUE(driver.messages.empty()) << "a page that cannot be had is no error for the user";
        EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
    }
}

TEST_F(UpdateDialog, AnEmptyAnswerIsAFileError)
{
    // The server answers update.ini with zero bytes. The first message must begin with the
    // file-error text.
    WriteText(Web() / "update.ini", "");
    DialogDriver driver;
    driver.onChecked = [&](CDlgUpdateStatus& dialog) { driver.ClickButton(dialog, IDCANCEL); };
    EXPECT_EQ(CallUpdateMain(Arguments()), E_ABORT);
    ASSERT_FALSE(driver.messages.empty());
    EXPECT_EQ(driver.messages[0].rfind(L"文件错误", 0), 0u) << WideToUtf8(driver.messages[0]);
}

TEST_F(UpdateDialog, CancelDuringTheDownload)
{
    // The package address goes through the /trickle/ path of the server, so the download is still
    // running when the driver's download hook fires.
    Publish(m_http->Url("/trickle/update.cab"));
    const auto size = std::filesystem::file_size(Web() / "update.cab");
    StartHost();
    DialogDriver driver;
    driver.onChecked = [&](CDlgUpdateStatus& dialog) { driver.ClickButton(dialog, IDOK); };
    std::wstring progress;
    driver.onDownloading = [&](CDlgUpdateStatus& dialog) {
        // The download hook can fire many times. Only the first call records the status and
        // presses Cancel.
        if (!progress.empty())
            return;
        progress = DialogDriver::Text(dialog, IDC_UPDATE_STATUS);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDOK)));
        driver.ClickButton(dialog, IDCANCEL);
    };
    EXPECT_EQ(CallUpdateMain(Arguments({L"/pid", std::to_wstring(m_host.Id())})), E_ABORT);
    EXPECT_EQ(progress.rfind(L"正在下载: ", 0), 0u) << WideToUtf8(progress);
    // The status contains " of " followed by the package's full size, formatted by FormatByteSize
    // the same way as in this assertion.
    EXPECT_NE(progress.find(L" of " + FormatByteSize(static_cast<std::uint64_t>(size))), std::wstring::npos);
    EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
    // Cancelling before the install means the host was never closed.
    EXPECT_FALSE(m_host.HasEnded());
}

TEST_F(UpdateDialog, TheProgramIsAskedToCloseAndItsAnswerHolds)
{
    struct Case {
        const char* mode;
        bool installed;
    };
    // The refusal first: the install replaces the program.
    const Case cases[] = {
        // Its user kept unsaved work: the dialog stays and says so; Cancel ends it.
        {"--refuse", false},
        {"--close", true},
    };
    PublishUpdate();
    // Each case starts its own host in the given mode, so a host left running by one case does not
    // affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ChildProcess host;
        StartHostAs(host, c.mode);
        DialogDriver driver;
        std::wstring cancelled;
        driver.onOpened = [&](CDlgUpdateStatus& dialog) {
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDOK))) << "nothing to install yet";
            // OK (or Enter) while the check runs does nothing.
            dialog.SendMessage(WM_COMMAND, IDOK, 0);
        };
        driver.onChecked = [&](CDlgUpdateStatus& dialog) { driver.ClickButton(dialog, IDOK); };
        // This hook fires only when the host refuses to close. OK is enabled again so the install
        // can be retried; Cancel then ends the dialog.
        driver.onInstallCancelled = [&](CDlgUpdateStatus& dialog) {
            cancelled = DialogDriver::Text(dialog, IDC_UPDATE_STATUS);
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDOK))) << "the install can be tried again";
            driver.ClickButton(dialog, IDCANCEL);
        };
        const std::string before = ReadText(Folder() / "Daskeno");
        // RunUpdate returns 0 in both cases: a refused close, ended with Cancel, counts as a
        // normal end.
        EXPECT_EQ(RunUpdate(Exports(), Arguments({L"/pid", std::to_wstring(host.Id())})), 0);
        EXPECT_EQ(driver.checked, 1);
        if (c.installed) {
            EXPECT_TRUE(host.WaitForEnd(kEventPatienceMs));
            EXPECT_EQ(host.ExitCode(), 0) << "the program closed by itself";
            EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
            EXPECT_TRUE(cancelled.empty());
        } else {
            EXPECT_FALSE(host.HasEnded()) << "the program was ended";
            EXPECT_EQ(cancelled, L"The install was cancelled; the program stays open.");
            EXPECT_EQ(ReadText(Folder() / "Daskeno"), before);
            EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
            // The refusing host is still running, so the test ends it and waits up to 5000 ms
            // before the next case.
            host.KillGroup();
            host.WaitForEnd(5000);
        }
    }
}

// A program that gives no answer on its channel may be asking its user: it is
// never ended by the install. Its user is asked to close it (or, while nothing
// is known, the dialog waits), and Cancel is heard at any time, even while the
// program's channel is kept busy.
TEST_F(UpdateDialog, AProgramWithoutAnAnswerIsLeftToItsUser)
{
    enum class When { Waiting, UserAsked };
    enum class Then { UserClosesIt, Cancel };
    struct Case {
        const char* mode;
        When when;
        Then then;
    };
    // `when` picks which driver hook gets `act`. `then` picks whether `act` presses Cancel or
    // kills the host the way its user would.
    const Case cases[] = {
        // No channel (SIGTERM does not end it): the user is asked at once.
        {"--ignore-term", When::UserAsked, Then::Cancel},
        {"--ignore-term", When::UserAsked, Then::UserClosesIt},
        // A channel that never takes the request.
        {"--stuck", When::Waiting, Then::Cancel},
        // Heard, then not a word: its user is at a question of its own.
        {"--heard-only", When::Waiting, Then::Cancel},
        {"--heard-only", When::Waiting, Then::UserClosesIt},
    };
    PublishUpdate();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.then == Then::Cancel ? " cancel" : " closed by its user"));
        ChildProcess host;
        StartHostAs(host, c.mode);
        DialogDriver driver;
        driver.onChecked = [&](CDlgUpdateStatus& dialog) { driver.ClickButton(dialog, IDOK); };
        std::wstring asked;
        const auto act = [&](CDlgUpdateStatus& dialog) {
            asked = DialogDriver::Text(dialog, IDC_UPDATE_STATUS);
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDCANCEL)));
            if (c.then == Then::Cancel)
                driver.ClickButton(dialog, IDCANCEL);
            else
                host.KillGroup();
        };
        (c.when == When::Waiting ? driver.onClosingProgram : driver.onProgramToBeClosed) = act;
        const std::string before = ReadText(Folder() / "Daskeno");
        EXPECT_EQ(RunUpdate(Exports(), Arguments({L"/pid", std::to_wstring(host.Id())})), 0);
        EXPECT_EQ(asked, c.when == When::Waiting ? L"Waiting for Daskeno to close..."
                                                 : L"Close Daskeno to go on with the install.");
        if (c.then == Then::UserClosesIt) {
            ASSERT_TRUE(host.WaitForEnd(5000));
            // 128 + SIGKILL (137 on Linux) is the exit code of a process killed by that signal,
            // here by the test's KillGroup.
            EXPECT_EQ(host.ExitCode(), 128 + SIGKILL) << "ended by its user, not by the install";
            EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
            // The old version again for the next case.
            m_layout.WriteLog("1.0", 1);
            std::filesystem::copy_file(DASKENO_TEST_DIR "/update_dummy_host", Folder() / "Daskeno",
                                       std::filesystem::copy_options::overwrite_existing);
        } else {
            EXPECT_FALSE(host.HasEnded()) << "the program was ended";
            EXPECT_EQ(ReadText(Folder() / "Daskeno"), before);
            host.KillGroup();
            host.WaitForEnd(5000);
        }
    }
}

TEST_F(UpdateDialog, CancelWhileTheServerDripsTheNotification)
{
    PublishUpdate();
    DialogDriver driver;
    std::thread canceller;
    // The Cancel button's rectangle is taken on the dialog's thread, and the click is made from a
    // second thread. That second thread is joined once UpdateMain has returned.
    driver.onOpened = [&](CDlgUpdateStatus& dialog) {
        RECT cancel;
        ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, IDCANCEL), &cancel);
        // Once the server has the notification, which it answers a byte every
        // half second, Cancel is pressed.
        canceller = std::thread([&, cancel] {
            // The thread checks every 20 ms, for up to kEventPatience, until the server has logged
            // its first request.
            WaitUntil([&] { return !m_http->Requests().empty(); }, kEventPatience, std::chrono::milliseconds(20));
            // The click lands in the button's centre. For example, left 100 and right 180 give x =
            // 140.
            driver.backend.Click({(cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2});
        });
    };
    std::vector<std::wstring> arguments{L"Updater", m_http->Url("/drip/update.ini")};
    EXPECT_EQ(CallUpdateMain(arguments), E_ABORT);
    canceller.join();
    // A checked count of zero means the check never finished. A single logged request means
    // update.ini was never asked for after the notification.
    EXPECT_EQ(driver.checked, 0);
    const std::vector<std::string> requests = m_http->Requests();
    ASSERT_EQ(requests.size(), 1u) << "the check went on after Cancel";
    // The notification's address carries at least two query parameters joined by '&'.
    EXPECT_NE(requests[0].find('&'), std::string::npos);
    EXPECT_TRUE(driver.messages.empty());
}

TEST_F(UpdateDialog, OneFailureOneMessageInTheUsersLanguage)
{
    ScratchFolder config;
    // LanguageId=1031 in the user's settings, found through XDG_CONFIG_HOME, selects the German
    // texts.
    config.WriteFile("Daskeno/Prefhub.ini", "[Settings]\nLanguageId=1031\n");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    // The translator with its language files, beside the library.
    std::filesystem::copy_file(DASKENO_BIN_DIR "/Lingbox.so", Folder() / "Lingbox.so");
    std::filesystem::copy(DASKENO_BIN_DIR "/Lingbox", Folder() / "Lingbox");
    // The app is made again after the language settings and the translator files are in place, so
    // the new app uses them.
    m_app.reset();
    m_app = std::make_unique<CZqUpdateApp>();
    DialogDriver driver;
    std::wstring status;
    driver.onChecked = [&](CDlgUpdateStatus& dialog) {
        status = DialogDriver::Text(dialog, IDC_UPDATE_STATUS);
        driver.ClickButton(dialog, IDCANCEL);
    };
    // Nothing listens on port 1: the notification and the information both fail.
    EXPECT_EQ(CallUpdateMain({L"Updater", L"http://127.0.0.1:1/update.ini"}), E_ABORT);
    // The notification and the information both fail, yet only one message is shown. Its caption
    // and the dialog's status use the same translated text.
    ASSERT_EQ(driver.messages.size(), 1u) << "one failure, one message";
    EXPECT_EQ(driver.messages[0], L"Die Aktualisierung konnte nicht heruntergeladen werden. Prüfen Sie die Verbindung "
                                  L"und versuchen Sie es später erneut.");
    EXPECT_EQ(driver.captions[0], L"Aktualisierung");
    EXPECT_EQ(status, driver.messages[0]);
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST_F(UpdateDialog, AProfessionalInstallOfferedNoPackageOfItsEditionSaysSo)
{
    m_layout.WriteLog("1.0", 1, 0);
    // Carepoint.ini marks the install as the professional edition.
    WriteText(Folder() / "Carepoint.ini", "[Config]\nIsProUpdate=1\n");
    // A professional service pack, but the package only for the standard edition.
    Publish(m_http->Url("/update.cab"), PackageFrom::Source, "ServiceProPack=2\n");
    DialogDriver driver;
    driver.onChecked = [&](CDlgUpdateStatus& dialog) { driver.ClickButton(dialog, IDOK); };
    // The exit code 3 comes from a package missing for this edition, not from a bad command line.
    // The package file is not left in the update folder.
    EXPECT_EQ(RunUpdate(Exports(), Arguments()), 3) << "not the code of a bad command line";
    EXPECT_EQ(driver.messages, std::vector<std::wstring>{L"This update has no package for the professional edition."});
    EXPECT_FALSE(std::filesystem::exists(Folder() / "update" / "update.cab"));
}

TEST_F(UpdateDialog, AutomaticCheck)
{
    PublishUpdate();
    DialogDriver driver;

    // Nothing new: no dialog at all.
    m_layout.WriteLog("2.0", 2);
    // The log already names 2.0, so the automatic check answers E_ABORT without opening a dialog.
    // Without an address argument the call returns E_INVALIDARG.
    EXPECT_EQ(CallIsAutoUpdate(Arguments()), E_ABORT);
    EXPECT_EQ(driver.opened, 0);
    EXPECT_EQ(CallIsAutoUpdate({L"Updater"}), E_INVALIDARG);

    // The dialog's own check finds nothing: it ends unseen.
    PublishUpdate();
    m_layout.WriteLog("1.0", 1);
    // Here the automatic check finds an update and opens a hidden dialog. The hook then rewrites
    // the log to 2.0, so the dialog's own check finds nothing; the call returns E_NOTIMPL and the
    // checked hook never runs.
    driver.onOpened = [&](CDlgUpdateStatus& dialog) {
        EXPECT_TRUE(dialog.IsAutomatic());
        EXPECT_FALSE(dialog.IsWindowVisible());
        m_layout.WriteLog("2.0", 2);
    };
    EXPECT_EQ(CallIsAutoUpdate(Arguments()), E_NOTIMPL);
    EXPECT_EQ(driver.opened, 1);
    EXPECT_EQ(driver.checked, 0);
    // The next check reports to no one: the dialog it reported to is gone.
    EXPECT_EQ(m_app->GetManager()->GetFileManager().GetEventSink(), nullptr);

    // It finds the update: the dialog comes into sight on the screen.
    PublishUpdate();
    m_layout.WriteLog("1.0", 1);
    // The hook from the second phase is cleared, so this time the dialog's check sees version 1.0
    // and the dialog is shown.
    driver.onOpened = nullptr;
    driver.onChecked = [&](CDlgUpdateStatus& dialog) {
        EXPECT_FALSE(dialog.IsAutomatic());
        EXPECT_TRUE(dialog.IsWindowVisible());
        RECT r;
        dialog.GetWindowRect(&r);
        // A left edge of zero or more means the dialog was placed on screen and not left at an
        // off-screen spot.
        EXPECT_GE(r.left, 0);
        driver.ClickButton(dialog, IDCANCEL);
    };
    EXPECT_EQ(CallIsAutoUpdate(Arguments()), E_NOTIMPL);
    EXPECT_EQ(driver.checked, 1);
    // The layout turned error reporting on, and the automatic check turned it off.
    EXPECT_FALSE(UpdateErrorsReported()) << "the automatic check keeps transfer errors to the log";
}

// The user's program that answers the upgrade link by asking the dialog to install.
class UserProgramWindow : public CWnd {
public:
    // When the upgrade message arrives, lParam holds the sender's window. The program records it
    // and posts the same message back to that window. Returning TRUE with a result of 0 marks the
    // message as handled, and every other message goes to CWnd.
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg == UpgradeMessage()) {
            asked.push_back(reinterpret_cast<HWND>(lParam));
            ::PostMessage(reinterpret_cast<HWND>(lParam), UpgradeMessage(), 0, 0);
            *result = 0;
            return TRUE;
        }
        return CWnd::OnWndMsg(msg, wParam, lParam, result);
    }
    std::vector<HWND> asked;
};

TEST_F(UpdateDialog, PageWithUpgradeLink)
{
    m_layout.WriteLog("1.0", 1, 0, "Daskeno", "[Dialog]\nPurchasePage=offer.html\nPurchasePageWeb=http://shop.test/\n");
    // The page starts with a UTF-8 byte-order mark. It must still be read, since its height of 300
    // is checked below.
    WriteText(Folder() / "offer.html",
              "\xEF\xBB\xBF<!--<$height$>300--><h2>Full edition</h2><p><a href=\"http://upgrade/now\">Upgrade now</a></p>");
    PublishUpdate();
    StartHost();
    DialogDriver driver;
    UserProgramWindow program;
    ASSERT_TRUE(program.CreateEx(0, nullptr, L"program", WS_POPUP, {0, 0, 10, 10}, nullptr, 0));
    // The dialog's upgrade message goes to this window, which answers it.
    m_app->SetUserProgramHWnd(program.m_hWnd);
    HWND dialogWindow = nullptr;
    driver.onChecked = [&](CDlgUpdateStatus& dialog) {
        dialogWindow = dialog.m_hWnd;
        HWND page = ::GetDlgItem(dialog.m_hWnd, IDC_UPDATE_PAGE);
        HWND edit = ::GetDlgItem(dialog.m_hWnd, IDC_UPDATE_TEXT);
        ASSERT_TRUE(::IsWindowVisible(page));
        RECT pageRect, editRect, okRect;
        GetWindowRect(page, &pageRect);
        GetWindowRect(edit, &editRect);
        GetWindowRect(::GetDlgItem(dialog.m_hWnd, IDOK), &okRect);
        EXPECT_EQ(pageRect.Height(), 300);
        // The page sits directly below the update text, and the buttons are moved below the page.
        EXPECT_EQ(pageRect.top, editRect.bottom);
        EXPECT_GE(okRect.top, pageRect.bottom) << "the buttons moved below the page";
        // Waiting messages are handled first so that the page has taken them before its link is
        // clicked.
        PumpWaitingMessages();
        ASSERT_TRUE(driver.ClickLink(dialog));
    };
    EXPECT_EQ(CallUpdateMain(Arguments({L"/pid", std::to_wstring(m_host.Id())})), S_OK);
    // Exactly one upgrade request came, sent from the dialog's own window. The install that
    // followed closed the host and set an extract command.
    EXPECT_EQ(program.asked, std::vector<HWND>{dialogWindow});
    EXPECT_TRUE(m_host.WaitForEnd(kEventPatienceMs)) << "closed by the install the page's link started";
    EXPECT_FALSE(m_app->GetManager()->GetExtractCommand().empty());
    program.DestroyWindow();
}

} // namespace
