#include "updater/leftovers/update_leftovers.h"

#include "platform/system/folder_lock.h"

#include <string_view>

namespace {

// The names the updater gives its files, each possibly followed by the
// suffix of a temporary copy (".XXXXXX" of a download, ".tmpNNN" of a
// rewrite). update.log and install.journal themselves are kept.
constexpr std::string_view kMadeNames[] = {"update.ini", "update.cab", "page.html", "staging",
                                           "ini-",       "update.log.", "install.journal."};

bool IsLeftover(std::string_view name)
{
    for (std::string_view made : kMadeNames)
        if (name.substr(0, made.size()) == made)
            return true;
    return false;
}

} // namespace

void RemoveUpdateLeftovers(const std::filesystem::path& updateFolder)
{
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(updateFolder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!IsLeftover(it->path().filename().string()))
            continue;
        std::error_code failed;
        std::filesystem::remove_all(it->path(), failed);
    }
}

void TidyUpdateFolder(const std::filesystem::path& updateFolder)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(updateFolder, ec)))
        return;
    FolderLock lock;
    if (lock.Acquire(updateFolder) == FolderLock::Result::Acquired)
        RemoveUpdateLeftovers(updateFolder);
}
