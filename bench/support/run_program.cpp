/*
 * Starts a program, closes its input, reads and drops its output until it ends, and returns its
 * exit code.
 */
#include "bench/support/run_program.h"

#include "platform/system/child_process.h"

int RunProgram(const std::vector<std::string>& argv)
{
    ChildProcessSpec spec;
    spec.argv = argv;
    ChildProcess child;
    if (!child.Spawn(spec))
        return -1;
    child.CloseInput();
    char buffer[4096];
    // Draining the output keeps the child from stalling on a full pipe.
    while (child.ReadOutput(buffer, sizeof buffer) != 0 && !child.HasEnded())
        child.WaitForOutputOrEnd(100);
    child.WaitForEnd(-1);
    return child.ExitCode().value_or(-1);
}
