/*
 * Owns a pipe descriptor: a move hands it over and leaves -1 behind, and Close or the destructor
 * closes it once.
 */
#include "platform/system/pipe_end.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

PipeEnd& PipeEnd::operator=(PipeEnd&& other) noexcept
{
    // Without this check a move onto itself would close the descriptor it then keeps.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void PipeEnd::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool MakeNamedPipe(const std::filesystem::path& path, std::string* error)
{
    if (::mkfifo(path.c_str(), 0600) == 0)
        return true;
    if (error)
        *error = "cannot make the pipe " + path.string() + ": " + std::strerror(errno);
    return false;
}
