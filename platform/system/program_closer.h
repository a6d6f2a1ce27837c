// Closing a running program of this user on its behalf (an installer replacing
// the program's files): the program is asked to close the way its own close
// does, so that it can ask its user to save first. A program that gives no
// answer may be asking its user all the same: it is never ended by force, its
// user is asked to close it. Only one that said it closes and then does not
// end is killed. The process is held by a pidfd, so a recycled process id can
// never make another process the target.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>
#include <sys/types.h>

enum class CloseProgramResult {
    Ended,        // the process has ended (or had already ended)
    EndedByForce, // it said it closes but did not end within the time, and was killed
    Refused,      // it stays: its user chose to keep it, or it is busy
    StoppedWaiting, // the caller gave up waiting; the program was left alone
    NoAnswer,     // it gave no answer within the time and nobody waits on; left alone
    NotAllowed,   // not this user's, or its executable lies outside the folder
    NotFound,     // no such process
    Failed,       // it could not be signalled or did not end even after SIGKILL
};

struct CloseProgramOptions {
    // How long the program may stay silent: not take the request, not say
    // whether it closes once it took it, or not end once it said it closes
    // (only then is it killed).
    int answerMs = 60000;
    // Asked between waits (every 100 ms or so); false stops the waiting.
    std::function<bool()> keepWaiting;
    // Called once when the program gives no answer within the time, or at once
    // when it takes no requests: its user is to close it, and the waiting goes
    // on. Without it such a program is left alone (NoAnswer).
    std::function<void()> askUserToClose;
};

// Asks process `pid` to close: through its close-request channel when it has
// one (it then answers), else with SIGTERM. Only a process whose every user id is this process's real user and
// whose executable lies inside `programFolder` is touched.
CloseProgramResult CloseProgramProcess(pid_t pid, const std::filesystem::path& programFolder,
                                       const CloseProgramOptions& options);

// Waits up to `milliseconds` for any of `processes` to end (at once when one
// has ended or is no more); true when one did. With none it just waits.
bool WaitForAnyProcessEnd(const std::vector<pid_t>& processes, int milliseconds);
