// Discs of clapperboard clips, built by dvdbuild with the real tools and read
// back as a player reads them: every flash meets its beep, every title keeps
// its sources' length, the IFO says the standard of its pictures, interlaced
// pictures keep their field order, and pictures that last seconds show for
// all their time where a chapter's pieces join.
#include "support/clapperboard.h"
#include "authoring/chapter_pieces.h"
#include "authoring/chapter_pool.h"
#include "core/ordered_work.h"
#include "core/project_file.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
struct Case {
    const char* what;
    std::vector<std::vector<ClapperClip>> titles; // each title's chapters
    int videoFormat;                              // the settings' (3: automatic)
    const char* standard;                         // of every title, as its IFO says
    int lines;
    const char* fields = "progressive";           // as idet sees the disc's pictures
};

const ClapperClip kPal{"25"};
const ClapperClip kNtsc{"30000/1001"};
// As camcorders write them: short, in a transport stream whose clock starts
// well past zero. Of whole sound frames, so that the joins of the chapters'
// sound move no clap.
const ClapperClip kCamcorder{"25", "64x48", "progressive", 4, "ts"};

TEST(ClapperboardDiscs, EveryFlashMeetsItsBeepAndEveryTitleKeepsItsLengthStandardAndFields)
{
    const Case cases[] = {
        {"25 fps into PAL", {{kPal}}, 0, "PAL", 576},
        {"29.97 fps into NTSC", {{kNtsc}}, 1, "NTSC", 480},
        // Four minutes, where a rate written rounded shows.
        {"23.976 fps into NTSC film", {{{"24000/1001", "64x48", "progressive", 240}}}, 2, "NTSC", 480},
        // Long enough to be encoded in pieces side by side.
        {"50 fps into PAL", {{{"50", "64x48", "progressive", 6}}}, 0, "PAL", 576},
        {"59.94 fps into NTSC", {{{"60000/1001", "64x48", "progressive", 6}}}, 1, "NTSC", 480},
        {"30, 15 and 60 fps into PAL", {{{"vfr", "64x48", "progressive", 6}}}, 0, "PAL", 576},
        {"automatic with a PAL clip", {{kPal}}, 3, "PAL", 576},
        {"automatic with a PAL title, then an NTSC one", {{kPal}, {kNtsc}}, 3, "PAL", 576},
        {"automatic with an NTSC title, then a PAL one", {{kNtsc}, {kPal}}, 3, "NTSC", 480},
        {"automatic with 25 and 29.97 fps chapters in one title", {{kPal, kNtsc}}, 3, "PAL", 576},
        {"bottom field first 576i into PAL", {{{"25", "720x576", "bff", 3}}}, 0, "PAL", 576, "bff"},
        // Its pictures are unpacked and encoded with a clock of their own.
        {"Matroska whose pictures start 0.6 s after its sound, then an MP4 chapter",
         {{{"25", "64x48", "progressive", 4, "mkv", -0.6}, kPal}}, 0, "PAL", 576},
        // More chapters than encoders: they share encoder runs.
        {"ten 4 s transport streams in one title", {std::vector<ClapperClip>(10, kCamcorder)}, 0, "PAL", 576},
    };
    for (const Case& c : cases) {
        ScratchFolder scratch;
        std::vector<std::vector<std::filesystem::path>> titles;
        for (const auto& chapters : c.titles) {
            titles.emplace_back();
            for (const ClapperClip& clip : chapters) {
                titles.back().push_back(Clapperboard(clip));
                ASSERT_FALSE(titles.back().back().empty()) << c.what;
            }
        }
        std::string printed;
        ASSERT_EQ(BuildClapperDisc(scratch.Path(), titles, c.videoFormat, printed), 0) << c.what << "\n" << printed;
        const auto disc = ReadClapperDisc(scratch.Path() / "disc" / "dvd", scratch.Path());
        ASSERT_EQ(disc.size(), c.titles.size()) << c.what;
        for (size_t t = 0; t < disc.size(); ++t) {
            const DiscTitle& title = disc[t];
            const std::string which = std::string(c.what) + ", title " + std::to_string(t + 1);
            EXPECT_EQ(title.standard, c.standard) << which;
            EXPECT_EQ(title.ifoHeight, c.lines) << which;
            EXPECT_EQ(title.vobHeight, c.lines) << which;
            EXPECT_EQ(title.seenFieldOrder, c.fields) << which;
            EXPECT_EQ(title.fieldOrder, std::string(c.fields) == "bff" ? "bb" : "progressive") << which;

            // A clap every second or so of every chapter; the title's first
            // one starts its pictures and its sound, so neither follows a pause.
            double seconds = 0;
            const auto& chapters = c.titles[t];
            ASSERT_EQ(title.chapterLengths.size(), chapters.size()) << which;
            // The IFO's lengths, read an NTSC thousandth short, and the pictures
            // read back, of which the last may be lost.
            const auto ifoNear = [](double seconds) { return 0.05 + seconds * 0.0011; };
            for (size_t k = 0; k < chapters.size(); ++k) {
                seconds += chapters[k].seconds;
                EXPECT_NEAR(title.chapterLengths[k], chapters[k].seconds, ifoNear(chapters[k].seconds))
                    << which << ", chapter " << k + 1;
            }
            EXPECT_NEAR(title.length, seconds, ifoNear(seconds)) << which;
            EXPECT_NEAR(title.pictureSeconds, seconds, 0.05) << which;
            const size_t claps = static_cast<size_t>(seconds) - 1;
            EXPECT_EQ(title.flashes.size(), claps) << which;
            EXPECT_EQ(title.beeps.size(), claps) << which;
            const auto offsets = ClapOffsets(title);
            for (size_t k = 0; k < offsets.size(); ++k)
                EXPECT_LE(std::abs(offsets[k]), 0.040) << which << ": the beep is " << offsets[k] * 1000
                                                       << " ms after the flash at " << title.flashes[k] << " s";
            // Pictures at the disc's own rate pass one for one: every clap
            // keeps the distance of the first, however long the title.
            const std::string discRate = std::string(c.standard) == "PAL" ? "25"
                                         : c.videoFormat == 2             ? "24000/1001"
                                                                          : "30000/1001";
            const bool oneForOne = std::all_of(chapters.begin(), chapters.end(),
                                               [&](const ClapperClip& clip) { return clip.rate == discRate; });
            if (oneForOne && !offsets.empty()) {
                const auto [least, most] = std::minmax_element(offsets.begin(), offsets.end());
                EXPECT_LT(*most - *least, 0.005) << which << ": " << *least * 1000 << " to " << *most * 1000 << " ms";
            }
        }
    }
}
} // namespace

namespace {
TEST(ClapperboardDiscs, SoundThatStartsAfterOrBeforeThePicturesMeetsThemWhereTheContainerPutsIt)
{
    struct SoundCase {
        const char* what;
        ClapperClip clip;
    };
    const SoundCase cases[] = {
        {"MP4 whose sound starts 1.5 s in", {"25", "64x48", "progressive", 6, "mp4", 1.5}},
        // The pictures from 1.4 s of the stream's clock, the sound from 2.9 s.
        {"transport stream whose sound starts 1.5 s after the pictures", {"25", "64x48", "progressive", 6, "ts", 1.5}},
        {"transport stream whose sound starts 0.5 s before the pictures", {"25", "64x48", "progressive", 6, "ts", -0.5}},
    };
    for (const SoundCase& c : cases) {
        ScratchFolder scratch;
        const std::filesystem::path clip = Clapperboard(c.clip);
        ASSERT_FALSE(clip.empty()) << c.what;
        std::string printed;
        ASSERT_EQ(BuildClapperDisc(scratch.Path(), {{clip}}, 0, printed), 0) << c.what << "\n" << printed;
        const auto disc = ReadClapperDisc(scratch.Path() / "disc" / "dvd", scratch.Path());
        ASSERT_EQ(disc.size(), 1u) << c.what;
        const DiscTitle& title = disc.front();
        // Every picture stays, silence where the sound has not begun yet.
        EXPECT_NEAR(title.length, c.clip.seconds, 0.05) << c.what;
        EXPECT_EQ(title.flashes.size(), static_cast<size_t>(c.clip.seconds) - 1) << c.what;
        const size_t heard = static_cast<size_t>(c.clip.seconds - std::max(1.0, std::ceil(c.clip.soundStart)));
        EXPECT_EQ(title.beeps.size(), heard) << c.what;
        for (double beep : title.beeps) {
            const auto flash = std::min_element(title.flashes.begin(), title.flashes.end(), [beep](double a, double b) {
                return std::abs(a - beep) < std::abs(b - beep);
            });
            ASSERT_NE(flash, title.flashes.end()) << c.what;
            EXPECT_LE(std::abs(beep - *flash), 0.040)
                << c.what << ": the beep at " << beep << " s is " << (beep - *flash) * 1000 << " ms from its flash";
        }
    }
}
} // namespace

namespace {
// The first join of a 25 fps chapter of `seconds` cut for the encoders of a
// build at `threads` encoder threads on this machine; 0 where it is not cut.
double FirstPieceJoin(int seconds, int threads)
{
    const auto starts = ChapterPieceStarts({{seconds * 25L, 12}}, ChapterWorkers(threads)).front();
    return starts.size() > 1 ? starts[1] / 25.0 : 0;
}

TEST(ClapperboardDiscs, PicturesThatLastSecondsShowForAllTheirTimeAcrossTheJoinsOfPieces)
{
    constexpr int kThreads = 2;
    StillsClip slideshow{55, {}};
    for (int at = 0; at < 55; at += 5)
        slideshow.stills.emplace_back(at, 5);
    // A still that began two seconds or so before the join and lasts 3 s.
    const double join = FirstPieceJoin(12, kThreads);
    // At two encoder threads a build encodes at least two pieces at once
    // wherever there are two processors.
    if (ProcessorCount() > 1) {
        ASSERT_GT(join, 0);
        ASSERT_GT(FirstPieceJoin(55, kThreads), 0);
    }
    const double stillStart = std::floor((join - 2) / 0.2) * 0.2;
    struct StillsCase {
        const char* what;
        StillsClip clip;
    };
    const StillsCase cases[] = {
        {"a 55 s slideshow of a picture every 5 s", slideshow},
        {"30 fps with a 3 s picture across the first join", {12, {{std::max(0.0, stillStart), 3}}}},
    };
    for (const StillsCase& c : cases) {
        ScratchFolder scratch;
        const std::filesystem::path clip = StillsClapperboard(c.clip);
        ASSERT_FALSE(clip.empty()) << c.what;
        std::string printed;
        ASSERT_EQ(BuildClapperDisc(scratch.Path(), {{clip}}, 0, printed,
                                   [](ProjectFileRecord& record) { record.threadCount = kThreads; }),
                  0)
            << c.what << "\n" << printed;
        const auto disc = ReadClapperDisc(scratch.Path() / "disc" / "dvd", scratch.Path());
        ASSERT_EQ(disc.size(), 1u) << c.what;
        const DiscTitle& title = disc.front();
        EXPECT_NEAR(title.pictureSeconds, c.clip.seconds, 0.05) << c.what;
        // Every picture of the disc is the clip's picture of its moment.
        size_t wrong = 0;
        std::string first;
        for (size_t k = 0; k < title.lumas.size(); ++k) {
            const double at = static_cast<double>(k) / 25;
            const int shown = StillsGreyOf(title.lumas[k]);
            const int expected = StillsGreyAt(c.clip, at);
            if (shown != expected && wrong++ == 0)
                first = "grey " + std::to_string(shown) + " at " + std::to_string(at) + " s, not " +
                        std::to_string(expected);
        }
        EXPECT_EQ(wrong, 0u) << c.what << ": of " << title.lumas.size() << " pictures, first " << first;
    }
}
} // namespace
