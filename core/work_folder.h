// The work folder of a DVD job ("MenuImage"): the menu writer puts its pictures
// and XML files there and the build module its streams. Private to the user.
#pragma once

#include <filesystem>

// The work folder's path (not created): "MenuImage" in the user's own temporary
// folder, unless a test or harness has set another one.
std::filesystem::path MenuWorkFolder();

// Creates the work folder and its parent, each private to the user; false when
// either cannot be created or is not safe to use.
bool EnsureMenuWorkFolder();

// Points the work folder elsewhere (tests, harnesses); an empty path restores
// the default. The folder set is created by EnsureMenuWorkFolder as given.
void SetMenuWorkFolder(const std::filesystem::path& folder);
