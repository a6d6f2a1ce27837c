// A child whose standard error goes to a file keeps its standard output alone
// on the pipe.
#include "platform/system/child_process.h"
#include "tests/support/event_wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TEST(ChildProcessErrorFile, SeparatesStandardErrorFromTheOutputPipe)
{
    // The process id in the name keeps the error files of runs going on at the same time apart.
    std::filesystem::path errors = std::filesystem::temp_directory_path() /
                                   ("daskeno-errors-" + std::to_string(::getpid()) + ".txt");
    ChildProcessSpec spec;
    spec.argv = {"/bin/sh", "-c", "echo out; echo err >&2"};
    spec.errorFile = errors.string();
    ChildProcess child;
    ASSERT_TRUE(child.Spawn(spec));
    std::string output;
    char buffer[64];
    for (;;) {
        // ReadOutput returns 0 at the end of output, a negative value when nothing is ready yet,
        // and otherwise the number of bytes read.
        long n = child.ReadOutput(buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0)
            child.WaitForOutputOrEnd(100);
        else
            output.append(buffer, static_cast<size_t>(n));
    }
    // The child's end is awaited before the error file is read, so "err\n" has been written by
    // then.
    ASSERT_TRUE(child.WaitForEnd(kEventPatienceMs));
    EXPECT_EQ(output, "out\n");
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "err\n");
    std::filesystem::remove(errors);
}
