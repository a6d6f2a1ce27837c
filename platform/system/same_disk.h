// Whether two folders lie on one file system, so that what is written into
// either takes room from the same disk.
#pragma once

#include <filesystem>

// False when either cannot be looked at.
bool OnOneFileSystem(const std::filesystem::path& a, const std::filesystem::path& b);
