/*
 * Builds what the player tests work with: an emptied folder, a silent WAV file of known length and
 * a shell script that stands in for the player. The script logs its arguments and every input line
 * into files beside it, and RecordedLines reads those files back. RecordingSink keeps each report
 * under a mutex and wakes waiters through a condition variable. That lets a test thread wait, with
 * a timeout, for reports that another thread delivers.
 */
#include "player_fixture.h"

#include <cstdint>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace player_test {

// Removing the folder first means each run starts from empty, with nothing left from an earlier
// run.
fs::path FreshFolder(const std::string& name)
{
    fs::path folder = fs::path(DASKENO_TEST_DIR) / "player" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

namespace {
// Writes the low `bytes` bytes of value, least significant first, as WAV headers need: 16 with
// bytes 2 gives 0x10 0x00.
void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

void WriteSilentWav(const fs::path& file, int seconds)
{
    const std::uint32_t rate = 8000;
    // At 8-bit mono and 8000 Hz one sample is one byte, so 3 seconds gives 24000 data bytes.
    const std::uint32_t dataBytes = rate * static_cast<std::uint32_t>(seconds);
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field. "WAVE" (4 bytes), the fmt chunk (24 bytes)
    // and the data header (8 bytes) make 36, so 3 seconds gives 24036.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);   // format block size
    PutLittleEndian(out, 1, 2);    // PCM
    PutLittleEndian(out, 1, 2);    // mono
    PutLittleEndian(out, rate, 4);
    PutLittleEndian(out, rate, 4); // bytes per second
    PutLittleEndian(out, 1, 2);    // block align
    PutLittleEndian(out, 8, 2);    // bits per sample
    out.write("data", 4);
    PutLittleEndian(out, dataBytes, 4);
    // Unsigned 8-bit PCM is centred on 0x80, so that byte is silence.
    std::string silence(dataBytes, '\x80');
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

void WriteFakePlayer(const fs::path& programFolder, const std::string& body)
{
    fs::path folder = programFolder / "player";
    fs::create_directories(folder);
    // The old logs are deleted because the script appends; otherwise RecordedLines would also
    // return lines from an earlier player.
    fs::remove(folder / "args");
    fs::remove(folder / "input");
    fs::path script = folder / "dvdplayer";
    std::ofstream out(script);
    // ANSWER is emptied before the body runs, so "get_time_pos" gets no reply unless the body sets
    // it.
    out << "#!/bin/sh\n"
           "here=$(dirname \"$0\")\n"
           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$here/args\"; done\n"
           "ANSWER=\n"
        << body
        << "\n"
           "while IFS= read -r line; do\n"
           "  printf '%s\\n' \"$line\" >> \"$here/input\"\n"
           "  case \"$line\" in\n"
           "    quit) exit 0 ;;\n"
           "    get_time_pos) [ -n \"$ANSWER\" ] && printf '%s\\n' \"$ANSWER\" ;;\n"
           "  esac\n"
           "done\n";
    out.close();
    // The script must be executable to be started as the player program.
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// The EXIT trap logs a normal end. Each catchable stop signal logs its name and exits with 1,
// which then also runs the EXIT trap. SIGKILL cannot be trapped, so a killed player logs nothing.
const char* const kTraceUnlessKilled =
    R"(trap 'echo exited >> "$here/trace"' EXIT; )"
    R"(for s in HUP INT QUIT TERM; do trap "echo $s >> \"\$here/trace\"; exit 1" $s; done; )";

// A file that was never written gives an empty vector, since the first getline fails at once.
std::vector<std::string> RecordedLines(const fs::path& programFolder, const std::string& name)
{
    std::vector<std::string> lines;
    std::ifstream in(programFolder / "player" / name);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void RecordingSink::OnPosition(double seconds, int percent)
{
    Add({Report::Kind::Position, seconds, percent});
}

void RecordingSink::OnLength(double seconds)
{
    Add({Report::Kind::Length, seconds});
}

void RecordingSink::OnVideoSize(int displayedWidth, int displayedHeight, int sourceWidth, int sourceHeight)
{
    Report report{Report::Kind::VideoSize};
    report.displayedWidth = displayedWidth;
    report.displayedHeight = displayedHeight;
    report.sourceWidth = sourceWidth;
    report.sourceHeight = sourceHeight;
    Add(report);
}

void RecordingSink::OnEnd()
{
    Add({Report::Kind::End});
}

// Notification comes after the lock is released, so a woken waiter can take it at once; every
// report wakes all waiters.
void RecordingSink::Add(const Report& report)
{
    {
        std::lock_guard guard(m_lock);
        m_reports.push_back(report);
    }
    m_changed.notify_all();
}

std::vector<Report> RecordingSink::Reports()
{
    std::lock_guard guard(m_lock);
    return m_reports;
}

// The predicate scans every report on each wake, including ones stored before the call. It returns
// false only if none matched within the timeout.
bool RecordingSink::WaitFor(const std::function<bool(const Report&)>& match, std::chrono::milliseconds timeout)
{
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, timeout, [&] {
        for (const auto& r : m_reports)
            if (match(r))
                return true;
        return false;
    });
}

bool RecordingSink::WaitFor(Report::Kind kind, std::chrono::milliseconds timeout)
{
    return WaitFor([kind](const Report& r) { return r.kind == kind; }, timeout);
}

size_t RecordingSink::Count(Report::Kind kind)
{
    std::lock_guard guard(m_lock);
    size_t n = 0;
    for (const auto& r : m_reports)
        n += r.kind == kind;
    return n;
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return WaitUntil(condition, timeout);
}

} // namespace player_test
