// IPlayEventSink: how a player tells its owner the length, position, video size
// and end of a playback. The slave-mode player calls it on its worker thread.
#pragma once

class IPlayEventSink {
public:
    virtual void OnPosition(double seconds, int percent) = 0;
    virtual void OnLength(double seconds) = 0;
    virtual void OnVideoSize(int displayedWidth, int displayedHeight, int sourceWidth, int sourceHeight) = 0;
    virtual void OnEnd() = 0;

protected:
    ~IPlayEventSink() = default;
};
