// The room a build takes on disk, estimated before any tool runs from the
// project's rates and its chapters' lengths, and the check that the disks of
// its work and output folders have it, so that a long build does not fail
// hours in for want of space.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class CProject;

struct DiskNeed {
    std::uintmax_t work = 0;     // the most the work folder holds at once
    std::uintmax_t output = 0;   // the most the output folder holds: the DVD-Video folder, and its image
    std::uintmax_t together = 0; // the most both hold at once, when they share a disk
};

DiskNeed EstimateDiskNeed(const CProject& project);

// The pattern of the message below, for a caller that translates it first.
inline constexpr const wchar_t* kFreeSpacePattern =
    L"not enough free space in %s for the build: about %s needed, %s free";

// Empty when the disks of `workFolder` and `outputFolder` have room for
// `need` (counted once when both lie on one disk); otherwise the folder whose
// disk has too little, with what is needed and what is free.
std::string FreeSpaceProblem(const DiskNeed& need, const std::filesystem::path& workFolder,
                             const std::filesystem::path& outputFolder, const wchar_t* pattern = kFreeSpacePattern);
