// The host stand-in Snapshot started by a user on a video: a program that only
// loads the module (it shows no window of its own) gets the snapshot dialog on
// the display, playing the video, and its close button ends it with status 0;
// started without one it asks for the video with the open dialog; without a
// display it says the dialog could not be shown and fails instead of waiting
// on a dialog nobody sees. The dialog is saved for a person to look at.
#include "platform/graphics/color.h"
#include "platform/graphics/picture.h"
#include "tests/support/event_wait.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/x_probe.h"

#include "support/snapshot_fixture.h"

#include <X11/keysym.h>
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

    // Starts the host on the video (none: it asks for one) with settings of
    // its own, on the display or without one; what it reports goes to a file.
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
        char* argv[] = {program.data(), video.empty() ? nullptr : file.data(), nullptr};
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

    // The host's first window once it has one; 0 when none comes.
    unsigned long FirstWindow()
    {
        unsigned long window = 0;
        WaitUntil([&] {
            const std::vector<unsigned long> windows = ProbeWindowsOfProcess(pid);
            window = windows.empty() ? 0 : windows.front();
            return window != 0;
        });
        return window;
    }

    // Waits for the default skin's dialog with the video playing in its
    // player rectangle (testsrc2's bright bars); its picture, null when it
    // does not come.
    SurfacePtr PlayingDialog(unsigned long* dialog)
    {
        SurfacePtr shot;
        const bool shown = WaitUntil([&] {
            const std::vector<unsigned long> windows = ProbeWindowsOfProcess(pid);
            for (unsigned long window : windows) {
                shot = ProbeScreenshot(window);
                if (!shot || shot->Width() != 768 || shot->Height() != 540)
                    continue;
                const std::uint32_t video = shot->Pixel(200, 150);
                if (std::max({RedOf(video), GreenOf(video), BlueOf(video)}) > 200) {
                    *dialog = window;
                    return true;
                }
            }
            return false;
        });
        return shown ? shot : nullptr;
    }

    // Closes the dialog with the default skin's close button in its caption,
    // at 716,12 (40 x 32); the host's exit status.
    int CloseDialog(unsigned long dialog)
    {
        int x = 0, y = 0;
        if (!ProbeWindowOrigin(dialog, &x, &y))
            return -1;
        ProbeClick(x + 736, y + 28);
        return ExitStatus();
    }

    ScratchFolder home;
    pid_t pid = -1;
};

TEST_F(SnapshotHostOnX, StartedOnAVideoItShowsTheSnapshotDialogPlayingIt)
{
    const fs::path clip = StandardClip("host_x11.mp4", 320, 240);
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(Start(clip, true));
    unsigned long dialog = 0;
    SurfacePtr shot = PlayingDialog(&dialog);
    ASSERT_NE(shot, nullptr) << "the video plays in the snapshot dialog";
    const fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "snapshot";
    fs::create_directories(out);
    EXPECT_TRUE(SavePng(*shot, out / "host_dialog.png"));
    EXPECT_EQ(CloseDialog(dialog), 0) << "closing the dialog ends the host";
}

TEST_F(SnapshotHostOnX, StartedWithoutAVideoItAsksForOne)
{
    const fs::path clip = StandardClip("host_x11.mp4", 320, 240);
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(Start({}, true));
    const unsigned long open = FirstWindow();
    ASSERT_NE(open, 0u) << "the open dialog";
    int x = 0, y = 0, width = 0, height = 0;
    unsigned long parent = 0;
    ASSERT_TRUE(ProbeWindowOrigin(open, &x, &y));
    ASSERT_TRUE(ProbeWindowSize(open, &width, &height, &parent));
    // The name field has the focus; keys go to the window under the pointer.
    ProbeMove(x + width / 2, y + 12);
    ASSERT_TRUE(ProbeType(clip.string()));
    ProbeKey(XK_Return);
    unsigned long dialog = 0;
    ASSERT_NE(PlayingDialog(&dialog), nullptr) << "the picked video plays in the snapshot dialog";
    // Closed from the desktop this time, as with a window manager's close button.
    ProbeCloseRequest(dialog);
    EXPECT_EQ(ExitStatus(), 0) << "the desktop's close ends the host";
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
