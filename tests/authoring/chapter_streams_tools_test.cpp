// Where a chapter's sound is placed against its picture, read from clips made
// by the encoder: a Matroska chapter's picture is unpacked and starts a clock
// of its own, so its sound is measured from that picture, not the file's start.
#include "authoring/chapter_streams.h"
#include "core/title.h"
#include "platform/system/utf8.h"
#include "support/build_fixture.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {
TEST(ChapterStreams, SoundIsPlacedAgainstThePictureAsTheVideoEncodeStartsIt)
{
    struct Case {
        const char* what;
        const char* file;
        double pictureStart, soundStart; // on the container's clock, as made
        bool soundFirst;                 // the sound is the file's first track
    };
    const Case cases[] = {
        {"Matroska whose picture starts 0.6 s after the sound", "streams-late-picture.mkv", 0.6, 0, false},
        {"Matroska whose sound starts 0.5 s after the picture", "streams-late-sound.mkv", 0, 0.5, false},
        {"Matroska whose streams both start at 0", "streams-together.mkv", 0, 0, false},
        {"Matroska with its sound track first, the picture 0.6 s after it", "streams-sound-first.mkv", 0.6, 0, true},
        {"MP4 whose sound starts 0.5 s after the picture", "streams-late-sound.mp4", 0, 0.5, false},
        {"Transport stream whose picture starts 0.6 s after the sound", "streams-late-picture.ts", 0.6, 0, false},
        {"Program stream whose sound starts 0.5 s after the picture", "streams-late-sound.mpg", 0, 0.5, false},
    };
    const auto offset = [](double seconds) {
        return seconds > 0 ? " -itsoffset " + std::to_string(seconds) : std::string();
    };
    for (const Case& c : cases) {
        const std::string inputs = offset(c.pictureStart) + " -f lavfi -i testsrc=size=64x48:rate=25:duration=2" +
                                   offset(c.soundStart) + " -f lavfi -i sine=d=2";
        const std::string maps = c.soundFirst ? " -map 1:a -map 0:v" : " -map 0:v -map 1:a";
        // A program stream holds what a DVD or a camera of its time puts there.
        const std::string codecs = std::string_view(c.file).ends_with(".mpg")
                                       ? " -c:v mpeg2video -c:a mp2 -ac 2"
                                       : " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2";
        const auto file = Clip(c.file, inputs + maps + codecs);
        ASSERT_FALSE(file.empty()) << c.what;
        Chapter chapter;
        chapter.m_sourceFile = PathText(file).c_str();
        chapter.m_matroska = file.extension() == ".mkv";
        chapter.m_videoStream = c.soundFirst ? 1 : 0;
        chapter.m_audioStream = c.soundFirst ? 0 : 1;
        // The sound encoder's priming, which the container counts as sound,
        // moves a start by up to 22 ms.
        EXPECT_NEAR(ReadChapterStreams(chapter).soundDelay, c.soundStart - c.pictureStart, 0.025) << c.what;
    }
}
} // namespace
