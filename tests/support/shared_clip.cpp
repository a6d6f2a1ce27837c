/*
 * Makes a media file once and shares it between test processes running at the same time. Each
 * process builds into a name carrying its pid and then publishes with a hard link, which fails
 * rather than overwriting a clip already in place.
 */
#include "tests/support/shared_clip.h"

#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path SharedClip(const fs::path& folder, const std::string& name, const std::function<bool(const fs::path&)>& make)
{
    fs::create_directories(folder);
    const fs::path clip = folder / name;
    if (fs::exists(clip))
        return clip;
    // The pid keeps two processes from writing the same partial file, and the name still ends with
    // `name`, so its extension survives.
    const fs::path partial = folder / ("making-" + std::to_string(::getpid()) + "-" + name);
    if (!make(partial)) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return {};
    }
    // A hard link fails where a rename would replace: the first clip made stays.
    std::error_code ignored;
    // If the link failed and no clip exists yet, rename moves the partial file into place; in
    // every case a leftover partial file is then deleted.
    if (::link(partial.c_str(), clip.c_str()) != 0 && !fs::exists(clip))
        fs::rename(partial, clip);
    fs::remove(partial, ignored);
    return clip;
}
