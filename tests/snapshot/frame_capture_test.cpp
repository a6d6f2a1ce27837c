// The pieces of the headless capture that need no encoder: the encoder's
// command, the number of frames looked at, and the test for black frames.
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "snapshot/frame_capture.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(FrameCaptureTest, ExaminesTwiceTheCountUpToFour)
{
    struct Case {
        int count, examined;
    };
    for (Case c : {Case{1, 2}, Case{2, 4}, Case{3, 6}, Case{4, 8}, Case{5, 5}, Case{6, 6}, Case{12, 12}})
        EXPECT_EQ(FramesToExamine(c.count), c.examined) << c.count;
}

TEST(FrameCaptureTest, CommandIsAnArgumentVectorWithAnAbsoluteName)
{
    ConsoleCommand command = MakeCaptureCommand("/opt/app/encoder/ffmpeg", "/clips/it's \"a\" $(x).mp4",
                                                FrameLocation{1'000'000, 1'999'000}, false, 3, "/tmp/s");
    std::vector<std::wstring> expected = {L"/opt/app/encoder/ffmpeg",
                                          L"-ss",
                                          L"1.000000",
                                          L"-i",
                                          L"/clips/it's \"a\" $(x).mp4",
                                          L"-map",
                                          L"0:v:0",
                                          L"-vframes",
                                          L"3",
                                          L"-vf",
                                          L"trim=start=0.999000,scale=trunc(iw*sar+0.5):ih,setsar=1",
                                          L"-fps_mode",
                                          L"passthrough",
                                          L"-q:v",
                                          L"2",
                                          L"/tmp/s/%08d.jpg"};
    EXPECT_EQ(command.args, expected);

    // Square pixels: the frames before the one asked for are dropped, nothing
    // else; the pictures keep their own size.
    ConsoleCommand square = MakeCaptureCommand("/e/ffmpeg", "/a.mp4", FrameLocation{1'000'000, 1'999'000}, true, 3,
                                               "/tmp/s");
    auto vf = std::find(square.args.begin(), square.args.end(), L"-vf");
    ASSERT_NE(vf, square.args.end());
    EXPECT_EQ(*(vf + 1), L"trim=start=0.999000");
    EXPECT_EQ(square.args.back(), L"/tmp/s/%08d.jpg");

    // A relative name becomes absolute, so "-x.mp4" is never an option.
    ConsoleCommand relative = MakeCaptureCommand("/e/ffmpeg", "-x.mp4", FrameLocation{}, false, 3, "/tmp/s");
    EXPECT_EQ(fs::path(WideToUtf8(relative.args[2])), fs::current_path() / "-x.mp4");
}

TEST(FrameCaptureTest, ALaterRunSkipsTheFramesAlreadyLookedAt)
{
    // After the frames at the start time, the ones that follow them: counted
    // after the time (or after the frames dropped from the byte), before any scale.
    FrameLocation timed{1'000'000, 1'999'000};
    FrameLocation counted{5'000'000, 6'000'000};
    counted.startByte = 4'194'304;
    counted.framesBefore = 7;
    struct Case {
        FrameLocation where;
        bool squarePixels;
        int skipped;
        std::wstring filter;
    };
    for (const Case& c : {Case{timed, true, 1, L"trim=start=0.999000,trim=start_frame=1"},
                          Case{timed, false, 2, L"trim=start=0.999000,trim=start_frame=2,scale=trunc(iw*sar+0.5):ih,setsar=1"},
                          Case{counted, true, 2, L"trim=start_frame=9"},
                          Case{counted, false, 0, L"trim=start_frame=7,scale=trunc(iw*sar+0.5):ih,setsar=1"}}) {
        ConsoleCommand command = MakeCaptureCommand("/e/ffmpeg", "/a.mp4", c.where, c.squarePixels, 1, "/tmp/s", c.skipped);
        auto vf = std::find(command.args.begin(), command.args.end(), L"-vf");
        ASSERT_NE(vf, command.args.end());
        EXPECT_EQ(*(vf + 1), c.filter) << c.skipped;
    }
}

TEST(FrameCaptureTest, PercentSignsOfTheFolderAreNoPattern)
{
    // Only the file name's own place takes the frame number.
    for (auto [folder, pattern] : {std::pair{"/tmp/a%d", L"/tmp/a%%d/%08d.jpg"},
                                   std::pair{"/tmp/%%s/x%", L"/tmp/%%%%s/x%%/%08d.jpg"},
                                   std::pair{"/tmp/plain", L"/tmp/plain/%08d.jpg"}}) {
        ConsoleCommand command = MakeCaptureCommand("/e/ffmpeg", "/a.mp4", FrameLocation{}, true, 3, folder);
        EXPECT_EQ(command.args.back(), pattern) << folder;
    }
}

TEST(FrameCaptureTest, FramesWithoutStampsAreCountedFromAByte)
{
    // No seek by time: the reading starts at the byte (the file's start needs
    // no skip) and the frames before the one asked for are dropped.
    struct Case {
        std::int64_t startByte;
        int framesBefore;
        std::vector<std::wstring> head;
        std::wstring filter;
    };
    for (const Case& c : {Case{4'194'304, 7, {L"-skip_initial_bytes", L"4194304", L"-i"}, L"trim=start_frame=7"},
                          Case{0, 31, {L"-i"}, L"trim=start_frame=31"}}) {
        FrameLocation where{5'000'000, 6'000'000};
        where.startByte = c.startByte;
        where.framesBefore = c.framesBefore;
        ConsoleCommand command = MakeCaptureCommand("/e/ffmpeg", "/a.mpg", where, false, 3, "/tmp/s");
        std::vector<std::wstring> expected = {L"/e/ffmpeg"};
        expected.insert(expected.end(), c.head.begin(), c.head.end());
        expected.insert(expected.end(), {L"/a.mpg", L"-map", L"0:v:0", L"-vframes", L"3", L"-vf",
                                         c.filter + L",scale=trunc(iw*sar+0.5):ih,setsar=1", L"-fps_mode",
                                         L"passthrough", L"-q:v", L"2", L"/tmp/s/%08d.jpg"});
        EXPECT_EQ(command.args, expected) << c.startByte;
        // Square pixels need the frame count alone.
        ConsoleCommand square = MakeCaptureCommand("/e/ffmpeg", "/a.mpg", where, true, 3, "/tmp/s");
        auto vf = std::find(square.args.begin(), square.args.end(), L"-vf");
        ASSERT_NE(vf, square.args.end());
        EXPECT_EQ(*(vf + 1), c.filter) << c.startByte;
    }
}

TEST(FrameCaptureTest, SeeksAreWrittenInTheCLocale)
{
    // The input seek goes only where it moves anything; the frames are then
    // dropped up to the rest of the way, never a negative time.
    struct Case {
        FrameLocation where;
        std::vector<std::wstring> seeks;
        std::wstring filter;
    };
    for (const Case& c : {Case{{0, 0}, {}, L"trim=start=0.000000"}, Case{{0, 1'960'000}, {}, L"trim=start=1.960000"},
                          Case{{2'000'000, 1'999'999}, {L"2.000000"}, L"trim=start=0.000000"},
                          Case{{3'725'250'000, 3'726'000'001}, {L"3725.250000"}, L"trim=start=0.750001"}}) {
        ConsoleCommand command = MakeCaptureCommand("/e/ffmpeg", "/a.mp4", c.where, true, 3, "/tmp/s");
        std::vector<std::wstring> seeks;
        std::wstring filter;
        for (size_t i = 0; i + 1 < command.args.size(); ++i) {
            if (command.args[i] == L"-ss")
                seeks.push_back(command.args[i + 1]);
            if (command.args[i] == L"-vf")
                filter = command.args[i + 1];
        }
        EXPECT_EQ(seeks, c.seeks) << c.where.seek << " " << c.where.first;
        EXPECT_EQ(filter, c.filter) << c.where.seek << " " << c.where.first;
    }
    EXPECT_EQ(FormatSeconds(0.1), L"0.100000");
}

// A picture of rowBytes x rows bytes, all `fill`.
std::vector<BYTE> Bytes(size_t rowBytes, size_t rows, BYTE fill)
{
    return std::vector<BYTE>(rowBytes * rows, fill);
}

TEST(BlackFrameTest, EveryByteOfTheBlocksMustBeTenOrLess)
{
    const size_t w = 320 * 3, h = 240;
    auto bits = Bytes(w, h, 10);
    EXPECT_TRUE(IsBlackBitmap(bits.data(), w, h));
    // One byte of 11 inside the middle block.
    const size_t bw = w / 16, bh = h / 16;
    bits[(16 * (bh / 2) + 3) * w + 16 * (bw / 2) + 5] = 11;
    EXPECT_FALSE(IsBlackBitmap(bits.data(), w, h));
    // The same byte in the block below the middle one counts too.
    bits = Bytes(w, h, 0);
    bits[(16 * (bh / 2 + 1) + 15) * w + 16 * (bw / 2) + 15] = 200;
    EXPECT_FALSE(IsBlackBitmap(bits.data(), w, h));
    // A bright byte outside every block goes unseen.
    bits = Bytes(w, h, 0);
    bits[0] = 255;
    bits[bits.size() - 1] = 255;
    EXPECT_TRUE(IsBlackBitmap(bits.data(), w, h));
}

TEST(BlackFrameTest, ShortPicturesSampleOnlyRowsTheyHave)
{
    // 15 rows: the blocks lie at rows 0 and 16; the second is beyond the picture.
    const size_t w = 64 * 3, h = 15;
    auto bits = Bytes(w, h, 0);
    EXPECT_TRUE(IsBlackBitmap(bits.data(), w, h));
    bits[14 * w + 16 * 6 + 3] = 50;  // the middle block (0, 6), its last row inside the picture
    EXPECT_FALSE(IsBlackBitmap(bits.data(), w, h));
}

// The picture as the 24-bit bitmap bytes the test is defined on.
std::vector<BYTE> BitmapBytes(const Surface& picture, size_t* rowBytes)
{
    const size_t width = picture.Width(), rows = picture.Height();
    *rowBytes = (width * 3 + 3) & ~size_t{3};
    std::vector<BYTE> bits(*rowBytes * rows, 0);
    for (size_t y = 0; y < rows; ++y)
        for (size_t x = 0; x < width; ++x)
            for (size_t c = 0; c < 3; ++c)
                bits[y * *rowBytes + 3 * x + c] = static_cast<BYTE>(picture.Row(static_cast<int>(y))[x] >> (8 * c));
    return bits;
}

TEST(BlackFrameTest, PicturesAreSampledAsTheirBitmapBytes)
{
    // One bright component of one pixel, in a block or beside it; widths with
    // and without padding at the row ends, so blocks fall on other pixels.
    struct Spot {
        int x, y, shift;
    };
    for (int width : {160, 161, 162, 37}) {
        const int height = 48;
        for (Spot spot : {Spot{width / 2, 26, 0}, Spot{width / 2, 26, 8}, Spot{width / 2, 26, 16},
                          Spot{width / 2 - 1, 24, 16}, Spot{width * 3 / 4 - 1, 36, 0}, Spot{0, 0, 16},
                          Spot{width - 1, height - 1, 8}, Spot{width / 4, 12, 24}}) {
            auto picture = Surface::Create(width, height, 0xFF000000);
            picture->Row(spot.y)[spot.x] |= 0xC0u << spot.shift;
            size_t rowBytes = 0;
            std::vector<BYTE> bits = BitmapBytes(*picture, &rowBytes);
            EXPECT_EQ(IsBlackPicture(*picture), IsBlackBitmap(bits.data(), rowBytes, height))
                << width << ": " << spot.x << "," << spot.y << " <<" << spot.shift;
        }
    }
}

TEST(BlackFrameTest, FramesFromFiles)
{
    fs::path folder = snapshot_test::FreshFolder("black_frames");
    auto write = [&](const char* name, std::uint32_t argb) {
        auto picture = Surface::Create(160, 120, argb);
        fs::path file = folder / name;
        EXPECT_TRUE(SavePng(*picture, file));
        return file;
    };
    EXPECT_TRUE(IsBlackFrame(write("black.png", 0xFF0A0A0A)));
    EXPECT_FALSE(IsBlackFrame(write("grey.png", 0xFF0B0B0B)));
    // Only the blue component is bright.
    EXPECT_FALSE(IsBlackFrame(write("blue.png", 0xFF000040)));
    // A file that is no picture is copied, not skipped.
    std::ofstream(folder / "text.jpg") << "not a picture";
    EXPECT_FALSE(IsBlackFrame(folder / "text.jpg"));
    EXPECT_FALSE(IsBlackFrame(folder / "missing.jpg"));
}

} // namespace
