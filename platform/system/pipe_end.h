// One end of a pipe, owned: closed when it goes. A child's runner hands the
// write end of the child's standard input over in one, so that a thread of
// its own can feed the child.
#pragma once

#include <filesystem>
#include <string>

class PipeEnd {
public:
    PipeEnd() = default;
    explicit PipeEnd(int fd) : m_fd(fd) {}
    ~PipeEnd() { Close(); }
    PipeEnd(PipeEnd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    PipeEnd& operator=(PipeEnd&& other) noexcept;
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    void Close();

private:
    int m_fd = -1;
};

// Makes a named pipe, readable and writable by the user only; false, with
// the reason in `error` when given, when it cannot be made.
bool MakeNamedPipe(const std::filesystem::path& path, std::string* error = nullptr);
