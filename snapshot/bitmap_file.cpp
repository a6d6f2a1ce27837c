// Writing a packed bitmap as a bitmap file, and reading one as a picture.
#include "snapshot/dshow_player.h"

#include "platform/system/utf8.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {
// Appends `value` as `bytes` bytes, lowest byte first, which is the order the file header's fields
// need.
void PutLE(std::vector<char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

BOOL WriteBitmapFile(const wchar_t* path, const BYTE* dib)
{
    if (!path || !dib)
        return FALSE;
    BITMAPINFOHEADER header;
    // The packed bitmap starts with its info header; biSize may be larger than the struct, and
    // whatever lies past the struct is copied out later as raw bytes.
    std::memcpy(&header, dib, sizeof header);
    if (header.biSize < sizeof header)
        return FALSE;
    std::uint32_t entries = header.biClrUsed;
    // With no colour count given, a picture of 8 or fewer bits per pixel has the full 2^bits
    // palette entries (256 for 8 bits); deeper pictures have none.
    if (entries == 0 && header.biBitCount <= 8)
        entries = 1u << header.biBitCount;
    // A header may leave the image size 0 for uncompressed bits: it follows
    // from the rows, each padded to four bytes.
    std::uint32_t imageSize = header.biSizeImage;
    if (imageSize == 0 && header.biCompression == BI_RGB) {
        // Example: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12 bytes per row.
        std::uint32_t stride = ((static_cast<std::uint32_t>(std::abs(header.biWidth)) * header.biBitCount + 31) / 32) * 4;
        imageSize = stride * static_cast<std::uint32_t>(std::abs(header.biHeight));
    }
    // The bits start after the 14-byte file header (2 + 4 + 2 + 2 + 4 bytes, as written below),
    // the info header and four bytes per palette entry.
    std::uint32_t offset = 14 + header.biSize + 4 * entries;
    std::vector<char> fileHeader;
    // The signature comes first, then the total file size, two reserved zero words and the offset
    // of the bits.
    PutLE(fileHeader, 0x4D42, 2);
    PutLE(fileHeader, offset + imageSize, 4);
    PutLE(fileHeader, 0, 2);
    PutLE(fileHeader, 0, 2);
    PutLE(fileHeader, offset, 4);
    std::ofstream out(std::filesystem::path(WideToUtf8(path)), std::ios::binary | std::ios::trunc);
    if (!out)
        return FALSE;
    out.write(fileHeader.data(), static_cast<std::streamsize>(fileHeader.size()));
    // The header goes out with the image size filled in.
    header.biSizeImage = imageSize;
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    // The rest of a longer header, plus the palette, is copied unchanged.
    out.write(reinterpret_cast<const char*>(dib + sizeof header),
              static_cast<std::streamsize>(header.biSize - sizeof header + 4 * entries));
    out.write(reinterpret_cast<const char*>(dib + header.biSize + 4 * entries), static_cast<std::streamsize>(imageSize));
    return out.good() ? TRUE : FALSE;
}

SurfacePtr DibToSurface(const BYTE* dib, size_t size)
{
    BITMAPINFOHEADER header;
    if (!dib || size < sizeof header)
        return nullptr;
    std::memcpy(&header, dib, sizeof header);
    const int bits = header.biBitCount;
    // Only uncompressed 24- or 32-bit pictures without a palette are read, so the rows follow the
    // header directly.
    if (header.biSize < sizeof header || header.biCompression != BI_RGB || (bits != 24 && bits != 32) ||
        header.biWidth <= 0 || header.biHeight == 0 || header.biClrUsed != 0)
        return nullptr;
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // The buffer must hold the header and every padded row.
    if (size < header.biSize + stride * static_cast<size_t>(height))
        return nullptr;
    auto picture = Surface::Create(width, height);
    const BYTE* bitsStart = dib + header.biSize;
    for (int y = 0; y < height; ++y) {
        // A positive height stores the bottom row first.
        const BYTE* row = bitsStart + stride * static_cast<size_t>(header.biHeight > 0 ? height - 1 - y : y);
        std::uint32_t* out = picture->Row(y);
        for (int x = 0; x < width; ++x) {
            const BYTE* p = row + static_cast<size_t>(x) * (bits / 8);
            // Pixels are stored blue, green, red, and the result is opaque with red in bits 16 to
            // 23; for 32-bit input the fourth byte is dropped.
            out[x] = 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
        }
    }
    return picture;
}
