// Decodes one audio stream from a packet provider and converts it to the sound
// output's format: interleaved 16-bit stereo at 48 kHz. Reading and seeking
// may come from the thread that plays the sound while the graph's thread
// closes the decoder: every operation holds the decoder's lock.
#pragma once

#include "platform/media/media_chain.h"

#include <cstdint>
#include <mutex>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

class SoundDecoder : public PacketConsumer {
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    SoundDecoder() = default;
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // False when the stream's codec has no decoder here.
    bool Open(PacketProvider& source) override;
    void Close() override;

    bool SeekTo(REFERENCE_TIME position);
    int Read(std::int16_t* out, int frames);

private:
    void CloseLocked();
    // Decodes the next frame into the pending samples; false at the end.
    bool DecodeMore();
    bool Convert(const AVFrame* frame);

    std::mutex m_lock;
    PacketProvider* m_source = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_resampler = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<std::int16_t> m_pending;
    size_t m_taken = 0;
    bool m_inputEnded = false;
    bool m_ended = false;
    // After a seek: samples before this position are dropped, and a gap up to
    // the first sound is filled with silence.
    REFERENCE_TIME m_seekTarget = 0;
    bool m_afterSeek = false;
    int m_resamplerRate = 0;
    int m_resamplerFormat = -1;
    std::uint64_t m_resamplerLayout = 0;
    int m_resamplerChannels = 0;
};
