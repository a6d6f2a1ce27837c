// The output's DVD-Video folder: what may be replaced, and the replacement of
// the old folder by the one a build has just made beside it.
#pragma once

#include <filesystem>

// Whether `folder` holds nothing but the parts of a DVD-Video folder: VIDEO_TS
// and AUDIO_TS (any letter case) with plain files in them. Only such a folder
// is replaced by a build; anything else in it may be the user's own.
bool IsDvdVideoFolder(const std::filesystem::path& folder);

// Puts the folder `built` in place of `target`. An old `target` is first moved
// to `aside` (a free name on the same file system), and moved back when the new
// one cannot take its place; it is removed only once the new one is there.
bool ReplaceDvdFolder(const std::filesystem::path& built, const std::filesystem::path& target,
                      const std::filesystem::path& aside);
