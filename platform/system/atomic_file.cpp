#include "platform/system/atomic_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The longest name the folder takes, in bytes.
size_t NameLimit(const std::filesystem::path& folder)
{
    long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

// The target's name with `suffix`, its end cut so that the whole stays within
// `limit` bytes; cut between characters, never inside one.
std::string TemporaryName(const std::string& name, const std::string& suffix, size_t limit)
{
    size_t keep = name.size();
    if (keep + suffix.size() > limit) {
        keep = limit > suffix.size() ? limit - suffix.size() : 0;
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
    }
    return name.substr(0, keep) + suffix;
}

// Opens a new file of a name nobody else uses in the target's folder. A name
// near the folder's limit is shortened for it, as the target itself fits.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& tempPath)
{
    std::random_device random;
    const std::filesystem::path folder = target.parent_path();
    const size_t limit = NameLimit(folder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string suffix = ".tmp" + std::to_string(random() % 1000000000u);
        tempPath = folder / TemporaryName(target.filename().native(), suffix, limit);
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
