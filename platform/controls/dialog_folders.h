// The folder a file dialog was last left in, one per purpose (the dialog's list
// of file types), kept for the program's next run in the user's configuration
// folder: the next dialog for that purpose starts there, as the system's own
// dialogs do.
#pragma once

#include <filesystem>
#include <string>

// Empty when none is kept, or the kept one is gone.
std::filesystem::path RememberedDialogFolder(const std::wstring& purpose);
void RememberDialogFolder(const std::wstring& purpose, const std::filesystem::path& folder);
