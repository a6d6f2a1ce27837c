#include "platform/graphics/picture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::filesystem::path TestFolder()
{
    auto folder = std::filesystem::path(DASKENO_TEST_DIR) / "graphics_pictures";
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

TEST(PictureSmoke, PngRoundTripIsExact)
{
    auto picture = Surface::Create(3, 2);
    std::uint32_t pixels[] = {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF, 0x7F123456, 0xFFFFFFFF};
    for (int i = 0; i < 6; ++i)
        picture->Pixels()[i] = pixels[i];
    auto path = TestFolder() / "smoke.png";
    ASSERT_TRUE(SavePng(*picture, path));
    auto back = LoadPicture(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Pixels(), picture->Pixels());
}
