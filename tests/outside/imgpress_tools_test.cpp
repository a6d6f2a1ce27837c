// Imgpress with the real genisoimage: the image of a DVD-Video folder streamed
// into a file, its label, progress, a cancel and a failing folder.
#include "tests/support/disc_fixtures.h"
#include "support/module_fixtures.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Hands the maker a genisoimage-style argument list and then streams the image into a file. A
// failing SetArguments is returned at once, so WriteImage never runs with a bad argument list.
HRESULT MakeImage(IIsoMaker* maker, const fs::path& folder, const std::string& label,
                  const fs::path& log, const fs::path& image, IProgress* progress)
{
    std::string logText = log.string();
    std::string source = (folder / ".").string();
    // These seven entries, the leading blank one included, must match the count of 7 given to
    // SetArguments.
    const char* arguments[] = {" ", "-dvd-video", "-log-file", logText.c_str(), "-V", label.c_str(),
                               source.c_str()};
    HRESULT hr = maker->SetArguments(7, arguments);
    if (FAILED(hr))
        return hr;
    FileStream stream(image);
    hr = maker->WriteImage(&stream, progress);
    // Closing flushes the ofstream, so the file on disk is complete before the test reads its size
    // or listing.
    stream.Close();
    return hr;
}

} // namespace

// The test checks the label, a file from VIDEO_TS, the exact size, progress ending at 100 and the
// log named in the arguments.
TEST(ImgpressTools, WritesTheImageOfADvdVideoFolderWithItsLabel)
{
    ScratchFolder scratch;
    LoadedModule<IIsoMaker> maker("Imgpress.so");
    RecordingProgress progress;
    ASSERT_EQ(MakeImage(maker.Get(), TinyDvdFolder(), "Vol.1", scratch / "image.log", scratch / "image.iso",
                        &progress),
              S_OK);
    EXPECT_EQ(IsoVolumeId(scratch / "image.iso"), "Vol.1");
    EXPECT_NE(IsoListing(scratch / "image.iso").find("VTS_01_1.VOB"), std::string::npos);
    // The image is a whole number of 2048-byte blocks, as genisoimage predicts.
    std::string predicted = CommandOutput("/usr/bin/genisoimage -quiet -print-size -dvd-video -V x " +
                                          Quoted(TinyDvdFolder() / ".") + " 2>/dev/null");
    // The predicted value is a count of 2048-byte sectors; for example, a prediction of 300
    // requires an image of 614400 bytes.
    EXPECT_EQ(fs::file_size(scratch / "image.iso"), std::stoull(predicted) * 2048);
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_EQ(progress.percents.back(), 100);
    // genisoimage's messages went to the log named in the arguments.
    EXPECT_NE(ReadText(scratch / "image.log").find("extents written"), std::string::npos);
}

TEST(ImgpressTools, ReportsProgressFromTheDoneLinesOfALargerImage)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "source");
    // Incompressible data, large enough for genisoimage to report its way.
    std::string filler(24 * 1024 * 1024, '\0');
    for (size_t i = 0; i < filler.size(); ++i)
        filler[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteText(scratch / "source" / "filler.bin", filler);
    LoadedModule<IIsoMaker> maker("Imgpress.so");
    std::string log = (scratch / "big.log").string();
    std::string source = (scratch / "source" / ".").string();
    // Without -dvd-video, a plain folder without VIDEO_TS is accepted; the six entries match the
    // count of 6.
    const char* arguments[] = {" ", "-log-file", log.c_str(), "-V", "Big", source.c_str()};
    ASSERT_EQ(maker->SetArguments(6, arguments), S_OK);
    RecordingProgress progress;
    FileStream stream(scratch / "big.iso");
    ASSERT_EQ(maker->WriteImage(&stream, &progress), S_OK);
    // Requiring at least three sorted reports, with the one before the last above zero, shows that
    // intermediate done lines were turned into reports, not just a final 100.
    ASSERT_GE(progress.percents.size(), 3u);
    EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
    EXPECT_GT(progress.percents[progress.percents.size() - 2], 0);
    EXPECT_EQ(progress.percents.back(), 100);
}

TEST(ImgpressTools, ACancelStopsTheImage)
{
    ScratchFolder scratch;
    LoadedModule<IIsoMaker> maker("Imgpress.so");
    // With cancelAfter 0, QueryCancel is true before any report has been made, so the first cancel
    // check stops the image and WriteImage returns E_ABORT.
    RecordingProgress cancelAtOnce(0);
    EXPECT_EQ(MakeImage(maker.Get(), TinyDvdFolder(), "x", scratch / "c.log", scratch / "c.iso", &cancelAtOnce),
              E_ABORT);
}

TEST(ImgpressTools, AFolderWithoutVideoTsFails)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "empty");
    LoadedModule<IIsoMaker> maker("Imgpress.so");
    RecordingProgress progress;
    // With -dvd-video, an empty folder has no VIDEO_TS, and the run ends in E_FAIL.
    EXPECT_EQ(MakeImage(maker.Get(), scratch / "empty", "x", scratch / "e.log", scratch / "e.iso", &progress),
              E_FAIL);
}

TEST(ImgpressTools, RefusesTooFewArguments)
{
    LoadedModule<IIsoMaker> maker("Imgpress.so");
    const char* arguments[] = {" "};
    // A single entry is refused, and the WriteImage that follows also gives E_INVALIDARG, so a
    // refused argument list leaves nothing to build from.
    EXPECT_EQ(maker->SetArguments(1, arguments), E_INVALIDARG);
    FileStream stream("/dev/null");
    EXPECT_EQ(maker->WriteImage(&stream, nullptr), E_INVALIDARG);
}
