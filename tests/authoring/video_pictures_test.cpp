// Counting the pictures of an encoded video stream by their start codes.
#include "authoring/video_pictures.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoPictures, CountsThePictureStartCodesOnly)
{
    ScratchFolder scratch;
    const std::string sequence("\x00\x00\x01\xB3\x16\x01\x20\x13", 8);
    const std::string gop("\x00\x00\x01\xB8\x00\x08\x00\x40", 8);
    const std::string picture("\x00\x00\x01\x00\x00\x0F\xFF\xF8", 8);
    const std::string slice("\x00\x00\x01\x01\x12\x00\x00\x02\x00\x01", 10);
    struct Case {
        const char* what;
        std::string bytes;
        long pictures;
    };
    // A start code across the reader's 1 MiB blocks still counts once.
    std::string across(1024 * 1024 - 2, '\x55');
    across += picture + slice;
    const Case cases[] = {
        {"empty", "", 0},
        {"a sequence of three pictures", sequence + gop + picture + slice + picture + slice + picture + slice, 3},
        {"slices and headers only", sequence + gop + slice + slice, 0},
        {"a start code across blocks", across, 1},
        {"a cut last start code", sequence + picture + std::string("\x00\x00\x01", 3), 1},
    };
    for (const Case& c : cases) {
        const auto file = scratch.Path() / "stream.m2v";
        WriteText(file, c.bytes);
        EXPECT_EQ(CountVideoPictures(file), c.pictures) << c.what;
    }
    // A file that cannot be read gives -1, unlike an empty one, which gives 0.
    EXPECT_EQ(CountVideoPictures(scratch.Path() / "missing.m2v"), -1);
}

} // namespace
