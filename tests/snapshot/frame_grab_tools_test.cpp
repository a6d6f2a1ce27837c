// Frames grabbed after a seek are the frames ffmpeg itself decodes at that
// number, in every container and codec the player handles.
#include "platform/system/utf8.h"
#include "platform/window/headless_backend.h"
#include "snapshot/com_loader.h"
#include "snapshot/dshow_player.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace snapshot_test;

namespace {

struct GrabCase {
    const char* clip;
    double seconds;
    int frame;  // the frame at that time at 25 fps
};

class FrameGrabTest : public ::testing::TestWithParam<GrabCase> {
protected:
    void SetUp() override
    {
        UseHeadlessBackend();
        ComLoaderInit(nullptr);
    }
    void TearDown() override { ComLoaderTerm(); }
};

TEST_P(FrameGrabTest, MatchesTheReferenceFrame)
{
    const GrabCase& c = GetParam();
    fs::path clip = StandardClip(c.clip, 320, 240);
    ASSERT_FALSE(clip.empty());
    // The frame before, the frame itself and the frame after.
    std::vector<SurfacePtr> references = ReferenceFrames(clip, c.frame - 1, 3, 320, 240);
    ASSERT_EQ(references.size(), 3u);

    CDShowPlayer player;
    PlayerWindow window(player, 400, 300);
    player.m_windowless = true;
    RECT rect{0, 0, 320, 240};
    ASSERT_EQ(player.Open(Utf8ToWide(clip.string()).c_str(), &window, &rect), S_OK);
    ASSERT_EQ(player.TogglePause(), S_OK);
    // Somewhere else first, so that the grab follows a real seek.
    for (double t : {2.8, c.seconds}) {
        LONGLONG target = static_cast<LONGLONG>(t * 10'000'000.0 + 0.5);
        ASSERT_EQ(player.m_pMediaSeeking->SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, 0), S_OK);
    }
    fs::path file = FreshFolder(std::string("grab_") + c.clip) / "frame.jpg";
    ASSERT_TRUE(player.GrabWindowlessImage(Utf8ToWide(file.string()).c_str()));
    SurfacePtr grabbed = ReadBitmapFile(file);
    ASSERT_NE(grabbed, nullptr);
    double match = Psnr(*grabbed, *references[1]);
    EXPECT_GE(match, 45.0);
    // The neighbours differ: the match is this frame, not a near one.
    EXPECT_LT(Psnr(*grabbed, *references[0]), match);
    EXPECT_LT(Psnr(*grabbed, *references[2]), match);
    player.Stop();
}

INSTANTIATE_TEST_SUITE_P(Clips, FrameGrabTest,
                         ::testing::Values(GrabCase{"h264.mp4", 2.0, 50}, GrabCase{"mpeg2.mpg", 2.0, 50},
                                           GrabCase{"h264.ts", 2.0, 50}, GrabCase{"mpeg4.avi", 2.0, 50},
                                           GrabCase{"wmv2.wmv", 2.0, 50}, GrabCase{"mpeg2.mpg", 1.2, 30}),
                         [](const auto& info) {
                             std::string name = info.param.clip;
                             for (char& ch : name)
                                 if (ch == '.')
                                     ch = '_';
                             return name + "_at_frame_" + std::to_string(info.param.frame);
                         });

} // namespace
