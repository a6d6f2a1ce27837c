/*
 * Reads the orientation tag from a JPEG file's Exif block and makes button-sized thumbnails.
 * GetJpegRotation uses ByteReader to walk the JPEG segments up to APP1, then scans the directory
 * entries that follow the TIFF header for a SHORT orientation value and maps it to degrees; a
 * short read or an unexpected byte gives 0. MakeThumbnailBitmap loads the picture, fills the box
 * with the background colour and draws the picture either across the whole box or into a centred
 * part that keeps its aspect.
 */
#include "snapshot/dialog/picture_thumbnail.h"

#include "platform/graphics/painter.h"
#include "platform/system/utf8.h"
#include "snapshot/module_utils.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace {

// Bytes per value of the TIFF field types 1 to 12.
constexpr std::array<int, 13> kTiffTypeSize{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

class ByteReader {
public:
    explicit ByteReader(std::ifstream& file) : m_file(file) {}
    bool Seek(std::uint64_t at)
    {
        // Clearing the stream state first lets a seek work after an earlier read hit the end of
        // the file.
        m_file.clear();
        m_file.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(m_file);
    }
    std::uint64_t Tell() { return static_cast<std::uint64_t>(m_file.tellg()); }
    bool Bytes(std::uint8_t* out, size_t n) { return static_cast<bool>(m_file.read(reinterpret_cast<char*>(out), n)); }
    // A 16- or 32-bit value in the given byte order; false at the end of the file.
    bool U16(std::uint16_t& v, bool little)
    {
        std::uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        // Example: the bytes 0x34 0x12 read as 0x1234 in little-endian order and as 0x3412 in
        // big-endian order.
        v = little ? static_cast<std::uint16_t>(b[0] | b[1] << 8) : static_cast<std::uint16_t>(b[0] << 8 | b[1]);
        return true;
    }
    bool U32(std::uint32_t& v, bool little)
    {
        std::uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        v = little ? (b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24)
                   : (static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
        return true;
    }

private:
    std::ifstream& m_file;
};

int OrientationDegrees(int orientation)
{
    // Any other value, including the mirrored orientations, gives 0.
    switch (orientation) {
    case 3:
        return 180;
    case 6:
        return 90;
    case 8:
        return 270;
    default:
        return 0;
    }
}

}  // namespace

int GetJpegRotation(const wchar_t* path)
{
    if (!path)
        return 0;
    std::ifstream file(WidePath(path), std::ios::binary);
    if (!file)
        return 0;
    file.seekg(0, std::ios::end);
    // The file length bounds the outside offsets checked below.
    const std::uint64_t length = static_cast<std::uint64_t>(file.tellg());
    ByteReader in(file);
    if (!in.Seek(0))
        return 0;

    // Markers up to APP1.
    for (;;) {
        std::uint8_t marker[2];
        if (!in.Bytes(marker, 2))
            return 0;
        // Every segment must begin with a marker byte; anything else ends the search with 0.
        if (marker[0] != 0xFF)
            return 0;
        if (marker[1] == 0xE1)
            break;
        // The start-of-image marker has no length field.
        if (marker[1] == 0xD8)
            continue;
        const std::uint64_t at = in.Tell();
        std::uint16_t size = 0;
        // The length counts its own two bytes, so the start of the length plus its value lands on
        // the next marker.
        if (!in.U16(size, false) || !in.Seek(at + size))
            return 0;
    }
    std::uint16_t segment = 0, order = 0, magic = 0, count = 0;
    std::uint8_t identifier[6];
    std::uint32_t firstDirectory = 0;
    // APP1 holds its length, six identifier bytes, and then the TIFF header's byte-order word.
    if (!in.U16(segment, false) || !in.Bytes(identifier, 6) || !in.U16(order, true))
        return 0;
    // Any other byte-order word is read as big-endian.
    const bool little = order == 0x4949;
    if (!in.U16(magic, little) || !in.U32(firstDirectory, little) || !in.U16(count, little))
        return 0;
    // From here each entry takes 12 bytes: tag, type, value count, then a four-byte value or
    // offset field.
    const std::uint64_t entries = in.Tell();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t tag = 0, type = 0;
        std::uint32_t values = 0;
        if (!in.Seek(entries + 12ULL * i) || !in.U16(tag, little) || !in.U16(type, little) || !in.U32(values, little))
            return 0;
        // Field types outside 1 to 12 have no known size and are skipped.
        if (type < 1 || type > 12)
            continue;
        const std::uint64_t size = static_cast<std::uint64_t>(kTiffTypeSize[type]) * values;
        const std::uint64_t field = in.Tell();
        std::uint32_t offset = 0;
        if (!in.U32(offset, little))
            return 0;
        // Values longer than four bytes lie elsewhere; only their offset is checked against the
        // file length.
        if (size > 4) {
            if (offset > length)
                return 0;
            continue;
        }
        if (tag == kOrientationTag && type == kTypeShort) {
            std::uint16_t orientation = 0;
            // A SHORT value sits in the first two bytes of the value field, in the file's byte
            // order.
            if (!in.Seek(field) || !in.U16(orientation, little))
                return 0;
            return OrientationDegrees(orientation);
        }
    }
    return 0;
}

SurfacePtr MakeThumbnailBitmap(const wchar_t* path, int width, int height, BOOL keepAspect, COLORREF backColor)
{
    if (!path || width <= 0 || height <= 0)
        return nullptr;
    SurfacePtr picture = LoadPictureFile(path, nullptr);
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0)
        return nullptr;
    const double pw = picture->Width(), ph = picture->Height();

    SurfacePtr out = Surface::Create(width, height);
    Painter dc(out);
    dc.FillRect(RECT{0, 0, width, height}, backColor);
    RECT place{0, 0, width, height};
    if (keepAspect) {
        // Example: a 100x50 box and a 400x300 picture give fitW = 66, so the picture is drawn 66
        // wide from x = 17; a picture too tall for that uses the full width and is centred
        // vertically.
        const int fitW = static_cast<int>(height * pw / ph);
        const int fitH = static_cast<int>(width * ph / pw);
        if (fitW < width)
            place = RECT{(width - fitW) / 2, 0, (width - fitW) / 2 + fitW, height};
        else
            place = RECT{0, (height - fitH) / 2, width, (height - fitH) / 2 + fitH};
    }
    // The whole picture is scaled into the chosen rectangle, which is the whole box without
    // keepAspect.
    dc.DrawImage(place.left, place.top, place.right - place.left, place.bottom - place.top, *picture, 0, 0,
                 picture->Width(), picture->Height());
    return out;
}
