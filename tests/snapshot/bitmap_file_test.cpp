// Bitmap files written from packed bitmaps, and packed bitmaps read as pictures.
#include "snapshot/dshow_player.h"

#include "platform/system/utf8.h"
#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;
using namespace snapshot_test;

namespace {

// The whole file as bytes; empty when it cannot be opened.
std::vector<unsigned char> ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<unsigned char>& b, size_t at)
{
    // Little-endian read; the top byte is widened first because a promoted unsigned char shifted
    // left by 24 can overflow int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A header followed by room for the palette and the pixel rows, all filled with 0x5A. Palette
// entries are biClrUsed when set, else 2^bits up to 8 bits, else none; rows round up to 4 bytes,
// so 3 pixels at 24 bits take 12.
std::vector<BYTE> PackedBitmap(int width, int height, int bits, DWORD colours, DWORD imageSize)
{
    BITMAPINFOHEADER h;
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biClrUsed = colours;
    h.biSizeImage = imageSize;
    DWORD entries = colours ? colours : (bits <= 8 ? 1u << bits : 0);
    DWORD stride = ((width * bits + 31) / 32) * 4;
    std::vector<BYTE> dib(sizeof h + 4 * entries + stride * height, 0x5A);
    std::memcpy(dib.data(), &h, sizeof h);
    return dib;
}

struct BitmapCase {
    const char* name;
    int width, height, bits;
    DWORD colours, imageSize;
    std::uint32_t fileSize, bitsOffset;
};

TEST(WriteBitmapFile, HeaderSizesAndOffsets)
{
    // File size is 14 + 40 + palette + pixels: an implied 8-bit palette is 256 × 4 = 1024 bytes
    // and 16 used colours take 64; 3 × 2 at 24 bits is 2 rows of 12 bytes.
    const BitmapCase cases[] = {
        {"32-bit 640x480", 640, 480, 32, 0, 640 * 480 * 4, 14 + 40 + 1228800, 54},
        {"8-bit, palette implied", 16, 2, 8, 0, 32, 14 + 40 + 1024 + 32, 14 + 40 + 1024},
        {"8-bit, 16 colours used", 16, 2, 8, 16, 32, 14 + 40 + 64 + 32, 14 + 40 + 64},
        // No image size in the header: it follows from the padded rows.
        {"24-bit without image size", 3, 2, 24, 0, 0, 14 + 40 + 24, 54},
    };
    fs::path folder = FreshFolder("bitmap_sizes");
    for (const BitmapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The .jpg name shows the output is a bitmap whatever the extension.
        fs::path file = folder / "out.jpg";
        auto dib = PackedBitmap(c.width, c.height, c.bits, c.colours, c.imageSize);
        ASSERT_TRUE(WriteBitmapFile(Utf8ToWide(file.string()).c_str(), dib.data()));
        auto b = ReadAll(file);
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(U32(b, 2), c.fileSize);
        EXPECT_EQ(b.size(), c.fileSize);
        EXPECT_EQ(U32(b, 10), c.bitsOffset);
        // Offset 14 + 20 is biSizeImage inside the info header; it must equal the pixel bytes even
        // when the input header left it 0.
        EXPECT_EQ(U32(b, 14 + 20), c.fileSize - c.bitsOffset);  // the header's image size is set
    }
}

TEST(WriteBitmapFile, ReplacesAFileAndFailsWhereNoneCanBeMade)
{
    fs::path folder = FreshFolder("bitmap_replace");
    fs::path file = folder / "pic.bmp";
    std::ofstream(file) << std::string(100000, 'x');
    auto dib = PackedBitmap(2, 2, 32, 0, 16);
    ASSERT_TRUE(WriteBitmapFile(Utf8ToWide(file.string()).c_str(), dib.data()));
    // The 100000-byte file is cut to the 70 bytes of the new bitmap.
    EXPECT_EQ(fs::file_size(file), 14u + 40 + 16);
    // A missing folder is not created, and a null path fails.
    EXPECT_FALSE(WriteBitmapFile(Utf8ToWide((folder / "missing" / "pic.bmp").string()).c_str(), dib.data()));
    EXPECT_FALSE(WriteBitmapFile(nullptr, dib.data()));
}

TEST(DibToSurface, RowsInEitherOrderAndOnlyPlainColourBitmaps)
{
    // 3 x 2 at 24 bits: rows padded to 12 bytes; blue, green, red bytes.
    for (int sign : {1, -1}) {
        auto dib = PackedBitmap(3, 2, 24, 0, 0);
        const LONG height = 2 * sign;  // negative: the top row first
        // biHeight is patched in place to flip the row order.
        std::memcpy(dib.data() + offsetof(BITMAPINFOHEADER, biHeight), &height, sizeof height);
        BYTE* bits = dib.data() + sizeof(BITMAPINFOHEADER);
        BYTE* first = bits;        // bottom row when the height is positive
        BYTE* second = bits + 12;
        for (int x = 0; x < 3; ++x) {
            first[3 * x] = 0x10, first[3 * x + 1] = 0x20, first[3 * x + 2] = static_cast<BYTE>(x);
            second[3 * x] = 0x30, second[3 * x + 1] = 0x40, second[3 * x + 2] = static_cast<BYTE>(0x80 + x);
        }
        SurfacePtr picture = DibToSurface(dib.data(), dib.size());
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->Width(), 3);
        ASSERT_EQ(picture->Height(), 2);
        // With a positive height the second row in memory is the top one: blue 0x30, green 0x40
        // and red 0x80 give 0xFF804030, and red grows by x along the row.
        const std::uint32_t top = sign > 0 ? 0xFF804030u : 0xFF002010u;
        EXPECT_EQ(picture->Pixel(0, 0), top) << sign;
        EXPECT_EQ(picture->Pixel(2, 0), top + (2u << 16)) << sign;
    }
    auto wide = PackedBitmap(2, 2, 32, 0, 16);
    SurfacePtr picture = DibToSurface(wide.data(), wide.size());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Pixel(1, 1), 0xFF5A5A5Au);  // the alpha byte is not looked at
    auto paletted = PackedBitmap(4, 2, 8, 0, 8);
    // A palette bitmap, a buffer one byte short of its rows and a null buffer all give no picture.
    EXPECT_EQ(DibToSurface(paletted.data(), paletted.size()), nullptr);
    EXPECT_EQ(DibToSurface(wide.data(), wide.size() - 1), nullptr);
    EXPECT_EQ(DibToSurface(nullptr, 0), nullptr);
}

} // namespace
