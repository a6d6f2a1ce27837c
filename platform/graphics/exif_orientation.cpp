/*
 * Finds the orientation recorded in an EXIF APP1 payload and redraws a surface so it shows that
 * way. ExifOrientation skips the six-byte "Exif" header and lets TiffReader take the byte order
 * from the TIFF header. It then takes the first directory's offset from byte 4 and scans that
 * directory's 12-byte entries for the orientation tag. Any read that would leave the buffer gives
 * 1. ApplyExifOrientation makes a new surface, with width and height swapped for orientations 5 to
 * 8, and fills each shown pixel from the stored pixel the mapping picks.
 */
#include "platform/graphics/exif_orientation.h"

#include <cstring>

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

// Reads the TIFF structure inside the EXIF block in the byte order it declares.
class TiffReader {
public:
    explicit TiffReader(std::span<const std::uint8_t> tiff) : m_tiff(tiff) {}

    bool ReadByteOrder()
    {
        if (m_tiff.size() < 8)
            return false;
        if (std::memcmp(m_tiff.data(), "II*\0", 4) == 0)
            m_bigEndian = false;
        else if (std::memcmp(m_tiff.data(), "MM\0*", 4) == 0)
            m_bigEndian = true;
        else
            return false;
        return true;
    }

    // Written as a subtraction so that at + size cannot overflow.
    bool Fits(size_t at, size_t size) const { return at <= m_tiff.size() && size <= m_tiff.size() - at; }

    std::uint32_t Read(size_t at, int bytes) const
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            // Bytes go in most significant first: big-endian takes them in order, little-endian
            // from the last. For example, 06 00 read little-endian as two bytes gives 0x0006.
            const std::uint32_t byte = m_tiff[at + (m_bigEndian ? i : bytes - 1 - i)];
            value = value << 8 | byte;
        }
        return value;
    }

private:
    std::span<const std::uint8_t> m_tiff;
    bool m_bigEndian = false;
};

} // namespace

int ExifOrientation(std::span<const std::uint8_t> app1)
{
    static const std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < sizeof kExif || std::memcmp(app1.data(), kExif, sizeof kExif) != 0)
        return 1;
    TiffReader tiff(app1.subspan(sizeof kExif));
    if (!tiff.ReadByteOrder())
        return 1;
    const size_t directory = tiff.Read(4, 4);
    if (!tiff.Fits(directory, 2))
        return 1;
    const size_t entries = tiff.Read(directory, 2);
    for (size_t i = 0; i < entries; ++i) {
        // Entries follow the 2-byte count: tag (2), type (2), count (4), value (4); a short value
        // sits in the first two bytes of the value field.
        const size_t entry = directory + 2 + i * 12;
        if (!tiff.Fits(entry, 12))
            return 1;
        if (tiff.Read(entry, 2) != kOrientationTag)
            continue;
        const std::uint32_t value = tiff.Read(entry + 8, 2);
        const bool sound = tiff.Read(entry + 2, 2) == kShortType && tiff.Read(entry + 4, 4) == 1;
        // Only the first orientation entry decides; a wrong type, a count other than 1, or a value
        // outside 1 to 8 gives 1.
        return sound && value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

SurfacePtr ApplyExifOrientation(SurfacePtr picture, int orientation)
{
    if (!picture || orientation < 2 || orientation > 8)
        return picture;
    const int width = picture->Width(), height = picture->Height();
    // Orientations 5 to 8 store the picture on its side.
    const bool sideways = orientation >= 5;
    auto shown = Surface::Create(sideways ? height : width, sideways ? width : height);
    // For each pixel shown, the stored pixel it comes from.
    auto source = [&](int x, int y) -> std::pair<int, int> {
        switch (orientation) {
        case 2: return {width - 1 - x, y};
        case 3: return {width - 1 - x, height - 1 - y};
        case 4: return {x, height - 1 - y};
        case 5: return {y, x};
        // For example, orientation 6 with a stored 4x3 picture gives a 3x4 surface, and shown
        // (0,0) comes from stored (0,2).
        case 6: return {y, height - 1 - x};
        case 7: return {width - 1 - y, height - 1 - x};
        default: return {width - 1 - y, x};
        }
    };
    for (int y = 0; y < shown->Height(); ++y) {
        std::uint32_t* row = shown->Row(y);
        for (int x = 0; x < shown->Width(); ++x) {
            const auto [sx, sy] = source(x, y);
            row[x] = picture->Pixel(sx, sy);
        }
    }
    return shown;
}
