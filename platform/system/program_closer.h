// Closing a running program of this user on its behalf (an installer replacing
// the program's files): the process is held by a pidfd, so a recycled process
// id can never make another process the target.
#pragma once

#include <filesystem>
#include <sys/types.h>

enum class CloseProgramResult {
    Ended,       // the process has ended (or had already ended)
    NotAllowed,  // not this user's, or its executable lies outside the folder
    NotFound,    // no such process
    Failed,      // it could not be signalled or did not end even after SIGKILL
};

// Asks process `pid` to end with SIGTERM, waits up to `graceMs` for it, then
// sends SIGKILL and waits again. Only a process whose every user id is this
// process's real user and whose executable lies inside `programFolder` is touched.
CloseProgramResult CloseProgramProcess(pid_t pid, const std::filesystem::path& programFolder, int graceMs);
