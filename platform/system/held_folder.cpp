#include "platform/system/held_folder.h"

#include "platform/system/private_folder.h"

#include <system_error>
#include <vector>

namespace {
// A name another process takes between our making and our locking it is left
// to that process; a few fresh names are tried.
constexpr int kMakeAttempts = 8;
} // namespace

void RemoveAbandonedFolders(const std::filesystem::path& parent, const std::string& prefix)
{
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && it->is_directory(ec) && !it->is_symlink(ec))
            candidates.push_back(it->path());
    }
    for (const auto& folder : candidates) {
        FolderLock lock;
        if (lock.Acquire(folder) == FolderLock::Result::Acquired)
            std::filesystem::remove_all(folder, ec);
    }
}

HeldFolder::HeldFolder(const std::filesystem::path& parent, const std::string& prefix)
{
    RemoveAbandonedFolders(parent, prefix);
    for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
        std::filesystem::path made = MakeUniqueFolder(parent, prefix);
        if (made.empty())
            return;
        const FolderLock::Result result = m_lock.Acquire(made);
        if (result == FolderLock::Result::Acquired) {
            m_path = std::move(made);
            return;
        }
        // One held elsewhere is being removed by the process that holds it.
        if (result == FolderLock::Result::Failed) {
            std::error_code ec;
            std::filesystem::remove(made, ec);
        }
    }
}

HeldFolder::~HeldFolder()
{
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}
