// Putting a finished file into a folder tree as a new file: the old file at
// that place is replaced by a rename, never written into, so a program that has
// the old file open or mapped keeps its old content.
#pragma once

#include <filesystem>
#include <string>

// Moves the regular file `source` to `folder`/`relative`, making missing folders
// on the way (mode 0755). `relative` must be a plain relative path (no "..", no
// "."), and no folder below `folder` on the way may be a symbolic link. A link
// at the target itself is replaced, not followed. A replaced file's permission
// bits carry over to the new one. When the two lie on different file systems
// the content is copied to a fresh file beside the target and renamed there.
bool PlaceFileInto(const std::filesystem::path& source, const std::filesystem::path& folder,
                   const std::filesystem::path& relative, std::string* error = nullptr);
