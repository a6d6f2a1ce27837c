// Closing the program being updated: only this user's program from the
// program folder; a program with a close channel is asked and its answer
// holds; one without gets SIGTERM. A program that gives no answer may be
// asking its user: it is never killed, its user is asked to close it. Only one
// that said it closes and stays is killed. No step waits on a channel that
// others keep busy.
#include "support/update_test_support.h"

#include "updater/update_manager.h"

#include "platform/system/close_request.h"
#include "platform/system/program_closer.h"
#include "tests/support/event_wait.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    enum class Waiter {
        Patient,             // waits without end, nobody to tell
        TellsUser,           // waits without end and tells the user to close a silent program
        UserCloses,          // ... who then closes it
        SignalsAfterAWhile,  // tells the user, whose program says no after a while
        GivesUp,             // tells the user, and stops waiting after a while
    };
    struct Case {
        const char* mode;
        Waiter waiter;
        CloseProgramResult result;
        int exitCode;    // -1: still running
        bool userAsked;  // the user was asked to close the program
    };
    const Case cases[] = {
        {"", Waiter::Patient, CloseProgramResult::Ended, 128 + SIGTERM, false},
        // No channel: SIGTERM may have it ask its user; never killed.
        {"--ignore-term", Waiter::Patient, CloseProgramResult::NoAnswer, -1, false},
        {"--ignore-term", Waiter::UserCloses, CloseProgramResult::Ended, 128 + SIGKILL, true},
        {"--close", Waiter::Patient, CloseProgramResult::Ended, 0, false},
        {"--refuse", Waiter::Patient, CloseProgramResult::Refused, -1, false},
        {"--deaf", Waiter::Patient, CloseProgramResult::NoAnswer, -1, false},
        {"--deaf", Waiter::UserCloses, CloseProgramResult::Ended, 128 + SIGKILL, true},
        // Heard, then not a word: its user may be at its question.
        {"--heard-only", Waiter::Patient, CloseProgramResult::NoAnswer, -1, false},
        {"--heard-only", Waiter::UserCloses, CloseProgramResult::Ended, 128 + SIGKILL, true},
        // It said it closes and stays: the one program that is killed.
        {"--closing-stays", Waiter::Patient, CloseProgramResult::EndedByForce, 128 + SIGKILL, false},
        {"--closing-stays", Waiter::TellsUser, CloseProgramResult::EndedByForce, 128 + SIGKILL, false},
        // Its user takes longer than the time of silence to say no: not killed.
        {"--refuse-on-usr1", Waiter::SignalsAfterAWhile, CloseProgramResult::Refused, -1, true},
        // Twenty waits take two seconds at least, far past the silence allowed.
        {"--refuse-on-usr1", Waiter::GivesUp, CloseProgramResult::StoppedWaiting, -1, true},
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
        bool userAsked = false;
        if (c.waiter != Waiter::Patient)
            options.askUserToClose = [&] {
                userAsked = true;
                if (c.waiter == Waiter::UserCloses)
                    kill(host.process.Id(), SIGKILL);
                else if (c.waiter == Waiter::SignalsAfterAWhile)
                    kill(host.process.Id(), SIGUSR1);
            };
        if (c.waiter == Waiter::GivesUp)
            options.keepWaiting = [&] { return ++waits < 20; };
        EXPECT_EQ(CloseProgramProcess(host.process.Id(), folder.Path(), options), c.result);
        EXPECT_EQ(userAsked, c.userAsked);
        if (c.exitCode < 0) {
            EXPECT_FALSE(host.process.HasEnded());
        } else {
            ASSERT_TRUE(host.process.WaitForEnd(kEventPatienceMs));
            EXPECT_EQ(host.process.ExitCode(), c.exitCode);
        }
    }
}

// A channel whose queue others fill with connections it never takes: the
// asker neither blocks (its caller hears a cancel) nor kills; it tells the user.
TEST(HostClose, AChannelKeptBusyBlocksNoWait)
{
    ScratchFolder folder;
    RunningHost host(folder.Path(), "--stuck");
    ASSERT_FALSE(host.process.HasEnded());
    std::vector<int> crowd;
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, CloseRequestChannel(host.process.Id()).c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ASSERT_EQ(errno, EAGAIN);
            close(fd);
            break;
        }
        crowd.push_back(fd);
    }
    ASSERT_FALSE(crowd.empty());
    {
        CloseProgramOptions options;
        int waits = 0;
        options.keepWaiting = [&] { return ++waits < 3; };
        EXPECT_EQ(CloseProgramProcess(host.process.Id(), folder.Path(), options), CloseProgramResult::StoppedWaiting);
    }
    {
        CloseProgramOptions options;
        options.answerMs = 300;
        options.askUserToClose = [&] { kill(host.process.Id(), SIGKILL); };
        EXPECT_EQ(CloseProgramProcess(host.process.Id(), folder.Path(), options), CloseProgramResult::Ended);
    }
    for (int fd : crowd)
        close(fd);
}

// Connections that never say what they want do not keep a request from being heard.
TEST(HostClose, SilentConnectionsDoNotHoldUpARequest)
{
    ScratchFolder folder;
    RunningHost host(folder.Path(), "--refuse");
    std::vector<int> silent;
    for (int i = 0; i < 24; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, CloseRequestChannel(host.process.Id()).c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            silent.push_back(fd);
        else
            close(fd);
    }
    CloseProgramOptions options;
    options.askUserToClose = [] { ADD_FAILURE() << "the program's answer did not come through"; };
    EXPECT_EQ(CloseProgramProcess(host.process.Id(), folder.Path(), options), CloseProgramResult::Refused);
    for (int fd : silent)
        close(fd);
}

TEST(HostClose, KillHelperAnswersWhetherTheProgramEnded)
{
    ScratchFolder folder;
    RunningHost ending(folder.Path());
    EXPECT_TRUE(CKillProcessHelper().Kill(ending.process.Id(), folder.Path(), 5000));
    ScratchFolder silentFolder;
    RunningHost silent(silentFolder.Path(), "--deaf");
    EXPECT_FALSE(CKillProcessHelper().Kill(silent.process.Id(), silentFolder.Path(), 300));
    EXPECT_FALSE(silent.process.HasEnded()) << "a silent program may be asking its user";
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
