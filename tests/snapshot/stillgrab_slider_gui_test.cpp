// The snapshot module's control table driving the real player: the seek
// slider moves a four-second clip and the time text follows.
#include "platform/system/utf8.h"
#include "platform/window/headless_backend.h"
#include "snapshot/app_module_stillgrab_ui.h"
#include "snapshot/com_loader.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace snapshot_test;

namespace {

// Records the control names the UI module reports and counts the bursts it asks for. It has no
// view and returns IDOK without showing anything.
class RecordingDialog : public ISnapshotDialog {
public:
    void Setup(const SnapshotDialogSetup&) override {}
    IZintarAppModuleView* GetView() override { return nullptr; }
    INT_PTR RunModal(CDShowPlayer*, const std::wstring&) override { return IDOK; }
    void UpdateControls(const wchar_t* names) override { updates.push_back(names); }
    void ScheduleNewBurst() override { ++bursts; }

    std::vector<std::wstring> updates;
    int bursts = 0;
};

class StillgrabSliderTest : public ::testing::Test {
protected:
    // The headless window backend and the COM loader are set up before any player use. The dialog
    // is attached directly through m_dialog, without CreateView, so that the UI module reports to
    // it.
    void SetUp() override
    {
        UseHeadlessBackend();
        ComLoaderInit(nullptr);
        ui.m_dialog = &dialog;
    }
    void TearDown() override
    {
        // The player is stopped before the loader is shut down.
        ui.m_player.Stop();
        ComLoaderTerm();
    }

    LONGLONG Position()
    {
        // Stays -1 if GetCurrentPosition does not write it.
        LONGLONG position = -1;
        // The position comes in DirectShow reference time, 100 ns units, so 2 s reads as
        // 20,000,000.
        ui.m_player.m_pMediaSeeking->GetCurrentPosition(&position);
        return position;
    }
    std::wstring PlayTime() { return reinterpret_cast<const wchar_t*>(ui.GetValue(L"PlayTime", CONTROL_VALUE_TEXT)); }

    RecordingDialog dialog;
    CAppModuleStillgrabUI ui;
};

TEST_F(StillgrabSliderTest, SliderSeeksAndTheTimeFollows)
{
    // A four-second, 25 fps, 160x120 test clip made by the encoder.
    fs::path clip = Clip("four_seconds.mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=4",
                                              "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(clip.empty());
    PlayerWindow window(ui.m_player);
    RECT rect{0, 0, 160, 120};
    ASSERT_EQ(ui.m_player.Open(PathText(clip).c_str(), &window, &rect), S_OK);
    // m_length is in seconds.
    ASSERT_EQ(static_cast<int>(ui.m_player.m_length), 4);

    // Dragging while playing: half of four seconds.
    ControlEventParams params;
    // With kind 5 while playing, 50 % of 4 s seeks to 2 s. The dialog is told to redraw PlayTime,
    // and no burst is asked for.
    params.value = 50;
    ASSERT_EQ(ui.Execute(L"ProgressSlider", 5, reinterpret_cast<LPARAM>(&params)), S_OK);
    EXPECT_EQ(Position(), 20'000'000);
    EXPECT_EQ(PlayTime(), L"00:00:02/00:00:04");
    EXPECT_EQ(ui.GetValue(L"ProgressSlider", 0), 50);
    ASSERT_FALSE(dialog.updates.empty());
    EXPECT_EQ(dialog.updates.back(), L"PlayTime");
    EXPECT_EQ(dialog.bursts, 0);

    // Let go while paused: it stays paused and a new burst is asked for.
    ASSERT_EQ(ui.m_player.TogglePause(), S_OK);
    ASSERT_TRUE(ui.m_player.m_paused);
    // 80 % of 4 s is 3.2 s, which lands on 3 s. The player stays paused, and the burst count rises
    // from 0 to 1.
    params.value = 80;
    ASSERT_EQ(ui.Execute(L"progressslider", CAppModuleStillgrabUI::kThumbReleased, reinterpret_cast<LPARAM>(&params)),
              S_OK);
    EXPECT_EQ(Position(), 30'000'000);  // 80 % of 4 s in whole seconds
    EXPECT_EQ(PlayTime(), L"00:00:03/00:00:04");
    EXPECT_TRUE(ui.m_player.m_paused);
    EXPECT_EQ(dialog.bursts, 1);

    // The progress report reads the player's position.
    params.value = 75;
    // UpdateProgress takes the slider value from params (75) but the time from the player, which
    // is still at 3 s. Both controls are named in one comma-separated update.
    ASSERT_EQ(ui.Execute(L"UpdateProgress", 0, reinterpret_cast<LPARAM>(&params)), S_OK);
    EXPECT_EQ(PlayTime(), L"00:00:03/00:00:04");
    EXPECT_EQ(ui.GetValue(L"ProgressSlider", 0), 75);
    EXPECT_EQ(dialog.updates.back(), L"ProgressSlider,PlayTime");

    // Stopped: the slider only takes its value.
    ui.m_player.Stop();
    // Once stopped, the released thumb sets only the slider value, with no seek and no new burst.
    params.value = 10;
    ASSERT_EQ(ui.Execute(L"ProgressSlider", CAppModuleStillgrabUI::kThumbReleased, reinterpret_cast<LPARAM>(&params)),
              S_OK);
    EXPECT_EQ(ui.GetValue(L"ProgressSlider", 0), 10);
    EXPECT_EQ(dialog.bursts, 1);
}

} // namespace
