// A program folder with a web server of its own on 127.0.0.1 for the updater
// tests: a signed update of version 2.0 published on it, and the program the
// update closes.
#pragma once

#include "support/updater_layout.h"

#include "updater/update_manager.h"

#include "platform/system/utf8.h"
#include "tests/support/event_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// Lists the names directly inside folder, sorted so a test can compare them with a fixed list
// regardless of directory order.
inline std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds deterministic filler: byte i is 'a' + i % 26, so byte 26 is 'a' again.
inline std::string Payload(size_t size)
{
    std::string data;
    for (size_t i = 0; i < size; ++i)
        data += static_cast<char>('a' + i % 26);
    return data;
}

// What a published release's [Release] section says.
struct PublishedRelease {
    // The defaults give sequence 100 and leave the expiry to the publishing script.
    PublishedRelease(std::uint64_t sequenceNumber = 100, std::string expiry = {})
        : sequence(sequenceNumber), expires(std::move(expiry))
    {
    }
    std::uint64_t sequence;
    std::string expires; // empty: 30 days from now
    std::string client = "Daskeno";
    std::string folder; // below Web(); empty: Web() itself
};

class UpdateServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Proxy variables are removed, so no proxy set in the environment stands between the
        // updater and the local server.
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        const TestKeys& keys = Keys();
        std::filesystem::copy_file(keys.publisherCertificate, Folder() / "UpdatePublisher.pem");
        std::filesystem::copy_file(keys.caCertificate, Folder() / "UpdateServerCA.pem");
        // cabextract is linked into the program folder, and the dummy host is copied in under the
        // program's name, Daskeno.
        std::filesystem::create_symlink("/usr/bin/cabextract", Folder() / "cabextract");
        std::filesystem::copy_file(DASKENO_TEST_DIR "/update_dummy_host", Folder() / "Daskeno");
        WriteText(Folder() / "lib" / "Update.so", "old library");
        WriteText(Folder() / "old.txt", "to be deleted");
        // This file lies beside the program folder, not in it. Publish names it in DelFile2
        // through ..\, and TearDown removes it.
        WriteText(Folder().parent_path() / (Folder().filename().string() + "-outside.txt"), "keep");
        m_layout.WriteLog("1.0", 1);
        std::filesystem::create_directories(Web());
        m_http = std::make_unique<TestServer>(Web());
        // ASSERT stops the test here when the server did not start.
        ASSERT_TRUE(m_http->IsRunning());
    }

    void TearDown() override
    {
        // The host's process group is killed only when a host was spawned and is still running.
        if (m_host.HasChild() && !m_host.HasEnded())
            m_host.KillGroup();
        std::error_code ec;
        // The error_code overload keeps a missing file from throwing.
        std::filesystem::remove(Folder().parent_path() / (Folder().filename().string() + "-outside.txt"), ec);
    }

    const std::filesystem::path& Folder() const { return m_layout.Folder(); }
    std::filesystem::path Web() const { return m_web.Path() / "web"; }

    // The new files of version 2.0, as a publisher lays them out.
    std::filesystem::path Source() const { return m_web.Path() / "source"; }
    void WriteSource()
    {
        WriteText(Source() / "Daskeno", "new program");
        WriteText(Source() / "lib" / "Update.so", "new library");
        WriteText(Source() / "Skins" / "new.bmp", Payload(4000));
    }

    using Release = PublishedRelease;
    enum class PackageFrom { Source, Cabinet };

    // Publishes version 2.0 for the release's client (Daskeno) through scripts/make-update:
    // the package packed from Source() (or the cabinet the test wrote to
    // Web()/update.cab) is pinned in update.ini, and both are signed.
    void Publish(const std::wstring& cabUrl, PackageFrom from = PackageFrom::Source, const std::string& extra = "",
                 const Release& release = {})
    {
        const auto info = m_web.Path() / "update.ini.in";
        // The client name forms the section header. URL pins the cabinet, and DelFileCount matches
        // the two DelFile lines.
        WriteText(info, "[OEMClient_" + release.client + "]\nMajorVerson=2.0\nServicePack=2\nCanUpdate=1\nUpdateInfo=Faster+Safer\n"
                        "URL=" + WideToUtf8(cabUrl) + "\n"
                        "DelFileCount=2\nDelFile1=old.txt\nDelFile2=..\\" + Folder().filename().string() + "-outside.txt\n"
                        "IniItemCount=1\nIniItem0=Filename:<app>\\Daskeno.ini,Section:Main,Keyname:Updated,Value:yes\n" +
                            extra);
        // The output goes to Web() or to the release's folder below it, signed with the test
        // publisher's key and certificate and stamped with the release's sequence.
        std::vector<std::string> argv = {DASKENO_SOURCE_DIR "/scripts/make-update", "--info", info.string(), "--out",
                                         (Web() / release.folder).string(), "--key", Keys().publisherKey.string(), "--cert",
                                         Keys().publisherCertificate.string(), "--sequence",
                                         std::to_string(release.sequence)};
        if (from == PackageFrom::Source) {
            WriteSource();
            argv.insert(argv.end(), {"--source", Source().string()});
        } else {
            // With PackageFrom::Cabinet, the test must already have written Web()/update.cab, and
            // Source() is not written.
            argv.insert(argv.end(), {"--cabinet", (Web() / "update.cab").string()});
        }
        if (!release.expires.empty())
            argv.insert(argv.end(), {"--expires", release.expires});
        std::string output;
        // Output is captured so a failing script's words appear in the assertion; with an output
        // pointer, RunProgram reports no failure itself.
        ASSERT_EQ(RunProgram(argv, &output), 0) << output;
    }

    void PublishUpdate(const Release& release = {})
    {
        Publish(m_http->Url("/update.cab"), PackageFrom::Source, "", release);
    }

    // The stand-in program; `mode` as the dummy host takes it ("--refuse", ...).
    void StartHost(const std::string& mode = "") { StartHostAs(m_host, mode); }
    // The same, as `host`.
    void StartHostAs(ChildProcess& host, const std::string& mode)
    {
        ChildProcessSpec spec;
        spec.argv = {(Folder() / "Daskeno").string()};
        if (!mode.empty())
            spec.argv.push_back(mode);
        ASSERT_TRUE(host.Spawn(spec));
        // Waits until the host writes output or ends, at most kEventPatienceMs.
        host.WaitForOutputOrEnd(kEventPatienceMs);
    }

    // Runs the extraction command the manager's install prepared; its exit code.
    static int Unpack(const CUpdateManager& manager)
    {
        std::vector<std::string> argv;
        for (const auto& argument : manager.GetExtractCommand())
            argv.push_back(WideToUtf8(argument));
        // An empty command gives -1 without running anything.
        return argv.empty() ? -1 : RunProgram(argv);
    }

    CCommandLineUpdate CommandLine(const std::wstring& url)
    {
        CCommandLineUpdate line;
        line.url = url;
        line.silent = true;
        // pid is 0 when no host was spawned.
        line.pid = m_host.HasChild() ? m_host.Id() : 0;
        return line;
    }

    UpdaterLayout m_layout;
    ScratchFolder m_web;
    std::unique_ptr<TestServer> m_http;
    ChildProcess m_host;
};

