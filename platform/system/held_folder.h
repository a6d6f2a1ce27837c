// Scratch folders held by a running process: a lock on the folder itself
// tells whether its owner still lives, so that the folders of a process that
// was killed can be found and removed by the next one.
#pragma once

#include "platform/system/folder_lock.h"

#include <filesystem>
#include <string>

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
