// Closing the program being updated: only this user's program from the
// program folder, SIGTERM first, SIGKILL when it does not quit.
#include "support/update_test_support.h"

#include "updater/update_manager.h"

#include "platform/system/program_closer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The dummy host copied into a program folder, running.
struct RunningHost {
    explicit RunningHost(const std::filesystem::path& folder, bool ignoreTerm = false)
    {
        const auto exe = folder / "host";
        std::filesystem::copy_file(DASKENO_TEST_DIR "/update_dummy_host", exe,
                                   std::filesystem::copy_options::overwrite_existing);
        ChildProcessSpec spec;
        spec.argv = {exe.string()};
        if (ignoreTerm)
            spec.argv.push_back("--ignore-term");
        process.Spawn(spec);
        process.WaitForOutputOrEnd(10000);
    }
    ~RunningHost()
    {
        if (!process.HasEnded())
            process.KillGroup();
    }
    ChildProcess process;
};

} // namespace

TEST(HostClose, EndsProgramFromTheFolderWithSigterm)
{
    ScratchFolder folder;
    RunningHost host(folder.Path());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(CKillProcessHelper().Kill(host.process.Id(), folder.Path(), 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_TRUE(host.process.WaitForEnd(1000));
    EXPECT_EQ(host.process.ExitCode(), 128 + SIGTERM);
}

TEST(HostClose, KillsProgramThatIgnoresSigterm)
{
    ScratchFolder folder;
    RunningHost host(folder.Path(), true);
    EXPECT_TRUE(CKillProcessHelper().Kill(host.process.Id(), folder.Path(), 300));
    EXPECT_TRUE(host.process.WaitForEnd(1000));
    EXPECT_EQ(host.process.ExitCode(), 128 + SIGKILL);
}

TEST(HostClose, LeavesProgramFromElsewhereRunning)
{
    ScratchFolder folder;
    ScratchFolder other;
    RunningHost host(other.Path());
    EXPECT_EQ(CloseProgramProcess(host.process.Id(), folder.Path(), 300), CloseProgramResult::NotAllowed);
    EXPECT_FALSE(host.process.HasEnded());
}

TEST(HostClose, NoSuchProcess)
{
    ScratchFolder folder;
    EXPECT_EQ(CloseProgramProcess(0, folder.Path(), 10), CloseProgramResult::NotFound);
    ChildProcess ended;
    ChildProcessSpec spec;
    spec.argv = {"/bin/true"};
    ASSERT_TRUE(ended.Spawn(spec));
    const pid_t id = ended.Id();
    ended.WaitForEnd(-1);
    EXPECT_EQ(CloseProgramProcess(id, folder.Path(), 10), CloseProgramResult::NotFound);
}
