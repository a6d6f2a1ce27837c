// A title's sound cut chapter by chapter to its picture's timeline, and the
// AC-3 frames of the sound files it cuts.
#include "authoring/title_sound.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Five timelines of chapters whose sound is encoded on its own: after every chapter, the running
// end of the kept sound must lie within half a sound frame of the running end of its pictures.
TEST(TitleSound, EveryChapterEndsWithinHalfAFrameOfItsVideo)
{
    struct Case {
        const char* what;
        std::vector<long> videoFrames;
        float rate;
    };
    // many(40, 25) is forty chapters of 25 pictures each.
    auto many = [](size_t count, long frames) { return std::vector<long>(count, frames); };
    std::vector<long> mixed;
    // 37 and 97 share no factor, so i * 37 % 97 takes 60 different values for i from 1 to 60,
    // giving lengths such as 38, 75 and 15 for the first three.
    for (long i = 1; i <= 60; ++i)
        mixed.push_back(1 + i * 37 % 97);
    const Case cases[] = {
        {"forty one-second chapters at 25", many(40, 25), 25.0f},
        {"ninety-nine one-second chapters at 29.97", many(99, 30), 29.97f},
        {"chapters of 47 frames at 29.97 (just over whole sound frames)", many(50, 47), 29.97f},
        {"film chapters of odd lengths", many(70, 25), 23.976f},
        {"chapters of 1 to 97 frames", mixed, 29.97f},
    };
    for (const Case& c : cases) {
        // The exact rate, so 29.97 becomes 30000/1001, as RatesAndFrameCounts checks.
        const double rate = StreamFrameRate(c.rate);
        // What the encoder makes of each chapter's own length: whole frames, rounded up.
        std::vector<ChapterSound> chapters;
        for (long frames : c.videoFrames)
            chapters.push_back({frames, Ac3FramesFor(std::ceil(frames * 1000.0 / rate) / 1000.0)});
        const std::vector<long> keep = TitleSoundFrames(chapters, rate);
        ASSERT_EQ(keep.size(), chapters.size()) << c.what;
        long pictures = 0;
        long kept = 0;
        for (size_t i = 0; i < keep.size(); ++i) {
            // Every chapter keeps at least one sound frame and never more than its encoder made.
            EXPECT_GE(keep[i], 1) << c.what << ", chapter " << i + 1;
            EXPECT_LE(keep[i], chapters[i].soundFrames) << c.what << ", chapter " << i + 1;
            pictures += chapters[i].videoFrames;
            kept += keep[i];
            // Ends are compared as totals from the title's start, so rounding in one chapter is
            // made up in the next instead of piling up: at 25, a one-second chapter ends at 31.25
            // sound frames of 32 ms.
            const double videoEnd = pictures / rate;
            const double soundEnd = kept * 0.032;
            // Half a 32 ms frame is 16 ms; the 1e-9 absorbs floating-point error at exact halves.
            EXPECT_LE(std::abs(soundEnd - videoEnd), 0.016 + 1e-9) << c.what << ", chapter " << i + 1;
        }
    }
}

TEST(TitleSound, KeepsTheFramesNearestTheChapterEnds)
{
    struct Case {
        const char* what;
        std::vector<ChapterSound> chapters;
        double rate;
        std::vector<long> keep;
    };
    // In the short sound, the first chapter ends at 62.5 frames but has only 40, so it keeps 40;
    // the second ends at 125, and 125 - 40 = 85 fits in its 100. One picture at 100 is 0.3125
    // sound frames, yet one is kept.
    const Case cases[] = {
        // Ends at 31.25, 62.5 and 93.75 frames of sound.
        {"three seconds at 25", {{25, 32}, {25, 32}, {25, 32}}, 25, {31, 32, 31}},
        // A chapter whose sound is short keeps all it has; the next one
        // catches up to the timeline.
        {"a short sound", {{50, 40}, {50, 100}}, 25, {40, 85}},
        // Less video than half a sound frame still keeps one frame.
        {"a sliver of video", {{1, 2}}, 100, {1}},
        {"no frame rate", {{25, 32}}, 0, {1}},
        {"no chapters", {}, 25, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitleSoundFrames(c.chapters, c.rate), c.keep) << c.what;
}

// Sound lengths become whole 32 ms frames, rounded up: a length on a boundary, as 1.024 s = 32
// frames, stays there, 1 ms past it takes another frame, zero or negative lengths give none, and
// 3600 / 0.032 = 112500.
TEST(TitleSound, RatesAndFrameCounts)
{
    EXPECT_DOUBLE_EQ(StreamFrameRate(25.0f), 25.0);
    EXPECT_DOUBLE_EQ(StreamFrameRate(29.97f), 30000.0 / 1001);
    EXPECT_DOUBLE_EQ(StreamFrameRate(23.976f), 24000.0 / 1001);
    struct Case {
        double seconds;
        long frames;
    };
    const Case cases[] = {{0, 0}, {-1, 0}, {0.001, 1}, {0.032, 1}, {0.033, 2}, {1.0, 32}, {1.024, 32}, {1.025, 33},
                          {1.568, 49}, {3600.0, 112500}};
    for (const Case& c : cases)
        EXPECT_EQ(Ac3FramesFor(c.seconds), c.frames) << c.seconds;
}

// `count` frames of the given size code at 48 kHz, each `bytes` long.
std::string Frames(int count, unsigned char sizeCode, size_t bytes)
{
    // The size code goes in as the fifth byte of each frame; the rest up to `bytes` is filler.
    std::string frame("\x0B\x77\x00\x00", 4);
    frame += static_cast<char>(sizeCode);
    frame.resize(bytes, '\x5A');
    std::string all;
    for (int i = 0; i < count; ++i)
        all += frame;
    return all;
}

TEST(TitleSound, ReadsAndCutsWholeAc3Frames)
{
    ScratchFolder scratch;
    const auto file = scratch.Path() / "sound.ac3";
    struct Case {
        const char* what;
        std::string bytes;
        long frameBytes, frames;
    };
    // A cut last frame is 700 = 2 × 256 + 188 bytes; the mixed file is 768 bytes, a whole three
    // 256-byte frames, yet its second frame carries another size code, so both read as no layout.
    const Case cases[] = {
        {"64 kbit/s", Frames(10, 0x08, 256), 256, 10},
        {"448 kbit/s, odd size code", Frames(3, 0x1F, 1792), 1792, 3},
        {"a cut last frame", Frames(3, 0x08, 256).substr(0, 700), 0, 0},
        {"44.1 kHz", Frames(2, 0x48, 256), 0, 0},
        {"frames of two sizes", Frames(1, 0x08, 256) + Frames(1, 0x0A, 320) + Frames(1, 0x08, 256).substr(0, 192), 0, 0},
        {"not AC-3", "data\n", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        WriteText(file, c.bytes);
        const Ac3Layout layout = ReadAc3Layout(file);
        EXPECT_EQ(layout.frameBytes, c.frameBytes) << c.what;
        EXPECT_EQ(layout.frames, c.frames) << c.what;
    }
    // A file that cannot be opened reads as no frames.
    EXPECT_EQ(ReadAc3Layout(scratch.Path() / "missing.ac3").frames, 0);

    WriteText(file, Frames(10, 0x08, 256));
    const Ac3Layout layout = ReadAc3Layout(file);
    // Keeping every frame leaves the file byte for byte as it was; keeping 7 then cuts it to 7 ×
    // 256 = 1792 bytes.
    EXPECT_TRUE(KeepAc3Frames(file, layout, 10));
    EXPECT_EQ(ReadText(file), Frames(10, 0x08, 256));
    EXPECT_TRUE(KeepAc3Frames(file, layout, 7));
    EXPECT_EQ(ReadText(file), Frames(7, 0x08, 256));
    // Keeping none, or more than the layout's 10 frames, is refused.
    EXPECT_FALSE(KeepAc3Frames(file, layout, 0));
    EXPECT_FALSE(KeepAc3Frames(file, layout, 11));
    // A layout that does not fit the file cuts nothing.
    EXPECT_FALSE(KeepAc3Frames(file, {100, 7}, 3));
    // A refused cut leaves the file as it was.
    EXPECT_EQ(ReadText(file), Frames(7, 0x08, 256));
}

} // namespace
