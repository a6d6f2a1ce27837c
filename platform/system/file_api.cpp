/*
 * Provides Win32-style file calls over POSIX descriptors. A HANDLE carries a descriptor plus one,
 * and each call turns it back with Descriptor before making the system call. On failure a call
 * maps errno to a Win32 code in the calling thread's last error and returns FALSE or
 * INVALID_HANDLE_VALUE. An OVERLAPPED only supplies an offset: reads and writes with one use pread
 * and pwrite and still finish before returning. Whole-file flock guards writers without write
 * sharing, and byte ranges use open file description locks.
 */
#include "platform/system/file_api.h"

#include "platform/system/utf8.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Per thread on purpose: the last error is the calling thread's.
thread_local DWORD t_lastError = 0;

// Errors without a closer match become ERROR_GEN_FAILURE. A non-blocking lock that is refused
// (EAGAIN) becomes ERROR_LOCK_VIOLATION.
DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    default: return ERROR_GEN_FAILURE;
    }
}

BOOL Fail(int error)
{
    t_lastError = ErrorFromErrno(error);
    return FALSE;
}

int Descriptor(HANDLE file)
{
    if (file == nullptr || file == INVALID_HANDLE_VALUE)
        return -1;
    // For example, handle 4 is descriptor 3. Null and INVALID_HANDLE_VALUE give -1, so callers
    // fail with EBADF.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(file)) - 1;
}

// Handles are descriptor + 1 so that descriptor 0 is never a null handle.
HANDLE HandleOf(int descriptor)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(descriptor) + 1);
}

off_t OffsetOf(const OVERLAPPED& overlapped)
{
    // OffsetHigh holds the upper 32 bits: High 1 with Offset 16 is offset 4294967312.
    return static_cast<off_t>((static_cast<std::uint64_t>(overlapped.OffsetHigh) << 32) | overlapped.Offset);
}

bool RangeLock(int fd, short type, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh)
{
    struct flock range{};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>((static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow);
    range.l_len = static_cast<off_t>((static_cast<std::uint64_t>(countHigh) << 32) | countLow);
    // F_OFD_SETLK never waits: a range held through another open file makes it fail. A length of 0
    // reaches to the end of the file, including any later growth.
    return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

} // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

HANDLE CreateFileW(const wchar_t* name, DWORD access, DWORD share, void*, DWORD disposition, DWORD, HANDLE)
{
    if (!name || !*name) {
        t_lastError = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    bool reading = access & GENERIC_READ;
    bool writing = access & GENERIC_WRITE;
    // Access with neither the read nor the write bit opens read-only.
    flags |= reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default:
        t_lastError = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    std::string path = WideToUtf8(name);
    // New files get 0666 less the process umask.
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) {
        Fail(errno);
        return INVALID_HANDLE_VALUE;
    }
    // Without FILE_SHARE_WRITE, a writer takes a non-blocking exclusive flock on the whole file,
    // and a second such opener gets ERROR_ACCESS_DENIED. Readers and sharing writers take no
    // flock.
    if (writing && !(share & FILE_SHARE_WRITE) && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        t_lastError = error == EWOULDBLOCK ? ERROR_ACCESS_DENIED : ErrorFromErrno(error);
        return INVALID_HANDLE_VALUE;
    }
    t_lastError = ERROR_SUCCESS;
    return HandleOf(fd);
}

BOOL CloseHandle(HANDLE file)
{
    int fd = Descriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    return close(fd) == 0 ? TRUE : Fail(errno);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped)
{
    if (read)
        *read = 0;
    int fd = Descriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    DWORD done = 0;
    // Without an OVERLAPPED the read starts at the file position and moves it. With one, it reads
    // at the given offset and leaves the position alone.
    off_t at = overlapped ? OffsetOf(*overlapped) : 0;
    // Short reads are repeated until size is filled or end of file is reached. Reaching the end
    // early still succeeds, with the smaller count.
    while (done < size) {
        ssize_t n = overlapped ? pread(fd, static_cast<char*>(buffer) + done, size - done, at + done)
                               : ::read(fd, static_cast<char*>(buffer) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(errno);
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (read)
        *read = done;
    if (overlapped)
        overlapped->InternalHigh = done;
    t_lastError = ERROR_SUCCESS;
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written, OVERLAPPED* overlapped)
{
    if (written)
        *written = 0;
    int fd = Descriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    DWORD done = 0;
    off_t at = overlapped ? OffsetOf(*overlapped) : 0;
    while (done < size) {
        ssize_t n = overlapped ? pwrite(fd, static_cast<const char*>(buffer) + done, size - done, at + done)
                               : ::write(fd, static_cast<const char*>(buffer) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of nothing would loop forever, so it is taken as a full disk; *written reports
        // what got through before the failure.
        if (n <= 0) {
            if (written)
                *written = done;
            return Fail(n < 0 ? errno : ENOSPC);
        }
        done += static_cast<DWORD>(n);
    }
    if (written)
        *written = done;
    if (overlapped)
        overlapped->InternalHigh = done;
    t_lastError = ERROR_SUCCESS;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, std::int64_t distance, std::int64_t* newPosition, DWORD method)
{
    int fd = Descriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    // Any other method fails with ERROR_INVALID_PARAMETER.
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
    if (whence < 0)
        return Fail(EINVAL);
    off_t at = lseek(fd, static_cast<off_t>(distance), whence);
    if (at < 0)
        return Fail(errno);
    if (newPosition)
        *newPosition = at;
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, std::int64_t* size)
{
    int fd = Descriptor(file);
    struct stat info{};
    // A null size pointer fails with ERROR_INVALID_PARAMETER.
    if (fd < 0 || !size)
        return Fail(fd < 0 ? EBADF : EINVAL);
    if (fstat(fd, &info) != 0)
        return Fail(errno);
    *size = info.st_size;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE file)
{
    int fd = Descriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    // The file is cut, or extended with zeros, at the current position, so SetFilePointerEx must
    // place that position first.
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(fd, at) != 0)
        return Fail(errno);
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    int fd = Descriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    return fsync(fd) == 0 ? TRUE : Fail(errno);
}

BOOL LockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh)
{
    int fd = Descriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    // Locks are exclusive write locks; UnlockFile with the same range releases them.
    return RangeLock(fd, F_WRLCK, offsetLow, offsetHigh, countLow, countHigh) ? TRUE : Fail(errno);
}

BOOL UnlockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh)
{
    int fd = Descriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    return RangeLock(fd, F_UNLCK, offsetLow, offsetHigh, countLow, countHigh) ? TRUE : Fail(errno);
}
