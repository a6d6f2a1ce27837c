// The skin's process-wide path and how file names in a skin are resolved.
#pragma once

#include <string>

// Full path of the current skin.ini; empty until the first dialog sets a skin.
// Written only by the skinned dialog when it sets a skin; UI thread only.
extern std::wstring SkinIniPath;

namespace nsSkin {

// The folder of a skin path: the path itself when it is a folder, else the
// path without its last component.
std::wstring SkinFolderOf(const std::wstring& path);
// A file named in a skin, relative to the skin folder.
std::wstring SkinFilePath(const std::wstring& folder, const std::wstring& name);

}  // namespace nsSkin
