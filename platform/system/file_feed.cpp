/*
 * Streams a list of files through one pipe in order. Each file is read in 1 MiB blocks into one
 * shared heap buffer, and every block is written out whole before the next read. While a file is
 * fed, the part already written is hole-punched in steps of at least 16 MiB, and at end of file
 * the file is removed. The pipe is closed only after every file has gone through. Any failure
 * returns at once with its outcome and the index of the file reached.
 */
#include "platform/system/file_feed.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {
constexpr size_t kBlockBytes = 1 << 20;
// The written part of a file is given back every so often, not after each
// block: every hole punched is a call into the file system.
constexpr off_t kFreeEveryBytes = 16 << 20;

struct OpenFile {
    // Opened for writing too, since punching a hole needs a descriptor with write access.
    explicit OpenFile(const std::filesystem::path& path) : fd(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

// Writes all of `data`; false when the reader has gone (or the pipe failed).
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failed pipe, so the loop cannot spin on it.
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

FileFeedResult Failed(FileFeedResult::Outcome outcome, size_t file, const std::filesystem::path& path)
{
    FileFeedResult result;
    result.outcome = outcome;
    result.file = file;
    // Only a read failure gets text, and that text comes from errno, so this must run right after
    // the failing call.
    if (outcome == FileFeedResult::ReadFailed)
        result.error = "cannot read " + path.string() + ": " + std::strerror(errno);
    return result;
}
} // namespace

FileFeedResult FeedFiles(const std::vector<std::filesystem::path>& files, PipeEnd pipe, const std::atomic<bool>& stop,
                         std::atomic<std::uint64_t>& fed)
{
    const auto buffer = std::make_unique<char[]>(kBlockBytes);
    for (size_t i = 0; i < files.size(); ++i) {
        const OpenFile file(files[i]);
        if (file.fd < 0)
            return Failed(FileFeedResult::ReadFailed, i, files[i]);
        off_t done = 0;
        off_t freed = 0;
        for (;;) {
            if (stop)
                return Failed(FileFeedResult::Stopped, i, files[i]);
            const ssize_t n = ::read(file.fd, buffer.get(), kBlockBytes);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return Failed(FileFeedResult::ReadFailed, i, files[i]);
            if (n == 0)
                break;
            if (!WriteAll(pipe.Descriptor(), buffer.get(), static_cast<size_t>(n)))
                return Failed(FileFeedResult::ReaderGone, i, files[i]);
            done += n;
            fed += static_cast<std::uint64_t>(n);
            // The hole runs from byte 0 to done and keeps the size, so later reads at the current
            // offset are not disturbed. freed moves only when fallocate succeeds, so where it
            // fails the call is tried again on every later block.
            if (done - freed >= kFreeEveryBytes &&
                ::fallocate(file.fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, done) == 0)
                freed = done;
        }
        std::error_code ec;
        std::filesystem::remove(files[i], ec);
    }
    pipe.Close();
    return {};
}
