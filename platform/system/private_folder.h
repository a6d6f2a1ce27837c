// Folders private to the user under the temporary folder: the place of the work
// files of a DVD job, which other users must not read or plant files in.
#pragma once

#include <filesystem>
#include <string>

// $TMPDIR when set to an absolute path, else /tmp.
std::filesystem::path TempFolder();
// Whether TempFolder() is the folder TMPDIR names.
bool TempFolderFromTmpdir();

// The user's own folder under the temporary folder ("daskeno-<uid>"); not created.
std::filesystem::path UserTempFolder();

// Creates `folder` with mode 0700, or accepts an existing one that is a real
// folder (not a link) owned by this user and closed to everyone else. The parent
// must exist. False, with nothing changed, when the folder cannot be trusted.
bool EnsurePrivateFolder(const std::filesystem::path& folder);

// Creates `folder` (mode 0755) or accepts an existing one that is a real folder
// (not a link) owned by this user that neither group nor others may write to:
// the place of files a program later trusts, such as downloaded updates.
bool EnsureFolderClosedToOthers(const std::filesystem::path& folder);

// Creates a new folder of a name no one else has, "<prefix>XXXXXX" in `parent`,
// with mode 0700; empty when it cannot be made.
std::filesystem::path MakeUniqueFolder(const std::filesystem::path& parent, const std::string& prefix);
