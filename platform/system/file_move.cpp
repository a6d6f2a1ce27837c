/*
 * Moves a regular file to a name that must not exist yet, trying three ways in turn. First a
 * no-replace rename, then a hard link followed by removing the source, then a copy into a newly
 * created file followed by removing the source. The copy checks the source it actually opened,
 * creates the target exclusively, and removes the target again on any failure after creating it.
 */
#include "platform/system/file_move.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool Failed(std::error_code& error, int code)
{
    error.assign(code, std::generic_category());
    return false;
}

bool CopyAll(int from, int to)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Returns true only at end of input; a read error ends the copy as a failure.
        if (n <= 0)
            return n == 0;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

// The content of `source` into a new file `target`, then `source` removed.
bool CopyThenRemove(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& error)
{
    Fd in(open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (in.Get() < 0)
        return Failed(error, errno);
    if (fstat(in.Get(), &info) != 0)
        return Failed(error, errno);
    if (!S_ISREG(info.st_mode))
        return Failed(error, EINVAL);
    // O_EXCL with O_NOFOLLOW makes an existing name, a link included, fail with EEXIST instead of
    // being opened.
    Fd out(open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 07777));
    if (out.Get() < 0)
        return Failed(error, errno);
    // The mode is set again because the umask may have cleared bits at creation, and fsync puts
    // the copy on disk before the source is unlinked.
    if (!CopyAll(in.Get(), out.Get()) || fchmod(out.Get(), info.st_mode & 07777) != 0 || fsync(out.Get()) != 0) {
        int saved = errno ? errno : EIO;
        unlink(target.c_str());
        return Failed(error, saved);
    }
    if (unlink(source.c_str()) != 0) {
        int saved = errno;
        // If the source cannot be removed, the copy is removed instead, so the file is left with
        // its one original name.
        unlink(target.c_str());
        return Failed(error, saved);
    }
    return true;
}

} // namespace

bool MoveFileNoReplace(const std::filesystem::path& source, const std::filesystem::path& target,
                       std::error_code& error)
{
    error.clear();
    struct stat info {};
    // lstat is used so that a symbolic link given as the source fails with EINVAL rather than
    // moving what it points to.
    if (lstat(source.c_str(), &info) != 0)
        return Failed(error, errno);
    if (!S_ISREG(info.st_mode))
        return Failed(error, EINVAL);
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV)
        return CopyThenRemove(source, target, error);
    // EINVAL or ENOSYS means the file system or kernel lacks RENAME_NOREPLACE; any other error,
    // EEXIST among them, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return Failed(error, errno);
    // A file system without the no-replace rename: a hard link refuses an
    // existing name just the same.
    if (link(source.c_str(), target.c_str()) != 0) {
        if (errno == EXDEV || errno == EPERM)
            return CopyThenRemove(source, target, error);
        return Failed(error, errno);
    }
    unlink(source.c_str());
    return true;
}
