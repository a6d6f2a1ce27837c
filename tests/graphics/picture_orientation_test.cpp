// Photos whose camera recorded an orientation are shown the way they were taken.
#include "platform/graphics/exif_orientation.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/surface_ops.h"

#include "support/pixel_rows.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::string>;

// Each palette letter becomes a kBlock × kBlock square, and BlockRows reads each square at its
// centre.
constexpr int kBlock = 16;

// Write callback for stb: appends the size bytes at data to the Bytes vector passed as context.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// Six blocks of pure colour: big enough to come through JPEG unchanged in hue.
Bytes BlocksJpeg()
{
    // The 3 × 2 letter picture is scaled to 48 × 32 pixels, one block per letter.
    auto picture = ScaleSurface(*FromRows({"RGB", "YMC"}), 3 * kBlock, 2 * kBlock, false);
    Bytes rgb;
    // Each pixel is packed as red, green and blue bytes taken from bits 16, 8 and 0; alpha is
    // dropped.
    for (std::uint32_t p : picture->Pixels())
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                               static_cast<std::uint8_t>(p)});
    Bytes jpeg;
    stbi_write_jpg_to_func(Append, &jpeg, picture->Width(), picture->Height(), 3, rgb.data(), 100);
    return jpeg;
}

// An EXIF segment whose first directory holds the orientation tag, in either byte order.
Bytes ExifSegment(std::uint16_t orientation, bool bigEndian, std::uint16_t type = 3)
{
    // TIFF header: byte-order mark, the value 42, and offset 8 to the first directory, all in the
    // chosen byte order.
    Bytes tiff = bigEndian ? Bytes{'M', 'M', 0, 42, 0, 0, 0, 8} : Bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            tiff.push_back(static_cast<std::uint8_t>(value >> 8 * (bigEndian ? bytes - 1 - i : i)));
    };
    // One entry: tag 0x0112 (orientation), the given type (3 = SHORT unless overridden), count 1,
    // and a 2-byte value padded to the 4-byte field. A next-directory offset of 0 ends the chain.
    put(1, 2);
    put(0x0112, 2);
    put(type, 2);
    put(1, 4);
    put(orientation, 2);
    put(0, 2);
    put(0, 4);
    Bytes payload{'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    // The JPEG segment length counts its own two bytes plus the payload and is written high byte
    // first after the APP1 marker.
    const size_t length = payload.size() + 2;
    Bytes segment{0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    return segment;
}

Bytes WithSegment(Bytes jpeg, const Bytes& segment)
{
    // The segment goes right after the two-byte start-of-image marker, ahead of the image data.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

// The letter of the palette colour nearest to each block's centre.
Rows BlockRows(const Surface& picture)
{
    Rows rows;
    for (int y = kBlock / 2; y < picture.Height(); y += kBlock) {
        std::string row;
        for (int x = kBlock / 2; x < picture.Width(); x += kBlock) {
            const std::uint32_t got = picture.Pixel(x, y);
            char best = '?';
            // The start value exceeds any possible distance, since three channels give at most 3 ×
            // 255² = 195075.
            int bestDistance = 1 << 30;
            for (const auto& [letter, colour] : Palette()) {
                int distance = 0;
                for (int shift : {0, 8, 16}) {
                    const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
                    distance += d * d;
                }
                // Squared RGB distance picks the closest palette letter; the letter 'o' is never
                // chosen.
                if (letter != 'o' && distance < bestDistance) {
                    best = letter;
                    bestDistance = distance;
                }
            }
            row.push_back(best);
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(PictureOrientation, APhotoIsShownAsTheCameraHeldIt)
{
    struct Case {
        int orientation;
        Rows shown;
    };
    // 2 and 4 mirror, 3 turns half round, and 5 to 8 swap the axes so the 3 × 2 blocks read back
    // as 2 × 3. For example, 6 turns the picture a quarter clockwise, giving YR / MG / CB.
    const Case cases[] = {
        {1, {"RGB", "YMC"}},
        {2, {"BGR", "CMY"}},
        {3, {"CMY", "BGR"}},
        {4, {"YMC", "RGB"}},
        {5, {"RY", "GM", "BC"}},
        {6, {"YR", "MG", "CB"}},
        {7, {"CB", "MG", "YR"}},
        {8, {"BC", "GM", "RY"}},
    };
    const Bytes plain = BlocksJpeg();
    const auto folder = std::filesystem::path(DASKENO_TEST_DIR) / "graphics_orientation";
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        for (bool bigEndian : {false, true}) {
            const Bytes photo = WithSegment(plain, ExifSegment(static_cast<std::uint16_t>(c.orientation), bigEndian));
            const auto path = folder / ("photo" + std::to_string(c.orientation) + ".jpg");
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(photo.data()),
                                                        static_cast<std::streamsize>(photo.size()));
            // The file loader and the memory loader must agree for every orientation and both byte
            // orders.
            for (SurfacePtr picture : {LoadPicture(path), LoadPictureFromMemory(photo)}) {
                ASSERT_TRUE(picture) << c.orientation;
                EXPECT_EQ(BlockRows(*picture), c.shown) << "orientation " << c.orientation << (bigEndian ? " MM" : " II");
            }
        }
    }
}

TEST(PictureOrientation, AMissingOrDamagedOrientationLeavesThePhotoAsStored)
{
    const Bytes plain = BlocksJpeg();
    const Rows stored{"RGB", "YMC"};
    // Dropping the last 10 bytes cuts into the entry's count field, so the directory runs past the
    // end of the segment. Byte 3 is the low length byte, reset to the new size minus 2.
    Bytes cutShort = ExifSegment(6, false);
    cutShort.resize(cutShort.size() - 10);
    cutShort[3] = static_cast<std::uint8_t>(cutShort.size() - 2);
    Bytes farDirectory = ExifSegment(6, false);
    // Byte 14 is past the 4 segment header bytes and the 6 "Exif" bytes, at the low byte of the
    // little-endian directory offset. This moves the directory to 0xF0, beyond the 26 TIFF bytes.
    farDirectory[4 + 6 + 4] = 0xF0;
    // Orientations 0 and 9 fall outside 1..8, and type 4 is not the SHORT type the tag uses; each
    // case must leave the picture as stored.
    const Bytes segments[] = {
        ExifSegment(0, false), ExifSegment(9, true), ExifSegment(6, false, 4), cutShort, farDirectory,
    };
    // Baseline: the plain JPEG must already read back as stored before the segments are inserted.
    ASSERT_EQ(BlockRows(*LoadPictureFromMemory(plain)), stored);
    for (const Bytes& segment : segments) {
        SurfacePtr picture = LoadPictureFromMemory(WithSegment(plain, segment));
        ASSERT_TRUE(picture);
        EXPECT_EQ(BlockRows(*picture), stored);
    }
}
