// How the graph's own filters hand media to each other. Data is pulled on the
// thread that drives the graph: a renderer asks the decoder in front of it for
// the frame due at a time, and the decoder reads its stream's packets from the
// demultiplexer. Pins offer these classes beside IPin.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/media/media_types.h"

#include <cstdint>
#include <filesystem>

struct AVCodecParameters;
struct AVPacket;

// The output pin of a file source: the file it reads.
class FileStreamProvider {
public:
    virtual std::filesystem::path File() const = 0;

protected:
    ~FileStreamProvider() = default;
};

// A demultiplexer's stream pin. Times are in the stream's time base; the origin
// is the stream time that counts as position 0.
class PacketProvider {
public:
    virtual const AVCodecParameters* Parameters() const = 0;
    virtual int TimeBaseNum() const = 0;
    virtual int TimeBaseDen() const = 0;
    virtual std::int64_t Origin() const = 0;
    // How the stream's pictures are shown (video streams).
    virtual StreamShape Shape() const = 0;
    // The next packet of this stream: 0, or a negative error (end of file).
    virtual int ReadPacket(AVPacket* packet) = 0;
    // Moves so that the next packets start at a key frame at or before `ts`
    // where the container can; false when it cannot.
    virtual bool SeekBefore(std::int64_t ts) = 0;
    // Back to the very start of the file.
    virtual bool Rewind() = 0;

protected:
    ~PacketProvider() = default;
};

// A decoder as its input pin drives it: opened on a stream pin when the pins
// connect, closed when they part.
class PacketConsumer {
public:
    virtual bool Open(PacketProvider& source) = 0;
    virtual void Close() = 0;

protected:
    ~PacketConsumer() = default;
};

// A video decoder's output pin: decoded frames as 32-bit pictures.
class FrameProvider {
public:
    // Makes the frame at `position` current (the last frame starting at or
    // before it; the first frame for a position before it).
    virtual bool SeekTo(REFERENCE_TIME position) = 0;
    // Decodes forward to the frame at `position`; true when the current frame changed.
    virtual bool AdvanceTo(REFERENCE_TIME position) = 0;
    // The position of the current frame; -1 without one.
    virtual REFERENCE_TIME CurrentTime() const = 0;
    // True once the stream has no frame after the current one.
    virtual bool Ended() const = 0;
    virtual SurfacePtr CurrentPicture() = 0;
    virtual SIZE FrameSize() const = 0;

protected:
    ~FrameProvider() = default;
};

// An audio decoder's output pin: decoded sound as interleaved 16-bit samples
// at the rate and channel count of the sound output.
class SampleProvider {
public:
    // The next samples read start at `position`.
    virtual bool SeekTo(REFERENCE_TIME position) = 0;
    // Up to `frames` frames (one sample per channel) into `out`; 0 at the end.
    virtual int Read(std::int16_t* out, int frames) = 0;

protected:
    ~SampleProvider() = default;
};

// A filter with a timeline (the demultiplexer): its length.
class TimelineProvider {
public:
    virtual REFERENCE_TIME Duration() const = 0;

protected:
    ~TimelineProvider() = default;
};

// A video renderer as the graph drives it.
class VideoPresenter {
public:
    // Shows the frame due at `position`; `seek` when the position jumped.
    virtual void Present(REFERENCE_TIME position, bool seek) = 0;
    // True when the renderer's stream has no frame after the one shown.
    virtual bool StreamEnded() const = 0;
    virtual bool HasInput() const = 0;

protected:
    ~VideoPresenter() = default;
};

// A sound renderer as the graph drives it. While it plays, its clock is the
// graph's: the position of the sound heard now.
class SoundPresenter {
public:
    // Starts playing from `position` (on a thread of its own).
    virtual void StartSound(REFERENCE_TIME position) = 0;
    // Stops playing and waits until it has stopped.
    virtual void HaltSound() = 0;
    // The position of the sound heard now, going on from the sound's end on
    // the window layer's clock once it has ended; false when there is no sound
    // (no input, no sound device, not started).
    virtual bool SoundClock(REFERENCE_TIME* position) const = 0;
    virtual bool HasInput() const = 0;

protected:
    ~SoundPresenter() = default;
};
