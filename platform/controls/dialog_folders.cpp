/*
 * Keeps a starting folder per file-dialog purpose in an INI file under the user's configuration
 * folder, in a subfolder named after the program's file name. KeyOf turns each purpose into a
 * fixed-length hex key. RememberDialogFolder writes an entry, and RememberedDialogFolder reads it
 * back only if it still names an existing absolute directory. FirstDialogFolder chooses a start
 * when nothing is kept.
 */
#include "platform/controls/dialog_folders.h"

#include "platform/controls/plain_dialog.h"

#include "platform/system/process_info.h"
#include "platform/system/profile.h"
#include "platform/system/user_folders.h"
#include "platform/system/utf8.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kSection = L"Folders";

fs::path FoldersFile()
{
    const fs::path config = UserConfigFolder();
    const fs::path program = ProgramFile().filename();
    // Without either part there is nowhere to keep folders, and both callers then do nothing.
    if (config.empty() || program.empty())
        return {};
    return config / program / "DialogFolders.ini";
}

// A purpose's key: its type list holds '|', '*', '(' and the like, which a key
// cannot, so it is named by a digest (FNV-1a) that stays the same from run to run.
std::wstring KeyOf(const std::wstring& purpose)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : WideToUtf8(purpose)) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits plus the terminator; %016llx zero-pads, so every key has the same length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return Utf8ToWide(text);
}

}  // namespace

fs::path RememberedDialogFolder(const std::wstring& purpose)
{
    const fs::path file = FoldersFile();
    if (file.empty())
        return {};
    const fs::path folder = WidePath(GetPrivateProfileStringW(kSection, KeyOf(purpose), L"", file));
    std::error_code ec;
    // A relative value, or one that is no longer a directory, counts as none; the error_code
    // overload keeps is_directory from throwing.
    return !folder.empty() && folder.is_absolute() && fs::is_directory(folder, ec) ? folder : fs::path();
}

void RememberDialogFolder(const std::wstring& purpose, const fs::path& folder)
{
    const fs::path file = FoldersFile();
    if (file.empty() || folder.empty())
        return;
    std::error_code ec;
    // The program's subfolder may not exist yet on a first run; errors here are ignored.
    fs::create_directories(file.parent_path(), ec);
    WritePrivateProfileStringW(kSection, KeyOf(purpose), PathText(folder), file);
}

fs::path FirstDialogFolder(const fs::path& current, const fs::path& documents, const std::vector<std::wstring>& patterns)
{
    std::error_code ec;
    // A folder that cannot be listed sets ec and ends the loop. Only regular files are matched,
    // and the first match returns current.
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::wstring name = PathText(it->path().filename());
        for (const std::wstring& pattern : patterns) {
            if (MatchesPattern(name, pattern))
                return current;
        }
    }
    // is_directory resets ec, so an earlier listing error does not affect this check.
    return !documents.empty() && fs::is_directory(documents, ec) ? documents : current;
}
