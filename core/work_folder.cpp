#include "core/work_folder.h"

#include "platform/system/private_folder.h"

#include <mutex>
#include <system_error>

namespace {
std::mutex g_lock;
std::filesystem::path g_override;
} // namespace

std::filesystem::path MenuWorkFolder()
{
    {
        std::lock_guard lock(g_lock);
        if (!g_override.empty())
            return g_override;
    }
    return UserTempFolder() / "MenuImage";
}

bool EnsureMenuWorkFolder()
{
    std::filesystem::path folder = MenuWorkFolder();
    bool overridden;
    {
        std::lock_guard lock(g_lock);
        overridden = !g_override.empty();
    }
    if (overridden) {
        std::error_code ec;
        std::filesystem::create_directories(folder.parent_path(), ec);
        return EnsurePrivateFolder(folder);
    }
    return EnsurePrivateFolder(folder.parent_path()) && EnsurePrivateFolder(folder);
}

void SetMenuWorkFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_lock);
    g_override = folder;
}
