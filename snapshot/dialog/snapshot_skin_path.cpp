/*
 * Picks the skin file for the snapshot module's dialogs. It reads the settings' current skin
 * folder, and when that folder is empty it stores the default folder in its place. It then tries
 * the chosen folder's file before the default skin's file.
 */
#include "snapshot/dialog/snapshot_skin_path.h"

#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <filesystem>
#include <fstream>

namespace {

bool Readable(const std::wstring& file)
{
    std::error_code ec;
    const std::filesystem::path path = WidePath(file);
    // A path counts only if it names a regular file that an input stream can open; a filesystem
    // error makes it false instead of throwing.
    return std::filesystem::is_regular_file(path, ec) && std::ifstream(path).good();
}

std::wstring Join(std::wstring folder, const std::wstring& name)
{
    // A slash goes in only between a non-empty folder and the name, so "a" and "a/" both give
    // "a/name" and an empty folder gives just the name.
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder + name;
}

}  // namespace

std::wstring ResolveSnapshotSkinFile(IAppSettings* settings, const std::wstring& moduleFolder)
{
    const std::wstring defaultFolder = Join(moduleFolder, kDefaultSkinFolder);
    std::wstring folder;
    if (settings)
        settings->GetString(L"CurrentSkinPath", folder, 0);
    std::error_code ignored;
    const bool multibyte = std::filesystem::exists(WidePath(Join(moduleFolder, L"multibyte.txt")), ignored);
    if (folder.empty() && !multibyte) {
        folder = defaultFolder;
        if (settings) {
            settings->SetString(L"CurrentSkinPath", folder.c_str(), 0);
            settings->SetString(L"SkinPath", folder.c_str(), 0);
        }
    }
    const std::wstring file = Join(folder, kSnapshotSkinFile);
    if (Readable(file))
        return file;
    const std::wstring fallback = Join(defaultFolder, kSnapshotSkinFile);
    if (fallback != file && Readable(fallback)) {
        OutputDebugStringW((L"The snapshot skin file " + file + L" cannot be read; the default skin's " + fallback +
                            L" is used.\n")
                               .c_str());
        return fallback;
    }
    // The unreadable path is still returned when the default skin has no readable file either.
    OutputDebugStringW((L"The snapshot skin file " + file + L" cannot be read; the dialogs keep their plain look.\n")
                           .c_str());
    return file;
}
