// What updater runs that were killed leave in the update folder: parts of
// downloads, half-written INI and journal files, the unpacked package and the
// package after its install. None of it is needed once no updater is at work:
// an install journal (which the updater's own recovery finishes or undoes)
// names only files beside the program's, never these.
#pragma once

#include <filesystem>

// Removes the leftovers in `updateFolder`; the caller holds the folder's lock.
void RemoveUpdateLeftovers(const std::filesystem::path& updateFolder);

// At the program's start: when no updater holds `updateFolder`, takes it for
// as long as it removes the leftovers; a missing folder is left missing.
void TidyUpdateFolder(const std::filesystem::path& updateFolder);
