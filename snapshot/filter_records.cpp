/*
 * Maps a file name to a fixed chain of filters: a splitter, an audio decoder, a video decoder and
 * an alternate video decoder, each a record of class id and graph name, plus two flags. The
 * records in filter_records are the sources and renderers the player always uses. The anonymous
 * ones feed only the kChains table. ChainForFile takes the file's last extension, looking past a
 * trailing .part, and returns the first row that lists it, or null when none does.
 */
#include "snapshot/filter_records.h"

#include "platform/media/media_classes.h"
#include "platform/system/text.h"

#include <initializer_list>

namespace filter_records {
const FilterRecord ZntAsyncSource{CLSID_ZntAsyncSource, L"Znt Async Source"};
const FilterRecord FileSourceAsync{CLSID_AsyncReader, L"File Source Async"};
const FilterRecord DirectSoundRenderer{CLSID_DSoundRender, L"DirectSound Renderer"};
const FilterRecord VideoMixingRender9{CLSID_VideoMixingRenderer9, L"Video Mixing Render 9"};
const FilterRecord VideoMixingRender{CLSID_VideoMixingRenderer, L"Video Mixing Render"};
const FilterRecord VideoRenderer{CLSID_VideoRendererDefault, L"Video Renderer"};
} // namespace filter_records

namespace {

const FilterRecord kRMSplitter{CLSID_RMSplitter, L"RM Splitter"};
const FilterRecord kAviSplitter{CLSID_AviSplitter, L"Avi Splitter"};
const FilterRecord kMkvSplitter{CLSID_MkvSplitter, L"Mkv Splitter"};
const FilterRecord kOggSplitter{CLSID_OggSplitter, L"Ogg Splitter"};
const FilterRecord kMpeg2Splitter{CLSID_Mpeg2Splitter, L"Mpeg2 Splitter"};
const FilterRecord kFlvSplitter{CLSID_FlvSplitter, L"Flv Splitter"};
const FilterRecord kMP4Splitter{CLSID_MP4Splitter, L"MP4 Splitter"};
const FilterRecord kRoqSplitter{CLSID_RoqSplitter, L"Roq Splitter"};
const FilterRecord kDiracSplitter{CLSID_DiracSplitter, L"Dirac Splitter"};
const FilterRecord kMpaSplitter{CLSID_MpaSplitter, L"Mpa Splitter"};
const FilterRecord kNutSplitter{CLSID_NutSplitter, L"Nut Splitter"};
const FilterRecord kDsmSplitter{CLSID_DsmSplitter, L"Dsm Splitter"};
const FilterRecord kAsfSplitter{CLSID_AsfSplitter, L"ASF Splitter"};
const FilterRecord kMpeg1Splitter{CLSID_Mpeg1Splitter, L"Mpeg1 Splitter"};
const FilterRecord kZintarMpegSplitter{CLSID_ZintarMpegSplitter, L"Zintar Mpeg Splitter"};
const FilterRecord kWavDecoder{CLSID_WavDecoder, L"Wav Decoder"};
const FilterRecord kWmaDecoder{CLSID_WmaDecoder, L"Wma Decoder"};
const FilterRecord kRMAudioDecoder{CLSID_RMAudioDecoder, L"RM AudioDecoder"};
const FilterRecord kMPCAudioDecoder{CLSID_MPCAudioDecoder, L"MPC AudioDecoder"};
const FilterRecord kRMVideoDecoder{CLSID_RMVideoDecoder, L"RM VideoDecoder"};
const FilterRecord kMPCVideoDecoder{CLSID_MPCVideoDecoder, L"MPC VideoDecoder"};
const FilterRecord kZintarVideoDecoder{CLSID_ZintarVideoDecoder, L"Zintar Video Decoder"};
const FilterRecord kZintarH264Decoder{CLSID_ZintarH264Decoder, L"Zintar H264  Decoder"};

struct ChainRow {
    std::initializer_list<const wchar_t*> extensions;
    FilterChain chain;
};

// The first row listing an extension wins. Rows with a null decoder have no such stream in their
// chain, and the two flags follow FilterChain's field order. The extension lists are initializer
// lists of string literals, which stay valid for the program's lifetime.
const ChainRow kChains[] = {
    {{L".rm", L".ram", L".rmvb"}, {&kRMSplitter, &kRMAudioDecoder, &kRMVideoDecoder, nullptr, false, false}},
    {{L".avi", L".avix"}, {&kAviSplitter, &kMPCAudioDecoder, &kZintarVideoDecoder, &kMPCVideoDecoder, false, false}},
    {{L".mkv", L".mka", L".mks", L".webm"},
     {&kMkvSplitter, &kMPCAudioDecoder, &kMPCVideoDecoder, nullptr, false, false}},
    {{L".ogg", L".ogm"}, {&kOggSplitter, &kMPCAudioDecoder, &kMPCVideoDecoder, nullptr, false, false}},
    {{L".ts"}, {&kZintarMpegSplitter, &kMPCAudioDecoder, &kZintarVideoDecoder, &kMPCVideoDecoder, false, false}},
    {{L".mpg", L".vob", L".mpv2", L".mp2v", L".m2v", L".m2p", L".mts", L".m2t", L".tps"},
     {&kMpeg2Splitter, &kMPCAudioDecoder, &kZintarVideoDecoder, &kMPCVideoDecoder, false, false}},
    {{L".m2ts"}, {&kZintarMpegSplitter, &kMPCAudioDecoder, &kZintarH264Decoder, &kMPCVideoDecoder, false, false}},
    {{L".dat", L".mpe", L".mpeg", L".m1v"},
     {&kMpeg1Splitter, &kMPCAudioDecoder, &kZintarVideoDecoder, &kMPCVideoDecoder, false, false}},
    {{L".flv"}, {&kFlvSplitter, &kMPCAudioDecoder, &kMPCVideoDecoder, nullptr, false, false}},
    {{L".mp4", L".mov", L".m4a", L".qt", L".3gp", L".m4v", L".mp4v", L".mpv4", L".3gpp", L".3gp2"},
     {&kMP4Splitter, &kMPCAudioDecoder, &kMPCVideoDecoder, &kZintarH264Decoder, false, false}},
    {{L".roq"}, {&kRoqSplitter, &kMPCAudioDecoder, &kMPCVideoDecoder, nullptr, false, false}},
    {{L".drc"}, {&kDiracSplitter, &kMPCAudioDecoder, &kMPCVideoDecoder, nullptr, false, false}},
    {{L".mpa", L".mp3"}, {&kMpaSplitter, &kMPCAudioDecoder, nullptr, nullptr, false, false}},
    {{L".nut"}, {&kNutSplitter, &kMPCAudioDecoder, &kMPCVideoDecoder, nullptr, false, false}},
    {{L".dsm"}, {&kDsmSplitter, &kMPCAudioDecoder, &kMPCVideoDecoder, nullptr, false, false}},
    {{L".asf", L".wmv"}, {&kAsfSplitter, &kMPCAudioDecoder, &kMPCVideoDecoder, nullptr, false, true}},
    {{L".avs"}, {&kZintarMpegSplitter, &kMPCAudioDecoder, &kZintarVideoDecoder, nullptr, true, false}},
    {{L".wav"}, {&kWavDecoder, &kMPCAudioDecoder, nullptr, nullptr, false, false}},
    {{L".wma"}, {&kWmaDecoder, &kMPCAudioDecoder, nullptr, nullptr, false, false}},
};

// Only a dot after the last slash or backslash counts. For example, "dir.v1\file" gives an empty
// result, and "a\b.MKV" gives ".MKV" with its case kept.
std::wstring LastExtension(std::wstring_view name)
{
    size_t slash = name.find_last_of(L"/\\");
    size_t dot = name.rfind(L'.');
    if (dot == std::wstring_view::npos || (slash != std::wstring_view::npos && dot < slash))
        return {};
    return std::wstring(name.substr(dot));
}

} // namespace

// A trailing .part is looked past. For example, "clip.mp4.part" first gives ".part", the five
// characters are cut to leave "clip.mp4", and the result is ".mp4". A name that is only "x.part"
// gives an empty extension.
std::wstring ChainExtension(const wchar_t* file)
{
    if (!file)
        return {};
    std::wstring_view name(file);
    std::wstring ext = LastExtension(name);
    if (EqualNoCase(ext, L".part"))
        ext = LastExtension(name.substr(0, name.size() - ext.size()));
    return ext;
}

// Null, no extension, or an extension no row lists all give null. Callers then let the graph
// choose its own filters.
const FilterChain* ChainForFile(const wchar_t* file)
{
    std::wstring ext = ChainExtension(file);
    if (ext.empty())
        return nullptr;
    for (const ChainRow& row : kChains)
        for (const wchar_t* e : row.extensions)
            if (EqualNoCase(ext, e))
                return &row.chain;
    return nullptr;
}
