// TIFF pictures: written here with libtiff in the layouts users' files come in,
// then read back through the picture functions.
#include "platform/graphics/color.h"
#include "platform/graphics/picture.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Creates the folder on each call, so tests can run in any order.
std::filesystem::path Folder()
{
    auto folder = std::filesystem::path(DASKENO_TEST_DIR) / "graphics_tiff";
    std::filesystem::create_directories(folder);
    return folder;
}

// A width x height picture: red = x * 10, green = y * 20, blue 0x55 (alpha 0x80 with four samples).
void WriteTiff(const std::filesystem::path& path, int width, int height, int samples, uint16_t compression)
{
    // Each write goes through libtiff and the file is closed before reading, so the loader sees a
    // complete file.
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // Two rows per strip, so a 5-row picture spans three strips, the last one partial.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
    if (samples == 4) {
        // Declares the fourth sample as unassociated alpha, meaning colour is stored unmultiplied.
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * samples);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &row[static_cast<size_t>(x) * samples];
            // x * 10 and y * 20 stay below 256 for the 7 x 5 pictures used here.
            p[0] = static_cast<uint8_t>(x * 10);
            p[1] = static_cast<uint8_t>(y * 20);
            p[2] = 0x55;
            if (samples == 4)
                p[3] = 0x80;
        }
        // TIFFWriteScanline returns 1 on success; rows must be written in order.
        ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0), 1);
    }
    TIFFClose(tiff);
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TiffPictures, ReadFromFileAndMemory)
{
    struct Case {
        const char* name;
        int samples;
        uint16_t compression;
        std::uint32_t alpha;
    };
    // One case each of no compression, LZW and deflate; only the deflate case carries alpha.
    const Case cases[] = {
        {"plain.tif", 3, COMPRESSION_NONE, 0xFF},
        {"lzw.tiff", 3, COMPRESSION_LZW, 0xFF},
        {"alpha.tif", 4, COMPRESSION_ADOBE_DEFLATE, 0x80},
    };
    for (const Case& c : cases) {
        auto path = Folder() / c.name;
        WriteTiff(path, 7, 5, c.samples, c.compression);
        // The file and memory readers must agree for every layout.
        for (SurfacePtr picture : {LoadPicture(path), LoadPictureFromMemory(ReadBytes(path))}) {
            ASSERT_TRUE(picture) << c.name;
            ASSERT_EQ(picture->Width(), 7);
            ASSERT_EQ(picture->Height(), 5);
            // libtiff hands translucent pixels over multiplied by alpha: one step of rounding.
            int slack = c.alpha == 0xFF ? 0 : 1;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x) {
                    std::uint32_t p = picture->Pixel(x, y);
                    // Alpha itself must come back exact even when the colour is off by one.
                    ASSERT_EQ(AlphaOf(p), c.alpha) << c.name;
                    EXPECT_NEAR(RedOf(p), x * 10, slack) << c.name << " " << x << "," << y;
                    EXPECT_NEAR(GreenOf(p), y * 20, slack) << c.name << " " << x << "," << y;
                    EXPECT_NEAR(BlueOf(p), 0x55, slack) << c.name << " " << x << "," << y;
                }
        }
    }
}

TEST(TiffPictures, DamagedFilesAreRefused)
{
    auto path = Folder() / "whole.tif";
    WriteTiff(path, 40, 40, 3, COMPRESSION_NONE);
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    // The first 8 bytes of a TIFF hold only the byte order, magic number and offset of the first
    // directory, which lies beyond the cut.
    std::vector<std::uint8_t> headOnly(bytes.begin(), bytes.begin() + 8);
    EXPECT_FALSE(LoadPictureFromMemory(headOnly));
    // Byte-order mark and magic number alone, without the directory offset.
    std::vector<std::uint8_t> magicOnly = {'I', 'I', '*', 0};
    EXPECT_FALSE(LoadPictureFromMemory(magicOnly));
    auto cut = Folder() / "cut.tif";
    // The same 8-byte head written as a file, so the path-based reader is checked too.
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(headOnly.data()), 8);
    EXPECT_FALSE(LoadPicture(cut));
}

}  // namespace
