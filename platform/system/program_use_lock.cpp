#include "platform/system/program_use_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>

namespace {

// One line of the system's lock list, "1: FLOCK  ADVISORY  READ 1234 00:29:257
// 0 EOF": the kind, the holder and the file (device and inode as the list
// names them). A waiting lock's line has "->" after its number and holds nothing.
struct ListedLock {
    std::string kind;
    long pid = 0;
    std::string file;
};

std::optional<ListedLock> ParseListedLock(const std::string& line)
{
    std::istringstream fields(line);
    std::string number, advisory, mode;
    ListedLock lock;
    if (!(fields >> number >> lock.kind) || lock.kind == "->" || !(fields >> advisory >> mode >> lock.pid >> lock.file))
        return std::nullopt;
    return lock;
}

// How the system's lock list names `folder`, read from a lock of this
// process's own on it. Not what stat says: on btrfs every subvolume has a
// device of its own in stat while the list names the file system's, and
// layered file systems may do the like. The probe is a record lock, which
// never meets the programs' flock, so it is had whoever holds the folder.
std::string ListedFile(const std::filesystem::path& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    std::string file;
    if (fcntl(fd, F_OFD_SETLK, &probe) == 0) {
        // The descriptor's own locks, as the list writes them after "lock:".
        std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
        constexpr std::string_view kLockLine = "lock:";
        for (std::string line; file.empty() && std::getline(info, line);)
            if (line.rfind(kLockLine, 0) == 0)
                if (const auto listed = ParseListedLock(line.substr(kLockLine.size())))
                    file = listed->file;
    }
    // Closing lets go of the probe.
    close(fd);
    return file;
}

} // namespace

ProgramUseLock::Result ProgramUseLock::Lock(const std::filesystem::path& programFolder, int operation)
{
    Release();
    // Read-only is enough for a lock: a program of a folder another user
    // installed takes its share too.
    const int fd = open(programFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Result::Failed;
    if (flock(fd, operation | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    m_fd = fd;
    return Result::Acquired;
}

ProgramUseLock::Result ProgramUseLock::Share(const std::filesystem::path& programFolder)
{
    return Lock(programFolder, LOCK_SH);
}

ProgramUseLock::Result ProgramUseLock::Take(const std::filesystem::path& programFolder)
{
    return Lock(programFolder, LOCK_EX);
}

void ProgramUseLock::Release()
{
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
        m_fd = -1;
    }
}

std::vector<pid_t> ProgramUseLock::Holders(const std::filesystem::path& programFolder)
{
    std::vector<pid_t> holders;
    const std::string file = ListedFile(programFolder);
    if (file.empty())
        return holders;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        const auto listed = ParseListedLock(line);
        if (listed && listed->kind == "FLOCK" && listed->file == file && listed->pid > 0 && listed->pid != getpid())
            holders.push_back(static_cast<pid_t>(listed->pid));
    }
    return holders;
}
