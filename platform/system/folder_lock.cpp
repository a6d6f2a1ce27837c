#include "platform/system/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder)
{
    Release();
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Result::Failed;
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
    return Result::Acquired;
}

void FolderLock::Release()
{
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
        m_fd = -1;
    }
}
