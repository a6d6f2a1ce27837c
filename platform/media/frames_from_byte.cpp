#include "platform/media/frames_from_byte.h"

#include "platform/media/demuxer.h"
#include "platform/media/frame_stamps.h"

#include <algorithm>
#include <memory>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr AVRational kMicroseconds{1, 1000000};

struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Walks decoded frames in display order and keeps the last one at or before
// the target that follows the first key frame.
class FrameWalk {
public:
    FrameWalk(std::int64_t target, std::int64_t step) : m_target(target), m_step(step) {}

    // False once no later frame can be the one on screen.
    bool Take(const AVFrame* frame)
    {
        std::int64_t ts = frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE && m_lastTs != AV_NOPTS_VALUE)
            ts = m_lastTs + m_step;
        m_lastTs = ts;
        const int index = m_count++;
        if (m_firstStamped < 0 && HasOwnStamp(frame))
            m_firstStamped = index;
        if (ts == AV_NOPTS_VALUE)
            return true;
        if (!m_keySeen && frame->key_frame) {
            if (ts > m_target) {
                m_late = true;
                return false;
            }
            m_keySeen = true;
        }
        if (ts > m_target)
            return !m_keySeen;
        if (m_keySeen)
            m_shown = index;
        return true;
    }

    // `fromFileStart`: decoding began at the file's first byte.
    std::optional<FramesFromByte> Result(bool ended, bool fromFileStart) const
    {
        if (m_late || m_shown < 0)
            return std::nullopt;
        // Read from the middle of the file, the frames before the first with a
        // stamp of its own carry guessed times, a frame late where the bytes
        // left of a packet count as a frame, and the encoder guesses alike:
        // two of them can share a time, which its picture writer refuses.
        if (!fromFileStart && (m_firstStamped < 0 || m_shown < m_firstStamped))
            return std::nullopt;
        FramesFromByte found;
        found.before = m_shown;
        found.pastEnd = ended && m_shown == m_count - 1 && m_target >= m_lastTs + m_step;
        return found;
    }

private:
    std::int64_t m_target;
    std::int64_t m_step;
    std::int64_t m_lastTs = AV_NOPTS_VALUE;
    int m_count = 0;
    int m_shown = -1;
    int m_firstStamped = -1;
    bool m_keySeen = false;
    bool m_late = false;
};

} // namespace

std::optional<FramesFromByte> CountFramesFromByte(const std::filesystem::path& file, std::int64_t byte,
                                                  std::int64_t targetMicroseconds)
{
    std::unique_ptr<Demuxer> demuxer = Demuxer::OpenAt(file, byte);
    if (!demuxer)
        return std::nullopt;
    const int stream = demuxer->FirstVideoStream();
    const AVStream* s = demuxer->Stream(stream);
    const AVCodec* codec = s ? avcodec_find_decoder(s->codecpar->codec_id) : nullptr;
    if (!codec)
        return std::nullopt;
    std::unique_ptr<AVCodecContext, CodecFree> context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), s->codecpar) < 0)
        return std::nullopt;
    context->pkt_timebase = s->time_base;
    context->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // Only the frames' count and times matter here, not their pictures: where
    // the decoder can make them small, it does less work for the same frames.
    context->lowres = codec->max_lowres;
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!frame || !packet || avcodec_open2(context.get(), codec, nullptr) < 0)
        return std::nullopt;

    FrameWalk walk(av_rescale_q(targetMicroseconds, kMicroseconds, s->time_base),
                   std::max<std::int64_t>(1, demuxer->FrameStep(stream)));
    // Every packet goes to the decoder, those before the first key frame too:
    // the frames it makes of them count as they do for the encoder program.
    bool inputEnded = false;
    for (;;) {
        int received = avcodec_receive_frame(context.get(), frame.get());
        if (received == 0) {
            const bool goOn = walk.Take(frame.get());
            av_frame_unref(frame.get());
            if (!goOn)
                return walk.Result(false, byte <= 0);
            continue;
        }
        if (received != AVERROR(EAGAIN) || inputEnded)
            break;
        if (demuxer->Read(stream, packet.get()) < 0) {
            inputEnded = true;
            avcodec_send_packet(context.get(), nullptr);
            continue;
        }
        avcodec_send_packet(context.get(), packet.get());
        av_packet_unref(packet.get());
    }
    return walk.Result(true, byte <= 0);
}
