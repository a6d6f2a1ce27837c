/*
 * Runs genisoimage as a child process and reads the image from its standard output, while the
 * progress comes from its log file. Start resets the per-run state and spawns the program found
 * beside this code. Read and ReadFull then pull image bytes, checking the cancel callback between
 * waits, and Percent reads only the log bytes added since its last call. Finish or Kill ends the
 * run and releases the child, after which Read answers -1.
 */
#include "outside/common/genisoimage_run.h"

#include "platform/system/code_location.h"

#include <cstdlib>
#include <fstream>

std::filesystem::path GenisoimageRun::ProgramPath()
{
    // Taking LastPercentDone's address names a function in this binary, so the lookup finds the
    // folder of whichever library or program holds this code.
    return FileOfCodeAt(reinterpret_cast<const void*>(&LastPercentDone)).parent_path() / "genisoimage";
}

bool GenisoimageRun::Start(const std::vector<std::string>& arguments, const std::string& logFile,
                           std::string* error)
{
    ChildProcessSpec spec;
    spec.argv.push_back(ProgramPath().string());
    spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
    // Only the image may come through the pipe; the program's few words that do
    // not go to the log file are of no use.
    spec.errorFile = "/dev/null";
    // Reset so a reused object neither resumes an earlier log at its old offset nor reports its
    // old percentage.
    m_logFile = logFile;
    m_logRead = 0;
    m_logTail.clear();
    m_percent = -1;
    return m_child.Spawn(spec, error);
}

long GenisoimageRun::Read(char* buffer, size_t size, const std::function<bool()>& cancelled)
{
    if (!m_child.HasChild())
        return -1;
    for (;;) {
        if (cancelled && cancelled()) {
            Kill();
            return -1;
        }
        long n = m_child.ReadOutput(buffer, size);
        if (n >= 0)
            return n;
        // A negative count means no bytes yet: wait at most 100 ms for output or the end, then
        // check cancellation again.
        m_child.WaitForOutputOrEnd(100);
    }
}

long GenisoimageRun::ReadFull(char* buffer, size_t size, const std::function<bool()>& cancelled)
{
    size_t done = 0;
    while (done < size) {
        long n = Read(buffer + done, size - done, cancelled);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

int GenisoimageRun::Percent()
{
    if (m_logFile.empty())
        return m_percent;
    std::ifstream log(m_logFile, std::ios::binary);
    if (!log)
        return m_percent;
    log.seekg(static_cast<std::streamoff>(m_logRead));
    std::string fresh((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    m_logRead += fresh.size();
    m_logTail += fresh;
    int found = LastPercentDone(m_logTail);
    if (found >= 0)
        m_percent = found;
    // Keep only the unfinished last line for the next look.
    size_t lastBreak = m_logTail.find_last_of('\n');
    if (lastBreak != std::string::npos)
        m_logTail.erase(0, lastBreak + 1);
    return m_percent;
}

bool GenisoimageRun::Finish()
{
    if (!m_child.HasChild())
        return false;
    m_child.WaitForEnd(-1);
    // A missing exit code counts as failure, like a non-zero one.
    bool ok = m_child.ExitCode() && *m_child.ExitCode() == 0;
    m_child.Release();
    return ok;
}

void GenisoimageRun::Kill()
{
    if (m_child.HasChild()) {
        m_child.KillGroup();
        m_child.Release();
    }
}

int LastPercentDone(const std::string& text)
{
    int result = -1;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            break;
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        size_t mark = line.find("% done");
        if (mark != std::string::npos) {
            char* end = nullptr;
            double value = std::strtod(line.c_str(), &end);
            // Example: "42.7% done" gives 42.7 with end at the '%', which is where "% done"
            // starts, so 42 is kept; a word before the number or a value over 100 skips the line.
            if (end && static_cast<size_t>(end - line.c_str()) == mark && value >= 0 && value <= 100)
                result = static_cast<int>(value);
        }
        lineStart = lineEnd + 1;
    }
    return result;
}
