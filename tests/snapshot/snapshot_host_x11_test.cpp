// The host stand-in Snapshot started by a user on a video: a program that only
// loads the module (it shows no window of its own) gets the snapshot dialog on
// the display, playing the video, and its close button ends it with status 0;
// without a display it says the dialog could not be shown and fails instead of
// waiting on a dialog nobody sees. The dialog is saved for a person to look at.
#include "platform/graphics/color.h"
#include "platform/graphics/picture.h"
#include "tests/support/event_wait.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/x_probe.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace snapshot_test;

namespace {

class SnapshotHostOnX : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Starts the host on the video with settings of its own, on the display
    // or without one; what it reports goes to a file.
    bool Start(const fs::path& video, bool withDisplay)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("HOME=", 0) != 0 &&
                (withDisplay || v.rfind("DISPLAY=", 0) != 0))
                env.push_back(v);
        }
        env.push_back("XDG_CONFIG_HOME=" + (home.Path() / ".config").string());
        env.push_back("HOME=" + home.Path().string());
        std::vector<char*> envp;
        for (std::string& v : env)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string program = DASKENO_BIN_DIR "/Snapshot";
        std::string file = video.string();
        char* argv[] = {program.data(), file.data(), nullptr};
        const std::string reports = Reports().string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, reports.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0;
    }

    // The host's exit status once it has ended; -1 when it did not end.
    int ExitStatus()
    {
        int status = -1;
        if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }))
            return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path Reports() const { return home.Path() / "reports.txt"; }

    ScratchFolder home;
    pid_t pid = -1;
};

TEST_F(SnapshotHostOnX, StartedOnAVideoItShowsTheSnapshotDialogPlayingIt)
{
    const fs::path clip = StandardClip("host_x11.mp4", 320, 240);
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(Start(clip, true));
    unsigned long dialog = 0;
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<unsigned long> windows = ProbeWindowsOfProcess(pid);
        dialog = windows.empty() ? 0 : windows.front();
        return dialog != 0;
    })) << "the snapshot dialog";
    // The default skin's dialog, the video playing in its player rectangle:
    // testsrc2's bright bars.
    SurfacePtr shot;
    ASSERT_TRUE(WaitUntil([&] {
        shot = ProbeScreenshot(dialog);
        if (!shot || shot->Width() != 768 || shot->Height() != 540)
            return false;
        const std::uint32_t video = shot->Pixel(200, 150);
        return std::max({RedOf(video), GreenOf(video), BlueOf(video)}) > 200;
    })) << "the video plays in the dialog";
    const fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "snapshot";
    fs::create_directories(out);
    EXPECT_TRUE(SavePng(*shot, out / "host_dialog.png"));

    // The default skin's close button in the caption, at 716,12 (40 x 32).
    int x = 0, y = 0;
    ASSERT_TRUE(ProbeWindowOrigin(dialog, &x, &y));
    ProbeClick(x + 736, y + 28);
    EXPECT_EQ(ExitStatus(), 0) << "closing the dialog ends the host";
}

TEST_F(SnapshotHostOnX, WithoutADisplayItFailsSayingTheDialogCouldNotBeShown)
{
    const fs::path clip = StandardClip("host_x11.mp4", 320, 240);
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(Start(clip, false));
    EXPECT_EQ(ExitStatus(), 1);
    EXPECT_NE(ReadText(Reports()).find("the snapshot dialog could not be shown"), std::string::npos)
        << ReadText(Reports());
}

}  // namespace
