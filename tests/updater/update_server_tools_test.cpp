// The updater against a web server of its own on 127.0.0.1: downloads over
// http and https, the signed update information and cabinet, the whole update
// into a program folder, and every way it must refuse or stop.
#include "support/update_server_fixture.h"

#include "updater/extraction_command.h"
#include "updater/file_download_http.h"
#include "updater/file_manager.h"
#include "updater/install_finished.h"
#include "updater/program_switch.h"
#include "updater/update_manager.h"
#include "updater/update_paths.h"

#include "platform/system/profile.h"
#include "platform/system/program_use_lock.h"
#include "platform/system/utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Whether a refusal says that the computer's date, today's, looks wrong.
bool NamesTheComputersDate(const std::wstring& failure)
{
    // Today's date is taken in UTC and formatted as YYYY-MM-DD, so the refusal text must name the
    // date in the same form and zone.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    // Sixteen bytes hold the ten characters of the date and the terminating null.
    char today[16] = {};
    std::strftime(today, sizeof today, "%Y-%m-%d", &parts);
    return failure.find(L"date, " + Utf8ToWide(today) + L", looks wrong") != std::wstring::npos;
}


// Records every event's kind and three values in order. It answers TRUE, which the cancelling
// tests turn into E_ABORT or E_FAIL, only when cancelWhen is set and holds for the kind and the
// first value.
struct RecordingSink : IUpdateEventSink {
    BOOL OnEvent(int kind, int a, int b, int c) override
    {
        events.push_back({kind, a, b, c});
        // The empty check comes first, so an unset cancelWhen is never called.
        return cancelWhen && cancelWhen(kind, a) ? TRUE : FALSE;
    }
    std::vector<std::array<int, 4>> events;
    // Unset by default: the sink then only records.
    std::function<bool(int kind, int a)> cancelWhen;
};

// The program folder without the updater's own files.
std::string ProgramFingerprint(const std::filesystem::path& folder)
{
    // Drops the lines that begin with "update/" from the tree's fingerprint, so that files in the
    // updater's own folder do not count as changes to the program.
    std::string kept;
    std::istringstream lines(TreeFingerprint(folder));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("update/", 0) != 0)
            kept += line + "\n";
    return kept;
}

// Inode number of a file (0 if stat fails). The full-update test uses it to tell a replaced file
// from one overwritten in place.
ino_t Inode(const std::filesystem::path& file)
{
    struct stat st {};
    stat(file.c_str(), &st);
    return st.st_ino;
}

using UpdateServer = UpdateServerFixture;

} // namespace

// The http cases cover a plain file, a followed redirect, a 404, a short answer and a redirect to
// a file: address. The https cases cover the test authority trusted or not and a certificate from
// a rogue authority. A failure must leave the previous content and no other file beside it.
TEST_F(UpdateServer, DownloadsAndRefusals)
{
    WriteText(Web() / "file.bin", Payload(10000));
    // Two TLS servers over the same web folder: one with a certificate from the test authority,
    // one with the rogue certificate.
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
        // Reset for each case, so that a failed download can be seen to leave the old content.
        WriteText(destination, "previous");
        CFileDownloadHttp download;
        if (c.trustTestCa)
            download.SetTrustedAuthorities(Keys().caCertificate);
        // Start succeeds for every http(s) address; the outcome is known only after WaitForEnd,
        // from State.
        ASSERT_EQ(download.Start(c.url, destination), S_OK);
        ASSERT_TRUE(download.WaitForEnd(kEventPatienceMs));
        EXPECT_EQ(download.State(), c.end) << WideToUtf8(c.url) << " " << WideToUtf8(download.Error());
        EXPECT_EQ(ReadText(destination), c.end == DownloadState::Done ? Payload(10000) : "previous");
        // Only the destination is left, with no partial or temporary file beside it.
        EXPECT_EQ(Names(target.Path()), std::vector<std::string>{"file.bin"});
    }
    CFileDownloadHttp download;
    // Schemes other than http and https are refused at Start itself, with E_FAIL.
    EXPECT_EQ(download.Start(L"ftp://127.0.0.1/file.bin", destination), E_FAIL);
    EXPECT_EQ(download.Start(L"file:///etc/hostname", destination), E_FAIL);
}

// The download's steps go to the debug log in their order, and an answer
// without bytes raises the file-error box at once: before the download goes
// on and its (empty) file is put in place.
TEST_F(UpdateServer, DownloadStepsOnTheDebugLog)
{
    // An empty answer and a non-empty one, so that only the first raises the file-error box.
    WriteText(Web() / "empty.ini", "");
    WriteText(Web() / "full.ini", "[Release]\nSequence=1\n");
    // Beginnings of debug-log lines, matched as prefixes.
    const std::string setOption = "m_pInternetSession->SetOption()!";
    const std::string start = "start TRY TO Download...";
    struct Case {
        std::wstring url;
        std::vector<std::string> steps; // the first download's, "BOX" where the box is up
    };
    // An unreachable port gets as far as the failed connection, and an ftp address stops at the
    // URL parse.
    const Case cases[] = {
        {m_http->Url("/full.ini"), {setOption, start, "Get Connection Success", "file right", "Begin DownloadImpl Thread!!!"}},
        {m_http->Url("/empty.ini"), {setOption, start, "Get Connection Success", "BOX", "Begin DownloadImpl Thread!!!"}},
        {L"http://127.0.0.1:1/update.ini", {setOption, start, "Get Connection False"}},
        {L"ftp://127.0.0.1/update.ini", {"AfxParseURL FALSE!"}},
    };
    // Only lines beginning with one of these are counted; all other output is skipped.
    const std::vector<std::string> known = {setOption, start, "Get Connection Success", "Get Connection False",
                                            "file right", "Begin DownloadImpl Thread!!!", "AfxParseURL FALSE!", "BOX"};
    for (const Case& c : cases) {
        bool inPlaceAtBox = true;
        m_layout.ui.messages.clear();
        // The handler writes "BOX" to stderr, so it lands in the captured log in its order among
        // the steps, and records whether update.ini was already in place.
        m_layout.ui.onMessage = [&](const std::wstring& text) {
            if (text == L"\u6587\u4EF6\u9519\u8BEF") {
                std::fputs("BOX\n", stderr);
                inPlaceAtBox = std::filesystem::exists(m_layout.UpdateFile("update.ini"));
            }
        };
        CFileManager files;
        files.SetSilent(false);
        testing::internal::CaptureStderr();
        files.DownloadRemote(c.url);
        std::istringstream log(testing::internal::GetCapturedStderr());
        m_layout.ui.onMessage = nullptr;
        std::vector<std::string> steps;
        // Collecting stops once the case's count is reached, so later downloads, such as the
        // signature's, add no steps.
        for (std::string line; std::getline(log, line) && steps.size() < c.steps.size();)
            for (const std::string& text : known)
                if (line.rfind(text, 0) == 0)
                    steps.push_back(text);
        EXPECT_EQ(steps, c.steps) << WideToUtf8(c.url);
        // Only the empty-answer case shows the box, and it shows it exactly once.
        const bool empty = c.url.find(L"empty") != std::wstring::npos;
        EXPECT_EQ(std::count(m_layout.ui.messages.begin(), m_layout.ui.messages.end(), L"\u6587\u4EF6\u9519\u8BEF"),
                  empty ? 1 : 0)
            << WideToUtf8(c.url);
        if (empty) {
            EXPECT_FALSE(inPlaceAtBox) << "the box came after the download";
        }
    }
}

TEST_F(UpdateServer, CancelDuringTrickleLeavesNoFile)
{
    // Served through the trickle path, so that the download is still running when it is cancelled.
    WriteText(Web() / "big.bin", Payload(20000));
    ScratchFolder target;
    CFileDownloadHttp download;
    ASSERT_EQ(download.Start(m_http->Url("/trickle/big.bin"), target.Path() / "big.bin"), S_OK);
    // Polls in 20 ms slices until the first bytes arrive. Each wait must not end, because the
    // download must still be running.
    while (download.Received() == 0)
        ASSERT_FALSE(download.WaitForEnd(20));
    download.Cancel();
    ASSERT_TRUE(download.WaitForEnd(kEventPatienceMs));
    EXPECT_EQ(download.State(), DownloadState::Cancelled);
    // The cancelled download leaves nothing in the target folder, not even its partial file.
    EXPECT_TRUE(Names(target.Path()).empty());
}

TEST_F(UpdateServer, FullUpdateIntoTheProgramFolder)
{
    PublishUpdate();
    StartHost();
    // A hard link outside the program folder keeps the old library's inode reachable. Afterwards
    // it still reads "old library", so the install put a new file in place rather than writing
    // into the old one.
    std::filesystem::create_hard_link(Folder() / "lib" / "Update.so", m_web.Path() / "mapped-library");
    const ino_t oldInode = Inode(Folder() / "lib" / "Update.so");

    CUpdateManager manager;
    RecordingSink sink;
    // The sink sees every progress event of this manager's downloads.
    manager.GetFileManager().SetEventSink(&sink);
    ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
    EXPECT_EQ(manager.GetVersionText(), L"2.0");
    EXPECT_EQ(manager.GetUpdateText(), L"Faster\r\nSafer");
    const auto requests = m_http->Requests();
    ASSERT_GE(requests.size(), 3u);
    // The first request carries the logged version and pack, appended with '&' even though the
    // address has no '?'. The information is then fetched plain, followed by its .p7s signature.
    EXPECT_EQ(requests[0], "/update.ini&version=1.0&SP=1");
    EXPECT_EQ(requests[1], "/update.ini");
    EXPECT_EQ(requests[2], "/update.ini.p7s");

    // Install returns 0 on success, which closes the host program.
    ASSERT_EQ(manager.Install(), 0);
    const int size = static_cast<int>(std::filesystem::file_size(Web() / "update.cab"));
    // Waiting for the information (kind 1) may be reported before; the cabinet's
    // reports start with its range.
    const auto firstCabinetEvent = std::find_if(sink.events.begin(), sink.events.end(),
                                                [](const auto& e) { return e[0] == UPDATE_EVENT_CABINET; });
    ASSERT_NE(firstCabinetEvent, sink.events.end());
    // The first cabinet event is {2, -1, 0, size}: kind 2, then -1, 0, and the cabinet's byte
    // size.
    EXPECT_EQ(*firstCabinetEvent, (std::array<int, 4>{2, -1, 0, size}));
    // Closed as the last step of the install, before the unpacking.
    EXPECT_TRUE(m_host.WaitForEnd(kEventPatienceMs)) << "the host program was not closed";
    // ExitCode reports a signal as 128 plus its number, so the host ended on SIGTERM.
    EXPECT_EQ(m_host.ExitCode(), 128 + SIGTERM);

    const std::vector<std::wstring> command = manager.GetExtractCommand();
    ASSERT_FALSE(command.empty());
    // The command starts with the cabextract program of the program folder, and its text form
    // splits back into the same arguments.
    EXPECT_EQ(command.front(), (Folder() / "cabextract").wstring());
    EXPECT_EQ(SplitCommandText(ExtractionCommandText(manager)), command);
    std::vector<std::string> argv;
    for (const auto& argument : command)
        argv.push_back(WideToUtf8(argument));
    // Running the extraction changes nothing in the program folder; the files come into place only
    // with OnInstallFinished.
    ASSERT_EQ(RunProgram(argv), 0);
    EXPECT_EQ(ReadText(Folder() / "lib" / "Update.so"), "old library") << "extracted straight into place";

    EXPECT_FALSE(std::filesystem::exists(Folder() / "Daskeno.ini")) << "INI edits before the unpacking";
    // OnInstallFinished switches the unpacked files in and writes the INI item. The new library
    // has a new inode, the program keeps its owner execute bit, and the hard link still reads the
    // old content.
    ASSERT_EQ(OnInstallFinished(manager), S_OK);
    EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
    EXPECT_EQ(ReadText(Folder() / "lib" / "Update.so"), "new library");
    EXPECT_NE(Inode(Folder() / "lib" / "Update.so"), oldInode);
    EXPECT_EQ(ReadText(m_web.Path() / "mapped-library"), "old library");
    EXPECT_EQ(ReadText(Folder() / "Skins" / "new.bmp"), Payload(4000));
    EXPECT_EQ(std::filesystem::status(Folder() / "Daskeno").permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);
    EXPECT_EQ(GetPrivateProfileStringW(L"Main", L"Updated", L"", Folder() / "Daskeno.ini"), L"yes");

    // The log records the installed version and pack under [Files], and the version under
    // [Update]. The update folder is left holding only the log.
    const auto log = m_layout.UpdateFile("update.log");
    EXPECT_EQ(GetPrivateProfileStringW(L"Files", L"Version", L"", log), L"2.0");
    EXPECT_EQ(GetPrivateProfileStringW(L"Files", L"ServicePack", L"", log), L"2");
    EXPECT_EQ(GetPrivateProfileStringW(L"Update", L"Version", L"", log), L"2.0");
    EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
    // old.txt, which the update deletes, is gone. A file beside the folder whose name starts with
    // the folder's name stays, so the removal does not reach past the folder.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "old.txt"));
    EXPECT_TRUE(std::filesystem::exists(Folder().parent_path() / (Folder().filename().string() + "-outside.txt")));
}

TEST_F(UpdateServer, NotificationValuesAreEncoded)
{
    PublishUpdate();
    // A logged version holding a space, '&' and '=' is sent percent-encoded as %20, %26 and %3D.
    m_layout.WriteLog("1.0 b&c=d", 1);
    CUpdateManager manager;
    manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini?channel=x")));
    const auto requests = m_http->Requests();
    ASSERT_FALSE(requests.empty());
    // The existing query "channel=x" is kept, and the version and pack follow it after '&'.
    EXPECT_EQ(requests[0], "/update.ini?channel=x&version=1.0%20b%26c%3Dd&SP=1");
}

// A password may hold "&": the address is still the whole one, and neither
// the user name nor the password shows in a log or a message.
TEST_F(UpdateServer, CredentialsWithAnAmpersand)
{
    PublishUpdate();
    // User name and password in the address, with the '&' inside the password.
    const std::string authority = "alice:pa&ss@127.0.0.1:" + std::to_string(m_http->Port());
    struct Case {
        std::string path;
        HRESULT check;
        std::vector<std::string> requests;
    };
    // A missing file makes the check fail with E_FAIL after the two requests listed.
    const Case cases[] = {
        {"/update.ini", S_OK, {"/update.ini&version=1.0&SP=1", "/update.ini", "/update.ini.p7s"}},
        {"/missing.ini?a=b&c=d", E_FAIL, {"/missing.ini?a=b&c=d&version=1.0&SP=1", "/missing.ini?a=b"}},
    };
    // The server's request list grows across cases, so each case compares only what came after the
    // requests already seen.
    size_t seen = 0;
    for (const Case& c : cases) {
        CUpdateManager manager;
        CCommandLineUpdate line = CommandLine(Utf8ToWide("http://" + authority + c.path));
        // Not silent, so that any message the check shows is collected and searched as well.
        line.silent = false;
        testing::internal::CaptureStderr();
        EXPECT_EQ(manager.CheckForUpdate(line), c.check) << c.path;
        const std::string log = testing::internal::GetCapturedStderr();
        const auto requests = m_http->Requests();
        EXPECT_EQ(std::vector<std::string>(requests.begin() + static_cast<long>(seen), requests.end()), c.requests);
        seen = requests.size();
        // The shown messages, the failure text and the captured debug log must hold neither the
        // user name, nor the password, nor its encoded form.
        std::vector<std::wstring> shown = m_layout.ui.messages;
        shown.push_back(manager.GetFailure());
        shown.push_back(Utf8ToWide(log));
        for (const std::wstring& text : shown)
            for (const wchar_t* secret : {L"alice", L"pa&ss", L"pa%26ss"})
                EXPECT_EQ(text.find(secret), std::wstring::npos) << c.path << ": " << WideToUtf8(text);
    }
}

// A host name beyond ASCII is asked for in its ASCII form (here of the test
// server as the proxy, so that no name has to resolve).
TEST_F(UpdateServer, UnicodeHostName)
{
    PublishUpdate();
    const std::string proxy = "http://127.0.0.1:" + std::to_string(m_http->Port());
    // With http_proxy pointing at the test server, the request reaches it in absolute form, and
    // the server records the host as it was asked for.
    setenv("http_proxy", proxy.c_str(), 1);
    CUpdateManager manager;
    const HRESULT check = manager.CheckForUpdate(CommandLine(L"http://b\u00FCcher.example/update.ini"));
    // Unset at once, so that later tests are not sent through the proxy.
    unsetenv("http_proxy");
    EXPECT_EQ(check, S_OK) << WideToUtf8(manager.GetFailure());
    const auto requests = m_http->Requests();
    // The non-ASCII host is asked for in its ASCII form.
    EXPECT_NE(std::find(requests.begin(), requests.end(), "http://xn--bcher-kva.example/update.ini"), requests.end());
}

// For each way of spoiling the signature, the check fails with E_FAIL and Install returns 1. The
// program folder is left as it was, and the host program keeps running.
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
        // Republished every round, so that one case's spoiling does not carry into the next.
        PublishUpdate();
        c.spoil();
        const std::string before = TreeFingerprint(Folder());
        CUpdateManager manager;
        EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), E_FAIL) << c.what;
        EXPECT_EQ(manager.Install(), 1) << c.what;
        EXPECT_EQ(TreeFingerprint(Folder()), before) << c.what;
        EXPECT_FALSE(m_host.HasEnded()) << c.what;
        // The publisher certificate is put back after every case, since the last case removes it.
        std::filesystem::copy_file(Keys().publisherCertificate, Folder() / "UpdatePublisher.pem",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// Each cabinet passes the information check, but Install refuses it with E_FAIL. No extraction
// command is made, the folder is unchanged, and the host program is not closed.
TEST_F(UpdateServer, BadCabinetIsRefusedAndChangesNothing)
{
    StartHost();
    struct Case {
        const char* what;
        std::function<void()> publish;
    };
    // Writes a hand-built cabinet, with optional header flags, and publishes information pointing
    // at it as it stands.
    const auto publishCabinet = [&](const std::vector<CabinetFile>& files, std::uint16_t flags = 0) {
        WriteText(Web() / "update.cab", MakeCabinet(files, flags));
        Publish(m_http->Url("/update.cab"), PackageFrom::Cabinet);
    };
    const Case cases[] = {
        {"changed after signing",
         [&] {
             PublishUpdate();
             std::string bytes = ReadText(Web() / "update.cab");
             // XOR with 0x55 always changes the last byte, so the signed bytes no longer match.
             bytes[bytes.size() - 1] ^= 0x55;
             WriteText(Web() / "update.cab", bytes);
         }},
        {"other publisher", [&] { PublishUpdate(); SignFile(Web() / "update.cab", true); }},
        {"no signature", [&] { PublishUpdate(); std::filesystem::remove(Web() / "update.cab.p7s"); }},
        {"hostile names", [&] { publishCabinet({{"Daskeno", "x", false}, {"..\\..\\evil", "x", false}}); }},
        {"part of a set", [&] { publishCabinet({{"Daskeno", "x", false}}, kCabinetHasNext); }},
        {"two entries of one name", [&] { publishCabinet({{"Daskeno", "x", false}, {"Daskeno", "y", false}}); }},
        {"another genuinely signed package of the same length",
         [&] {
             // "old program" and "new program" are both 11 characters long. The old package keeps
             // its genuine signature, while the published information describes the new one, so
             // the length matches and only the content differs.
             WriteText(Web() / "update.cab", MakeCabinet({{"Daskeno", "old program", false}}));
             SignFile(Web() / "update.cab");
             const std::string oldPackage = ReadText(Web() / "update.cab");
             const std::string oldSignature = ReadText(Web() / "update.cab.p7s");
             publishCabinet({{"Daskeno", "new program", false}});
             WriteText(Web() / "update.cab", oldPackage);
             WriteText(Web() / "update.cab.p7s", oldSignature);
         }},
        {"pinned length but longer answer",
         [&] {
             PublishUpdate();
             // 5000 extra bytes, freshly signed: the signature holds, but the answer is longer
             // than the information pins.
             WriteText(Web() / "update.cab", ReadText(Web() / "update.cab") + std::string(5000, 'x'));
             SignFile(Web() / "update.cab");
         }},
        {"information without pins",
         [&] {
             PublishUpdate();
             std::string info = ReadText(Web() / "update.ini");
             // "CABFileSHA256=" is 14 characters. Renaming the key and signing again leaves valid
             // information without the package's hash, and the install must refuse that.
             info.replace(info.find("CABFileSHA256="), 14, "Unused=");
             WriteText(Web() / "update.ini", info);
             SignFile(Web() / "update.ini");
         }},
    };
    for (const Case& c : cases) {
        c.publish();
        CUpdateManager manager;
        // The check must pass in every case, so the refusal below comes from the cabinet alone.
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
    // Absent information gives E_FAIL, and an empty address gives E_INVALIDARG.
    EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/nothing.ini"))), E_FAIL);
    EXPECT_EQ(manager.CheckForUpdate(CommandLine(L"")), E_INVALIDARG);

    // Information that points at a cabinet the server does not have.
    Publish(m_http->Url("/no-such.cab"));
    ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
    EXPECT_EQ(manager.Install(), E_FAIL);
    // The failed cabinet download leaves no file in the update folder.
    EXPECT_FALSE(std::filesystem::exists(m_layout.UpdateFile("update.cab")));
}

TEST_F(UpdateServer, NoUpdateRemovesTheInformation)
{
    PublishUpdate();
    // The log already holds the published version and pack, so there is nothing to offer.
    m_layout.WriteLog("2.0", 2);
    CUpdateManager manager;
    // The check ends with E_ABORT, and the downloaded information and signature are removed again.
    EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), E_ABORT);
    EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
}

TEST_F(UpdateServer, CancelDuringCabinetDownload)
{
    Publish(m_http->Url("/trickle/update.cab"));
    StartHost();
    CUpdateManager manager;
    RecordingSink sink;
    // Cancels at the first cabinet event that reports received bytes, so the download is stopped
    // part way.
    sink.cancelWhen = [](int kind, int received) { return kind == UPDATE_EVENT_CABINET && received > 0; };
    manager.GetFileManager().SetEventSink(&sink);
    ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
    EXPECT_EQ(manager.Install(), E_ABORT);
    // Cancelling keeps the information and its signature but leaves no cabinet, and the host is
    // not closed.
    EXPECT_EQ(Names(Folder() / "update"), (std::vector<std::string>{"update.ini", "update.ini.p7s", "update.log"}));
    EXPECT_FALSE(m_host.HasEnded());
}

TEST_F(UpdateServer, CancelWhileWaitingForTheInformation)
{
    // 4000 comment characters make the trickled information slow enough for waiting events to be
    // reported.
    WriteText(Web() / "update.ini", "[OEMClient_Daskeno]\n" + std::string(4000, ';') + "\nMajorVerson=2.0\n");
    CUpdateManager manager;
    RecordingSink sink;
    sink.cancelWhen = [](int kind, int) { return kind == UPDATE_EVENT_WAITING_FOR_INFO; };
    manager.GetFileManager().SetEventSink(&sink);
    // Cancelling at the first waiting event fails the check and keeps nothing but the log.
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
    // The rogue server's certificate is refused even for the information.
    EXPECT_EQ(manager.CheckForUpdate(CommandLine(rogue.Url("/update.ini"))), E_FAIL);
}

TEST_F(UpdateServer, StaleOrReplayedInformationIsRefused)
{
    StartHost();
    const auto log = m_layout.UpdateFile("update.log");
    // A first check sees sequence 200; it is kept as the last seen.
    PublishUpdate({200, ""});
    {
        CUpdateManager manager;
        ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
        EXPECT_EQ(GetPrivateProfileStringW(L"Update", L"Sequence", L"", log), L"200");
    }
    struct Case {
        const char* what;
        std::function<void()> publish;
        const wchar_t* reason;
        bool dateDecides;  // the user hears that the computer's date looks wrong, and which it is
    };
    // A lower sequence is reported as older, and a past expiry as expired. An expiry more than a
    // year ahead is also refused; these two cases name the computer's date. Information without
    // its [Release] section is refused over its sequence.
    const Case cases[] = {
        {"an older release served again", [&] { PublishUpdate({199, ""}); }, L"older", false},
        {"expired", [&] { PublishUpdate({300, "2020-01-01T00:00:00Z"}); }, L"expired", true},
        {"valid for ever", [&] { PublishUpdate({300, "9999-12-31T23:59:59Z"}); }, L"more than a year ahead", true},
        {"no release stamp",
         [&] {
             PublishUpdate({300, ""});
             std::string info = ReadText(Web() / "update.ini");
             // "[Release]" is 9 characters. The renamed section is signed again, so only the
             // missing stamp can be the reason.
             info.replace(info.find("[Release]"), 9, "[Other]");
             WriteText(Web() / "update.ini", info);
             SignFile(Web() / "update.ini");
         },
         L"sequence", false},
    };
    for (const Case& c : cases) {
        c.publish();
        // Removes the information, with its signature, left in the update folder by the earlier
        // check.
        RemoveWithSignature(m_layout.UpdateFile("update.ini"));
        const std::string before = TreeFingerprint(Folder());
        CUpdateManager manager;
        EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), E_FAIL) << c.what;
        EXPECT_NE(manager.GetFileManager().GetFailureDetails().find(c.reason), std::wstring::npos)
            << c.what << ": " << WideToUtf8(manager.GetFileManager().GetFailureDetails());
        EXPECT_EQ(NamesTheComputersDate(manager.GetFailure()), c.dateDecides) << c.what << ": " << WideToUtf8(manager.GetFailure());
        EXPECT_EQ(manager.Install(), 1) << c.what;
        EXPECT_EQ(TreeFingerprint(Folder()), before) << c.what;
        // The last seen sequence stays 200 after every refusal.
        EXPECT_EQ(GetPrivateProfileStringW(L"Update", L"Sequence", L"", log), L"200") << c.what;
        EXPECT_FALSE(m_host.HasEnded()) << c.what;
    }
    // The same release again, or a newer one, is current.
    for (std::uint64_t sequence : {200u, 201u}) {
        PublishUpdate({sequence, ""});
        CUpdateManager manager;
        // An equal sequence and a higher one are both accepted, and the higher one becomes the
        // last seen.
        EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK) << sequence;
        EXPECT_EQ(GetPrivateProfileStringW(L"Update", L"Sequence", L"", log), std::to_wstring(sequence));
    }
}

// The sequence is per product and channel: a newer release that is not for
// this client, or not for its channel, leaves the last seen one as it was.
TEST_F(UpdateServer, AnotherProductsReleaseDoesNotFreezeOurs)
{
    const auto log = m_layout.UpdateFile("update.log");
    struct Case {
        const char* what;
        std::function<void()> publish;
        const char* path;
        HRESULT check;
        const wchar_t* sequenceKept;
    };
    const Case cases[] = {
        {"another product's newer release",
         [&] {
             // A release of number 500 for another client, published in its own folder. Checking
             // it finds nothing for this client, gives E_ABORT, and writes no sequence.
             Release other{500, ""};
             other.client = "Verdex";
             other.folder = "other";
             Publish(m_http->Url("/other/update.cab"), PackageFrom::Source, "", other);
         },
         "/other/update.ini", E_ABORT, L""},
        {"our release, for the standard channel only, seen by a professional client",
         [&] {
             // Marks this client as professional, so the standard-channel release of number 400 is
             // not for it.
             WriteText(Folder() / "Carepoint.ini", "[Config]\nIsProUpdate=1\n");
             PublishUpdate({400, ""});
         },
         "/update.ini", E_ABORT, L""},
        {"our own release, lower in number",
         [&] {
             // Removes the professional flag of the case before; the cases depend on their order.
             // Number 300 is then accepted, although 400 and 500 were seen.
             std::filesystem::remove(Folder() / "Carepoint.ini");
             PublishUpdate({300, ""});
         },
         "/update.ini", S_OK, L"300"},
    };
    for (const Case& c : cases) {
        c.publish();
        CUpdateManager manager;
        EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url(c.path))), c.check)
            << c.what << ": " << WideToUtf8(manager.GetFileManager().GetFailure());
        // The log's sequence stays empty until a release meant for this client is accepted.
        EXPECT_EQ(GetPrivateProfileStringW(L"Update", L"Sequence", L"", log), c.sequenceKept) << c.what;
    }
}

// A certificate outside its dates on the computer's clock is what a genuine
// release looks like on a computer whose date is wrong: the user is told that
// date. Signed by another key, it is refused as not signed, dates or not.
TEST_F(UpdateServer, PublisherCertificateOutsideItsDatesIsRefused)
{
    struct Case {
        const char* what;
        const char* notBefore;
        const char* notAfter;
        bool signedByIt;
    };
    const Case cases[] = {
        {"expired", "20200101000000Z", "20210101000000Z", true},
        {"not valid yet", "20990101000000Z", "21000101000000Z", true},
        {"expired, and the signature is another's", "20200101000000Z", "20210101000000Z", false},
    };
    for (const Case& c : cases) {
        ScratchFolder keys;
        // The dates are in the ASN.1 GeneralizedTime form, YYYYMMDDHHMMSSZ.
        const DatedPublisher publisher = MakeDatedPublisher(keys.Path(), c.notBefore, c.notAfter);
        ASSERT_TRUE(std::filesystem::is_regular_file(publisher.certificate)) << c.what;
        std::filesystem::copy_file(publisher.certificate, Folder() / "UpdatePublisher.pem",
                                   std::filesystem::copy_options::overwrite_existing);
        PublishUpdate();
        // Only then are both files signed again with the dated key. Otherwise they keep
        // PublishUpdate's signatures, which the dated certificate does not match.
        if (c.signedByIt) {
            SignFileWith(Web() / "update.ini", publisher);
            SignFileWith(Web() / "update.cab", publisher);
        }
        const std::string before = TreeFingerprint(Folder());
        CUpdateManager manager;
        EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), E_FAIL) << c.what;
        if (c.signedByIt) {
            // A genuine signature whose certificate is out of date is reported as a publisher
            // certificate problem.
            EXPECT_NE(manager.GetFileManager().GetFailureDetails().find(L"publisher certificate"), std::wstring::npos)
                << WideToUtf8(manager.GetFileManager().GetFailureDetails());
        }
        // The computer's date is named only when the signature is genuine. A signature made by
        // another key is refused as unsigned.
        EXPECT_EQ(NamesTheComputersDate(manager.GetFailure()), c.signedByIt) << c.what << ": " << WideToUtf8(manager.GetFailure());
        EXPECT_EQ(TreeFingerprint(Folder()), before) << c.what;
    }
}

TEST_F(UpdateServer, PublisherCertificateMustBeForSigning)
{
    struct Case {
        const char* what;
        std::vector<std::string> extensions;
        HRESULT check;
    };
    // Of these six certificates, only the two allowed for digital signatures, with code signing or
    // no extended usage at all, are accepted. Certificate authorities are refused whether or not
    // their usage is stated.
    const Case cases[] = {
        {"key encipherment only", {"keyUsage=critical,keyEncipherment"}, E_FAIL},
        {"TLS servers only", {"keyUsage=critical,digitalSignature", "extendedKeyUsage=serverAuth"}, E_FAIL},
        {"a certificate authority only",
         {"basicConstraints=critical,CA:TRUE", "keyUsage=critical,keyCertSign,cRLSign"}, E_FAIL},
        {"a certificate authority, usage unsaid", {"basicConstraints=critical,CA:TRUE"}, E_FAIL},
        {"code signing", {"keyUsage=critical,digitalSignature", "extendedKeyUsage=codeSigning"}, S_OK},
        {"signatures, no extended usage", {"basicConstraints=CA:FALSE", "keyUsage=digitalSignature"}, S_OK},
    };
    PublishUpdate();
    for (const Case& c : cases) {
        ScratchFolder keys;
        const DatedPublisher publisher = MakePublisherWith(keys.Path(), c.extensions);
        std::filesystem::copy_file(publisher.certificate, Folder() / "UpdatePublisher.pem",
                                   std::filesystem::copy_options::overwrite_existing);
        // Only the information is signed again, since the check covers only it.
        SignFileWith(Web() / "update.ini", publisher);
        CUpdateManager manager;
        EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), c.check) << c.what;
        if (c.check == E_FAIL) {
            EXPECT_NE(manager.GetFailureDetails().find(L"publisher certificate"), std::wstring::npos)
                << c.what << ": " << WideToUtf8(manager.GetFailureDetails());
        }
    }
}

TEST_F(UpdateServer, HttpsIsNeverLeftForHttp)
{
    TestServer https(Web(), Keys().serverCertificate, Keys().serverKey);
    ASSERT_TRUE(https.IsRunning());
    PublishUpdate();
    // The path prefix at which the test server answers with a redirect to plain http on the given
    // port.
    const std::string toHttp = "/redirect-http/" + std::to_string(m_http->Port());
    struct Case {
        std::wstring url;
        HRESULT check;
    };
    // A redirect from https to https is followed, and so is one from http to http. A redirect from
    // https to http fails the check.
    const Case cases[] = {
        {https.Url("/redirect/update.ini"), S_OK},
        {https.Url(toHttp + "/update.ini"), E_FAIL},
        {m_http->Url(toHttp + "/update.ini"), S_OK},
    };
    for (const Case& c : cases) {
        // In every case the lib folder stays unchanged.
        const std::string before = TreeFingerprint(Folder() / "lib");
        CUpdateManager manager;
        EXPECT_EQ(manager.CheckForUpdate(CommandLine(c.url)), c.check) << WideToUtf8(c.url);
        EXPECT_EQ(TreeFingerprint(Folder() / "lib"), before);
    }
}

TEST_F(UpdateServer, OversizedInformationIsNeverStored)
{
    struct Case {
        const char* what;
        const char* file;
    };
    // The information is signed as it is, so only its size can stop it.
    const Case cases[] = {{"information", "update.ini"}, {"signature", "update.ini.p7s"}};
    for (const Case& c : cases) {
        PublishUpdate();
        // 3 << 20 is 3 MiB of 'x' appended. The information is signed again, so only its size can
        // refuse it; the signature file is simply made larger.
        WriteText(Web() / c.file, ReadText(Web() / c.file) + "\n;" + std::string(3 << 20, 'x') + "\n");
        if (std::string(c.file) == "update.ini")
            SignFile(Web() / "update.ini");
        CUpdateManager manager;
        EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), E_FAIL) << c.what;
        EXPECT_NE(manager.GetFileManager().GetFailureDetails().find(L"larger than"), std::wstring::npos)
            << WideToUtf8(manager.GetFileManager().GetFailureDetails());
        // Neither oversized file is kept in the update folder.
        EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"}) << c.what;
    }
}

TEST_F(UpdateServer, UnpackedFilesThatDifferFromThePackageAreNotInstalled)
{
    PublishUpdate();
    StartHost();
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    // The package is unpacked into the staging folder, and each case then alters it: one file
    // changed, one removed, one added.
    const Case cases[] = {
        {"a file changed", [&] { WriteText(m_layout.UpdateFile("staging") / "Daskeno", "other program!"); }},
        {"a file missing", [&] { std::filesystem::remove(m_layout.UpdateFile("staging") / "Daskeno"); }},
        {"a file added", [&] { WriteText(m_layout.UpdateFile("staging") / "extra", "x"); }},
    };
    for (const Case& c : cases) {
        CUpdateManager manager;
        CCommandLineUpdate line = CommandLine(m_http->Url("/update.ini"));
        line.silent = false;
        ASSERT_EQ(manager.CheckForUpdate(line), S_OK) << c.what;
        ASSERT_EQ(manager.Install(), 0) << c.what;
        ASSERT_EQ(Unpack(manager), 0) << c.what;
        c.spoil();
        const std::string before = ProgramFingerprint(Folder());
        // The install is over when its failure is told: a program the user
        // starts at the box runs.
        int boxes = 0;
        // At the box, a shared use lock on the folder must be available. The install has let go of
        // the folder before telling its failure.
        m_layout.ui.onMessage = [&](const std::wstring&) {
            ++boxes;
            ProgramUseLock started;
            EXPECT_EQ(started.Share(Folder()), ProgramUseLock::Result::Acquired) << c.what << ": held at the box";
        };
        EXPECT_EQ(OnInstallFinished(manager), E_FAIL) << c.what;
        m_layout.ui.onMessage = nullptr;
        EXPECT_EQ(boxes, 1) << c.what;
        // The failure says the program was left unchanged, and the program folder matches its
        // fingerprint from before.
        EXPECT_NE(manager.GetFailure().find(L"unchanged"), std::wstring::npos) << WideToUtf8(manager.GetFailure());
        EXPECT_EQ(ProgramFingerprint(Folder()), before) << c.what;
        EXPECT_TRUE(m_host.HasEnded()) << c.what << ": the host program is closed by the install, before the unpacking";
    }
}

// The one program an install ends: it said it closes, then stayed past the
// time allowed. The install goes on, and its user is told.
TEST_F(UpdateServer, AProgramThatSaidItClosesAndStaysIsEnded)
{
    PublishUpdate();
    // The host says it closes but does not end.
    StartHost("--closing-stays");
    CUpdateManager manager;
    // 300 ms to end after saying so, so that the test need not wait long.
    manager.SetCloseAnswerMs(300);
    CCommandLineUpdate line = CommandLine(m_http->Url("/update.ini"));
    line.silent = false;
    ASSERT_EQ(manager.CheckForUpdate(line), S_OK);
    m_layout.ui.messages.clear();
    ASSERT_EQ(manager.Install(), 0) << WideToUtf8(manager.GetFailure());
    ASSERT_TRUE(m_host.WaitForEnd(kEventPatienceMs));
    // The install ended the host with SIGKILL (128 plus its number), and went on.
    EXPECT_EQ(m_host.ExitCode(), 128 + SIGKILL);
    ASSERT_EQ(m_layout.ui.messages.size(), 1u);
    // The 300 ms allowed appear as 0 whole seconds in the message.
    EXPECT_EQ(m_layout.ui.messages[0], L"Daskeno said it closes but did not end within 0 seconds, and was ended.");
    ASSERT_EQ(Unpack(manager), 0);
    ASSERT_EQ(manager.FinishInstall(), S_OK);
    EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
}

// From the closing of the program until the switch is done no program of the
// folder runs: one started again while the package unpacks ends at once (the
// real program says why), and starts again once the install is over.
TEST_F(UpdateServer, AProgramStartedDuringTheInstallDoesNotRunBesideIt)
{
    PublishUpdate();
    StartHost();
    CUpdateManager manager;
    ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
    ASSERT_EQ(manager.Install(), 0);
    EXPECT_TRUE(m_host.HasEnded());
    // Starts the program again with --close and waits for it to end or to write output. Output
    // means it runs, so its group is killed and -1 returned; otherwise its exit code is returned.
    const auto startAgain = [&] {
        ChildProcess again;
        ChildProcessSpec spec;
        spec.argv = {(Folder() / "Daskeno").string(), "--close"};
        EXPECT_TRUE(again.Spawn(spec));
        // It ends, or says that it runs.
        again.WaitForOutputOrEnd(10000);
        // 16 bytes, of which at most 15 are read, leaving a terminating zero.
        char said[16] = {};
        const bool runs = again.ReadOutput(said, sizeof said - 1) > 0;
        if (runs)
            again.KillGroup();
        again.WaitForEnd(5000);
        return runs ? -1 : again.ExitCode();
    };
    // Exit code 3 both before the unpacking and before the switch: the program refuses to run
    // beside the install.
    EXPECT_EQ(startAgain(), 3) << "a program started before the unpacking ran";
    ASSERT_EQ(Unpack(manager), 0);
    EXPECT_EQ(startAgain(), 3) << "a program started before the switch ran";
    ASSERT_EQ(manager.FinishInstall(), S_OK);
    EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
    ProgramUseLock after;
    // Once the switch is done, the folder can be shared again.
    EXPECT_EQ(after.Share(Folder()), ProgramUseLock::Result::Acquired) << "the folder stays held after the install";
}

TEST_F(UpdateServer, ASlowServerCannotHoldTheUpdaterBeyondItsDeadlines)
{
    // Deadlines far below the real ones, so that the test need not wait them out.
    DownloadDeadlines deadlines;
    // 1500 ms for the information, and a least average rate of 1 << 20 bytes (1 MiB) per second
    // for the package.
    deadlines.infoMs = 1500;
    deadlines.packageBytesPerSecond = 1 << 20;
    {
        // The server sends a byte every half second: fast enough for the rule
        // of silence, never for the information's deadline.
        PublishUpdate();
        CUpdateManager manager;
        manager.GetFileManager().SetDeadlines(deadlines);
        EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/drip/update.ini"))), E_FAIL);
        // "imeout" matches both "Timeout" and "timeout".
        EXPECT_NE(manager.GetFailureDetails().find(L"imeout"), std::wstring::npos)
            << WideToUtf8(manager.GetFailureDetails());
        // The information that missed its deadline is not kept.
        EXPECT_EQ(Names(Folder() / "update"), std::vector<std::string>{"update.log"});
    }
    {
        // The package comes far below the least average rate.
        Publish(m_http->Url("/trickle/update.cab"));
        CUpdateManager manager;
        manager.GetFileManager().SetDeadlines(deadlines);
        ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
        EXPECT_EQ(manager.Install(), E_FAIL);
        EXPECT_NE(manager.GetFailureDetails().find(L"imeout"), std::wstring::npos)
            << WideToUtf8(manager.GetFailureDetails());
        // The too-slow package leaves no extraction command.
        EXPECT_TRUE(manager.GetExtractCommand().empty());
    }
}

TEST_F(UpdateServer, OneUpdaterAtATime)
{
    PublishUpdate();
    CUpdateManager first;
    ASSERT_EQ(first.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
    {
        CUpdateManager second;
        // While the first manager is alive, a second one fails its check with "Another updater",
        // returns 1 from Install and E_FAIL from FinishInstall.
        EXPECT_EQ(second.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), E_FAIL);
        EXPECT_NE(second.GetFailure().find(L"Another updater"), std::wstring::npos) << WideToUtf8(second.GetFailure());
        EXPECT_EQ(second.Install(), 1);
        EXPECT_EQ(second.FinishInstall(), E_FAIL);
    }
    ASSERT_EQ(first.Install(), 0);
    ASSERT_EQ(Unpack(first), 0);
    CUpdateManager third;
    // A new manager cannot finish the first manager's install while the first still exists.
    EXPECT_EQ(third.FinishInstall(), E_FAIL) << "the first updater still works";
    ASSERT_EQ(first.FinishInstall(), S_OK);
    EXPECT_EQ(ReadText(Folder() / "Daskeno"), "new program");
}

TEST_F(UpdateServer, DecompressionBombOnASmallDisk)
{
    // The update folder on a 24 MB file system; the package expands to 64 MB.
    const auto update = Folder() / "update";
    // The log is read before the mount, since the mount hides the folder's files, and is written
    // back afterwards.
    const std::string log = ReadText(update / "update.log");
    // Mounting needs privileges the test may lack, so the test is skipped without them.
    if (mount("tmpfs", update.c_str(), "tmpfs", 0, "size=24m,mode=0755") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        std::filesystem::path at;
        // Detaches the small file system when the scope ends, on an early return as well.
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{update};
    WriteText(update / "update.log", log);
    std::filesystem::create_directories(Source());
    {
        std::ofstream zeros(Source() / "zeros.bin", std::ios::binary);
        ASSERT_TRUE(zeros) << "no source folder";
        const std::string block(1 << 20, '\0');
        // 64 blocks of 1 MiB of zeros, 64 MiB in all, which compress to a cabinet under 8 MiB.
        for (int i = 0; i < 64; ++i)
            zeros.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    PublishUpdate();
    ASSERT_LT(std::filesystem::file_size(Web() / "update.cab"), 8u << 20);
    StartHost();
    const std::string before = ProgramFingerprint(Folder());
    CUpdateManager manager;
    ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
    EXPECT_EQ(manager.Install(), E_FAIL);
    // The install refuses the package by its expanded size. It leaves no staging folder and no
    // command, and does not close the host.
    EXPECT_NE(manager.GetFailureDetails().find(L"expands to"), std::wstring::npos) << WideToUtf8(manager.GetFailureDetails());
    EXPECT_TRUE(manager.GetExtractCommand().empty());
    EXPECT_EQ(ProgramFingerprint(Folder()), before);
    EXPECT_FALSE(std::filesystem::exists(update / "staging"));
    EXPECT_FALSE(m_host.HasEnded());
}

// What kills during downloads and file writes leave behind goes with the next
// run; files the updater does not make stay.
TEST_F(UpdateServer, LeftoversOfKilledRunsAreRemoved)
{
    PublishUpdate();
    const auto update = Folder() / "update";
    // Temporary names from killed runs, stale packages, signatures and a staging folder are
    // removed by the next check. notes.txt, which the updater does not make, stays.
    for (const char* leftover : {"update.cab.Xy12Zq", "update.cab", "update.cab.p7s", "update.ini.p7s.a1B2c3",
                                 "page.html.Qw3rty", "update.log.tmp123456789", "install.journal.tmp42",
                                 "update.log.next", "update.log.next.tmp7", "ini-0.next", "ini-1.next.tmp99"})
        WriteText(update / leftover, "part");
    WriteText(update / "staging" / "lib" / "Update.so", "unpacked");
    WriteText(update / "notes.txt", "not the updater's");
    CUpdateManager manager;
    EXPECT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
    // Only notes.txt, the freshly checked information with its signature, and the log remain.
    EXPECT_EQ(Names(update), (std::vector<std::string>{"notes.txt", "update.ini", "update.ini.p7s", "update.log"}));
}

// Eight steps: the journal's switch state, six renames (three files, the
// update log, the INI file and the removed file) and the journal's end.
constexpr int kStepsPastTheEnd = 9;

// The install is killed after each of its steps in turn (a journal state or a
// rename), then a new updater starts: the program folder must be wholly old or
// wholly new, never a mix.
class KilledInstall : public UpdateServerFixture, public ::testing::WithParamInterface<int> {
protected:
    // An install of the published update killed in the middle of its switch.
    void InterruptSwitch()
    {
        PublishUpdate();
        {
            CUpdateManager manager;
            ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
            ASSERT_EQ(manager.Install(), 0);
            ASSERT_EQ(Unpack(manager), 0);
            // Forked, so that the kill ends only the child and leaves this process to check the
            // folder.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The hook raises SIGKILL after step 3, halfway through the switch.
                SetSwitchStepHook([](int step) {
                    if (step == 3)
                        raise(SIGKILL);
                });
                // _exit ends the child without running test teardown or static destructors in the
                // forked copy.
                _exit(SUCCEEDED(manager.FinishInstall()) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // The child must have died from the signal, not returned.
            ASSERT_TRUE(WIFSIGNALED(status));
        }
        // The interrupted switch leaves its journal behind.
        ASSERT_TRUE(std::filesystem::exists(m_layout.UpdateFile("install.journal")));
    }
    // True only when every part of the update is in place: both files, the new skin, the deleted
    // old.txt, the INI item and the log's version.
    bool WhollyNew()
    {
        const auto log = m_layout.UpdateFile("update.log");
        return ReadText(Folder() / "Daskeno") == "new program" && ReadText(Folder() / "lib" / "Update.so") == "new library" &&
               ReadText(Folder() / "Skins" / "new.bmp") == Payload(4000) && !std::filesystem::exists(Folder() / "old.txt") &&
               GetPrivateProfileStringW(L"Main", L"Updated", L"", Folder() / "Daskeno.ini") == L"yes" &&
               GetPrivateProfileStringW(L"Files", L"Version", L"", log) == L"2.0";
    }
};

TEST_P(KilledInstall, LeavesTheFolderWhollyOldOrWhollyNew)
{
    PublishUpdate();
    const std::string old = ProgramFingerprint(Folder());
    {
        CUpdateManager manager;
        ASSERT_EQ(manager.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), S_OK);
        ASSERT_EQ(manager.Install(), 0);
        ASSERT_EQ(Unpack(manager), 0);
        const int killAt = GetParam();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Kills the child after step killAt. At 9 no step fires, and the install runs to its
            // end.
            SetSwitchStepHook([killAt](int step) {
                if (step == killAt)
                    raise(SIGKILL);
            });
            _exit(SUCCEEDED(manager.FinishInstall()) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Every step below 9 must end in the kill; at 9 the child exits with 0.
        if (killAt < kStepsPastTheEnd)
            EXPECT_TRUE(WIFSIGNALED(status)) << "no step " << killAt;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // The next updater brings the install to an end before anything else.
    CUpdateManager restarted;
    // The restarted check ends the interrupted install first, then checks as usual.
    const HRESULT check = restarted.CheckForUpdate(CommandLine(m_http->Url("/update.ini")));
    const bool isOld = ProgramFingerprint(Folder()) == old &&
                       GetPrivateProfileStringW(L"Files", L"Version", L"", m_layout.UpdateFile("update.log")) == L"1.0";
    const bool isNew = WhollyNew();
    EXPECT_TRUE(isOld || isNew) << "step " << GetParam() << "\n" << TreeFingerprint(Folder());
    // An old folder is offered the update again with S_OK, and a new one has nothing to install,
    // giving E_ABORT.
    EXPECT_EQ(check, isNew ? E_ABORT : S_OK) << "the restarted updater sees the version it left";
    EXPECT_FALSE(std::filesystem::exists(m_layout.UpdateFile("install.journal")));
    // No entry anywhere in the folder may keep a name holding the 0x01 byte.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder()))
        EXPECT_EQ(entry.path().filename().string().find('\x01'), std::string::npos) << entry.path();
    // Neither the unpacked package nor the package stays behind.
    EXPECT_EQ(Names(Folder() / "update"), isNew ? std::vector<std::string>{"update.log"}
                                                : (std::vector<std::string>{"update.ini", "update.ini.p7s", "update.log"}))
        << "step " << GetParam();
}

// An install killed in the middle of its switch is brought to its end by the
// next updater only once no program of the folder runs: one that answers is
// asked to close first, by a check the user started (never by an automatic
// one); one that does not is left running, and so is the unfinished install,
// until it is closed.
TEST_F(KilledInstall, IsBroughtToItsEndOnlyWithNoProgramRunning)
{
    ASSERT_NO_FATAL_FAILURE(InterruptSwitch());
    // A program of the folder that the update does not touch.
    std::filesystem::copy_file(DASKENO_TEST_DIR "/update_dummy_host", Folder() / "helper");
    // Starts the helper in the given mode and waits for its output, asserting that it is still
    // running.
    const auto start = [&](ChildProcess& program, const char* mode) {
        ChildProcessSpec spec;
        spec.argv = {(Folder() / "helper").string(), mode};
        ASSERT_TRUE(program.Spawn(spec));
        program.WaitForOutputOrEnd(10000);
        ASSERT_FALSE(program.HasEnded());
    };
    // A check the user started.
    CCommandLineUpdate asked = CommandLine(m_http->Url("/update.ini"));
    asked.silent = false;
    ChildProcess deaf;
    // --deaf does not answer the request to close.
    start(deaf, "--deaf");
    const std::string halfway = TreeFingerprint(Folder());
    {
        CUpdateManager restarted;
        // Short, so that the test need not wait out a minute of silence.
        restarted.SetCloseAnswerMs(300);
        // With a program that does not answer, the user's check fails and leaves the folder
        // halfway, as it was.
        EXPECT_EQ(restarted.CheckForUpdate(asked), E_FAIL);
        EXPECT_NE(restarted.GetFailure().find(L"once the program is closed"), std::wstring::npos)
            << WideToUtf8(restarted.GetFailure());
    }
    EXPECT_FALSE(deaf.HasEnded()) << "a program that may be asking its user was ended";
    EXPECT_EQ(TreeFingerprint(Folder()), halfway) << "files were switched beside a running program";
    // The deaf helper is killed with its group before the next case.
    deaf.KillGroup();
    deaf.WaitForEnd(5000);

    // A check nobody asked for (silent) asks no program to close for it.
    ChildProcess answering;
    // --close answers the request to close and ends with 0.
    start(answering, "--close");
    {
        CUpdateManager automatic;
        // A silent check fails the same way, without asking the program to close.
        EXPECT_EQ(automatic.CheckForUpdate(CommandLine(m_http->Url("/update.ini"))), E_FAIL);
        EXPECT_NE(automatic.GetFailure().find(L"once the program is closed"), std::wstring::npos)
            << WideToUtf8(automatic.GetFailure());
    }
    EXPECT_FALSE(answering.HasEnded()) << "an automatic check closed a program";
    EXPECT_EQ(TreeFingerprint(Folder()), halfway) << "files were switched beside a running program";

    // The user's own check asks it, and it closes.
    {
        CUpdateManager restarted;
        // The user's check asks the helper to close, then ends the install, removing its journal.
        restarted.CheckForUpdate(asked);
    }
    ASSERT_TRUE(answering.HasEnded()) << "the install was brought to its end beside a running program";
    EXPECT_EQ(answering.ExitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_layout.UpdateFile("install.journal")));
}

// With no program running, an automatic check brings the interrupted install
// to its end by itself.
TEST_F(KilledInstall, AnAutomaticCheckEndsItWhenNoProgramRuns)
{
    ASSERT_NO_FATAL_FAILURE(InterruptSwitch());
    CUpdateManager automatic;
    // No program runs, so the silent check ends the install and removes the journal.
    automatic.CheckForUpdate(CommandLine(m_http->Url("/update.ini")));
    EXPECT_FALSE(std::filesystem::exists(m_layout.UpdateFile("install.journal")));
}

// Range excludes its end, so the parameters run from 1 to 9, the last one killing no step.
INSTANTIATE_TEST_SUITE_P(EveryStep, KilledInstall, ::testing::Range(1, kStepsPastTheEnd + 1));
