// The snapshot module's player build: every player of the module sees one set
// of playback values, and a new player clears the shared paused flag.
#include "snapshot/snapshot_player.h"

#include <gtest/gtest.h>

namespace {

TEST(SnapshotPlayerTest, PlayersShareOnePositionLengthAndPause)
{
    Stillgrab::CMPlayer first;
    Stillgrab::CMPlayer second;
    PlaybackValues& shared = Stillgrab::SharedPlaybackValues();
    shared.length = 120;
    shared.position = 60;
    EXPECT_EQ(first.GetPercent(), 50);
    EXPECT_EQ(second.GetPercent(), 50);
    EXPECT_DOUBLE_EQ(second.GetLength(), 120);
    shared.paused = true;
    EXPECT_TRUE(first.IsPaused());
    Stillgrab::CMPlayer third;
    EXPECT_FALSE(first.IsPaused());
    // Nothing plays: seeking and pausing leave the values alone.
    first.Seek(5);
    first.TogglePause();
    EXPECT_DOUBLE_EQ(second.GetPosition(), 60);
    EXPECT_FALSE(third.IsPaused());
    shared.Clear();
    EXPECT_EQ(third.GetPercent(), 0);
}

} // namespace
