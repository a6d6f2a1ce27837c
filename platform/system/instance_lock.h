// The single-instance guard of a program: an exclusive lock on a file in the
// user's runtime folder, held for as long as the program runs. The system lets
// go of it when the process ends, however it ends.
#pragma once

#include <filesystem>
#include <string>

class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() { Release(); }

    enum class Result { Acquired, HeldElsewhere, Failed };
    // Takes the lock named `name` in `folder` (default: the user's runtime
    // folder, $XDG_RUNTIME_DIR, else the user's private temporary folder).
    // HeldElsewhere while another process holds it.
    Result Acquire(const std::wstring& name, const std::filesystem::path& folder = {});
    void Release();
    bool Held() const { return m_fd >= 0; }

    // Where the locks of this user live.
    static std::filesystem::path DefaultFolder();

private:
    int m_fd = -1;
};
