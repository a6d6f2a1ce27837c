// Replacing a file as a whole: the new content goes to a temporary file beside
// the target, which is renamed over it only once everything is written, so a
// reader never sees half a file and a failed write leaves the old one intact.
#pragma once

#include <filesystem>
#include <string_view>

// Returns whether `target` now holds `bytes`. On failure nothing is left behind
// and an existing target is unchanged. A replaced file keeps its permissions.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);
