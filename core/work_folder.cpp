#include "core/work_folder.h"

#include "platform/system/private_folder.h"

#include <system_error>

namespace {
// The folder every work folder of a job is made in. The user's temporary
// folder is made private to the user; a folder the job names is only created.
std::filesystem::path TempFolderOf(const std::filesystem::path& tempFolder)
{
    return tempFolder.empty() ? UserTempFolder() : tempFolder;
}

bool EnsureTempFolder(const std::filesystem::path& tempFolder)
{
    if (tempFolder.empty())
        return EnsurePrivateFolder(UserTempFolder());
    std::error_code ec;
    return std::filesystem::create_directories(tempFolder, ec) || std::filesystem::is_directory(tempFolder, ec);
}
} // namespace

std::filesystem::path MenuWorkFolder(const std::filesystem::path& tempFolder)
{
    return TempFolderOf(tempFolder) / "MenuImage";
}

bool EnsureMenuWorkFolder(const std::filesystem::path& tempFolder)
{
    return EnsureTempFolder(tempFolder) && EnsurePrivateFolder(MenuWorkFolder(tempFolder));
}

BuildWorkFolder::BuildWorkFolder(const std::filesystem::path& tempFolder)
    : m_parent(TempFolderOf(tempFolder))
{
    if (!EnsureTempFolder(tempFolder))
        return;
    m_folder = std::make_unique<HeldFolder>(m_parent, "build-");
    m_path = m_folder->Path();
}

BuildWorkFolder::~BuildWorkFolder() = default;
