// Decodes one video stream from a packet provider with frame-accurate seeking:
// the frame at a time is the last whose timestamp is at or before it. A seek
// lands on a key frame before the target and decodes forward; a late landing or
// one without a key frame tries further back, finally from the start. A key
// frame landed on without a stamp of its own is timed back from the next
// stamped frame.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/media/media_chain.h"

#include <cstdint>
#include <optional>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class FrameDecoder : public PacketConsumer {
public:
    FrameDecoder() = default;
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // False when the stream's codec has no decoder here.
    bool Open(PacketProvider& source) override;
    void Close() override;
    bool IsOpen() const { return m_codec != nullptr; }

    bool SeekTo(REFERENCE_TIME position);
    bool AdvanceTo(REFERENCE_TIME position);
    REFERENCE_TIME CurrentTime() const;
    bool Ended() const { return m_ended; }
    // The current frame as a picture the way it is shown: upright, with square
    // pixels (converted once per frame).
    SurfacePtr CurrentPicture();
    // The size pictures show at.
    SIZE FrameSize() const;

    // Targets up to this far ahead of the current frame are reached by decoding forward.
    static constexpr REFERENCE_TIME kForwardReach = 3 * kUnitsPerSecond;

private:
    std::int64_t ToStreamTime(REFERENCE_TIME position) const;
    REFERENCE_TIME ToPosition(std::int64_t ts) const;
    std::int64_t FrameTime(const AVFrame* frame);
    void Flush();
    bool NextFrame(AVFrame* out);
    bool SendPacket(AVPacket* packet);
    bool StartAtKeyFrame(std::int64_t seekTs, std::int64_t target);
    std::optional<std::int64_t> KeyTimeFromNextStamp();
    bool LandBefore(std::int64_t seekTs, std::int64_t target);
    bool ForwardTo(std::int64_t target);

    PacketProvider* m_source = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_current = nullptr;
    AVFrame* m_ahead = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    bool m_haveCurrent = false;
    bool m_haveAhead = false;
    bool m_inputEnded = false;
    bool m_ended = false;
    std::int64_t m_currentTs = 0;
    std::int64_t m_aheadTs = 0;
    std::int64_t m_lastTs = INT64_MIN;
    std::int64_t m_lastShownFor = 0;
    // Frames since the landing carry no stamp of their own yet: their times
    // are counted on from the key frame's.
    bool m_countingLead = false;
    std::int64_t m_leadTs = 0;
    std::int64_t m_frameStep = 1;
    StreamShape m_shape;
    SurfacePtr m_picture;
};
