// Where the updater's files lie: the library folder (the updater library's own
// folder, into which an update is installed), the host folder (the running
// program's) and the update folder beneath the library folder.
#pragma once

#include <filesystem>
#include <string>

// The folder of the updater's code. Hosts that lay out a program folder of
// their own (tests) point it elsewhere; an empty path restores the default.
std::filesystem::path UpdaterLibraryFolder();
void SetUpdaterLibraryFolder(const std::filesystem::path& folder);

// The folder of the running program's executable.
std::filesystem::path UpdaterHostFolder();

// `base`/update/`name`: the one spelling of every file of an update folder, so
// that readers and writers on any base meet in the same file.
std::filesystem::path UpdateFileIn(const std::filesystem::path& base, const std::wstring& name);

// The library folder's update folder, made when missing. Empty when it cannot
// be made or when other users could write to it (nothing in it is trusted then).
std::filesystem::path UpdateFolder();

// The files in the library folder's update folder; empty when UpdateFolder is.
std::filesystem::path UpdateLogPath();
std::filesystem::path UpdateIniPath();
std::filesystem::path UpdateCabPath();
// The journal of an install under way (see SwitchFiles).
std::filesystem::path UpdateJournalPath();
// Where the extraction command unpacks the cabinet before the files are moved
// into the library folder.
std::filesystem::path UpdateStagingFolder();

// The detached signature kept beside a downloaded file.
std::filesystem::path SignatureFileOf(const std::filesystem::path& file);

// Beside the library: the publisher's certificate, without which no update is
// installed, and the optional certificate authorities that alone are trusted
// for https (the system's store when the file is missing).
std::filesystem::path PublisherCertificatePath();
std::filesystem::path ServerAuthoritiesPath();

// The support program's settings in the host folder.
std::filesystem::path CarepointIniPath();
