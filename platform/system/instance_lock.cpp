#include "platform/system/instance_lock.h"

#include "platform/system/private_folder.h"
#include "platform/system/utf8.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::filesystem::path InstanceLock::DefaultFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && std::filesystem::is_directory(runtime))
        return runtime;
    return UserTempFolder();
}

InstanceLock::Result InstanceLock::Acquire(const std::wstring& name, const std::filesystem::path& folder)
{
    Release();
    if (name.empty() || name.find(L'/') != std::wstring::npos)
        return Result::Failed;
    std::filesystem::path where = folder.empty() ? DefaultFolder() : folder;
    // The temporary folder is shared: only a folder of this user's own is trusted.
    if (folder.empty() && where == UserTempFolder() && !EnsurePrivateFolder(where))
        return Result::Failed;
    std::filesystem::path file = where / (WideToUtf8(name) + ".lock");
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Result::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::Release()
{
    if (m_fd >= 0) {
        // The file stays: removing it would let a third process lock a new file
        // while a second one still waits on the old one.
        flock(m_fd, LOCK_UN);
        close(m_fd);
        m_fd = -1;
    }
}
