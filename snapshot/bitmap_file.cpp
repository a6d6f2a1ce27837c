// Writing a packed bitmap as a bitmap file.
#include "snapshot/dshow_player.h"

#include "platform/system/utf8.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {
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
    std::memcpy(&header, dib, sizeof header);
    if (header.biSize < sizeof header)
        return FALSE;
    std::uint32_t entries = header.biClrUsed;
    if (entries == 0 && header.biBitCount <= 8)
        entries = 1u << header.biBitCount;
    // A header may leave the image size 0 for uncompressed bits: it follows
    // from the rows, each padded to four bytes.
    std::uint32_t imageSize = header.biSizeImage;
    if (imageSize == 0 && header.biCompression == BI_RGB) {
        std::uint32_t stride = ((static_cast<std::uint32_t>(std::abs(header.biWidth)) * header.biBitCount + 31) / 32) * 4;
        imageSize = stride * static_cast<std::uint32_t>(std::abs(header.biHeight));
    }
    std::uint32_t offset = 14 + header.biSize + 4 * entries;
    std::vector<char> fileHeader;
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
    out.write(reinterpret_cast<const char*>(dib + sizeof header),
              static_cast<std::streamsize>(header.biSize - sizeof header + 4 * entries));
    out.write(reinterpret_cast<const char*>(dib + header.biSize + 4 * entries), static_cast<std::streamsize>(imageSize));
    return out.good() ? TRUE : FALSE;
}
