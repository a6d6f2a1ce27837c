// Folders held by a running process: a lock on the folder itself (flock) tells
// whether its owner still lives, so that the folders of a process that was
// killed can be found and removed by the next one, and a folder one process
// writes into is refused to a second.
#pragma once

#include <filesystem>
#include <string>

// An exclusive lock on a folder, held until Release or the end of the object;
// the system lets go of it when the process ends, however it ends.
class FolderLock {
public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { Release(); }

    enum class Result { Acquired, HeldElsewhere, Failed };
    // Takes the lock without waiting; HeldElsewhere while another holder (in
    // this process or another) has it. A folder that was removed meanwhile, or
    // a link, gives Failed.
    Result Acquire(const std::filesystem::path& folder);
    void Release();
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Removes every folder "<prefix>..." in `parent` that no live process holds.
void RemoveAbandonedFolders(const std::filesystem::path& parent, const std::string& prefix);

// A new folder "<prefix>XXXXXX" in `parent` (mode 0700) held for the life of
// the object and removed with everything in it at its end. Folders of the same
// prefix left by processes that died are removed first.
class HeldFolder {
public:
    HeldFolder(const std::filesystem::path& parent, const std::string& prefix);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    FolderLock m_lock;
};
