/*
 * Checks that a folder holds only a DVD-Video layout before a build replaces it, and swaps the
 * built folder in with renames that can be undone.
 */
#include "authoring/dvd_folder.h"

#include "platform/system/text.h"
#include "platform/system/utf8.h"

#include <system_error>

namespace fs = std::filesystem;

bool IsDvdVideoFolder(const fs::path& folder)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a link counts as no folder, even one that points
    // to a folder.
    if (!fs::is_directory(fs::symlink_status(folder, ec)))
        return false;
    for (fs::directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
        if (ec)
            return false;
        const std::wstring name = PathText(it->path().filename());
        if (!EqualNoCase(name, L"VIDEO_TS") && !EqualNoCase(name, L"AUDIO_TS"))
            return false;
        if (!fs::is_directory(it->symlink_status(ec)))
            return false;
        for (fs::directory_iterator file(it->path(), ec), last; file != last; file.increment(ec)) {
            if (ec || !fs::is_regular_file(file->symlink_status(ec)))
                return false;
        }
        if (ec)
            return false;
    }
    // An empty folder passes.
    return !ec;
}

bool ReplaceDvdFolder(const fs::path& built, const fs::path& target, const fs::path& aside)
{
    std::error_code ec;
    const bool hadOld = fs::exists(fs::symlink_status(target, ec));
    if (hadOld) {
        fs::rename(target, aside, ec);
        if (ec)
            return false;
    }
    fs::rename(built, target, ec);
    if (ec) {
        std::error_code back;
        // The old folder is put back. If that rename fails too, it stays at `aside`, and the
        // answer is false either way.
        if (hadOld)
            fs::rename(aside, target, back);
        return false;
    }
    // A failed removal leaves the old copy at `aside` and still answers true.
    if (hadOld)
        fs::remove_all(aside, ec);
    return true;
}
