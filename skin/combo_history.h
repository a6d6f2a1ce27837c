// The text history of the editable combo boxes: one file in the user's
// configuration folder, UTF-8, newest entry first, at most ten entries.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nsSkin {

// Entries a history keeps.
constexpr size_t kHistoryEntries = 10;

// Where the history lives: HistroyRecord.bin in the program's folder of the
// user's configuration folder.
std::filesystem::path DefaultHistoryPath();

// Reads a history file into `items`, oldest entry first: empty lines are
// skipped, a later entry equal to an earlier one without regard to case is
// dropped, and only the newest kHistoryEntries stay. FALSE (and no items) when
// the file cannot be read.
bool ReadHistoryFile(const std::filesystem::path& path, std::vector<std::wstring>* items);

// Writes the newest kHistoryEntries of `items` (oldest first), newest first, one
// a line; the file is replaced as a whole and its folder made when missing.
bool WriteHistoryFile(const std::filesystem::path& path, const std::vector<std::wstring>& items);

}  // namespace nsSkin
