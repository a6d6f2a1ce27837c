/*
 * Decodes one video stream by pulling packets from its PacketProvider into a codec context, with
 * decoded frames held in two buffers (current and ahead) and each frame timed by FrameTime. SeekTo
 * decodes forward when the target lies a little ahead; otherwise it lands on a key frame through
 * LandBefore at growing margins before the target, and falls back to Rewind. AdvanceTo only moves
 * forward. CurrentPicture converts the current frame to a cached BGRA surface, which is dropped
 * whenever the current frame changes. SeekTo and AdvanceTo return false until Open has succeeded.
 */
#include "platform/media/frame_decoder.h"

#include "platform/graphics/surface_ops.h"
#include "platform/media/frame_stamps.h"

#include <algorithm>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace {
// Positions count 100-nanosecond units; stream times are converted to and from this base.
constexpr AVRational kPositionBase{1, 10000000};
// How far before the target successive landings start.
constexpr REFERENCE_TIME kLandingMargins[] = {0, kUnitsPerSecond, 4 * kUnitsPerSecond, 16 * kUnitsPerSecond};
// Frames decoded past an unstamped key frame in search of a stamp; a program
// stream stamps at least every packet of a few kilobytes.
constexpr int kStampReach = 300;
}

FrameDecoder::~FrameDecoder() { Close(); }

bool FrameDecoder::Open(PacketProvider& source)
{
    // Closing first lets a reopen on another stream free the previous context, frames, scaler and
    // cached picture.
    Close();
    const AVCodecParameters* par = source.Parameters();
    // A null parameter set or an unknown codec id gives no decoder, so Open fails before anything
    // is allocated.
    const AVCodec* codec = par ? avcodec_find_decoder(par->codec_id) : nullptr;
    if (!codec)
        return false;
    m_codec = avcodec_alloc_context3(codec);
    if (!m_codec || avcodec_parameters_to_context(m_codec, par) < 0) {
        Close();
        return false;
    }
    // Frame timestamps and display lengths come out in the stream's own time base, the same base
    // as the packets and the origin.
    m_codec->pkt_timebase = AVRational{source.TimeBaseNum(), source.TimeBaseDen()};
    // The hardware count is clamped to 1..4 decoder threads, and a reported 0 becomes 1.
    m_codec->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    if (avcodec_open2(m_codec, codec, nullptr) < 0) {
        Close();
        return false;
    }
    m_source = &source;
    m_shape = source.Shape();
    m_current = av_frame_alloc();
    m_ahead = av_frame_alloc();
    m_packet = av_packet_alloc();
    // Without a known rate, 25 frames per second is assumed. For example, at 30000/1001 fps with a
    // 1/90000 time base, one step is 1001/30000 × 90000 = 3003 ticks.
    AVRational rate = m_codec->framerate.num > 0 ? m_codec->framerate : AVRational{25, 1};
    m_frameStep = std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(rate), m_codec->pkt_timebase));
    // No frame is current until SeekTo or AdvanceTo decodes one.
    m_haveCurrent = m_haveAhead = m_inputEnded = m_ended = false;
    return true;
}

void FrameDecoder::Close()
{
    // Close may run repeatedly: after the first call each pointer is null, and the library free
    // calls do nothing on null.
    if (m_codec)
        avcodec_free_context(&m_codec);
    av_frame_free(&m_current);
    av_frame_free(&m_ahead);
    av_packet_free(&m_packet);
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    m_source = nullptr;
    m_picture.reset();
    m_haveCurrent = m_haveAhead = false;
}

std::int64_t FrameDecoder::ToStreamTime(REFERENCE_TIME position) const
{
    // Rounded down: a position in the second half of a frame still shows that frame.
    return m_source->Origin() + av_rescale_q_rnd(position, kPositionBase, m_codec->pkt_timebase, AV_ROUND_DOWN);
}

REFERENCE_TIME FrameDecoder::ToPosition(std::int64_t ts) const
{
    // This is the inverse of ToStreamTime, rounded to nearest; a stream time before the origin
    // gives a negative position, which CurrentTime clamps to 0.
    return av_rescale_q(ts - m_source->Origin(), m_codec->pkt_timebase, kPositionBase);
}

std::int64_t FrameDecoder::FrameTime(const AVFrame* frame)
{
    std::int64_t ts;
    // While counting on from an unstamped key frame, each unstamped frame starts where the
    // previous one ends, and the first starts at the key time found by KeyTimeFromNextStamp.
    if (m_countingLead && !HasOwnStamp(frame)) {
        ts = m_lastTs == INT64_MIN ? m_leadTs : m_lastTs + m_lastShownFor;
    } else {
        // The first frame with its own stamp ends the counting, and the best-effort time is used
        // from then on.
        m_countingLead = false;
        ts = frame->best_effort_timestamp;
        // A frame with no time at all gets the origin (position 0) if it is first, and otherwise
        // one m_frameStep after the previous frame.
        if (ts == AV_NOPTS_VALUE)
            ts = m_lastTs == INT64_MIN ? m_source->Origin() : m_lastTs + m_frameStep;
    }
    m_lastTs = ts;
    // This is kept for the next unstamped frame. For example, at step 3003 a frame with
    // repeat_pict 1 lasts 3003 + 1501 = 4504 ticks.
    m_lastShownFor = ShownFor(m_codec, frame, m_frameStep);
    return ts;
}

void FrameDecoder::Flush()
{
    // The codec drops frames buffered from the old position, and timing restarts with no previous
    // frame.
    avcodec_flush_buffers(m_codec);
    m_haveCurrent = m_haveAhead = m_inputEnded = m_ended = false;
    m_lastTs = INT64_MIN;
    m_countingLead = false;
    m_picture.reset();
}

bool FrameDecoder::SendPacket(AVPacket* packet)
{
    // Any error other than the ones tolerated below makes NextFrame return false.
    int r = avcodec_send_packet(m_codec, packet);
    // Damaged data is skipped; the decoder goes on with the next packet.
    return r >= 0 || r == AVERROR_INVALIDDATA || r == AVERROR(EAGAIN);
}

bool FrameDecoder::NextFrame(AVFrame* out)
{
    for (;;) {
        // Output is drained before more input is fed; once the codec has been drained at the end,
        // it reports an error other than EAGAIN and the loop ends.
        int r = avcodec_receive_frame(m_codec, out);
        if (r == 0)
            return true;
        if (r != AVERROR(EAGAIN))
            return false;
        if (m_inputEnded)
            return false;
        // At end of file, a null packet puts the codec into draining mode so that its delayed
        // frames still come out.
        if (m_source->ReadPacket(m_packet) < 0) {
            m_inputEnded = true;
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        bool ok = SendPacket(m_packet);
        av_packet_unref(m_packet);
        if (!ok)
            return false;
    }
}

// Seeks, then decodes the first key frame into the current frame; false when
// the key frame lies beyond the target or none comes before it.
bool FrameDecoder::StartAtKeyFrame(std::int64_t seekTs, std::int64_t target)
{
    // Flush must follow the seek so that nothing decoded before it mixes with the new packets.
    if (!m_source->SeekBefore(seekTs))
        return false;
    Flush();
    for (;;) {
        // Packets are skipped up to the first key packet. A skipped packet already stamped past
        // the target means the key frame can only be later, so the landing fails and SeekTo tries
        // further back.
        if (m_source->ReadPacket(m_packet) < 0)
            return false;
        if (m_packet->flags & AV_PKT_FLAG_KEY)
            break;
        std::int64_t ts = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
        av_packet_unref(m_packet);
        if (ts != AV_NOPTS_VALUE && ts > target)
            return false;
    }
    bool sent = SendPacket(m_packet);
    av_packet_unref(m_packet);
    // After the key packet, NextFrame reads on for as long as the codec needs input before its
    // first frame comes out.
    return sent && NextFrame(m_current);
}

// The current (key) frame's time: the next frame with a stamp of its own, less
// the display times of the frames from the key frame to it. Decodes past the
// key frame; none when no stamp comes.
std::optional<std::int64_t> FrameDecoder::KeyTimeFromNextStamp()
{
    // For example, with a key frame and two unstamped frames of 3003 ticks each, followed by a
    // frame stamped 100000, the key time is 100000 − 9009 = 90991.
    std::int64_t lead = ShownFor(m_codec, m_current, m_frameStep);
    // The kStampReach limit keeps a stream without stamps from making one seek decode to its end.
    for (int i = 0; i < kStampReach && NextFrame(m_ahead); ++i) {
        const bool stamped = HasOwnStamp(m_ahead);
        const std::int64_t stamp = m_ahead->pts;
        const std::int64_t shownFor = ShownFor(m_codec, m_ahead, m_frameStep);
        // These frames are discarded, which is why LandBefore has to decode the landing again.
        av_frame_unref(m_ahead);
        if (stamped)
            return stamp - lead;
        lead += shownFor;
    }
    return std::nullopt;
}

bool FrameDecoder::LandBefore(std::int64_t seekTs, std::int64_t target)
{
    if (!StartAtKeyFrame(seekTs, target))
        return false;
    if (!HasOwnStamp(m_current)) {
        // The stamp is looked for first; then the same landing is decoded
        // anew, with the key frame's time known.
        std::optional<std::int64_t> keyTs = KeyTimeFromNextStamp();
        // Decoding from the same seek point again puts the codec and m_current back on the key
        // frame that the search decoded past.
        if (!StartAtKeyFrame(seekTs, target))
            return false;
        // If no stamp was found, FrameTime falls back to the best-effort time.
        if (keyTs) {
            m_countingLead = true;
            m_leadTs = *keyTs;
        }
    }
    m_currentTs = FrameTime(m_current);
    // The comparison comes after timing because an unstamped key frame's time is only known at
    // this point; false sends SeekTo on to the next, wider margin.
    if (m_currentTs > target)
        return false;  // late: the key frame found lies beyond the target
    m_haveCurrent = true;
    return true;
}

bool FrameDecoder::ForwardTo(std::int64_t target)
{
    bool changed = false;
    for (;;) {
        // m_ahead keeps one decoded frame and its time across calls, so the frame read to find
        // where to stop is not lost.
        if (!m_haveAhead) {
            // At end of decoding the current frame stays the last one, and Ended reports true.
            if (!NextFrame(m_ahead)) {
                m_ended = true;
                break;
            }
            m_aheadTs = FrameTime(m_ahead);
            m_haveAhead = true;
        }
        // Decoding stops at the first frame past the target. With no current frame, the first
        // decoded frame is taken even if it lies past the target, which gives the first frame for
        // positions before it.
        if (m_haveCurrent && m_aheadTs > target)
            break;
        // Swapping keeps both allocations: the old current frame becomes the buffer for the next
        // decode.
        std::swap(m_current, m_ahead);
        m_currentTs = m_aheadTs;
        m_haveAhead = false;
        m_haveCurrent = true;
        changed = true;
    }
    // The cached picture belonged to the replaced frame.
    if (changed)
        m_picture.reset();
    return changed;
}

bool FrameDecoder::SeekTo(REFERENCE_TIME position)
{
    if (!m_codec)
        return false;
    // Negative positions are treated as 0.
    std::int64_t target = ToStreamTime(std::max<REFERENCE_TIME>(0, position));
    // For example, with the current frame at 10 s and a target of 12 s, 2 s is within
    // kForwardReach, so it decodes forward without seeking. A target behind the current frame
    // always seeks.
    if (m_haveCurrent && m_currentTs <= target && ToPosition(target) - ToPosition(m_currentTs) <= kForwardReach) {
        ForwardTo(target);
        return true;
    }
    // The first try seeks at the target itself, then 1, 4 and 16 seconds earlier; each later try
    // covers a landing that was late or found no key frame.
    for (REFERENCE_TIME margin : kLandingMargins) {
        std::int64_t seekTs = target - av_rescale_q(margin, kPositionBase, m_codec->pkt_timebase);
        if (LandBefore(seekTs, target)) {
            ForwardTo(target);
            return true;
        }
    }
    // Decoding from the file's start is the last resort. Flush clears m_haveCurrent, so ForwardTo
    // takes the first frame and goes on to the target.
    if (!m_source->Rewind())
        return false;
    Flush();
    ForwardTo(target);
    // This is false only when the stream yields no frame at all.
    return m_haveCurrent;
}

bool FrameDecoder::AdvanceTo(REFERENCE_TIME position)
{
    if (!m_codec)
        return false;
    // With nothing decoded yet, the first frame has to be found by a seek.
    if (!m_haveCurrent)
        return SeekTo(position);
    // AdvanceTo only moves forward: a position behind the current frame leaves it unchanged and
    // returns false.
    return ForwardTo(ToStreamTime(position));
}

REFERENCE_TIME FrameDecoder::CurrentTime() const
{
    // -1 means no current frame; frames timed before the origin report 0.
    return m_haveCurrent ? std::max<REFERENCE_TIME>(0, ToPosition(m_currentTs)) : -1;
}

SIZE FrameDecoder::FrameSize() const
{
    if (!m_codec)
        return {};
    // The size is known from Open on, from the codec's size and the stream's shape, before any
    // frame is decoded.
    return ShownSize(m_codec->width, m_codec->height, m_shape);
}

SurfacePtr FrameDecoder::CurrentPicture()
{
    if (!m_haveCurrent)
        return nullptr;
    // ForwardTo and Flush clear the cache whenever the current frame changes.
    if (m_picture)
        return m_picture;
    const AVFrame* f = m_current;
    if (f->width <= 0 || f->height <= 0)
        return nullptr;
    // Scaled to square pixels while converting, then turned upright.
    SIZE shown = ShownSize(f->width, f->height, m_shape);
    // For an odd number of quarter turns, scaling goes to the swapped size so that rotation yields
    // the shown one. For example, a shown 1080×1920 is first scaled to 1920×1080.
    const bool across = m_shape.quarterTurns % 2 != 0;
    const int width = across ? shown.cy : shown.cx;
    const int height = across ? shown.cx : shown.cy;
    // The cached context is reused while the source size, pixel format and target size stay the
    // same.
    m_scaler = sws_getCachedContext(m_scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), width, height,
                                    AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return nullptr;
    auto picture = Surface::Create(width, height);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(picture->Row(0)), nullptr, nullptr, nullptr};
    // The surface is written as a single packed plane with rows of width × 4 bytes.
    int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(m_scaler, f->data, f->linesize, 0, f->height, planes, strides);
    // The alpha byte of every pixel is set to full, so the picture is opaque whatever the
    // conversion left there.
    for (std::uint32_t& px : picture->Pixels())
        px |= 0xFF000000u;
    // The picture is turned 90 degrees per quarter turn.
    m_picture = m_shape.quarterTurns ? RotateSurface(*picture, 90 * m_shape.quarterTurns) : picture;
    return m_picture;
}
