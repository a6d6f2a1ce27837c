// Closing the program being updated: only this user's program from the
// program folder; a program with a close channel is asked and its answer
// holds (it is never killed while it asks its user); one without gets SIGTERM;
// only a program silent past the time is killed.
#include "support/update_test_support.h"

#include "updater/update_manager.h"

#include "platform/system/program_closer.h"
#include "tests/support/event_wait.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The dummy host copied into a program folder, running.
struct RunningHost {
    explicit RunningHost(const std::filesystem::path& folder, const std::string& mode = "")
    {
        const auto exe = folder / "host";
        std::filesystem::copy_file(DASKENO_TEST_DIR "/update_dummy_host", exe,
                                   std::filesystem::copy_options::overwrite_existing);
        ChildProcessSpec spec;
        spec.argv = {exe.string()};
        if (!mode.empty())
            spec.argv.push_back(mode);
        process.Spawn(spec);
        process.WaitForOutputOrEnd(kEventPatienceMs);
    }
    ~RunningHost()
    {
        if (!process.HasEnded())
            process.KillGroup();
    }
    ChildProcess process;
};

} // namespace

TEST(HostClose, EachKindOfProgramEndsOrStaysAsItAnswers)
{
    enum class Waiter { Patient, SignalsAfterAWhile, GivesUp };
    struct Case {
        const char* mode;
        Waiter waiter;
        CloseProgramResult result;
        int exitCode;  // -1: still running
    };
    const Case cases[] = {
        {"", Waiter::Patient, CloseProgramResult::Ended, 128 + SIGTERM},
        {"--ignore-term", Waiter::Patient, CloseProgramResult::EndedByForce, 128 + SIGKILL},
        {"--close", Waiter::Patient, CloseProgramResult::Ended, 0},
        {"--refuse", Waiter::Patient, CloseProgramResult::Refused, -1},
        {"--deaf", Waiter::Patient, CloseProgramResult::EndedByForce, 128 + SIGKILL},
        // Its user takes longer than the time of silence to say no: not killed.
        {"--refuse-on-usr1", Waiter::SignalsAfterAWhile, CloseProgramResult::Refused, -1},
        {"--refuse-on-usr1", Waiter::GivesUp, CloseProgramResult::StoppedWaiting, -1},
    };
    constexpr int kSilenceMs = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(static_cast<int>(c.waiter)));
        ScratchFolder folder;
        RunningHost host(folder.Path(), c.mode);
        ASSERT_FALSE(host.process.HasEnded());
        CloseProgramOptions options;
        options.answerMs = kSilenceMs;
        int waits = 0;
        if (c.waiter == Waiter::SignalsAfterAWhile)
            // Waits come every 100 ms or so: twenty are far past the silence allowed.
            options.keepWaiting = [&] {
                if (++waits == 20)
                    kill(host.process.Id(), SIGUSR1);
                return true;
            };
        else if (c.waiter == Waiter::GivesUp)
            options.keepWaiting = [&] { return ++waits < 20; };
        EXPECT_EQ(CloseProgramProcess(host.process.Id(), folder.Path(), options), c.result);
        if (c.exitCode < 0) {
            EXPECT_FALSE(host.process.HasEnded());
        } else {
            ASSERT_TRUE(host.process.WaitForEnd(kEventPatienceMs));
            EXPECT_EQ(host.process.ExitCode(), c.exitCode);
        }
    }
}

TEST(HostClose, KillHelperAnswersWhetherTheProgramEnded)
{
    ScratchFolder folder;
    RunningHost ending(folder.Path());
    EXPECT_TRUE(CKillProcessHelper().Kill(ending.process.Id(), folder.Path(), 5000));
    ScratchFolder other;
    RunningHost staying(other.Path(), "--refuse");
    EXPECT_FALSE(CKillProcessHelper().Kill(staying.process.Id(), other.Path(), 5000));
    EXPECT_FALSE(staying.process.HasEnded());
}

TEST(HostClose, LeavesProgramFromElsewhereRunning)
{
    ScratchFolder folder;
    ScratchFolder other;
    RunningHost host(other.Path());
    EXPECT_EQ(CloseProgramProcess(host.process.Id(), folder.Path(), {}), CloseProgramResult::NotAllowed);
    EXPECT_FALSE(host.process.HasEnded());
}

TEST(HostClose, NoSuchProcess)
{
    ScratchFolder folder;
    EXPECT_EQ(CloseProgramProcess(0, folder.Path(), {}), CloseProgramResult::NotFound);
    ChildProcess ended;
    ChildProcessSpec spec;
    spec.argv = {"/bin/true"};
    ASSERT_TRUE(ended.Spawn(spec));
    const pid_t id = ended.Id();
    ended.WaitForEnd(-1);
    EXPECT_EQ(CloseProgramProcess(id, folder.Path(), {}), CloseProgramResult::NotFound);
}
