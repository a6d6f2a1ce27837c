// Pin and renderer look-ups over the media graph.
#include "platform/media/class_registry.h"
#include "platform/media/media_classes.h"
#include "platform/media/media_filter.h"
#include "platform/system/utf8.h"
#include "snapshot/dshow_utils.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace snapshot_test;

namespace {

// A filter whose pins run in, out, in, out.
class FourPins : public MediaFilter {
public:
    // The four pins are added in the constructor, so every look-up in the tests sees the whole
    // filter.
    FourPins() : MediaFilter(GUID_NULL)
    {
        // Odd indices are outputs, so pin0 and pin2 are inputs and pin1 and pin3 are outputs.
        for (int i = 0; i < 4; ++i)
            AddPin(std::make_unique<MediaPin>(*this, i % 2 ? PINDIR_OUTPUT : PINDIR_INPUT, L"pin" + std::to_wstring(i)));
    }
};

std::wstring PinName(IPin* pin)
{
    PIN_INFO info{};
    pin->QueryPinInfo(&info);
    // QueryPinInfo hands back a reference to the owning filter in pFilter, and it has to be
    // released so the filter is not kept alive.
    info.pFilter->Release();
    return info.achName;
}

TEST(PinLookups, NthPinOfADirection)
{
    auto filter = ComPtr<IBaseFilter>::Adopt(new Counted<FourPins>());
    IPin* pin = nullptr;
    // The index counts only pins of the asked direction, so output 1 is the second output, pin3,
    // not the pin at position 1.
    ASSERT_EQ(GetOutPin(filter.Get(), 1, &pin), S_OK);
    EXPECT_EQ(PinName(pin), L"pin3");
    pin->Release();
    ASSERT_EQ(GetInPin(filter.Get(), 0, &pin), S_OK);
    EXPECT_EQ(PinName(pin), L"pin0");
    pin->Release();
    // A non-null sentinel shows that a failed look-up clears the out pointer instead of leaving it
    // as it was.
    pin = reinterpret_cast<IPin*>(0x1);
    // There are only two inputs, so index 2 is past the end and gives E_FAIL.
    EXPECT_EQ(GetInPin(filter.Get(), 2, &pin), E_FAIL);
    EXPECT_EQ(pin, nullptr);
    EXPECT_EQ(GetPin(nullptr, PINDIR_INPUT, 0, &pin), E_POINTER);

    // Both counts start at -1, so the checks prove that CountPins writes each of them.
    int inputs = -1, outputs = -1;
    EXPECT_EQ(CountPins(filter.Get(), &inputs, &outputs), S_OK);
    EXPECT_EQ(inputs, 2);
    EXPECT_EQ(outputs, 2);
    EXPECT_EQ(CountPins(filter.Get(), nullptr, &outputs), E_POINTER);
}

TEST(MediaTypes, DefaultsAndFreeing)
{
    CMediaType type;
    EXPECT_TRUE(type.bFixedSizeSamples);
    EXPECT_EQ(type.lSampleSize, 1u);
    EXPECT_EQ(type.majortype, GUID_NULL);
    // The format block comes from CoTaskMemAlloc, and after FreeMediaType both the pointer and the
    // size must read as empty.
    type.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(88));
    type.cbFormat = 88;
    FreeMediaType(type);
    EXPECT_EQ(type.pbFormat, nullptr);
    EXPECT_EQ(type.cbFormat, 0u);
}

// One second of silence, 8 kHz mono 16-bit.
void WriteWav(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // One second is 8000 samples/s x 2 bytes x 1 channel = 16000 bytes.
    const std::uint32_t bytes = 16000;
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 for WAVE, 24 for the fmt chunk and its
    // header, and 8 for the data header, which is 36, plus 16000 bytes of data.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The fmt chunk is 16 bytes long: format 1 (PCM), 1 channel, 8000 Hz, 16000 bytes/s, block
    // align 2 and 16 bits.
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out << std::string(bytes, '\0');
}

TEST(FindRenderer, ByTheMediaTypeOfItsConnection)
{
    fs::path wav = FreshFolder("find_renderer") / "tone.wav";
    WriteWav(wav);
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_ALL, IID_IGraphBuilder, graph.ReceiveVoid()), S_OK);
    ASSERT_EQ(graph->RenderFile(Utf8ToWide(wav.string()).c_str(), nullptr), S_OK);

    // The sentinel shows that FindVideoRenderer writes null when it finds no match.
    IBaseFilter* found = reinterpret_cast<IBaseFilter*>(0x1);
    FindVideoRenderer(graph.Get(), &found);
    EXPECT_EQ(found, nullptr);  // the only renderer carries audio

    ASSERT_EQ(FindRenderer(graph.Get(), &MEDIATYPE_Audio, &found), S_OK);
    ASSERT_NE(found, nullptr);
    CLSID clsid{};
    found->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_DSoundRender);
    found->Release();

    // A null graph gives E_NOINTERFACE, while a null media type gives E_POINTER.
    EXPECT_EQ(FindRenderer(nullptr, &MEDIATYPE_Audio, &found), E_NOINTERFACE);
    EXPECT_EQ(FindRenderer(graph.Get(), nullptr, &found), E_POINTER);
}

} // namespace
