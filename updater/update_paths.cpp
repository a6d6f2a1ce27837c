/*
 * Builds every path the updater uses from two roots: the library folder and the running program's
 * folder. The library folder comes from a host-set override, or else from the file that holds this
 * code. Files of the update folder are handed out only after UpdateFolder has made that folder and
 * checked that others cannot write to it.
 */
#include "updater/update_paths.h"

#include "platform/system/code_location.h"
#include "platform/system/private_folder.h"
#include "platform/system/process_info.h"

#include <mutex>

namespace {

// Process-wide on purpose: the one updater library in the process and the folder a host set for it.
std::mutex g_lock;
std::filesystem::path g_libraryFolder;

// A file of the library folder's update folder, when that folder can be trusted.
std::filesystem::path InUpdateFolder(const wchar_t* name)
{
    // UpdateFolder is called on every request, so each path re-runs the folder's creation and
    // access check; the file itself is spelled through UpdateFileIn on the same base that
    // UpdateFolder uses.
    return UpdateFolder().empty() ? std::filesystem::path{} : UpdateFileIn(UpdaterLibraryFolder(), name);
}

} // namespace

std::filesystem::path UpdaterLibraryFolder()
{
    {
        // The override is read under the lock, and the lock is released before the code's own file
        // is looked up.
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_libraryFolder.empty())
            return g_libraryFolder;
    }
    return FileOfCodeAt(reinterpret_cast<const void*>(&UpdaterLibraryFolder)).parent_path();
}

void SetUpdaterLibraryFolder(const std::filesystem::path& folder)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_libraryFolder = folder;
}

std::filesystem::path UpdaterHostFolder()
{
    return ProgramFolder();
}

std::filesystem::path UpdateFileIn(const std::filesystem::path& base, const std::wstring& name)
{
    return base / "update" / name;
}

std::filesystem::path UpdateFolder()
{
    const std::filesystem::path folder = UpdaterLibraryFolder() / "update";
    return EnsureFolderClosedToOthers(folder) ? folder : std::filesystem::path{};
}

std::filesystem::path UpdateLogPath() { return InUpdateFolder(L"update.log"); }
std::filesystem::path UpdateIniPath() { return InUpdateFolder(L"update.ini"); }
std::filesystem::path UpdateCabPath() { return InUpdateFolder(L"update.cab"); }
std::filesystem::path UpdateJournalPath() { return InUpdateFolder(L"install.journal"); }
std::filesystem::path UpdateStagingFolder() { return InUpdateFolder(L"staging"); }

std::filesystem::path SignatureFileOf(const std::filesystem::path& file)
{
    // The suffix is appended rather than replacing the extension: update.cab gives update.cab.p7s.
    std::filesystem::path signature = file;
    signature += ".p7s";
    return signature;
}

std::filesystem::path PublisherCertificatePath() { return UpdaterLibraryFolder() / "UpdatePublisher.pem"; }
std::filesystem::path ServerAuthoritiesPath() { return UpdaterLibraryFolder() / "UpdateServerCA.pem"; }
std::filesystem::path CarepointIniPath() { return UpdaterHostFolder() / "Carepoint.ini"; }
