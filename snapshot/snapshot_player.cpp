#include "snapshot/snapshot_player.h"

namespace Stillgrab {

namespace {

PlayerBuild SnapshotBuild()
{
    PlayerBuild build;
    build.sharedValues = &SharedPlaybackValues();
    build.startPauseMs = 0;
    build.positionMayBeMilliseconds = false;
    build.redrawAtEnd = false;
    // The video boxes draw on every report: they must hear them on their own thread.
    build.sinkOnOwnerThread = true;
    return build;
}

} // namespace

PlaybackValues& SharedPlaybackValues()
{
    static PlaybackValues values;
    return values;
}

CMPlayer::CMPlayer() : ::CMPlayer(SnapshotBuild()) {}

} // namespace Stillgrab
