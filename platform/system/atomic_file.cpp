#include "platform/system/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a new file of a name nobody else uses in the target's folder.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& tempPath)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string suffix = ".tmp" + std::to_string(random() % 1000000000u);
        tempPath = target;
        tempPath += suffix;
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes)
{
    if (target.empty())
        return false;
    std::filesystem::path tempPath;
    int fd = CreateTemporary(target, tempPath);
    if (fd < 0)
        return false;

    bool ok = WriteAll(fd, bytes);
    struct stat existing {};
    if (ok && ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(tempPath.c_str());
    return ok;
}
