// Helpers of the updater tests: running tools, test keys and
// certificates made with openssl, signed files, a loopback web server, a
// fingerprint of a folder tree and hand-made cabinet files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/child_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_files.h"

// Runs a program to its end; its exit code (-1 when it cannot start).
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// Certificates and keys made once per test program.
struct TestKeys {
    std::filesystem::path caCertificate;      // trusted for https
    std::filesystem::path serverCertificate;  // for 127.0.0.1, from the CA
    std::filesystem::path serverKey;
    std::filesystem::path rogueCertificate;   // for 127.0.0.1, from another CA
    std::filesystem::path rogueKey;
    std::filesystem::path publisherCertificate;
    std::filesystem::path publisherKey;
    std::filesystem::path otherCertificate;   // a publisher nobody pinned
    std::filesystem::path otherKey;
};
const TestKeys& Keys();

// Writes `file`.p7s, a detached signature by the publisher (or the other one).
void SignFile(const std::filesystem::path& file, bool byOtherPublisher = false);

// A self-signed publisher certificate valid only from `notBefore` to `notAfter`
// ("YYYYMMDDHHMMSSZ"), with its key, made in `folder`.
struct DatedPublisher {
    std::filesystem::path certificate;
    std::filesystem::path key;
};
DatedPublisher MakeDatedPublisher(const std::filesystem::path& folder, const std::string& notBefore,
                                  const std::string& notAfter);
// A self-signed publisher certificate with these extensions ("keyUsage=…" as
// openssl's -addext takes them), with its key, made in `folder`.
DatedPublisher MakePublisherWith(const std::filesystem::path& folder, const std::vector<std::string>& extensions);
// Writes `file`.p7s signed with `signer`.
void SignFileWith(const std::filesystem::path& file, const DatedPublisher& signer);

// The web server of tests/updater/server on 127.0.0.1; stops with the object.
class TestServer {
public:
    // Serves `root`; over https with the given certificate and key when set.
    explicit TestServer(const std::filesystem::path& root, const std::filesystem::path& certificate = {},
                        const std::filesystem::path& key = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool IsRunning() const { return m_port > 0; }
    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path (or https).
    std::wstring Url(const std::string& path) const;
    // The paths asked for so far, in order.
    std::vector<std::string> Requests() const;

private:
    ChildProcess m_process;
    std::filesystem::path m_log;
    bool m_tls = false;
    int m_port = 0;
};

// Names, kinds, link targets and contents of everything under `folder`.
std::string TreeFingerprint(const std::filesystem::path& folder);

struct CabinetFile {
    std::string name; // as stored ("dir\\file")
    std::string data;
    bool utf8Name = false;
};
// Header flags of a cabinet that belongs to a multi-part set.
constexpr std::uint16_t kCabinetHasPrevious = 0x0001;
constexpr std::uint16_t kCabinetHasNext = 0x0002;
// An uncompressed cabinet written byte by byte, so that names no packer would
// write can be stored.
std::string MakeCabinet(const std::vector<CabinetFile>& files, std::uint16_t flags = 0);
