// Closing a running program of this user on its behalf (an installer replacing
// the program's files): the program is asked to close the way its own close
// does, so that it can ask its user to save first, and is ended by force only
// when it does not answer at all. The process is held by a pidfd, so a
// recycled process id can never make another process the target.
#pragma once

#include <filesystem>
#include <functional>
#include <sys/types.h>

enum class CloseProgramResult {
    Ended,        // the process has ended (or had already ended)
    EndedByForce, // it did not answer within the time and was killed
    Refused,      // it stays: its user chose to keep it, or it is busy
    StoppedWaiting, // the caller gave up waiting; the program was left alone
    NotAllowed,   // not this user's, or its executable lies outside the folder
    NotFound,     // no such process
    Failed,       // it could not be signalled or did not end even after SIGKILL
};

struct CloseProgramOptions {
    // How long the program may stay silent: not take the request, or not end
    // once it said it closes. Then it is killed.
    int answerMs = 60000;
    // Asked between waits (every 100 ms or so) while the program's user is
    // being asked; false stops the waiting.
    std::function<bool()> keepWaiting;
};

// Asks process `pid` to close: through its close-request channel when it has
// one (it then answers, and is never killed while its user is asked), else with
// SIGTERM. Only a process whose every user id is this process's real user and
// whose executable lies inside `programFolder` is touched.
CloseProgramResult CloseProgramProcess(pid_t pid, const std::filesystem::path& programFolder,
                                       const CloseProgramOptions& options);
