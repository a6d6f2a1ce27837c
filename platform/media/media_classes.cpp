/*
 * Builds the list of built-in media classes. Each entry pairs a class id with a display name, a
 * role and a maker that creates the filter and returns the requested interface. The helpers
 * capture the class id and the filter's options (codec list, whether the splitter reads the file,
 * renderer kind) by value in the maker, so a maker can run later and more than once. The list is
 * rebuilt on every call.
 */
#include "platform/media/media_classes.h"

#include "platform/media/filters.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// The maker is moved into the entry rather than copied along with its captured state.
MediaClass Entry(const CLSID& clsid, const wchar_t* name, ClassRole role, ClassMaker make)
{
    return MediaClass{clsid, name, role, std::move(make)};
}

MediaClass SplitterClass(const CLSID& clsid, const wchar_t* name, bool readsFile = false)
{
    // Only one splitter below sets readsFile; the others expect an input pin fed by a file source.
    return Entry(clsid, name, ClassRole::Splitter,
                 [clsid, readsFile](const IID& iid, void** out) { return MakeSplitter(clsid, readsFile, iid, out); });
}

MediaClass VideoDecoderClass(const CLSID& clsid, const wchar_t* name, std::vector<int> codecs)
{
    // Each call hands a fresh copy of the captured list to MakeVideoDecoder, which takes it by
    // value, so the list stays intact for later calls.
    return Entry(clsid, name, ClassRole::Decoder,
                 [clsid, codecs](const IID& iid, void** out) { return MakeVideoDecoder(clsid, codecs, iid, out); });
}

MediaClass AudioDecoderClass(const CLSID& clsid, const wchar_t* name, std::vector<int> codecs)
{
    return Entry(clsid, name, ClassRole::Decoder,
                 [clsid, codecs](const IID& iid, void** out) { return MakeAudioDecoder(clsid, codecs, iid, out); });
}

MediaClass VideoRendererClass(const CLSID& clsid, const wchar_t* name, VideoRendererKind kind)
{
    return Entry(clsid, name, ClassRole::Renderer,
                 [clsid, kind](const IID& iid, void** out) { return MakeVideoRenderer(clsid, kind, iid, out); });
}

} // namespace

std::vector<MediaClass> BuiltinMediaClasses()
{
    std::vector<MediaClass> c;
    // MakeFilterGraph already has the maker's signature, so it is stored directly without a
    // lambda.
    c.push_back(Entry(CLSID_FilterGraph, L"Filter Graph", ClassRole::Other, MakeFilterGraph));
    // Two class ids share one source filter; each maker passes its own id on.
    for (const CLSID& id : {CLSID_AsyncReader, CLSID_ZntAsyncSource})
        c.push_back(Entry(id, L"File Source (Async.)", ClassRole::Source,
                          [id](const IID& iid, void** out) { return MakeFileSource(id, iid, out); }));

    // The general demultiplexer first: the graph completes a file with it.
    c.push_back(SplitterClass(CLSID_Mpeg1Splitter, L"Mpeg1 Splitter"));
    c.push_back(SplitterClass(CLSID_RMSplitter, L"RM Splitter"));
    c.push_back(SplitterClass(CLSID_AviSplitter, L"Avi Splitter"));
    c.push_back(SplitterClass(CLSID_MkvSplitter, L"Mkv Splitter"));
    c.push_back(SplitterClass(CLSID_OggSplitter, L"Ogg Splitter"));
    c.push_back(SplitterClass(CLSID_Mpeg2Splitter, L"Mpeg2 Splitter"));
    c.push_back(SplitterClass(CLSID_FlvSplitter, L"Flv Splitter"));
    c.push_back(SplitterClass(CLSID_MP4Splitter, L"MP4 Splitter"));
    c.push_back(SplitterClass(CLSID_RoqSplitter, L"Roq Splitter"));
    c.push_back(SplitterClass(CLSID_DiracSplitter, L"Dirac Splitter"));
    c.push_back(SplitterClass(CLSID_MpaSplitter, L"Mpa Splitter"));
    c.push_back(SplitterClass(CLSID_NutSplitter, L"Nut Splitter"));
    c.push_back(SplitterClass(CLSID_DsmSplitter, L"Dsm Splitter"));
    c.push_back(SplitterClass(CLSID_ZintarMpegSplitter, L"Zintar Mpeg Splitter"));
    // These two entries are registered in the splitter role and built by MakeSplitter.
    c.push_back(SplitterClass(CLSID_WavDecoder, L"Wav Decoder"));
    c.push_back(SplitterClass(CLSID_WmaDecoder, L"Wma Decoder"));
    // This is the only splitter made with readsFile set, so it has no input pin.
    c.push_back(SplitterClass(CLSID_AsfSplitter, L"ASF Splitter", true));

    // This decoder gets an empty codec list, while the three that follow accept only the codec ids
    // listed for them.
    c.push_back(VideoDecoderClass(CLSID_MPCVideoDecoder, L"MPC VideoDecoder", {}));
    c.push_back(VideoDecoderClass(CLSID_ZintarVideoDecoder, L"Zintar Video Decoder",
                                  {AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO}));
    c.push_back(VideoDecoderClass(CLSID_ZintarH264Decoder, L"Zintar H264  Decoder", {AV_CODEC_ID_H264}));
    c.push_back(VideoDecoderClass(CLSID_RMVideoDecoder, L"RM VideoDecoder",
                                  {AV_CODEC_ID_RV10, AV_CODEC_ID_RV20, AV_CODEC_ID_RV30, AV_CODEC_ID_RV40}));
    // The audio decoders follow the same pattern: one with no codec restriction, one with a fixed
    // set.
    c.push_back(AudioDecoderClass(CLSID_MPCAudioDecoder, L"MPC AudioDecoder", {}));
    c.push_back(AudioDecoderClass(CLSID_RMAudioDecoder, L"RM AudioDecoder",
                                  {AV_CODEC_ID_COOK, AV_CODEC_ID_RA_144, AV_CODEC_ID_RA_288, AV_CODEC_ID_SIPR,
                                   AV_CODEC_ID_ATRAC3}));

    // The audio renderer has no options, so its maker is written inline with the class id fixed.
    c.push_back(Entry(CLSID_DSoundRender, L"DirectSound Renderer", ClassRole::Renderer,
                      [](const IID& iid, void** out) { return MakeAudioRenderer(CLSID_DSoundRender, iid, out); }));
    // These three video renderer classes differ only in the kind passed to MakeVideoRenderer.
    c.push_back(VideoRendererClass(CLSID_VideoMixingRenderer, L"Video Mixing Render", VideoRendererKind::Mixing7));
    c.push_back(VideoRendererClass(CLSID_VideoMixingRenderer9, L"Video Mixing Render 9", VideoRendererKind::Mixing9));
    c.push_back(VideoRendererClass(CLSID_VideoRendererDefault, L"Video Renderer", VideoRendererKind::Plain));
    return c;
}
