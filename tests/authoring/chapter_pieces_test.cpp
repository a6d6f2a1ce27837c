// Where chapters are cut for the free encoders: on GOP boundaries, only when
// encoders would wait, never into pieces too short to pay for their start; and
// which short chapters share an encoder run.
#include "authoring/chapter_pieces.h"

#include <gtest/gtest.h>

namespace {

// Returns count starts spaced step frames apart from zero, so Every(96, 8) is 0, 96 and so on up
// to 672; a count of zero or less gives an empty list.
std::vector<long> Every(long step, long count)
{
    std::vector<long> starts;
    for (long i = 0; i < count; ++i)
        starts.push_back(i * step);
    return starts;
}

TEST(ChapterPieces, CutsByTheFreeEncoders)
{
    // Each chapter is a frame count, a GOP length in frames and, where given, false for a chapter
    // that cannot be seeked in. The expected result holds one list of piece starts per chapter, in
    // input order.
    struct Case {
        const char* what;
        std::vector<ChapterLength> chapters;
        size_t workers;
        std::vector<std::vector<long>> starts;
    };
    // On 8 encoders, 750 frames is 93.75 frames each, rounded up to 8 GOPs of 12, so pieces are
    // 96; on 2 encoders, 375 rounds up to 384. On 6 encoders the first three pieces take 11 GOPs
    // and the next two take 10, which leaves 114 frames to the last.
    const Case cases[] = {
        {"one 30 s PAL chapter on 8", {{750, 12}}, 8, {Every(96, 8)}},
        {"one 30 s PAL chapter on 2", {{750, 12}}, 2, {{0, 384}}},
        {"four 60 s chapters on 8", std::vector<ChapterLength>(4, {1500, 12}), 8, std::vector<std::vector<long>>(4, {0, 756})},
        {"as many chapters as encoders", std::vector<ChapterLength>(8, {1500, 12}), 8, std::vector<std::vector<long>>(8, {0})},
        {"one encoder", {{750, 12}}, 1, {{0}}},
        {"a short piece would not pay", {{120, 12}}, 8, {{0, 60}}},
        {"no piece under five GOPs", {{100, 12}}, 8, {{0}}},
        {"one 30 s PAL chapter on 6: the pieces end together", {{750, 12}}, 6, {{0, 132, 264, 396, 516, 636}}},
        {"four 60 s chapters on 6: the encoders' threads fill the rest", std::vector<ChapterLength>(4, {1500, 12}), 6,
         std::vector<std::vector<long>>(4, {0})},
        {"a chapter of two shares beside a short one", {{1200, 12}, {300, 12}}, 3, {{0, 600}, {0}}},
        {"too short to cut", {{80, 12}}, 8, {{0}}},
        {"NTSC GOPs", {{900, 15}}, 4, {{0, 225, 450, 675}}},
        {"a chapter never to cut beside a long one", {{0, 12}, {720, 12}}, 4, {{0}, {0, 180, 360, 540}}},
        {"no GOP length", {{750, 0}}, 8, {{0}}},
        {"a chapter that cannot be seeked in is left whole, its frames shared out", {{720, 12, false}, {720, 12}}, 4,
         {{0}, {0, 360}}},
    };
    // The case text labels any failing comparison.
    for (const Case& c : cases)
        EXPECT_EQ(ChapterPieceStarts(c.chapters, c.workers), c.starts) << c.what;
}

TEST(ChapterPieces, TheLastPieceKeepsRoomForALongerProbedLength)
{
    // Every length from 1 to 2000 frames is tried on 8 encoders with GOPs of 12.
    for (long frames = 1; frames <= 2000; ++frames) {
        const auto starts = ChapterPieceStarts({{frames, 12}}, 8).front();
        ASSERT_FALSE(starts.empty());
        // A chapter left whole has only the start 0, so it has no piece length to check.
        if (starts.size() < 2)
            continue;
        // Starts begin at 0 in every case, so the second start is the length of the first piece.
        const long piece = starts[1];
        EXPECT_EQ(piece % 12, 0) << frames;
        // The last piece must be at least half a full piece long.
        EXPECT_GE(frames - starts.back(), piece / 2) << frames;
        EXPECT_GE(piece, kMinPieceGops * 12) << frames;
    }
}

TEST(ChapterPieces, ShortChaptersShareTheRunsOfTheEncoders)
{
    using Runs = std::vector<std::vector<size_t>>;
    struct Case {
        const char* what;
        std::vector<ChapterLength> chapters;
        size_t workers;
        Runs runs;
    };
    // Twenty chapters of 75 frames each, just over six GOPs of 12.
    const std::vector<ChapterLength> twenty(20, {75, 12});
    // Each run lists chapter indices in order. Twenty chapters on 8 encoders average 2.5 per run,
    // so runs alternate between two and three; on 6 encoders they mix three and four. A 1500-frame
    // chapter or a zero-length one breaks the order and runs alone.
    const Case cases[] = {
        {"twenty 3 s chapters on 8", twenty, 8,
         {{0, 1}, {2, 3, 4}, {5, 6}, {7, 8, 9}, {10, 11}, {12, 13, 14}, {15, 16}, {17, 18, 19}}},
        {"twenty 3 s chapters on 6", twenty, 6,
         {{0, 1, 2}, {3, 4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19}}},
        {"as many chapters as encoders run alone", std::vector<ChapterLength>(4, {75, 12}), 4, {{0}, {1}, {2}, {3}}},
        {"fewer chapters than encoders run alone", {{750, 12}, {75, 12}}, 8, {{0}, {1}}},
        {"a long chapter keeps a run of its own", {{75, 12}, {75, 12}, {1500, 12}, {75, 12}, {75, 12}}, 2,
         {{0, 1}, {2}, {3, 4}}},
        {"a chapter never to cut runs alone", {{75, 12}, {0, 12}, {75, 12}, {75, 12}}, 2, {{0}, {1}, {2, 3}}},
        {"chapters that cannot be seeked in share runs", std::vector<ChapterLength>(20, {75, 12, false}), 8,
         {{0, 1}, {2, 3, 4}, {5, 6}, {7, 8, 9}, {10, 11}, {12, 13, 14}, {15, 16}, {17, 18, 19}}},
        {"many chapters make more runs than encoders", std::vector<ChapterLength>(14, {75, 12}), 2,
         {{0, 1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12, 13}}},
        {"no run holds more than its most", {{10, 12}, {10, 12}, {10, 12}, {10, 12}, {10, 12}, {10, 12}, {10, 12}, {10, 12}, {500, 12}}, 2,
         {{0, 1, 2, 3, 4, 5}, {6, 7}, {8}}},
        {"one encoder", {{75, 12}, {75, 12}}, 1, {{0, 1}}},
        {"no chapters", {}, 8, {}},
    };
    // Each result is compared as a whole list of runs and labelled by its case text.
    for (const Case& c : cases)
        EXPECT_EQ(ChapterRuns(c.chapters, c.workers), c.runs) << c.what;
}

} // namespace
