/*
 * Runs the external tools the updater tests need and builds their inputs. RunProgram drains a
 * child's output to its end. openssl, through a static KeyStore, makes EC keys and certificates
 * that every test in the process shares, and signs files as detached CMS. TestServer starts the
 * Python update server and reads its port from its first line. TreeFingerprint turns a folder into
 * comparable text, and MakeCabinet writes an uncompressed cabinet byte by byte.
 */
#include "support/update_test_support.h"

#include "platform/system/private_folder.h"
#include "platform/system/utf8.h"
#include "tests/support/event_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Returns the exit code, or -1 when the program cannot be started or leaves no exit code.
int RunProgram(const std::vector<std::string>& argv, std::string* output)
{
    ChildProcess child;
    ChildProcessSpec spec;
    spec.argv = argv;
    if (!child.Spawn(spec))
        return -1;
    // Input is closed first, so the child never waits on it. The loop stops at a count of 0 (end
    // of output); on a negative count it waits up to a second and reads again.
    child.CloseInput();
    std::string text;
    char buffer[4096];
    for (;;) {
        long n = child.ReadOutput(buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0)
            break;
        child.WaitForOutputOrEnd(1000);
    }
    child.WaitForEnd(-1);
    // When output is requested, the caller gets the text and judges it. Otherwise a non-zero exit
    // becomes a test failure that quotes the program's output.
    if (output)
        *output = text;
    else if (child.ExitCode().value_or(-1) != 0)
        ADD_FAILURE() << argv[0] << " said: " << text;
    return child.ExitCode().value_or(-1);
}

namespace {

const char* kOpenssl = "/usr/bin/openssl";

void MakeKey(const std::filesystem::path& key)
{
    RunProgram({kOpenssl, "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", key.string()});
}

void MakeSelfSigned(const std::filesystem::path& key, const std::filesystem::path& cert, const std::string& name,
                    const std::vector<std::string>& extensions)
{
    MakeKey(key);
    // The certificate is valid for two days, with its common name set to name; each extension is
    // added with its own -addext.
    std::vector<std::string> argv = {kOpenssl, "req", "-x509", "-new", "-key", key.string(), "-out", cert.string(),
                                     "-days", "2", "-subj", "/CN=" + name};
    for (const std::string& extension : extensions)
        argv.insert(argv.end(), {"-addext", extension});
    RunProgram(argv);
}

void MakeAuthority(const std::filesystem::path& key, const std::filesystem::path& cert, const std::string& name)
{
    MakeSelfSigned(key, cert, name, {"basicConstraints=critical,CA:TRUE", "keyUsage=critical,keyCertSign,cRLSign"});
}

// These are the extensions of an end-entity code-signing certificate: not a CA, digital signatures
// only.
const std::vector<std::string> kSigningExtensions = {"basicConstraints=critical,CA:FALSE",
                                                     "keyUsage=critical,digitalSignature",
                                                     "extendedKeyUsage=codeSigning"};

void MakeServerCertificate(const std::filesystem::path& folder, const std::string& stem,
                           const std::filesystem::path& caKey, const std::filesystem::path& caCert)
{
    const std::filesystem::path key = folder / (stem + ".key");
    const std::filesystem::path request = folder / (stem + ".csr");
    const std::filesystem::path extensions = folder / (stem + ".ext");
    MakeKey(key);
    RunProgram({kOpenssl, "req", "-new", "-key", key.string(), "-out", request.string(), "-subj", "/CN=127.0.0.1"});
    WriteText(extensions, "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                          "extendedKeyUsage=serverAuth\n");
    // Signed by the given authority. -CAcreateserial makes the serial file if it is absent, and
    // the certificate is written to stem.pem next to stem.key.
    RunProgram({kOpenssl, "x509", "-req", "-in", request.string(), "-CA", caCert.string(), "-CAkey",
                caKey.string(), "-CAcreateserial", "-out", (folder / (stem + ".pem")).string(), "-days", "2",
                "-extfile", extensions.string()});
}

struct KeyStore {
    ScratchFolder folder;
    TestKeys keys;

    KeyStore()
    {
        const auto& f = folder.Path();
        MakeAuthority(f / "ca.key", f / "ca.pem", "Updater Test CA");
        MakeAuthority(f / "rogue-ca.key", f / "rogue-ca.pem", "Updater Rogue CA");
        // The rogue server certificate chains to the rogue authority; the fixture copies only the
        // test authority into the program folder.
        MakeServerCertificate(f, "server", f / "ca.key", f / "ca.pem");
        MakeServerCertificate(f, "rogue", f / "rogue-ca.key", f / "rogue-ca.pem");
        MakeSelfSigned(f / "publisher.key", f / "publisher.pem", "Updater Test Publisher", kSigningExtensions);
        MakeSelfSigned(f / "other.key", f / "other.pem", "Updater Other Publisher", kSigningExtensions);
        // The aggregate is filled by position, so this order must follow the order of TestKeys'
        // members.
        keys = {f / "ca.pem",        f / "server.pem",    f / "server.key",
                f / "rogue.pem",     f / "rogue.key",     f / "publisher.pem",
                f / "publisher.key", f / "other.pem",     f / "other.key"};
    }
};

} // namespace

const TestKeys& Keys()
{
    // Built once on the first call (a function-local static is initialised once, even across
    // threads) and kept until the process ends.
    static KeyStore store;
    return store.keys;
}

void SignFile(const std::filesystem::path& file, bool byOtherPublisher)
{
    const TestKeys& keys = Keys();
    SignFileWith(file, byOtherPublisher ? DatedPublisher{keys.otherCertificate, keys.otherKey}
                                        : DatedPublisher{keys.publisherCertificate, keys.publisherKey});
}

void SignFileWith(const std::filesystem::path& file, const DatedPublisher& signer)
{
    std::filesystem::path signature = file;
    signature += ".p7s";
    // Writes a detached DER signature to file.p7s beside the file; -binary signs the bytes as they
    // are, without translating line endings.
    RunProgram({kOpenssl, "cms", "-sign", "-binary", "-in", file.string(), "-signer", signer.certificate.string(),
                "-inkey", signer.key.string(), "-outform", "DER", "-out", signature.string()});
}

DatedPublisher MakePublisherWith(const std::filesystem::path& folder, const std::vector<std::string>& extensions)
{
    DatedPublisher made{folder / "publisher.pem", folder / "publisher.key"};
    MakeSelfSigned(made.key, made.certificate, "Updater Usage Publisher", extensions);
    return made;
}

DatedPublisher MakeDatedPublisher(const std::filesystem::path& folder, const std::string& notBefore,
                                  const std::string& notAfter)
{
    // "openssl ca" is the form that takes explicit dates.
    DatedPublisher made{folder / "dated.pem", folder / "dated.key"};
    const auto config = folder / "ca.cnf";
    // An empty index and a serial of 1000 give openssl ca its database, and the policy asks only
    // for a supplied common name.
    WriteText(folder / "index.txt", "");
    WriteText(folder / "serial", "1000\n");
    WriteText(config, "[ca]\ndefault_ca=dated\n[dated]\ndatabase=" + (folder / "index.txt").string() +
                          "\nnew_certs_dir=" + folder.string() + "\nserial=" + (folder / "serial").string() +
                          "\ndefault_md=sha256\npolicy=any\n[any]\ncommonName=supplied\n");
    MakeKey(made.key);
    RunProgram({kOpenssl, "req", "-new", "-key", made.key.string(), "-subj", "/CN=Updater Dated Publisher", "-out",
                (folder / "dated.csr").string()});
    // -selfsign signs the request with its own key; the start and end dates are passed through
    // unchanged.
    RunProgram({kOpenssl, "ca", "-batch", "-notext", "-config", config.string(), "-selfsign", "-keyfile",
                made.key.string(), "-in", (folder / "dated.csr").string(), "-out", made.certificate.string(),
                "-startdate", notBefore, "-enddate", notAfter});
    return made;
}

TestServer::TestServer(const std::filesystem::path& root, const std::filesystem::path& certificate,
                       const std::filesystem::path& key)
    : m_tls(!certificate.empty())
{
    // The log sits beside the root: for a root …/web it is …/web.http.log, or …/web.https.log with
    // TLS.
    m_log = root.parent_path() / (root.filename().string() + (m_tls ? ".https.log" : ".http.log"));
    ChildProcessSpec spec;
    spec.argv = {"/usr/bin/python3", DASKENO_SOURCE_DIR "/tests/updater/server/update_server.py",
                 "--root", root.string(), "--log", m_log.string(), "--lifetime", "300"};
    if (m_tls)
        spec.argv.insert(spec.argv.end(), {"--cert", certificate.string(), "--key", key.string()});
    std::string error;
    if (!m_process.Spawn(spec, &error)) {
        ADD_FAILURE() << "cannot start the test server: " << error;
        return;
    }
    std::string text;
    char buffer[256];
    // Reads until the first full line, stopping early at end of output or when the wait does not
    // report output waiting.
    while (text.find('\n') == std::string::npos) {
        long n = m_process.ReadOutput(buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0 || m_process.WaitForOutputOrEnd(kEventPatienceMs) != ChildProcess::WaitResult::OutputWaiting)
            break;
    }
    // The first line must start with PORT: "PORT 40123" gives port 40123, read from the sixth
    // character on.
    if (text.rfind("PORT ", 0) == 0)
        m_port = std::atoi(text.c_str() + 5);
    else
        ADD_FAILURE() << "the test server said: " << text;
}

TestServer::~TestServer()
{
    m_process.CloseInput();
    // Input is closed first; then the server gets up to five seconds to end before its process
    // group is killed.
    if (!m_process.WaitForEnd(5000))
        m_process.KillGroup();
}

std::wstring TestServer::Url(const std::string& path) const
{
    return Utf8ToWide((m_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_port) + path);
}

std::vector<std::string> TestServer::Requests() const
{
    std::vector<std::string> lines;
    std::istringstream in(ReadText(m_log));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string TreeFingerprint(const std::filesystem::path& folder)
{
    std::vector<std::string> lines;
    std::error_code ec;
    // The error_code forms let a missing or unreadable folder yield an empty or partial
    // fingerprint instead of throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // symlink_status keeps links from being followed, so a link is listed with its target
        // rather than its contents.
        const auto status = it->symlink_status();
        std::string line = it->path().lexically_relative(folder).string() + " ";
        if (std::filesystem::is_symlink(status))
            line += "link " + std::filesystem::read_symlink(it->path()).string();
        else if (std::filesystem::is_directory(status))
            line += "folder";
        else
            line += "file " + std::to_string(std::hash<std::string>{}(ReadText(it->path())));
        lines.push_back(line);
    }
    // Sorting removes the iteration order. For example, a file a.txt holding "old a" gives the
    // line "a.txt file" followed by the std::hash of "old a".
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}

namespace {

void Put16(std::string& out, std::uint16_t v)
{
    // Writes little-endian: Put16(0x1234) appends 0x34, then 0x12.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

std::string MakeCabinet(const std::vector<CabinetFile>& files, std::uint16_t flags)
{
    std::string setNames;
    if (flags & kCabinetHasPrevious)
        setNames += std::string("prev.cab") + '\0' + "disk1" + '\0';
    if (flags & kCabinetHasNext)
        setNames += std::string("next.cab") + '\0' + "disk2" + '\0';

    std::string entries;
    std::string data;
    for (const CabinetFile& file : files) {
        // Each file entry holds its size, its offset in the folder's uncompressed data (the
        // running total so far), the folder index or the continued-from-previous marker, date,
        // time and attributes, then the null-terminated name.
        Put32(entries, static_cast<std::uint32_t>(file.data.size()));
        Put32(entries, static_cast<std::uint32_t>(data.size()));
        Put16(entries, (flags & kCabinetHasPrevious) ? 0xFFFD : 0); // continued from the previous cabinet
        Put16(entries, 0x5A21);                                       // date
        Put16(entries, 0x6000);                                       // time
        // 0x20 is the archive attribute; 0xA0 adds the flag that marks the name as UTF-8.
        Put16(entries, file.utf8Name ? 0xA0 : 0x20);
        entries += file.name;
        entries += '\0';
        data += file.data;
    }

    // The fixed header takes 36 bytes plus the set names, the folder entry 8 and the data block
    // header 8. For one 3-byte file named a with no flags: entries 18, files at 44, data at 62,
    // total 73.
    const std::uint32_t headerSize = 36 + static_cast<std::uint32_t>(setNames.size());
    const std::uint32_t folderOffset = headerSize;
    const std::uint32_t filesOffset = folderOffset + 8;
    const std::uint32_t dataOffset = filesOffset + static_cast<std::uint32_t>(entries.size());
    const std::uint32_t total = dataOffset + 8 + static_cast<std::uint32_t>(data.size());

    // Header fields in order: signature, reserved, total size, reserved, offset of the file
    // entries, reserved, version 1.3, one folder, file count, flags, set ID, and the cabinet's
    // index in its set (1 after a previous one).
    std::string cab = "MSCF";
    Put32(cab, 0);
    Put32(cab, total);
    Put32(cab, 0);
    Put32(cab, filesOffset);
    Put32(cab, 0);
    cab += '\x03';
    cab += '\x01';
    Put16(cab, 1);
    Put16(cab, static_cast<std::uint16_t>(files.size()));
    Put16(cab, flags);
    Put16(cab, 0x1234);
    Put16(cab, (flags & kCabinetHasPrevious) ? 1 : 0);
    cab += setNames;
    // The one folder: uncompressed, one data block.
    Put32(cab, dataOffset);
    Put16(cab, 1);
    Put16(cab, 0);
    cab += entries;
    // The data block header gives a checksum, then the compressed and uncompressed sizes, which
    // are equal because the data is stored as is.
    Put32(cab, 0); // no checksum
    Put16(cab, static_cast<std::uint16_t>(data.size()));
    Put16(cab, static_cast<std::uint16_t>(data.size()));
    cab += data;
    return cab;
}
