#include "core/work_folder.h"

#include "platform/system/private_folder.h"

#include <mutex>
#include <system_error>

namespace {
std::mutex g_lock;
std::filesystem::path g_override; // set by SetMenuWorkFolder

std::filesystem::path Override()
{
    std::lock_guard lock(g_lock);
    return g_override;
}

// The folder of the work folder when no build runs: the parent of every
// build's own. Private to the user; a folder set by a test is only created.
bool EnsureParent(const std::filesystem::path& parent, bool overridden)
{
    std::error_code ec;
    if (overridden)
        return std::filesystem::create_directories(parent, ec) || std::filesystem::is_directory(parent, ec);
    return EnsurePrivateFolder(parent);
}
} // namespace

std::filesystem::path MenuWorkFolder()
{
    const std::filesystem::path set = Override();
    return set.empty() ? UserTempFolder() / "MenuImage" : set;
}

bool EnsureMenuWorkFolder()
{
    const std::filesystem::path folder = MenuWorkFolder();
    return EnsureParent(folder.parent_path(), !Override().empty()) && EnsurePrivateFolder(folder);
}

void SetMenuWorkFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_lock);
    g_override = folder;
}

BuildWorkFolder::BuildWorkFolder()
{
    const std::filesystem::path set = Override();
    m_parent = set.empty() ? UserTempFolder() : set.parent_path();
    if (!EnsureParent(m_parent, !set.empty()))
        return;
    m_folder = std::make_unique<HeldFolder>(m_parent, "build-");
    m_path = m_folder->Path();
}

BuildWorkFolder::~BuildWorkFolder() = default;
