// An exclusive lock on a folder itself, held while an object lives, so that
// two processes (or two objects of one process) never work in one folder at
// once. Nothing is written into the folder; the system lets go of the lock
// when the process ends, however it ends.
#pragma once

#include <filesystem>

class FolderLock {
public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { Release(); }

    enum class Result { Acquired, HeldElsewhere, Failed };
    // A folder removed meanwhile, or a link, gives Failed.
    Result Acquire(const std::filesystem::path& folder);
    // The same for the folder that `folder` names, following a link there
    // once: Folder() then gives that folder's own path, which leads to the
    // locked folder whatever the link is changed to later.
    Result AcquireThroughLink(const std::filesystem::path& folder);
    void Release();
    bool Held() const { return m_fd >= 0; }
    // The locked folder's own path (no link in it) after AcquireThroughLink;
    // the path given after Acquire.
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    Result Lock(int fd, const std::filesystem::path& folder);

    int m_fd = -1;
    std::filesystem::path m_folder;
};
