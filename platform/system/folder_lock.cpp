#include "platform/system/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The path an open folder has now, with every link in it resolved; empty when
// the folder has no path or its path leads elsewhere.
std::filesystem::path OwnPath(int fd)
{
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    if (ec || !path.is_absolute())
        return {};
    const int again = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (again < 0)
        return {};
    struct stat opened {};
    struct stat named {};
    const bool same = fstat(fd, &opened) == 0 && fstat(again, &named) == 0 && SameFile(opened, named);
    close(again);
    return same ? path : std::filesystem::path();
}
} // namespace

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder)
{
    Release();
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Result::Failed;
    return Lock(fd, folder);
}

FolderLock::Result FolderLock::AcquireThroughLink(const std::filesystem::path& folder)
{
    Release();
    // The one time the link is followed: from here on the open folder decides.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Result::Failed;
    const std::filesystem::path own = OwnPath(fd);
    if (own.empty()) {
        close(fd);
        return Result::Failed;
    }
    return Lock(fd, own);
}

FolderLock::Result FolderLock::Lock(int fd, const std::filesystem::path& folder)
{
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    // A folder its last holder removed while we opened it has no links left.
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_nlink == 0) {
        close(fd);
        return Result::Failed;
    }
    m_fd = fd;
    m_folder = folder;
    return Result::Acquired;
}

void FolderLock::Release()
{
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
        m_fd = -1;
    }
    m_folder.clear();
}
