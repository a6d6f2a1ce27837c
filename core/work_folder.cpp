/*
 * Checks and makes the folders a DVD job works in, under the job's temporary folder or, when none
 * is named, the user's own temporary folder. When no folder is named, the user's folder goes
 * through EnsurePrivateFolder; a named folder is only created. WorkFolderProblem tests writability
 * by making and removing a trial folder. BuildWorkFolder holds one build's folder through a
 * HeldFolder and leaves its path empty when the parent could not be ensured.
 */
#include "core/work_folder.h"

#include "platform/system/private_folder.h"
#include "platform/system/utf8.h"
#include "platform/system/visible_line.h"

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
    // create_directories returns false for a folder that already exists, so is_directory accepts
    // that case. The error_code overloads report failure through the return value instead of
    // throwing.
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

std::string WorkFolderProblem(const std::filesystem::path& tempFolder)
{
    namespace fs = std::filesystem;
    // The message and the existence check use TempFolder(), while the trial folder for the user's
    // own case is made in UserTempFolder().
    const fs::path parent = tempFolder.empty() ? TempFolder() : tempFolder;
    const std::string named = "the temporary folder " + VisibleLine(parent.string()) +
                              (!tempFolder.empty()       ? std::string()
                               : TempFolderFromTmpdir() ? std::string(" (named by TMPDIR)")
                                                        : std::string(" (TMPDIR is not set)"));
    std::error_code ec;
    const fs::file_status status = fs::status(parent, ec);
    // When status fails, `ec` is set and the status is one that does not exist, so an unreadable
    // path is reported as missing.
    if (!fs::exists(status))
        return named + " does not exist";
    if (!fs::is_directory(status))
        return named + " is not a folder";
    if (tempFolder.empty() && !EnsurePrivateFolder(UserTempFolder())) {
        // symlink_status sees a link without following it, so anything already at that path is
        // reported as not being the user's closed folder, not as unwritable.
        if (fs::exists(fs::symlink_status(UserTempFolder(), ec)))
            return "cannot make a work folder private to you in " + VisibleLine(UserTempFolder().string()) +
                   "; it is not a folder of yours closed to others";
        return named + " cannot be written to";
    }
    // Whether a folder can be made in it is known only by making one.
    const fs::path inside = tempFolder.empty() ? UserTempFolder() : parent;
    // The trial folder is removed at once; a failure to remove it is ignored and does not change
    // the result.
    const fs::path trial = MakeUniqueFolder(inside, "trial-");
    if (trial.empty())
        return named + " cannot be written to";
    fs::remove(trial, ec);
    return {};
}

BuildWorkFolder::BuildWorkFolder(const std::filesystem::path& tempFolder)
    : m_parent(TempFolderOf(tempFolder))
{
    // On failure m_folder stays null and m_path stays empty, which is what Path() reports to the
    // caller.
    if (!EnsureTempFolder(tempFolder))
        return;
    // The folder gets the "build-" prefix, and m_path keeps a copy of the path the HeldFolder
    // made.
    m_folder = std::make_unique<HeldFolder>(m_parent, "build-");
    m_path = m_folder->Path();
}

BuildWorkFolder::~BuildWorkFolder() = default;
