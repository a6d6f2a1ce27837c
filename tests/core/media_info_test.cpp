/*
 * Checks GetMediaDurationMs on silent WAV files of known length made in a fresh folder, and that
 * unreadable, empty or missing files give 0. It also checks that several threads asking at once
 * each get their own file's length, and that a call after ReleaseMediaInfo still works.
 */
#include "core/media_info.h"

#include "support/player_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace fs = std::filesystem;

// Each case pairs a file with its expected length: a 3-second WAV gives 3000 ms, and text, empty
// and missing files all give 0 rather than an error.
TEST(MediaInfoTest, DurationInMillisecondsOrZero)
{
    fs::path folder = player_test::FreshFolder("media_info");
    player_test::WriteSilentWav(folder / "three.wav", 3);
    player_test::WriteSilentWav(folder / "ninety-five.wav", 95);
    std::ofstream(folder / "text.avi") << "no media here";
    // The stream is created and closed at once, leaving a zero-byte file.
    std::ofstream(folder / "empty.wav");
    struct Case {
        const char* name;
        double ms;
    } cases[] = {{"three.wav", 3000}, {"ninety-five.wav", 95000}, {"text.avi", 0}, {"empty.wav", 0},
                 {"missing.wav", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetMediaDurationMs((folder / c.name).wstring()), c.ms) << c.name;
}

TEST(MediaInfoTest, SeveralPlayersAskAtOnce)
{
    fs::path folder = player_test::FreshFolder("media_info_threads");
    player_test::WriteSilentWav(folder / "two.wav", 2);
    player_test::WriteSilentWav(folder / "five.wav", 5);
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    // Six threads make ten calls each. The file alternates with t + i, so both files are being
    // probed at the same moment.
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                bool two = (t + i) % 2 == 0;
                double ms = GetMediaDurationMs((folder / (two ? "two.wav" : "five.wav")).wstring());
                // Mismatches are counted in an atomic and checked after join, rather than
                // asserting inside the worker threads.
                if (ms != (two ? 2000 : 5000))
                    ++wrong;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}

TEST(MediaInfoTest, BindsAgainAfterRelease)
{
    fs::path folder = player_test::FreshFolder("media_info_release");
    player_test::WriteSilentWav(folder / "one.wav", 1);
    EXPECT_DOUBLE_EQ(GetMediaDurationMs((folder / "one.wav").wstring()), 1000);
    // After the release, the next call has to bind again and still give 1000 ms.
    ReleaseMediaInfo();
    EXPECT_DOUBLE_EQ(GetMediaDurationMs((folder / "one.wav").wstring()), 1000);
}
