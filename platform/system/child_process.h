// Child processes started from an argument vector without a shell: a pipe for
// their standard input, one pipe for their standard output and error, a process
// group of their own, a nice value, waits and a kill of the whole group.
#pragma once

#include "platform/system/pipe_end.h"
#include "platform/system/types.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Creation flags and priority classes, with the platform's values. Only the
// priority class has an effect here: it becomes the child's nice value.
constexpr DWORD DETACHED_PROCESS = 0x00000008;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD IDLE_PRIORITY_CLASS = 0x00000040;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x00000080;
constexpr DWORD REALTIME_PRIORITY_CLASS = 0x00000100;
constexpr DWORD BELOW_NORMAL_PRIORITY_CLASS = 0x00004000;
constexpr DWORD ABOVE_NORMAL_PRIORITY_CLASS = 0x00008000;
constexpr DWORD CREATE_NO_WINDOW = 0x08000000;

// The short name of a signal ("SIGKILL"); "signal N" for one without a name.
std::string SignalName(int signal);

// Nice value for the priority class in `creationFlags`: idle 19, below normal 10,
// everything else 0 (a user process cannot raise its priority).
int NiceValueForCreationFlags(DWORD creationFlags);

// The environment variable that makes children keep this program's priority.
constexpr const char* kChildrenAtOwnPriority = "DASKENO_CHILDREN_AT_OWN_PRIORITY";

// Ends every child that runs, each with its whole process group, and makes
// every later Spawn fail: for a program that was told to stop (a signal), so
// that no tool outlives it or starts after it.
void StopAllChildProcesses();
// Whether StopAllChildProcesses was called.
bool ChildProcessesStopped();

struct ChildProcessSpec {
    // UTF-8 arguments; argv[0] is the program's path, run as it stands (no PATH
    // search, no shell), and is also the child's argv[0].
    std::vector<std::string> argv;
    // When set, the child's standard input reads this file instead of a pipe.
    std::string inputFile;
    // When set, the child's standard output is this file (created or emptied)
    // instead of the pipe; its standard error stays on the pipe.
    std::string outputFile;
    // When set, the child's standard error is appended to this file instead of
    // going to the pipe, so that the pipe carries its standard output alone.
    std::string errorFile;
    // The child's nice value; not applied while the environment variable named
    // by kChildrenAtOwnPriority is set (not empty): then every child keeps this
    // program's own priority. The test suite sets it, so that the tools its
    // tests start get their share of a machine that other work keeps busy.
    int niceValue = 0;
    // Changes to the child's environment over this program's own: "NAME=value"
    // sets NAME, a bare "NAME" removes it.
    std::vector<std::string> environment;
};

class ChildProcess {
public:
    enum class WaitResult { OutputWaiting, Ended, TimedOut };

    ChildProcess() = default;
    // Closes the pipes, then waits for a child that still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the child in a process group of its own. False when it cannot be
    // started (program missing, not executable, input file missing, ...), with
    // the reason in `error` when given.
    bool Spawn(const ChildProcessSpec& spec, std::string* error = nullptr);

    // A child was started and not yet released (it may have ended).
    bool HasChild() const { return m_pid > 0; }
    pid_t Id() const { return m_pid; }

    // Reads what the output pipe holds without blocking: the number of bytes
    // read, 0 at the end of the output (every writer closed it), -1 when nothing
    // is waiting or there is no pipe.
    long ReadOutput(char* buffer, size_t size);
    bool HasOutputPipe() const { return m_output >= 0; }
    // Bytes waiting in the output pipe; 0 when there is none or it cannot be asked.
    size_t OutputWaiting() const;
    // True once ReadOutput has met the end of the output.
    bool OutputEnded() const { return m_outputEnded; }

    // Writes all of `data` to the child's standard input: the bytes written, or
    // -1 on failure (no input pipe, the child closed it). Never raises SIGPIPE.
    long WriteInput(const char* data, size_t size);
    bool HasInputPipe() const { return m_input >= 0; }
    // Hands the write end of the child's standard input over: the child reads
    // to its end once the end handed over is closed.
    PipeEnd TakeInput();

    // Whether the child has ended (reaps it without blocking). True when there
    // never was a child.
    bool HasEnded();
    // Waits up to `milliseconds` (negative: without limit) for output to read or
    // for the child to end, whichever comes first.
    WaitResult WaitForOutputOrEnd(int milliseconds);
    // Waits up to `milliseconds` (negative: without limit) for the child to end.
    bool WaitForEnd(int milliseconds);
    // Kills the child's whole process group with SIGKILL and reaps the child.
    // False when no child runs.
    bool KillGroup();
    // The exit code of an ended child; 128 + signal number when a signal ended it.
    std::optional<int> ExitCode() const { return m_exitCode; }
    // The signal that ended an ended child; none when it exited.
    std::optional<int> EndSignal() const { return m_endSignal; }

    void CloseInput();
    void CloseOutput();
    // Closes both pipes, waits without limit for a running child and forgets it.
    void Release();

private:
    bool Reap(bool block);
    void CloseProcessFd();

    pid_t m_pid = -1;
    int m_processFd = -1; // pidfd of the child, when the kernel has them
    int m_output = -1;
    int m_input = -1;
    bool m_ended = false;
    bool m_outputEnded = false;
    std::optional<int> m_exitCode;
    std::optional<int> m_endSignal;
};
