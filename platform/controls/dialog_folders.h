// The folder a file dialog was last left in, one per purpose (the dialog's list
// of file types), kept for the program's next run in the user's configuration
// folder: the next dialog for that purpose starts there, as the system's own
// dialogs do.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Empty when none is kept, or the kept one is gone.
std::filesystem::path RememberedDialogFolder(const std::wstring& purpose);
void RememberDialogFolder(const std::wstring& purpose, const std::filesystem::path& folder);

// Where a file dialog that has no folder of its own, given or kept, starts, as
// the system's own dialogs do: the current folder when it holds a file of one
// of the dialog's `patterns`, else the user's documents folder; the current
// folder again when there is no documents folder.
std::filesystem::path FirstDialogFolder(const std::filesystem::path& current, const std::filesystem::path& documents,
                                        const std::vector<std::wstring>& patterns);
