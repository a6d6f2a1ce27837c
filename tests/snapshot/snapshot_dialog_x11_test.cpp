// The snapshot dialog on a real X display: it plays a clip (a WebM written as
// a stream too) with its length beside the seek bar, a click on Play pauses it
// and takes a burst of twelve pictures, a snapshot that is the frame on screen
// and a picture button fill the preview strip, a dropped video becomes a video
// box, and a screenshot of the paused dialog is saved for a person to look at.
// The last frame of a clip that played to its end stays on screen and is taken.
#include "platform/controls/controls.h"
#include "tests/support/event_wait.h"
#include "platform/graphics/color.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/surface_ops.h"
#include "platform/system/utf8.h"
#include "platform/window/file_drop.h"
#include "platform/window/x11_backend.h"
#include "snapshot/app_module_stillgrab.h"
#include "snapshot/com_loader.h"
#include "snapshot/dialog/snapshot_dlg.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/x_probe.h"

#include "support/dialog_fakes.h"
#include "support/snapshot_fixture.h"
#include "support/snapshot_skin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
using namespace snapshot_test;
using Stillgrab::CSnapshotDlg;

namespace {

// Handles messages until `done` holds.
// The snapshot dialog of `ui` playing `clip`, shown at a fixed place; null
// when it could not be made.
CSnapshotDlg* ShowSnapshotDialog(CAppModuleStillgrabUI& ui, FakeSettings& settings, CAppModuleStillgrab& capture,
                                 const fs::path& clip)
{
    auto* dialog = new CSnapshotDlg();
    SnapshotDialogSetup setup;
    setup.executive = &ui;
    setup.settings = &settings;
    setup.capture = &capture;
    setup.viewName = L"SnapshotDialog";
    dialog->Setup(setup);
    ui.m_dialog = dialog;
    dialog->player = &ui.m_player;
    dialog->videoFile = PathText(clip);
    if (!dialog->CreateModeless(Stillgrab::CSkinDialogEx::kDefaultTemplate))
        return nullptr;
    dialog->SetWindowPos(nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

bool PumpUntil(const std::function<bool()>& done)
{
    return WaitUntil([&] {
        PumpWaitingMessages();
        return done();
    });
}

void ClickOn(CWnd* control)
{
    ASSERT_NE(control, nullptr);
    RECT place{};
    control->GetWindowRect(&place);
    ProbeClick((place.left + place.right) / 2, (place.top + place.bottom) / 2);
}

// The index of the frame most like `picture` among `frames`, each scaled to its size.
size_t LikestFrame(const Surface& picture, const std::vector<SurfacePtr>& frames)
{
    size_t best = 0;
    double bestMatch = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        SurfacePtr scaled = ScaleSurface(*frames[i], picture.Width(), picture.Height(), true);
        const double match = scaled ? Psnr(picture, *scaled) : 0;
        if (match > bestMatch) {
            bestMatch = match;
            best = i;
        }
    }
    return best;
}

struct ShotCase {
    const char* name;
    const char* clip;  // a standard clip, 320 x 240, three seconds
    bool defaultSkin;  // the program's default skin, else a plain test skin
    const char* picture;
    int width, height;
    POINT inVideo;  // a point inside the player's rectangle
};

class SnapshotDialogOnX : public ::testing::TestWithParam<ShotCase> {};

TEST_P(SnapshotDialogOnX, ThePausedDialogWithItsBurstAndPreviewStrip)
{
    const ShotCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(UseX11Backend(&error)) << error;
    InitCommonControls();
    ComLoaderInit(nullptr);
    ScratchFolder scratch;
    FakeSettings settings;
    settings.values[L"CurrentSkinPath"] =
        c.defaultSkin ? PathText(fs::path(DASKENO_BIN_DIR) / "Skins" / "Default") : WriteSnapshotSkin(scratch, "skin");
    const fs::path clip = StandardClip(c.clip, 320, 240);
    ASSERT_FALSE(clip.empty());

    CAppModuleStillgrabUI ui;
    // The module's controls outlive a dialog: no report is left from an earlier one.
    ui.SetText(L"PlayTime", L"");
    CAppModuleStillgrab capture;
    CSnapshotDlg* dialog = ShowSnapshotDialog(ui, settings, capture, clip);
    ASSERT_TRUE(dialog);

    ASSERT_TRUE(PumpUntil([&] { return ui.GetValue(L"Play", 0) == 4; }));
    // From the first report a second in, the clip's length stands beside the
    // seek bar and the clip plays on.
    auto playTime = [&] {
        return std::wstring(reinterpret_cast<const wchar_t*>(ui.GetValue(L"PlayTime", CONTROL_VALUE_TEXT)));
    };
    ASSERT_TRUE(PumpUntil([&] { return playTime().size() == 17 && playTime().rfind(L"00:00:00/", 0) != 0; }))
        << WideToUtf8(playTime());
    EXPECT_TRUE(playTime().ends_with(L"/00:00:03")) << WideToUtf8(playTime());
    EXPECT_GT(ui.GetValue(L"ProgressSlider", 0), 20);
    EXPECT_NE(ui.m_player.m_pGraph, nullptr) << "the player stopped at its first report";
    ClickOn(dialog->FindButton(L"Play"));
    ASSERT_TRUE(PumpUntil([&] { return dialog->snapshots.size() == 12 && !dialog->BurstRunning(); }));
    ClickOn(dialog->FindButton(L"TakeSnapshot"));
    ASSERT_TRUE(PumpUntil([&] { return dialog->Preview()->rows.size() == 1; }));
    const fs::path snapshot = WidePath(dialog->Preview()->rows[0].file);
    LONGLONG paused = 0;
    ui.m_player.m_pMediaSeeking->GetCurrentPosition(&paused);
    ClickOn(dialog->FindButton(L"Image_5"));
    ASSERT_TRUE(PumpUntil([&] { return dialog->Preview()->rows.size() == 2; }));
    // A video dropped on the strip becomes a video box.
    ASSERT_TRUE(DropFilesOn(dialog->Preview()->m_hWnd, {PathText(clip)}));
    ASSERT_TRUE(PumpUntil([&] { return dialog->Preview()->rows.size() == 3; }));
    for (int i = 0; i < 30; ++i) {
        PumpWaitingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    SurfacePtr shot = ProbeScreenshot(X11WindowOf(dialog->m_hWnd));
    ASSERT_NE(shot, nullptr);
    const fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "snapshot";
    fs::create_directories(out);
    EXPECT_TRUE(SavePng(*shot, out / c.picture));
    EXPECT_EQ(shot->Width(), c.width);
    EXPECT_EQ(shot->Height(), c.height);
    // The paused video stands in the player's rectangle: testsrc2's bright bars.
    const std::uint32_t video = shot->Pixel(c.inVideo.x, c.inVideo.y);
    EXPECT_GT(std::max({RedOf(video), GreenOf(video), BlueOf(video)}), 200) << std::hex << video;

    // The snapshot and the video on screen are both the frame at the paused
    // position, told apart from the frames either side of it.
    const int frame = static_cast<int>(paused * 25 / 10'000'000);
    ASSERT_GE(frame, 1);
    const std::vector<SurfacePtr> frames = ReferenceFrames(clip, frame - 1, 3, 320, 240);
    ASSERT_EQ(frames.size(), 3u);
    SurfacePtr picture = LoadPicture(snapshot);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(LikestFrame(*picture, frames), 1u) << "the snapshot, at frame " << frame;
    SurfacePtr onScreen = CropSurface(*shot, dialog->VideoPlace());
    ASSERT_NE(onScreen, nullptr);
    EXPECT_EQ(LikestFrame(*onScreen, frames), 1u) << "the video on screen, at frame " << frame;

    ui.m_player.Stop();
    ui.m_dialog = nullptr;
    dialog->GetView()->Destroy();
    ComLoaderTerm();
}

// A clip of one frame ends as soon as it plays: its frame stays in the box,
// through a repaint too, and a click on the snapshot button takes it.
TEST(SnapshotDialogOnXAtTheEnd, TheLastFrameStaysOnScreenAndIsTaken)
{
    std::string error;
    ASSERT_TRUE(UseX11Backend(&error)) << error;
    InitCommonControls();
    ComLoaderInit(nullptr);
    ScratchFolder scratch;
    FakeSettings settings;
    settings.values[L"CurrentSkinPath"] = PathText(fs::path(DASKENO_BIN_DIR) / "Skins" / "Default");
    const fs::path clip = Clip("dialog_x11_one_frame.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25",
                                                            "-frames:v", "1", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(clip.empty());
    const std::vector<SurfacePtr> frames = ReferenceFrames(clip, 0, 1, 320, 240);
    ASSERT_EQ(frames.size(), 1u);

    CAppModuleStillgrabUI ui;
    CAppModuleStillgrab capture;
    CSnapshotDlg* dialog = ShowSnapshotDialog(ui, settings, capture, clip);
    ASSERT_TRUE(dialog);

    ASSERT_TRUE(PumpUntil([&] { return ui.m_player.m_length > 0 && !ui.m_player.m_pGraph && ui.GetValue(L"Play", 0) == 0; }));
    ::InvalidateRect(dialog->m_hWnd, nullptr, TRUE);
    SurfacePtr shot;
    const bool shown = PumpUntil([&] {
        shot = ProbeScreenshot(X11WindowOf(dialog->m_hWnd));
        SurfacePtr onScreen = shot ? CropSurface(*shot, dialog->VideoPlace()) : nullptr;
        SurfacePtr scaled = onScreen ? ScaleSurface(*frames[0], onScreen->Width(), onScreen->Height(), true) : nullptr;
        return scaled && Psnr(*onScreen, *scaled) >= 25.0;
    });
    ASSERT_NE(shot, nullptr);
    const fs::path out = fs::path(DASKENO_TEST_DIR) / "screenshots" / "snapshot";
    fs::create_directories(out);
    EXPECT_TRUE(SavePng(*shot, out / "dialog_ended.png"));
    EXPECT_TRUE(shown) << "the last frame is not in the box after a repaint";

    ClickOn(dialog->FindButton(L"TakeSnapshot"));
    ASSERT_TRUE(PumpUntil([&] { return dialog->Preview()->rows.size() == 1; }));
    SurfacePtr picture = LoadPicture(WidePath(dialog->Preview()->rows[0].file));
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(Psnr(*picture, *frames[0]), 30.0);

    ui.m_dialog = nullptr;
    dialog->GetView()->Destroy();
    ComLoaderTerm();
}

INSTANTIATE_TEST_SUITE_P(Skins, SnapshotDialogOnX,
                         ::testing::Values(
                             ShotCase{"default", "dialog_x11.mp4", true, "dialog.png", 768, 540, {200, 150}},
                             ShotCase{"test", "dialog_x11.mp4", false, "dialog_test_skin.png", 660, 430, {90, 130}},
                             ShotCase{"webm", "dialog_x11.webm", true, "dialog_webm.png", 768, 540, {200, 150}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
