// The host stand-in Snapshot started by a user on a video: a program that only
// loads the module (it shows no window of its own) gets the snapshot dialog on
// the display, playing the video, and its close button ends it with status 0;
// started without one it asks for the video with the open dialog, in German
// when the user's language is German; without a
// display it says the dialog could not be shown and fails instead of waiting
// on a dialog nobody sees. Opened twice on two videos, each opening saves its
// picture into the remembered folder without losing the other. In German the
// dialog and its folder picker speak German. The wheel turned over the picture
// list scrolls it while "Take a picture" has the focus. The title band drags
// the dialog, on the title's text as beside it. The dialogs are saved for a
// person to look at.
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

    // A window of the host other than `dialog` once one is up; 0 when none comes.
    unsigned long OtherWindow(unsigned long dialog)
    {
        unsigned long other = 0;
        WaitUntil([&] {
            for (unsigned long window : ProbeWindowsOfProcess(pid))
                if (window != dialog)
                    other = window;
            return other != 0;
        });
        return other;
    }

    // Clicks the default skin's "Take a picture" (300,388 212 x 36) and waits
    // for the picture's row in the preview strip (536,72; its first row's
    // picture from 562,80).
    bool TakePicture(unsigned long dialog, int x, int y)
    {
        SurfacePtr before = ProbeScreenshot(dialog);
        if (!before)
            return false;
        ProbeClick(x + 406, y + 406);
        return WaitUntil([&] {
            SurfacePtr now = ProbeScreenshot(dialog);
            if (!now)
                return false;
            int changed = 0;
            for (int py = 90; py < 180; py += 6)
                for (int px = 570; px < 720; px += 6)
                    changed += now->Pixel(px, py) != before->Pixel(px, py) ? 1 : 0;
            return changed > 100;
        });
    }

    // Clicks "Save" (528,488 128 x 36); the folder picker, 0 when none comes.
    unsigned long OpenSave(unsigned long dialog, int x, int y)
    {
        ProbeClick(x + 592, y + 506);
        return OtherWindow(dialog);
    }

    // Enter in the folder picker: it answers the folder it proposes. True
    // once the picker is gone.
    bool AcceptPicker(unsigned long picker)
    {
        int px = 0, py = 0, width = 0, height = 0;
        unsigned long parent = 0;
        if (!ProbeWindowOrigin(picker, &px, &py) || !ProbeWindowSize(picker, &width, &height, &parent))
            return false;
        // Keys go to the window under the pointer.
        ProbeMove(px + width / 2, py + 12);
        ProbeKey(XK_Return);
        return WaitUntil([&] {
            const std::vector<unsigned long> windows = ProbeWindowsOfProcess(pid);
            return std::find(windows.begin(), windows.end(), picker) == windows.end();
        });
    }

    // The settings file of the host's settings module.
    fs::path SettingsFile() const { return home.Path() / ".config" / "Daskeno" / "Prefhub.ini"; }

    ScratchFolder home;
    pid_t pid = -1;
};

bool IsJpeg(const fs::path& file)
{
    const std::string bytes = ReadText(file);
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

// A shot of the common dialog `window` once it is drawn: mostly its light
// background. Null when it is not drawn in time.
SurfacePtr DrawnCommonDialog(unsigned long window)
{
    SurfacePtr shot;
    const bool drawn = WaitUntil([&] {
        shot = ProbeScreenshot(window);
        if (!shot)
            return false;
        int light = 0, all = 0;
        for (int y = 0; y < shot->Height(); y += 4)
            for (int x = 0; x < shot->Width(); x += 4, ++all)
                light += GreenOf(shot->Pixel(x, y)) > 200 ? 1 : 0;
        return light * 2 > all;
    });
    return drawn ? shot : nullptr;
}

TEST_F(SnapshotHostOnX, StartedOnAVideoItShowsTheSnapshotDialogPlayingIt)
{
    const fs::path clip = StandardClip("host_x11.mp4", 320, 240);
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(Start(clip, true));
    unsigned long dialog = 0;
    SurfacePtr shot = PlayingDialog(&dialog);
    ASSERT_NE(shot, nullptr) << "the video plays in the snapshot dialog";
    // The desktop's window lists name it.
    EXPECT_EQ(ProbeIdentity(dialog).netName, "Snapshots");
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

TEST_F(SnapshotHostOnX, StartedWithoutAVideoInGermanItAsksInGerman)
{
    fs::create_directories(SettingsFile().parent_path());
    WriteText(SettingsFile(), "[Settings]\nLanguageId=1031\n");
    ASSERT_TRUE(Start({}, true));
    const unsigned long open = FirstWindow();
    ASSERT_NE(open, 0u) << "the open dialog";
    EXPECT_EQ(ProbeIdentity(open).netName, "Video öffnen");
    const SurfacePtr shot = DrawnCommonDialog(open);
    ASSERT_NE(shot, nullptr) << "the open dialog is drawn";
    const fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "snapshot";
    fs::create_directories(out);
    EXPECT_TRUE(SavePng(*shot, out / "host_open_dialog_german.png"));
    int x = 0, y = 0;
    ASSERT_TRUE(ProbeWindowOrigin(open, &x, &y));
    ProbeMove(x + 20, y + 12);
    ProbeKey(XK_Escape);
    EXPECT_EQ(ExitStatus(), 0) << "a cancelled question ends the host";
}

TEST_F(SnapshotHostOnX, TwoOpeningsOnTwoVideosSaveEveryPictureIntoTheRememberedFolder)
{
    const std::vector<fs::path> clips{StandardClip("host_save_one.mp4", 320, 240),
                                      StandardClip("host_save_two.mkv", 320, 240)};
    const fs::path pictures = home.Path() / "Pictures";
    for (const fs::path& clip : clips) {
        SCOPED_TRACE(clip.filename().string());
        ASSERT_FALSE(clip.empty());
        ASSERT_TRUE(Start(clip, true));
        unsigned long dialog = 0;
        ASSERT_NE(PlayingDialog(&dialog), nullptr);
        int x = 0, y = 0;
        ASSERT_TRUE(ProbeWindowOrigin(dialog, &x, &y));
        ASSERT_TRUE(TakePicture(dialog, x, y)) << "the picture's row";
        // The first time the Pictures folder is proposed, the second time
        // the folder remembered from the first.
        const unsigned long picker = OpenSave(dialog, x, y);
        ASSERT_NE(picker, 0u) << "the folder picker";
        ASSERT_TRUE(AcceptPicker(picker));
        EXPECT_EQ(ProbeWindowsOfProcess(pid), std::vector<unsigned long>{dialog}) << "no complaint";
        EXPECT_EQ(CloseDialog(dialog), 0);
    }
    EXPECT_NE(ReadText(SettingsFile()).find("LastSnapshotSaveFolder=" + pictures.string()), std::string::npos)
        << ReadText(SettingsFile());
    // Both openings named their picture alike; both are there.
    std::vector<std::string> saved;
    for (const auto& entry : fs::directory_iterator(pictures)) {
        saved.push_back(entry.path().filename().string());
        EXPECT_TRUE(IsJpeg(entry.path())) << entry.path();
    }
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, (std::vector<std::string>{"znt1 (2).jpg", "znt1.jpg"}));
}

TEST_F(SnapshotHostOnX, InGermanTheDialogAndItsFolderPickerSpeakGerman)
{
    const fs::path clip = StandardClip("host_x11.mp4", 320, 240);
    ASSERT_FALSE(clip.empty());
    fs::create_directories(SettingsFile().parent_path());
    WriteText(SettingsFile(), "[Settings]\nLanguageId=1031\n");
    ASSERT_TRUE(Start(clip, true));
    unsigned long dialog = 0;
    SurfacePtr shot = PlayingDialog(&dialog);
    ASSERT_NE(shot, nullptr);
    const fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "snapshot";
    fs::create_directories(out);
    EXPECT_TRUE(SavePng(*shot, out / "host_dialog_german.png"));
    EXPECT_EQ(ProbeIdentity(dialog).netName, "Standbilder");
    int x = 0, y = 0;
    ASSERT_TRUE(ProbeWindowOrigin(dialog, &x, &y));
    const unsigned long picker = OpenSave(dialog, x, y);
    ASSERT_NE(picker, 0u) << "the folder picker";
    EXPECT_EQ(ProbeIdentity(picker).netName, "Ordner wählen");
    const SurfacePtr pickerShot = DrawnCommonDialog(picker);
    ASSERT_NE(pickerShot, nullptr) << "the picker is drawn";
    EXPECT_TRUE(SavePng(*pickerShot, out / "host_folder_picker_german.png"));
    ASSERT_TRUE(AcceptPicker(picker));
    EXPECT_EQ(CloseDialog(dialog), 0);
}

TEST_F(SnapshotHostOnX, TheWheelOverThePictureListScrollsIt)
{
    const fs::path clip = Clip("host_wheel.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=20",
                                                  "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(Start(clip, true));
    unsigned long dialog = 0;
    ASSERT_NE(PlayingDialog(&dialog), nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(ProbeWindowOrigin(dialog, &x, &y));
    // The default skin's picture list, 536,72 200 x 400, with its scroll bar.
    auto list = [&] {
        SurfacePtr shot = ProbeScreenshot(dialog);
        std::vector<std::uint32_t> pixels;
        for (int py = 74; shot && py < 470; py += 4)
            for (int px = 540; px < 734; px += 4)
                pixels.push_back(shot->Pixel(px, py));
        return pixels;
    };
    auto changes = [&](const std::vector<std::uint32_t>& before) {
        return WaitUntil([&] {
            const std::vector<std::uint32_t> now = list();
            return now.size() == before.size() && now != before;
        });
    };
    // More pictures than the list shows; "Take a picture" keeps the focus.
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const std::vector<std::uint32_t> before = list();
        ProbeClick(x + 406, y + 406);
        ASSERT_TRUE(changes(before)) << "the picture's row";
    }
    // The list stands still once the last row is in.
    std::vector<std::uint32_t> settled = list();
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<std::uint32_t> now = list();
        const bool still = now == settled;
        settled = now;
        return still;
    }));
    ProbeMove(x + 636, y + 272);
    ProbeWheel(1);
    EXPECT_TRUE(changes(settled)) << "the wheel scrolled the list";
    const fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "snapshot";
    fs::create_directories(out);
    SurfacePtr shot = ProbeScreenshot(dialog);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(SavePng(*shot, out / "host_list_scrolled_by_wheel.png"));
    EXPECT_EQ(CloseDialog(dialog), 0);
}

// The default skin's title band is the top 56 pixels, its title
// "Snapshots" a label at 24,16 (400 x 24) with the text at its left.
TEST_F(SnapshotHostOnX, TheTitleBandDragsTheDialogOnTheTitleTextAsBesideIt)
{
    const fs::path clip = StandardClip("host_x11.mp4", 320, 240);
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(Start(clip, true));
    unsigned long dialog = 0;
    ASSERT_NE(PlayingDialog(&dialog), nullptr);
    const struct {
        const char* name;
        POINT grip;
        POINT by;
    } drags[] = {{"the title's text", {60, 28}, {-120, 90}}, {"the band beside the text", {600, 28}, {70, -40}}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        int x = 0, y = 0;
        ASSERT_TRUE(ProbeWindowOrigin(dialog, &x, &y));
        ProbeMove(x + drag.grip.x, y + drag.grip.y);
        ProbeButton(true);
        for (int step = 1; step <= 4; ++step)
            ProbeMove(x + drag.grip.x + drag.by.x * step / 4, y + drag.grip.y + drag.by.y * step / 4);
        // The window follows while the button is held.
        const bool followed = WaitUntil([&] {
            int nx = 0, ny = 0;
            return ProbeWindowOrigin(dialog, &nx, &ny) && nx == x + drag.by.x && ny == y + drag.by.y;
        });
        ProbeButton(false);
        int nx = 0, ny = 0;
        ASSERT_TRUE(ProbeWindowOrigin(dialog, &nx, &ny));
        EXPECT_TRUE(followed) << "from " << x << "," << y << " to " << nx << "," << ny;
    }
    // The moved dialog with the desktop around it, drawn whole in its new place.
    int x = 0, y = 0;
    ASSERT_TRUE(ProbeWindowOrigin(dialog, &x, &y));
    const fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "snapshot";
    fs::create_directories(out);
    SurfacePtr screen = ProbeScreenPart({std::max(x - 40, 0), std::max(y - 40, 0), x + 808, y + 580});
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(SavePng(*screen, out / "host_dialog_dragged_by_title.png"));
    EXPECT_EQ(CloseDialog(dialog), 0) << "the moved dialog still takes clicks";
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
