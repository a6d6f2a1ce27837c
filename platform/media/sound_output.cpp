#include "platform/media/sound_output.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace {

// How much sound the device buffers ahead, in microseconds.
constexpr unsigned kLatencyMicroseconds = 100000;

// A machine without sound is normal: the library's complaints are not shown.
void QuietErrors(const char*, int, const char*, int, const char*, ...) {}

} // namespace

std::unique_ptr<SoundOutput> SoundOutput::Open(int rate, int channels)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&QuietErrors); });
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return nullptr;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(channels),
                           static_cast<unsigned>(rate), 1, kLatencyMicroseconds) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::unique_ptr<SoundOutput>(new SoundOutput(pcm, channels));
}

SoundOutput::~SoundOutput()
{
    snd_pcm_drop(m_pcm);
    snd_pcm_close(m_pcm);
}

bool SoundOutput::Write(const std::int16_t* samples, int frames)
{
    while (frames > 0) {
        snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, samples, static_cast<snd_pcm_uframes_t>(frames));
        if (written < 0) {
            // An underrun or a suspended device is recovered from; anything else ends playing.
            if (snd_pcm_recover(m_pcm, static_cast<int>(written), 1) < 0)
                return false;
            continue;
        }
        samples += written * m_channels;
        frames -= static_cast<int>(written);
    }
    return true;
}

std::int64_t SoundOutput::Delay()
{
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(m_pcm, &delay) < 0 || delay < 0)
        return 0;
    return delay;
}

void SoundOutput::Drain()
{
    snd_pcm_drain(m_pcm);
}
