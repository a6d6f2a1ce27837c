// The demultiplexer: reads a file with the container library and offers a pin
// per video and audio stream. Most classes take the file from a source on
// their input pin; the one that reads the file itself loads it directly.
#include "platform/media/demuxer.h"
#include "platform/media/filters.h"
#include "platform/media/media_chain.h"
#include "platform/media/media_filter.h"
#include "platform/system/format.h"
#include "platform/system/utf8.h"

#include <cwchar>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

class Splitter;

// An output pin for one stream that also serves its packets to the decoder behind it. A video pin
// reads through the splitter's shared demuxer, while an audio pin, given the file's path, reads
// through a demuxer of its own.
class StreamPin : public MediaPin, public PacketProvider {
public:
    // `file`: given for a stream read on its own (sound is read on the thread
    // that plays it, apart from the video), which opens the file once more.
    StreamPin(MediaFilter& owner, Demuxer& demuxer, int stream, std::wstring name, std::filesystem::path file = {})
        : MediaPin(owner, PINDIR_OUTPUT, std::move(name)), m_demuxer(demuxer), m_stream(stream), m_file(std::move(file))
    {
    }
    // The decoder behind stops reading before the pin's own reader goes.
    ~StreamPin() override
    {
        // The peer's side is disconnected first, then this pin's, so the link is broken from both
        // ends before the pin's own demuxer is destroyed with its members.
        if (IPin* peer = Peer())
            peer->Disconnect();
        Disconnect();
    }

    // The stream is gone only when the file could not be opened again.
    const AVCodecParameters* Parameters() const override
    {
        // The stream's description comes from the shared demuxer even for a pin with its own
        // reader, because both opened the same file and number its streams alike.
        const AVStream* s = m_demuxer.Stream(m_stream);
        return s ? s->codecpar : nullptr;
    }
    int TimeBaseNum() const override
    {
        const AVStream* s = m_demuxer.Stream(m_stream);
        // A missing stream gives a time base of 1/1, never a zero denominator.
        return s ? s->time_base.num : 1;
    }
    int TimeBaseDen() const override
    {
        const AVStream* s = m_demuxer.Stream(m_stream);
        return s ? s->time_base.den : 1;
    }
    std::int64_t Origin() const override
    {
        const Demuxer* reader = Reader();
        // The origin comes from the pin's reader, so an audio pin whose file could not be reopened
        // reports 0.
        return reader ? reader->Origin(m_stream) : 0;
    }
    StreamShape Shape() const override { return m_demuxer.Shape(m_stream); }
    int ReadPacket(AVPacket* packet) override
    {
        Demuxer* reader = Reader();
        // Without a reader the decoder sees the end of the stream rather than a failure.
        return reader ? reader->Read(m_stream, packet) : AVERROR_EOF;
    }
    bool SeekBefore(std::int64_t ts) override
    {
        Demuxer* reader = Reader();
        return reader && reader->SeekBefore(m_stream, ts);
    }
    bool Rewind() override
    {
        Demuxer* reader = Reader();
        return reader && reader->Rewind();
    }

protected:
    MediaTypeValue OfferedType() const override
    {
        // Without codec parameters the type stays empty, so no connection will match it.
        const AVCodecParameters* par = Parameters();
        MediaTypeValue t;
        if (!par)
            return t;
        t.subtype = SubtypeOfCodec(par->codec_id);
        // A video type carries the picture's width, height and codec tag in a VIDEOINFOHEADER. An
        // audio type names only its major type and its codec's subtype.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            t.major = MEDIATYPE_Video;
            t.formatType = FORMAT_VideoInfo;
            VIDEOINFOHEADER vih;
            vih.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            vih.bmiHeader.biWidth = par->width;
            vih.bmiHeader.biHeight = par->height;
            vih.bmiHeader.biCompression = par->codec_tag;
            const BYTE* p = reinterpret_cast<const BYTE*>(&vih);
            t.format.assign(p, p + sizeof vih);
        } else {
            t.major = MEDIATYPE_Audio;
        }
        return t;
    }

private:
    // What the stream is read from: only the thread that reads it asks,
    // and the file's other readers may open it anew meanwhile.
    Demuxer* Reader() const
    {
        // An empty path marks a video pin, which shares the splitter's demuxer.
        if (m_file.empty())
            return &m_demuxer;
        // The file is opened on the first call. If that fails, m_own stays null and the next call
        // tries again.
        if (!m_own)
            m_own = Demuxer::Open(m_file);
        return m_own.get();
    }

    Demuxer& m_demuxer;
    int m_stream;
    std::filesystem::path m_file;
    mutable std::unique_ptr<Demuxer> m_own;
};

class Splitter : public MediaFilter, public IFileSourceFilter, public TimelineProvider {
public:
    Splitter(const CLSID& clsid, bool readsFile);

    void* FindInterface(const IID& iid) override
    {
        // The file-source interface is offered only by the class that loads files itself.
        if (iid == IID_IFileSourceFilter && m_readsFile)
            return static_cast<IFileSourceFilter*>(this);
        return MediaFilter::FindInterface(iid);
    }

    HRESULT Load(const wchar_t* file, const AM_MEDIA_TYPE*) override
    {
        if (!file)
            return E_POINTER;
        HRESULT hr = OpenFile(std::filesystem::path(WideToUtf8(file)));
        // The name is kept only on success. A failed load has still removed the old pins, since
        // OpenFile clears them first.
        if (SUCCEEDED(hr))
            m_file = file;
        return hr;
    }

    HRESULT GetCurFile(wchar_t** file, AM_MEDIA_TYPE* mt) override
    {
        if (!file)
            return E_POINTER;
        *file = static_cast<wchar_t*>(CoTaskMemAlloc((m_file.size() + 1) * sizeof(wchar_t)));
        if (!*file)
            return E_OUTOFMEMORY;
        // The copy includes the terminator, and nothing loaded gives an empty string. The caller
        // frees the buffer with CoTaskMemFree.
        std::wmemcpy(*file, m_file.c_str(), m_file.size() + 1);
        if (mt)
            *mt = AM_MEDIA_TYPE{};
        return S_OK;
    }

    // The duration is 0 until a file has been opened.
    REFERENCE_TIME Duration() const override { return m_demuxer ? m_demuxer->Duration() : 0; }

    HRESULT OpenFile(const std::filesystem::path& file)
    {
        // The pins go before the demuxer, because each StreamPin holds a reference to it. A
        // failure below leaves no pins and no demuxer.
        RemoveOutputPins();
        m_demuxer.reset();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            return VFW_E_NOT_FOUND_FILE;
        m_demuxer = Demuxer::Open(file);
        if (!m_demuxer)
            return VFW_E_INVALID_FILE_FORMAT;
        int videos = 0, audios = 0;
        // Video and audio streams are numbered apart. Streams of video, audio and audio give
        // "Video 0", "Audio 0" and "Audio 1", and streams of other kinds get no pin.
        for (int i = 0; i < m_demuxer->StreamCount(); ++i) {
            AVMediaType type = m_demuxer->Stream(i)->codecpar->codec_type;
            if (type == AVMEDIA_TYPE_VIDEO)
                AddPin(std::make_unique<StreamPin>(*this, *m_demuxer, i, FormatW(L"Video %d", videos++)));
            else if (type == AVMEDIA_TYPE_AUDIO)
                AddPin(std::make_unique<StreamPin>(*this, *m_demuxer, i, FormatW(L"Audio %d", audios++), file));
        }
        return S_OK;
    }

private:
    bool m_readsFile;
    std::wstring m_file;
    std::unique_ptr<Demuxer> m_demuxer;
};

class SplitterInput : public MediaPin {
public:
    SplitterInput(Splitter& owner) : MediaPin(owner, PINDIR_INPUT, L"Input"), m_splitter(owner) {}

protected:
    bool Accepts(IPin* from, const MediaTypeValue& type) const override
    {
        // A null pin passes, so a type alone can be checked before any connection.
        return type.major == MEDIATYPE_Stream && (!from || dynamic_cast<FileStreamProvider*>(from));
    }
    HRESULT CompleteConnect(IPin* from) override
    {
        auto* file = dynamic_cast<FileStreamProvider*>(from);
        // Connecting opens the file the source names, and a failure to open it fails the
        // connection.
        return file ? m_splitter.OpenFile(file->File()) : VFW_E_TYPE_NOT_ACCEPTED;
    }

private:
    Splitter& m_splitter;
};

Splitter::Splitter(const CLSID& clsid, bool readsFile) : MediaFilter(clsid), m_readsFile(readsFile)
{
    // Only a splitter that does not load files itself has an input pin.
    if (!readsFile)
        AddPin(std::make_unique<SplitterInput>(*this));
}

} // namespace

HRESULT MakeSplitter(const CLSID& clsid, bool readsFile, const IID& iid, void** out)
{
    return HandOut(new Counted<Splitter>(clsid, readsFile), iid, out);
}
