// Who uses a program folder: every running program of the folder holds a
// shared lock on the folder itself, and an installer holds it alone while it
// changes the folder's files (nothing is written into the folder for it). So
// a program never starts in the middle of an install, and an install never
// starts beside a program; the system lets go of the lock when a process
// ends, however it ends.
#pragma once

#include <filesystem>
#include <vector>
#include <sys/types.h>

class ProgramUseLock {
public:
    ProgramUseLock() = default;
    ProgramUseLock(const ProgramUseLock&) = delete;
    ProgramUseLock& operator=(const ProgramUseLock&) = delete;
    ~ProgramUseLock() { Release(); }

    enum class Result { Acquired, HeldElsewhere, Failed };
    // A program of the folder: shared with the other programs, HeldElsewhere
    // while an installer holds it.
    Result Share(const std::filesystem::path& programFolder);
    // An installer: HeldElsewhere while any program (or another installer) holds it.
    Result Take(const std::filesystem::path& programFolder);
    void Release();
    bool Held() const { return m_fd >= 0; }

    // The processes that hold the lock of `programFolder` now (as the system
    // lists its locks), this one left out.
    static std::vector<pid_t> Holders(const std::filesystem::path& programFolder);

private:
    Result Lock(const std::filesystem::path& programFolder, int operation);
    int m_fd = -1;
};
