/*
 * Checks that pictures made by the ffmpeg command-line encoder load with the right size and
 * colour, once for each of four formats. Each run writes a 32 x 24 picture of the solid colour
 * FF8000, loads it, and compares the centre pixel within a per-format tolerance; ffmpeg must be on
 * the path, or the system call fails the test.
 */
#include "platform/graphics/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path TestFolder()
{
    auto folder = std::filesystem::path(DASKENO_TEST_DIR) / "graphics_pictures_tools";
    std::filesystem::create_directories(folder);
    return folder;
}

class EncoderPictureTest : public testing::TestWithParam<const char*> {};

TEST_P(EncoderPictureTest, ReadsWhatTheEncoderWrites)
{
    auto path = TestFolder() / (std::string("orange.") + GetParam());
    // Removing the old file first means a picture left from an earlier run cannot make the test
    // pass if ffmpeg fails.
    std::filesystem::remove(path);
    // The path is single-quoted so that spaces in the test folder survive the shell.
    std::string command = "ffmpeg -v error -y -f lavfi -i color=c=0xFF8000:s=32x24 -frames:v 1 '" + path.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto picture = LoadPicture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 32);
    EXPECT_EQ(picture->Height(), 24);
    // The encoder's GIF palette has coarse steps; the other formats stay close.
    int tolerance = std::string(GetParam()) == "gif" ? 24 : 8;
    std::uint32_t p = picture->Pixel(16, 12);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0xFF, tolerance);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x80, tolerance);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 0x00, tolerance);
}

// Each value is both the file extension and the format ffmpeg picks from it.
INSTANTIATE_TEST_SUITE_P(Formats, EncoderPictureTest, testing::Values("jpg", "gif", "png", "bmp"));

}  // namespace
