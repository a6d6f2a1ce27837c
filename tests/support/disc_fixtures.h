// Fixtures of the disc-output tests: a tiny DVD-Video folder made with ffmpeg
// and dvdauthor, and isoinfo's reports.
#pragma once

#include "tests/support/scratch_folder.h"
#include "tests/support/shell_commands.h"
#include "tests/support/text_files.h"

#include <filesystem>
#include <string>

// A folder "dvd" holding VIDEO_TS, made once and shared by the test programs
// (it is never written to). Its parent folder is returned with it.
const std::filesystem::path& TinyDvdFolder();


// The "Volume id:" line of isoinfo -d, without the prefix; empty when none.
std::string IsoVolumeId(const std::filesystem::path& image);
// isoinfo's listing of the image's files (names, sizes, no dates).
std::string IsoListing(const std::filesystem::path& image);
