#include "platform/system/program_use_lock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
    struct stat file {};
    if (stat(programFolder.c_str(), &file) != 0)
        return holders;
    // Lines such as "1: FLOCK  ADVISORY  READ 1234 08:01:5678 0 EOF"; a
    // waiting lock's line has "->" after its number and holds nothing.
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, device;
        long pid = 0;
        if (!(fields >> number >> kind) || kind == "->" || kind != "FLOCK" ||
            !(fields >> advisory >> mode >> pid >> device))
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(device.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3)
            continue;
        if (inode == file.st_ino && makedev(major, minor) == file.st_dev && pid > 0 && pid != getpid())
            holders.push_back(static_cast<pid_t>(pid));
    }
    return holders;
}
