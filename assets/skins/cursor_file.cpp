/*
 * Turns one 32-bit picture into the bytes of a .cur file in memory, then writes them in one go.
 * The bytes are a 6-byte header, a 16-byte directory entry that carries the hot spot, a 40-byte
 * bitmap header, the colour rows with their alpha, and a one-bit mask.
 */
#include "assets/skins/cursor_file.h"

#include "platform/graphics/color.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace skinart {

namespace {

// Little-endian, low byte first; each cast keeps only the low eight bits.
void Put16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

bool WriteCursorFile(const Surface& picture, POINT hotspot, const std::filesystem::path& path)
{
    int w = picture.Width(), h = picture.Height();
    if (w <= 0 || h <= 0 || w > 256 || h > 256)
        return false;
    // Mask rows are padded to whole 32-bit words: a width of 32 gives 4 bytes, a width of 33 gives
    // 8.
    size_t maskRow = ((static_cast<size_t>(w) + 31) / 32) * 4;
    // Bitmap header, colour data and mask together; for 32 x 32 this is 40 + 4096 + 128 = 4264.
    std::uint32_t imageBytes = static_cast<std::uint32_t>(40 + static_cast<size_t>(w) * h * 4 + maskRow * h);

    std::vector<std::uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 2);  // cursor
    Put16(out, 1);  // one image
    // A size byte of 0 stands for 256, which does not fit in a byte.
    out.push_back(static_cast<std::uint8_t>(w == 256 ? 0 : w));
    out.push_back(static_cast<std::uint8_t>(h == 256 ? 0 : h));
    out.push_back(0);
    out.push_back(0);
    Put16(out, static_cast<unsigned>(hotspot.x));
    Put16(out, static_cast<unsigned>(hotspot.y));
    Put32(out, imageBytes);
    // The image starts right after the 6-byte header and the 16-byte entry.
    Put32(out, 22);

    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(h * 2));  // colour rows and mask rows
    Put16(out, 1);
    Put16(out, 32);
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = picture.Pixel(x, y);
            out.push_back(BlueOf(p));
            out.push_back(GreenOf(p));
            out.push_back(RedOf(p));
            out.push_back(AlphaOf(p));
        }
    // Pixels with alpha under 128 set their bit, most significant bit first, so readers that
    // ignore alpha see them as transparent.
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskRow, 0);
        for (int x = 0; x < w; ++x)
            if (AlphaOf(picture.Pixel(x, y)) < 128)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // The result is the stream's state after the write, so a file that could not be opened also
    // gives false.
    return static_cast<bool>(file);
}

}  // namespace skinart
