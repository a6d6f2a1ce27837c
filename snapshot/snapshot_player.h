// The snapshot module's slave-mode player, used by the video boxes of the
// preview strip: one playback at a time, so every player of the module shares
// one position, length, video size and paused flag. It reads the player's
// output at once after the start, takes position answers as seconds, leaves
// the end's repaint to its owner, and hands the sink its reports on the
// owner's thread. It plays single files only.
#pragma once

#include "core/player/mplayer.h"

namespace Stillgrab {

// The one set of playback values of the module.
PlaybackValues& SharedPlaybackValues();

class CMPlayer : private ::CMPlayer {
public:
    CMPlayer();

    using ::CMPlayer::WM_PLAYER_END;
    using ::CMPlayer::WM_PLAYER_LENGTH_OR_SIZE;
    using ::CMPlayer::WM_PLAYER_POSITION;

    using ::CMPlayer::m_hNotifyWnd;
    using ::CMPlayer::m_pSink;

    using ::CMPlayer::CreateVideoWindow;
    using ::CMPlayer::GetCommandLine;
    using ::CMPlayer::GetLength;
    using ::CMPlayer::GetPercent;
    using ::CMPlayer::GetPosition;
    using ::CMPlayer::GetThreadId;
    using ::CMPlayer::GetVideoWindow;
    using ::CMPlayer::IsPaused;
    using ::CMPlayer::IsPlaying;
    using ::CMPlayer::Play;
    using ::CMPlayer::Seek;
    using ::CMPlayer::Stop;
    using ::CMPlayer::TogglePause;
};

} // namespace Stillgrab
