// The sound renderer: plays the decoded sound of the decoder in front of it on
// the sound device, on a thread of its own, and keeps the clock of what is
// heard. Without a sound device it plays nothing and has no clock; the video
// plays on the graph's own clock.
#include "platform/media/filters.h"
#include "platform/media/media_chain.h"
#include "platform/media/media_filter.h"
#include "platform/media/sound_decoder.h"
#include "platform/media/sound_output.h"
#include "platform/window/window.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Frames handed to the device at a time: about 20 ms.
constexpr int kChunkFrames = 1024;

class PcmInput : public MediaPin {
public:
    explicit PcmInput(MediaFilter& owner, SoundPresenter& renderer)
        : MediaPin(owner, PINDIR_INPUT, L"Audio Input pin (rendered)"), m_renderer(renderer)
    {
    }
    SampleProvider* Source() const { return dynamic_cast<SampleProvider*>(Peer()); }

protected:
    bool Accepts(IPin* from, const MediaTypeValue& type) const override
    {
        return type.major == MEDIATYPE_Audio && type.subtype == MEDIASUBTYPE_PCM &&
               (!from || dynamic_cast<SampleProvider*>(from));
    }
    // The playing thread reads from the decoder: it stops before they part.
    void BreakConnect() override { m_renderer.HaltSound(); }

private:
    SoundPresenter& m_renderer;
};

class SoundRenderer : public MediaFilter, public SoundPresenter {
public:
    explicit SoundRenderer(const CLSID& clsid) : MediaFilter(clsid)
    {
        AddPin(std::make_unique<PcmInput>(*this, *this));
    }
    ~SoundRenderer() override
    {
        HaltSound();
        ClearPins();
    }

    HRESULT Stop() override
    {
        HaltSound();
        return MediaFilter::Stop();
    }
    HRESULT Pause() override
    {
        HaltSound();
        return MediaFilter::Pause();
    }

    void StartSound(REFERENCE_TIME position) override
    {
        HaltSound();
        SampleProvider* source = Input().Source();
        if (!source)
            return;
        m_halt = false;
        m_heard = 0;
        m_start = position;
        m_endClockSet = false;
        m_player = std::thread([this, source, position] { Play(*source, position); });
    }

    void HaltSound() override
    {
        m_halt = true;
        if (m_player.joinable())
            m_player.join();
        m_sound = Sound::None;
    }

    bool SoundClock(REFERENCE_TIME* position) const override
    {
        Sound sound = m_sound;
        if (sound == Sound::None || !position)
            return false;
        *position = m_start + m_heard.load() * kUnitsPerSecond / SoundDecoder::kRate;
        if (sound == Sound::Ended) {
            // The sound has ended; its clock goes on from there on the window layer's.
            if (!m_endClockSet) {
                m_endClock = GetWindowClock();
                m_endClockSet = true;
            }
            *position += static_cast<REFERENCE_TIME>(GetWindowClock() - m_endClock) * 10000;
        }
        return true;
    }

    bool HasInput() const override { return Input().IsConnected(); }

private:
    PcmInput& Input() const { return static_cast<PcmInput&>(*Pins().front()); }

    void Play(SampleProvider& source, REFERENCE_TIME position)
    {
        std::unique_ptr<SoundOutput> output = SoundOutput::Open(SoundDecoder::kRate, SoundDecoder::kChannels);
        // The clock is the sound's only once there is sound to hear.
        if (!output || !source.SeekTo(position))
            return;
        m_sound = Sound::Playing;
        std::vector<std::int16_t> chunk(static_cast<size_t>(kChunkFrames) * SoundDecoder::kChannels);
        std::int64_t written = 0;
        while (!m_halt) {
            int frames = source.Read(chunk.data(), kChunkFrames);
            if (frames <= 0)
                break;
            if (!output->Write(chunk.data(), frames))
                break;
            written += frames;
            m_heard = std::max<std::int64_t>(0, written - output->Delay());
        }
        if (!m_halt) {
            output->Drain();
            m_heard = written;
        }
        m_sound = Sound::Ended;
    }

    enum class Sound { None, Playing, Ended };

    std::thread m_player;
    std::atomic<bool> m_halt{false};
    std::atomic<Sound> m_sound{Sound::None};
    std::atomic<std::int64_t> m_heard{0};
    REFERENCE_TIME m_start = 0;
    // When the graph first saw that the sound had ended, on the window layer's clock.
    mutable DWORD m_endClock = 0;
    mutable bool m_endClockSet = false;
};

} // namespace

HRESULT MakeAudioRenderer(const CLSID& clsid, const IID& iid, void** out)
{
    return HandOut(new Counted<SoundRenderer>(clsid), iid, out);
}
