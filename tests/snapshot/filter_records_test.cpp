// Which chain of filters a file name picks.
#include "platform/media/media_classes.h"
#include "snapshot/filter_records.h"

#include <gtest/gtest.h>

namespace {

// One expected row is a file name plus the names of its chain's splitter, video decoder and
// alternate video decoder, and a null means that filter is absent.
struct ChainCase {
    const wchar_t* file;
    const wchar_t* splitter;  // null: no chain
    const wchar_t* video;
    const wchar_t* alternate;
};

TEST(FilterChains, PickedByTheExtension)
{
    // Extensions match in any case, and a trailing .part is dropped so the extension before it
    // decides. A lone .part, an unknown extension or a name with none gives no chain, even when
    // only the folder holds a dot.
    const ChainCase cases[] = {
        {L"/v/clip.MP4", L"MP4 Splitter", L"MPC VideoDecoder", L"Zintar H264  Decoder"},
        {L"/v/film.avi.part", L"Avi Splitter", L"Zintar Video Decoder", L"MPC VideoDecoder"},
        {L"/v/film.part", nullptr, nullptr, nullptr},
        {L"/v/clip.ivf", nullptr, nullptr, nullptr},
        {L"/v/no_extension", nullptr, nullptr, nullptr},
        {L"/v.d/no_extension", nullptr, nullptr, nullptr},
        {L"/v/a.VOB", L"Mpeg2 Splitter", L"Zintar Video Decoder", L"MPC VideoDecoder"},
        {L"/v/a.ts", L"Zintar Mpeg Splitter", L"Zintar Video Decoder", L"MPC VideoDecoder"},
        {L"/v/a.m2ts", L"Zintar Mpeg Splitter", L"Zintar H264  Decoder", L"MPC VideoDecoder"},
        {L"/v/a.wmv", L"ASF Splitter", L"MPC VideoDecoder", nullptr},
        {L"/v/a.mp3", L"Mpa Splitter", nullptr, nullptr},
        {L"/v/a.wav", L"Wav Decoder", nullptr, nullptr},
        {L"/v/a.rmvb", L"RM Splitter", L"RM VideoDecoder", nullptr},
        {L"/v/a.WebM", L"Mkv Splitter", L"MPC VideoDecoder", nullptr},
    };
    for (const ChainCase& c : cases) {
        // The file name is printed with each failure, because one test checks many rows.
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.file)));
        const FilterChain* chain = ChainForFile(c.file);
        if (!c.splitter) {
            EXPECT_EQ(chain, nullptr);
            continue;
        }
        ASSERT_NE(chain, nullptr);
        EXPECT_STREQ(chain->splitter->name, c.splitter);
        // EXPECT_STREQ treats two nulls as equal, so a row without a video decoder passes only
        // when the chain has none either.
        EXPECT_STREQ(chain->videoDecoder ? chain->videoDecoder->name : nullptr, c.video);
        EXPECT_STREQ(chain->alternateVideoDecoder ? chain->alternateVideoDecoder->name : nullptr, c.alternate);
    }
}

TEST(FilterChains, OnlyTheAsfRowReplacesTheSourceAndOnlyAvsAddsVideoFirst)
{
    // These rows are dereferenced without a null check, so each extension used here must have a
    // chain.
    EXPECT_TRUE(ChainForFile(L"a.asf")->splitterReadsFile);
    EXPECT_FALSE(ChainForFile(L"a.avi")->splitterReadsFile);
    EXPECT_TRUE(ChainForFile(L"a.avs")->videoBeforeAudio);
    EXPECT_FALSE(ChainForFile(L"a.mkv")->videoBeforeAudio);
    EXPECT_EQ(ChainForFile(L"a.mkv")->audioDecoder->clsid, CLSID_MPCAudioDecoder);
}

TEST(FilterChains, ExtensionOfPartlyDownloadedFiles)
{
    // The result keeps the name's own case, and a name whose only extension is .part, or a null
    // name, gives an empty string.
    EXPECT_EQ(ChainExtension(L"film.avi.part"), L".avi");
    EXPECT_EQ(ChainExtension(L"film.AVI.PART"), L".AVI");
    EXPECT_EQ(ChainExtension(L"film.part"), L"");
    EXPECT_EQ(ChainExtension(nullptr), L"");
}

} // namespace
