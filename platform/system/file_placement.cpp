/*
 * Places a staged file at a relative path under a folder. The path is checked part by part, each
 * folder on the way is made if missing and opened without following links, and the file is renamed
 * onto the final name, so an old file there is replaced whole. Permission bits come from a regular
 * file being replaced, otherwise from the source, and are set on the source before the rename.
 * Across file systems the content is copied into a hidden temporary beside the target, which is
 * then renamed over it.
 */
#include "platform/system/file_placement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(-1); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void Reset(int fd)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Appends strerror(errno), so callers that fail on their own checks set errno first.
bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
    return false;
}

bool CopyInto(int sourceFd, int dirFd, const std::string& name, mode_t mode, std::string* error)
{
    std::string temp;
    Fd out;
    // Only a name clash moves on to the next attempt. For example, name a.txt in process 4242
    // tries .a.txt.new4242-0, then -1, up to -99; any other open error ends at once.
    for (int attempt = 0; attempt < 100 && out.Get() < 0; ++attempt) {
        temp = "." + name + ".new" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        // Created as 0600 so the partial copy stays private until fchmod gives it the final mode.
        out.Reset(openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.Get() < 0 && errno != EEXIST)
            return Fail(error, "cannot create " + temp);
    }
    if (out.Get() < 0)
        return Fail(error, "cannot create a file beside " + name);
    char buffer[65536];
    for (;;) {
        ssize_t n = read(sourceFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            unlinkat(dirFd, temp.c_str(), 0);
            return Fail(error, "cannot read the staged file");
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out.Get(), buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                unlinkat(dirFd, temp.c_str(), 0);
                return Fail(error, "cannot write " + temp);
            }
            done += w;
        }
    }
    // errno is saved across the cleanup unlinkat so the message names the first failure.
    if (fchmod(out.Get(), mode) != 0 || fsync(out.Get()) != 0 || renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
        int saved = errno;
        unlinkat(dirFd, temp.c_str(), 0);
        errno = saved;
        return Fail(error, "cannot put " + name + " in place");
    }
    return true;
}

} // namespace

bool PlaceFileInto(const std::filesystem::path& source, const std::filesystem::path& folder,
                   const std::filesystem::path& relative, std::string* error)
{
    std::vector<std::string> parts;
    for (const auto& part : relative) {
        const std::string text = part.string();
        // Path iteration yields "/" for a root and an empty part for a trailing separator, so both
        // are refused here along with "." and "..".
        if (text.empty() || text == "." || text == ".." || text == "/") {
            errno = EINVAL;
            return Fail(error, "not a plain relative path: " + relative.string());
        }
        parts.push_back(text);
    }
    if (parts.empty() || relative.is_absolute()) {
        errno = EINVAL;
        return Fail(error, "not a plain relative path: " + relative.string());
    }

    Fd source_fd(open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat sourceStat {};
    if (source_fd.Get() < 0 || fstat(source_fd.Get(), &sourceStat) != 0)
        return Fail(error, "cannot open " + source.string());
    if (!S_ISREG(sourceStat.st_mode)) {
        errno = EINVAL;
        return Fail(error, "not a regular file: " + source.string());
    }

    // The folder itself may be reached through a link; only the parts below it are opened with
    // O_NOFOLLOW.
    Fd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        return Fail(error, "cannot open " + folder.string());
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (mkdirat(dir.Get(), parts[i].c_str(), 0755) != 0 && errno != EEXIST)
            return Fail(error, "cannot make the folder " + parts[i]);
        // An existing entry that is a link or not a folder fails here, because O_NOFOLLOW and
        // O_DIRECTORY refuse it.
        int next = openat(dir.Get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return Fail(error, "not a real folder on the way: " + parts[i]);
        dir.Reset(next);
    }

    const std::string& name = parts.back();
    mode_t mode = sourceStat.st_mode & 0777;
    struct stat old {};
    // The target is examined without following links. A folder is refused, a regular file lends
    // its mode, and a link or any other entry keeps the source's mode and is replaced.
    if (fstatat(dir.Get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(old.st_mode)) {
            errno = EISDIR;
            return Fail(error, "a folder stands at " + relative.string());
        }
        if (S_ISREG(old.st_mode))
            mode = old.st_mode & 0777;
    }
    if (fchmod(source_fd.Get(), mode) != 0)
        return Fail(error, "cannot set the mode of " + source.string());
    if (renameat(AT_FDCWD, source.c_str(), dir.Get(), name.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return Fail(error, "cannot rename into " + relative.string());
    if (!CopyInto(source_fd.Get(), dir.Get(), name, mode, error))
        return false;
    unlink(source.c_str());
    return true;
}
