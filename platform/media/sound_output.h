// The sound device: 16-bit interleaved samples played through ALSA's default
// output (which also reaches PulseAudio and PipeWire through their plug-ins).
#pragma once

#include <cstdint>
#include <memory>

struct _snd_pcm;

class SoundOutput {
public:
    // Null when there is no sound device to play on.
    static std::unique_ptr<SoundOutput> Open(int rate, int channels);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Plays `frames` frames, waiting while the device's buffer is full; false
    // when the device fails.
    bool Write(const std::int16_t* samples, int frames);
    // Frames written but not heard yet.
    std::int64_t Delay();
    // Waits until everything written has been heard.
    void Drain();

private:
    SoundOutput(_snd_pcm* pcm, int channels) : m_pcm(pcm), m_channels(channels) {}

    _snd_pcm* m_pcm;
    int m_channels;
};
