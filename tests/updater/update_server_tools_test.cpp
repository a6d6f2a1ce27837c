// The updater against a web server of its own on 127.0.0.1: downloads over
// http and https, the signed update information and cabinet, the whole update
// into a program folder, and every way it must refuse or stop.
#include "support/update_server_fixture.h"

#include "updater/extraction_command.h"
#include "updater/file_download_http.h"
#include "updater/install_finished.h"
#include "updater/update_manager.h"
#include "updater/update_paths.h"

#include "platform/system/profile.h"
#include "platform/system/utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sys/stat.h>

namespace {

struct RecordingSink : IUpdateEventSink {
    BOOL OnEvent(int kind, int a, int b, int c) override
    {
        events.push_back({kind, a, b, c});
        return cancelWhen && cancelWhen(kind, a) ? TRUE : FALSE;
    }
    std::vector<std::array<int, 4>> events;
    std::function<bool(int kind, int a)> cancelWhen;
};

ino_t Inode(const std::filesystem::path& file)
{
    struct stat st {};
    stat(file.c_str(), &st);
    return st.st_ino;
}

using UpdateServer = UpdateServerFixture;

} // namespace

TEST_F(UpdateServer, DownloadsAndRefusals)
{
    WriteText(Web() / "file.bin", Payload(10000));
    TestServer https(Web(), Keys().serverCertificate, Keys().serverKey);
    TestServer rogue(Web(), Keys().rogueCertificate, Keys().rogueKey);
    ASSERT_TRUE(https.IsRunning() && rogue.IsRunning());
    struct Case {
        std::wstring url;
        bool trustTestCa;
        DownloadState end;
    };
    const Case cases[] = {
        {m_http->Url("/file.bin"), false, DownloadState::Done},
        {m_http->Url("/redirect/file.bin"), false, DownloadState::Done},
        {m_http->Url("/missing.bin"), false, DownloadState::Failed},
        {m_http->Url("/short/file.bin"), false, DownloadState::Failed},
        {m_http->Url("/redirect-to-file"), false, DownloadState::Failed},
        {https.Url("/file.bin"), true, DownloadState::Done},
        {https.Url("/file.bin"), false, DownloadState::Failed},  // the system store knows no test CA
        {rogue.Url("/file.bin"), true, DownloadState::Failed},   // not from the trusted chain
    };
    ScratchFolder target;
    const auto destination = target.Path() / "file.bin";
    for (const Case& c : cases) {
        WriteText(destination, "previous");
        CFileDownloadHttp download;
        if (c.trustTestCa)
            download.SetTrustedAuthorities(Keys().caCertificate);
        ASSERT_EQ(download.Start(c.url, destination), S_OK);
        ASSERT_TRUE(download.WaitForEnd(30000));
        EXPECT_EQ(download.State(), c.end) << WideToUtf8(c.url) << " " << WideToUtf8(download.Error());
        EXPECT_EQ(ReadText(destination), c.end == DownloadState::Done ? Payload(10000) : "previous");
        EXPECT_EQ(Names(target.Path()), std::vector<std::string>{"file.bin"});
    }
    CFileDownloadHttp download;
    EXPECT_EQ(download.Start(L"ftp://127.0.0.1/file.bin", destination), E_FAIL);
    EXPECT_EQ(download.Start(L"file:///etc/hostname", destination), E_FAIL);
}

TEST_F(UpdateServer, CancelDuringTrickleLeavesNoFile)
{
    WriteText(Web() / "big.bin", Payload(20000));
    ScratchFolder target;
    CFileDownloadHttp download;
    ASSERT_EQ(download.Start(m_http->Url("/trickle/big.bin"), target.Path() / "big.bin"), S_OK);
    while (download.Received() == 0)
        ASSERT_FALSE(download.WaitForEnd(20));
    download.Cancel();
    ASSERT_TRUE(download.WaitForEnd(10000));
    EXPECT_EQ(download.State(), DownloadState::Cancelled);
    EXPECT_TRUE(Names(target.Path()).empty());
}

TEST_F(UpdateServer, FullUpdateIntoTheProgramFolder)
{
    PublishUpdate();
    StartHost();
    std::filesystem::create_hard_link(Folder() / "lib" / "Update.so", m_web.Path() / "mapped-library");
    const ino_t oldInode = Inode(Folder() / "lib" / "Update.so");

    CUpdateManager manager;
    RecordingSink sink;
    manager.GetFileManager().SetEventSink(&sink);
    ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
    EXPECT_EQ(manager.GetVersionText(), L"2.0");
    EXPECT_EQ(manager.GetUpdateText(), L"Faster\r\nSafer");
    const auto requests = m_http->Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0], "/update.ini&version=1.0&SP=1");
    EXPECT_EQ(requests[1], "/update.ini");
    EXPECT_EQ(requests[2], "/update.ini.p7s");

    ASSERT_EQ(manager.Install(), 0);
    const int size = static_cast<int>(std::filesystem::file_size(Web() / "update.cab"));
    // Waiting for the information (kind 1) may be reported before; the cabinet's
    // reports start with its range.
    const auto firstCabinetEvent = std::find_if(sink.events.begin(), sink.events.end(),
                                                [](const auto& e) { return e[0] == UPDATE_EVENT_CABINET; });
    ASSERT_NE(firstCabinetEvent, sink.events.end());
    EXPECT_EQ(*firstCabinetEvent, (std::array<int, 4>{2, -1, 0, size}));
    EXPECT_TRUE(m_host.WaitForEnd(5000)) << "the host program was not closed";

    const std::vector<std::wstring> command = manager.GetExtractCommand();
    ASSERT_FALSE(command.empty());
    EXPECT_EQ(command.front(), (Folder() / "cabextract").wstring());
    EXPECT_EQ(SplitCommandText(ExtractionCommandText(manager)), command);
    std::vector<std::string> argv;
    for (const auto& argument : command)
        argv.push_back(WideToUtf8(argument));
    ASSERT_EQ(RunProgram(argv), 0);
    EXPECT_EQ(ReadText(Folder() / "lib" / "Update.so"), "old library") << "extracted straight into place";

    manager.ApplyIniItems();
    ASSERT_EQ(OnInstallFinished(manager), S_OK);
    EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
    EXPECT_EQ(ReadText(Folder() / "lib" / "Update.so"), "new library");
    EXPECT_NE(Inode(Folder() / "lib" / "Update.so"), oldInode);
    EXPECT_EQ(ReadText(m_web.Path() / "mapped-library"), "old library");
    EXPECT_EQ(ReadText(Folder() / "Skins" / "new.bmp"), Payload(4000));
    EXPECT_EQ(std::filesystem::status(Folder() / "Daskeno").permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);
    EXPECT_EQ(GetPrivateProfileStringW(L"Main", L"Updated", L"", Folder() / "Daskeno.ini"), L"yes");

    const auto log = m_layout.UpdateFile("update.log");
    EXPECT_EQ(GetPrivateProfileStringW(L"Files", L"Version", L"", log), L"2.0");
    EXPECT_EQ(GetPrivateProfileStringW(L"Files", L"ServicePack", L"", log), L"2");
    EXPECT_EQ(GetPrivateProfileStringW(L"Update", L"Version", L"", log), L"2.0");
    EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
    EXPECT_FALSE(std::filesystem::exists(Folder() / "old.txt"));
    EXPECT_TRUE(std::filesystem::exists(Folder().parent_path() / (Folder().filename().string() + "-outside.txt")));
}

TEST_F(UpdateServer, NotificationValuesAreEncoded)
{
    PublishUpdate();
    m_layout.WriteLog("1.0 b&c=d", 1);
    CUpdateManager manager;
    manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini?channel=x")));
    const auto requests = m_http->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], "/update.ini?channel=x&version=1.0%20b%26c%3Dd&SP=1");
}

TEST_F(UpdateServer, UnsignedUpdateInformationChangesNothing)
{
    PublishUpdate();
    StartHost();
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"no signature", [&] { std::filesystem::remove(Web() / "update.ini.p7s"); }},
        {"other publisher", [&] { SignFile(Web() / "update.ini", true); }},
        {"changed after signing",
         [&] { WriteText(Web() / "update.ini", ReadText(Web() / "update.ini") + "DelFile3=Daskeno\n"); }},
        {"no publisher certificate", [&] { std::filesystem::remove(Folder() / "UpdatePublisher.pem"); }},
    };
    for (const Case& c : cases) {
        PublishUpdate();
        c.spoil();
        const std::string before = TreeFingerprint(Folder());
        CUpdateManager manager;
        EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), E_FAIL) << c.what;
        EXPECT_EQ(manager.Install(), 1) << c.what;
        EXPECT_EQ(TreeFingerprint(Folder()), before) << c.what;
        EXPECT_FALSE(m_host.HasEnded()) << c.what;
        std::filesystem::copy_file(Keys().publisherCertificate, Folder() / "UpdatePublisher.pem",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

TEST_F(UpdateServer, BadCabinetIsRefusedAndChangesNothing)
{
    StartHost();
    struct Case {
        const char* what;
        std::function<void()> publish;
    };
    const Case cases[] = {
        {"changed after signing",
         [&] {
             PublishCabinet();
             std::string bytes = ReadText(Web() / "update.cab");
             bytes[bytes.size() - 1] ^= 0x55;
             WriteText(Web() / "update.cab", bytes);
         }},
        {"other publisher", [&] { PublishCabinet(false); SignFile(Web() / "update.cab", true); }},
        {"no signature", [&] { PublishCabinet(false); std::filesystem::remove(Web() / "update.cab.p7s"); }},
        {"hostile names",
         [&] {
             WriteText(Web() / "update.cab", MakeCabinet({{"Daskeno", "x", false}, {"..\\..\\evil", "x", false}}));
             SignFile(Web() / "update.cab");
         }},
        {"part of a set",
         [&] {
             WriteText(Web() / "update.cab", MakeCabinet({{"Daskeno", "x", false}}, kCabinetHasNext));
             SignFile(Web() / "update.cab");
         }},
    };
    for (const Case& c : cases) {
        c.publish();
        PublishInfo(m_http->Url("/update.cab"), 100);
        CUpdateManager manager;
        ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK) << c.what;
        const std::string before = TreeFingerprint(Folder());
        EXPECT_EQ(manager.Install(), E_FAIL) << c.what;
        EXPECT_TRUE(manager.GetExtractCommand().empty());
        EXPECT_EQ(TreeFingerprint(Folder()), before) << c.what;
        EXPECT_FALSE(m_host.HasEnded()) << c.what;
    }
}

TEST_F(UpdateServer, MissingFilesFail)
{
    CUpdateManager manager;
    EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/nothing.ini"))), E_FAIL);
    EXPECT_EQ(manager.CheckForUpdate(CommandLine(L"")), E_INVALIDARG);

    PublishInfo(m_http->Url("/no-such.cab"), 100);
    ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
    EXPECT_EQ(manager.Install(), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(m_layout.UpdateFile("update.cab")));
}

TEST_F(UpdateServer, NoUpdateRemovesTheInformation)
{
    PublishUpdate();
    m_layout.WriteLog("2.0", 2);
    CUpdateManager manager;
    EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), E_ABORT);
    EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
}

TEST_F(UpdateServer, CancelDuringCabinetDownload)
{
    const int size = PublishCabinet();
    PublishInfo(m_http->Url("/trickle/update.cab"), size);
    StartHost();
    CUpdateManager manager;
    RecordingSink sink;
    sink.cancelWhen = [](int kind, int received) { return kind == UPDATE_EVENT_CABINET && received > 0; };
    manager.GetFileManager().SetEventSink(&sink);
    ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
    EXPECT_EQ(manager.Install(), E_ABORT);
    EXPECT_EQ(Names(Folder() / "update"), (std::vector<std::string>{"update.ini", "update.ini.p7s", "update.log"}));
    EXPECT_FALSE(m_host.HasEnded());
}

TEST_F(UpdateServer, CancelWhileWaitingForTheInformation)
{
    WriteText(Web() / "update.ini", "[OEMClient_Daskeno]\n" + std::string(4000, ';') + "\nMajorVerson=2.0\n");
    CUpdateManager manager;
    RecordingSink sink;
    sink.cancelWhen = [](int kind, int) { return kind == UPDATE_EVENT_WAITING_FOR_INFO; };
    manager.GetFileManager().SetEventSink(&sink);
    EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/trickle/update.ini"))), E_FAIL);
    EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
}

TEST_F(UpdateServer, CheckOverHttps)
{
    TestServer https(Web(), Keys().serverCertificate, Keys().serverKey);
    TestServer rogue(Web(), Keys().rogueCertificate, Keys().rogueKey);
    PublishUpdate();
    CUpdateManager manager;
    EXPECT_EQ(manager.CheckForUpdate(CommandLine(https.Url("/update.ini"))), S_OK);
    EXPECT_EQ(manager.CheckForUpdate(CommandLine(rogue.Url("/update.ini"))), E_FAIL);
}
