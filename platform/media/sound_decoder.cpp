/*
 * Decodes one stream from a PacketProvider into interleaved stereo 16-bit samples at kRate. Read
 * pulls through DecodeMore, which feeds packets to the codec and drains frames. Convert resamples
 * each frame into m_pending, which Read consumes from offset m_taken. Open must come first. SeekTo
 * repositions the source and arms a one-time trim or silence pad so output begins exactly at the
 * target. Every public method holds m_lock; CloseLocked, DecodeMore and Convert run with it
 * already held.
 */
#include "platform/media/sound_decoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace {
// Positions are in 100-ns units, the same unit as REFERENCE_TIME.
constexpr AVRational kPositionBase{1, 10000000};
// Silence put before sound that starts late after a seek, at most.
constexpr REFERENCE_TIME kLongestGap = 5 * kUnitsPerSecond;
}

SoundDecoder::~SoundDecoder() { Close(); }

bool SoundDecoder::Open(PacketProvider& source)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Reopening first frees any earlier stream, and a failure frees what was set up, so no state
    // from a previous stream survives.
    CloseLocked();
    const AVCodecParameters* par = source.Parameters();
    const AVCodec* codec = par ? avcodec_find_decoder(par->codec_id) : nullptr;
    if (!codec)
        return false;
    m_codec = avcodec_alloc_context3(codec);
    if (!m_codec || avcodec_parameters_to_context(m_codec, par) < 0 || avcodec_open2(m_codec, codec, nullptr) < 0) {
        CloseLocked();
        return false;
    }
    // Packet timestamps are in the source's time base, so seeks and the post-seek trim rescale
    // through this.
    m_codec->pkt_timebase = AVRational{source.TimeBaseNum(), source.TimeBaseDen()};
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    m_source = &source;
    m_inputEnded = m_ended = m_afterSeek = false;
    return m_frame && m_packet;
}

void SoundDecoder::Close()
{
    std::lock_guard<std::mutex> hold(m_lock);
    CloseLocked();
}

void SoundDecoder::CloseLocked()
{
    if (m_codec)
        avcodec_free_context(&m_codec);
    swr_free(&m_resampler);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    m_source = nullptr;
    m_pending.clear();
    m_taken = 0;
    m_resamplerRate = 0;
    m_resamplerFormat = -1;
    m_resamplerLayout = 0;
    m_resamplerChannels = 0;
}

bool SoundDecoder::SeekTo(REFERENCE_TIME position)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_codec)
        return false;
    position = std::max<REFERENCE_TIME>(0, position);
    // A target of 2 s (20,000,000 units) in a 1/1000 time base becomes Origin() + 2000.
    std::int64_t ts = m_source->Origin() + av_rescale_q(position, kPositionBase, m_codec->pkt_timebase);
    // If the source cannot seek before the target, it falls back to the start, and the post-seek
    // trim then drops everything before the target.
    if (!m_source->SeekBefore(ts) && !m_source->Rewind())
        return false;
    // Flushing discards frames buffered from the old position, and freeing the resampler drops its
    // buffered samples.
    avcodec_flush_buffers(m_codec);
    swr_free(&m_resampler);
    m_resamplerRate = 0;
    m_pending.clear();
    m_taken = 0;
    m_inputEnded = m_ended = false;
    m_seekTarget = position;
    m_afterSeek = true;
    return true;
}

int SoundDecoder::Read(std::int16_t* out, int frames)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_codec || frames <= 0)
        return 0;
    const size_t wanted = static_cast<size_t>(frames) * kChannels;
    // wanted counts samples, not frames: 1024 frames asks for 1024*kChannels samples. Decoding
    // continues until that many are buffered or the stream ends.
    while (m_pending.size() - m_taken < wanted && DecodeMore()) {
    }
    size_t available = std::min(wanted, m_pending.size() - m_taken);
    // Rounds down to whole frames so a partial frame is never returned.
    available -= available % kChannels;
    std::memcpy(out, m_pending.data() + m_taken, available * sizeof(std::int16_t));
    m_taken += available;
    // Once everything is consumed the buffer is emptied, so m_pending does not grow across reads.
    if (m_taken == m_pending.size()) {
        m_pending.clear();
        m_taken = 0;
    }
    // Fewer frames than asked come back only at the end of the stream, and 0 means nothing more is
    // coming.
    return static_cast<int>(available / kChannels);
}

bool SoundDecoder::DecodeMore()
{
    if (m_ended)
        return false;
    for (;;) {
        // Frames already in the decoder are drained before any new packet is sent. A frame that
        // converts to nothing is skipped rather than ending the read.
        int r = avcodec_receive_frame(m_codec, m_frame);
        if (r == 0) {
            bool converted = Convert(m_frame);
            av_frame_unref(m_frame);
            if (converted)
                return true;
            continue;
        }
        // Any result other than "needs input", or needing input after input ended, ends decoding
        // for good until a seek or reopen.
        if (r != AVERROR(EAGAIN) || m_inputEnded) {
            m_ended = true;
            return false;
        }
        if (m_source->ReadPacket(m_packet) < 0) {
            m_inputEnded = true;
            // A null packet tells the decoder input is over, so it releases its remaining frames
            // before reporting the end.
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        // Damaged data is skipped; decoding goes on with the next packet.
        avcodec_send_packet(m_codec, m_packet);
        av_packet_unref(m_packet);
    }
}

bool SoundDecoder::Convert(const AVFrame* frame)
{
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0)
        return false;
    AVChannelLayout in = {};
    // A layout with unspecified order or no channel count is replaced by the default layout for
    // that count, or by mono.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&in, std::max(1, frame->ch_layout.nb_channels));
    else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0)
        return false;
    // Only native-order layouts have a mask; others compare as 0 and are told apart by their
    // channel count.
    const std::uint64_t mask = in.order == AV_CHANNEL_ORDER_NATIVE ? in.u.mask : 0;
    // A stream may change its format midway: the resampler follows.
    if (!m_resampler || m_resamplerRate != frame->sample_rate || m_resamplerFormat != frame->format ||
        m_resamplerLayout != mask || m_resamplerChannels != in.nb_channels) {
        swr_free(&m_resampler);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // Mono is heard at its own level from both sides, as a mono recording is played.
        const double mono[kChannels] = {1.0, 1.0};
        if (swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_S16, kRate, &in,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
            (in.nb_channels == 1 && swr_set_matrix(m_resampler, mono, 1) < 0) || swr_init(m_resampler) < 0) {
            swr_free(&m_resampler);
            av_channel_layout_uninit(&in);
            return false;
        }
        m_resamplerRate = frame->sample_rate;
        m_resamplerFormat = frame->format;
        m_resamplerLayout = mask;
        m_resamplerChannels = in.nb_channels;
    }
    av_channel_layout_uninit(&in);

    // An upper bound on output for this frame, including samples the resampler still holds.
    int room = swr_get_out_samples(m_resampler, frame->nb_samples);
    if (room <= 0)
        return false;
    std::vector<std::int16_t> converted(static_cast<size_t>(room) * kChannels);
    std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(converted.data())};
    int made = swr_convert(m_resampler, planes, room, const_cast<const std::uint8_t**>(frame->extended_data),
                           frame->nb_samples);
    if (made <= 0)
        return false;
    converted.resize(static_cast<size_t>(made) * kChannels);

    // The first frame after a seek is trimmed or padded against the target. With a target of 2.0 s
    // and a frame starting at 1.9 s, the offset is 0.1 s, and kRate/10 frames are dropped.
    if (m_afterSeek) {
        m_afterSeek = false;
        std::int64_t ts = frame->best_effort_timestamp;
        if (ts != AV_NOPTS_VALUE) {
            REFERENCE_TIME start = av_rescale_q(ts - m_source->Origin(), m_codec->pkt_timebase, kPositionBase);
            REFERENCE_TIME offset = m_seekTarget - start;
            if (offset > 0) {
                // Sound from before the target is dropped.
                size_t drop = static_cast<size_t>(av_rescale(offset, kRate, kUnitsPerSecond)) * kChannels;
                converted.erase(converted.begin(), converted.begin() + static_cast<std::ptrdiff_t>(
                                                                           std::min(drop, converted.size())));
                // When the whole frame lies before the target, the check stays armed so the next
                // frame is measured instead.
                if (converted.empty())
                    m_afterSeek = true;
            } else if (offset < 0 && -offset <= kLongestGap) {
                // Sound that starts late is preceded by silence, so it is heard at its time.
                size_t gap = static_cast<size_t>(av_rescale(-offset, kRate, kUnitsPerSecond)) * kChannels;
                m_pending.insert(m_pending.end(), gap, 0);
            }
        }
    }
    m_pending.insert(m_pending.end(), converted.begin(), converted.end());
    return true;
}
