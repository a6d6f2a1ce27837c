// The decoders: a video decoder hands out decoded frames as 32-bit pictures,
// an audio decoder decoded sound in the sound output's format. Each accepts
// the codecs of its class; a class with no list takes any codec the decoding
// library knows.
#include "platform/media/filters.h"
#include "platform/media/frame_decoder.h"
#include "platform/media/media_chain.h"
#include "platform/media/media_filter.h"
#include "platform/media/sound_decoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// A negative codec id is refused before either check.
bool CodecAccepted(const std::vector<int>& codecs, int codec)
{
    if (codec < 0)
        return false;
    if (codecs.empty())
        return avcodec_find_decoder(static_cast<AVCodecID>(codec)) != nullptr;
    return std::find(codecs.begin(), codecs.end(), codec) != codecs.end();
}

// An output pin that also serves frames: every frame call is passed straight to the filter's frame
// decoder, which the pin only refers to.
class DecodedOutput : public MediaPin, public FrameProvider {
public:
    DecodedOutput(MediaFilter& owner, FrameDecoder& decoder)
        : MediaPin(owner, PINDIR_OUTPUT, L"Output"), m_decoder(decoder)
    {
    }

    bool SeekTo(REFERENCE_TIME position) override { return m_decoder.SeekTo(position); }
    bool AdvanceTo(REFERENCE_TIME position) override { return m_decoder.AdvanceTo(position); }
    REFERENCE_TIME CurrentTime() const override { return m_decoder.CurrentTime(); }
    bool Ended() const override { return m_decoder.Ended(); }
    SurfacePtr CurrentPicture() override { return m_decoder.CurrentPicture(); }
    SIZE FrameSize() const override { return m_decoder.FrameSize(); }

protected:
    MediaTypeValue OfferedType() const override
    {
        // The type follows the decoder's current frame size at 4 bytes per pixel: a 640x480 frame
        // gives a fixed sample size of 1228800 bytes.
        SIZE size = m_decoder.FrameSize();
        MediaTypeValue t;
        t.major = MEDIATYPE_Video;
        t.subtype = MEDIASUBTYPE_RGB32;
        t.formatType = FORMAT_VideoInfo;
        t.fixedSizeSamples = true;
        t.sampleSize = static_cast<ULONG>(size.cx * size.cy * 4);
        VIDEOINFOHEADER vih;
        vih.rcSource = vih.rcTarget = RECT{0, 0, size.cx, size.cy};
        vih.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        vih.bmiHeader.biWidth = size.cx;
        vih.bmiHeader.biHeight = size.cy;
        vih.bmiHeader.biPlanes = 1;
        vih.bmiHeader.biBitCount = 32;
        vih.bmiHeader.biCompression = BI_RGB;
        vih.bmiHeader.biSizeImage = t.sampleSize;
        // The format block is the raw bytes of the header struct, copied whole.
        const BYTE* p = reinterpret_cast<const BYTE*>(&vih);
        t.format.assign(p, p + sizeof vih);
        return t;
    }

private:
    FrameDecoder& m_decoder;
};

class CompressedInput : public MediaPin {
public:
    CompressedInput(MediaFilter& owner, GUID major, const std::vector<int>& codecs, PacketConsumer& decoder)
        : MediaPin(owner, PINDIR_INPUT, L"Input"), m_major(major), m_codecs(codecs), m_decoder(decoder)
    {
    }

protected:
    // With no upstream pin only the type is checked; with one, it must also be a packet provider,
    // which CompleteConnect then hands to the decoder.
    bool Accepts(IPin* from, const MediaTypeValue& type) const override
    {
        return type.major == m_major && CodecAccepted(m_codecs, CodecOfSubtype(type.subtype)) &&
               (!from || dynamic_cast<PacketProvider*>(from));
    }
    HRESULT CompleteConnect(IPin* from) override
    {
        auto* packets = dynamic_cast<PacketProvider*>(from);
        // The connection holds only if the decoder opens on the upstream packets; otherwise it is
        // refused as a type mismatch.
        return packets && m_decoder.Open(*packets) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Disconnecting closes the decoder, so the next connection opens it again through
    // CompleteConnect.
    void BreakConnect() override { m_decoder.Close(); }

private:
    GUID m_major;
    // A reference to the filter's list, not a copy, so the list must outlive the pin.
    const std::vector<int>& m_codecs;
    PacketConsumer& m_decoder;
};

class VideoDecoder : public MediaFilter {
public:
    VideoDecoder(const CLSID& clsid, std::vector<int> codecs) : MediaFilter(clsid), m_codecs(std::move(codecs))
    {
        // Members are built before the constructor body runs, so the decoder and codec list
        // already exist when the pins take references to them.
        AddPin(std::make_unique<CompressedInput>(*this, MEDIATYPE_Video, m_codecs, m_decoder));
        AddPin(std::make_unique<DecodedOutput>(*this, m_decoder));
    }
    // The pins refer to the decoder and the codec list: they go first.
    ~VideoDecoder() override { ClearPins(); }

private:
    std::vector<int> m_codecs;
    FrameDecoder m_decoder;
};

class PcmOutput : public MediaPin, public SampleProvider {
public:
    PcmOutput(MediaFilter& owner, SoundDecoder& decoder) : MediaPin(owner, PINDIR_OUTPUT, L"Output"), m_decoder(decoder)
    {
    }

    bool SeekTo(REFERENCE_TIME position) override { return m_decoder.SeekTo(position); }
    int Read(std::int16_t* out, int frames) override { return m_decoder.Read(out, frames); }

protected:
    // Only the major type, subtype and format type are set; no format block or sample size is
    // offered.
    MediaTypeValue OfferedType() const override
    {
        MediaTypeValue t;
        t.major = MEDIATYPE_Audio;
        t.subtype = MEDIASUBTYPE_PCM;
        t.formatType = FORMAT_WaveFormatEx;
        return t;
    }

private:
    SoundDecoder& m_decoder;
};

class AudioDecoder : public MediaFilter {
public:
    AudioDecoder(const CLSID& clsid, std::vector<int> codecs) : MediaFilter(clsid), m_codecs(std::move(codecs))
    {
        AddPin(std::make_unique<CompressedInput>(*this, MEDIATYPE_Audio, m_codecs, m_decoder));
        // As for video, the input pin comes first and the output second, both referring to the
        // decoder built before this body.
        AddPin(std::make_unique<PcmOutput>(*this, m_decoder));
    }
    // The pins refer to the decoder and the codec list: they go first.
    ~AudioDecoder() override { ClearPins(); }

private:
    std::vector<int> m_codecs;
    SoundDecoder m_decoder;
};

} // namespace

HRESULT MakeVideoDecoder(const CLSID& clsid, std::vector<int> codecs, const IID& iid, void** out)
{
    // Counted starts the new filter's count at one before HandOut receives it.
    return HandOut(new Counted<VideoDecoder>(clsid, std::move(codecs)), iid, out);
}

HRESULT MakeAudioDecoder(const CLSID& clsid, std::vector<int> codecs, const IID& iid, void** out)
{
    return HandOut(new Counted<AudioDecoder>(clsid, std::move(codecs)), iid, out);
}
