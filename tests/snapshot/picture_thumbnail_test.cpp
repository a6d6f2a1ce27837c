// The picture helpers of the dialogs' picture buttons: the turn a JPEG's
// orientation entry asks for in either byte order, and thumbnails fitted,
// centred over the back colour and turned upright.
#include "platform/graphics/color.h"
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"
#include "snapshot/dialog/picture_thumbnail.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Opaque red in the surface's packed form, with alpha in the top byte.
constexpr std::uint32_t kRed = 0xFFFF0000u;
// Blue back colour, so pixels outside the picture can be told from red ones by their blue part.
constexpr COLORREF kBack = RGB(0, 0, 255);

// A JPEG of one colour from the platform's writer.
std::string PlainJpeg(int width, int height, std::uint32_t color)
{
    // Writes a one-colour picture through the platform's JPEG writer at quality 95 and returns the
    // file's bytes for WithExif to edit.
    ScratchFolder scratch;
    std::error_code error;
    EXPECT_TRUE(SaveJpeg(Surface(width, height, color), scratch / "plain.jpg", 95, true, error));
    return ReadText(scratch / "plain.jpg");
}

// Writes the low `bytes` bytes of value in the chosen order: Put(s, 42, 2, true) appends 0x2A
// 0x00, and with false it appends 0x00 0x2A.
void Put(std::string& out, std::uint32_t value, int bytes, bool little)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * (little ? i : bytes - 1 - i))));
}

// The JPEG with an APP1 segment after its start holding one directory with
// `entries` (tag, type, count, value as a SHORT in the field's first bytes).
struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};
std::string WithExif(const std::string& jpeg, bool little, const std::vector<Entry>& entries)
{
    // TIFF header: the byte-order mark, the magic 42, then offset 8, which places the directory
    // right after this 8-byte header.
    std::string tiff = little ? "II" : "MM";
    Put(tiff, 42, 2, little);
    Put(tiff, 8, 4, little);
    Put(tiff, static_cast<std::uint32_t>(entries.size()), 2, little);
    for (const Entry& e : entries) {
        Put(tiff, e.tag, 2, little);
        Put(tiff, e.type, 2, little);
        Put(tiff, e.count, 4, little);
        // Type 3 is SHORT, whose two bytes sit first in the 4-byte value field with two zero bytes
        // after; other types fill the field, which for data longer than four bytes is read as an
        // offset.
        if (e.type == 3) {
            Put(tiff, e.value, 2, little);
            Put(tiff, 0, 2, little);
        } else {
            Put(tiff, e.value, 4, little);
        }
    }
    std::string app1 = "\xFF\xE1";
    std::string body = std::string("Exif\0\0", 6) + tiff;
    // The APP1 length is big-endian whatever the TIFF order and counts its own two bytes: with one
    // entry the TIFF part is 8 + 2 + 12 = 22 bytes, the body 28 and the length 30.
    Put(app1, static_cast<std::uint32_t>(body.size() + 2), 2, false);
    // The segment goes straight after the 2-byte start-of-image marker.
    return jpeg.substr(0, 2) + app1 + body + jpeg.substr(2);
}

int RotationOf(const std::string& bytes)
{
    ScratchFolder scratch;
    scratch.WriteFile("p.jpg", bytes);
    return GetJpegRotation(Utf8ToWide((scratch / "p.jpg").string()).c_str());
}

TEST(PictureThumbnail, RotationFromTheOrientationEntryInBothByteOrders)
{
    const std::string jpeg = PlainJpeg(8, 8, kRed);
    for (bool little : {true, false}) {
        // Values 3, 6 and 8 give 180, 90 and 270 degrees; 1, 2 and 5 give no turn.
        for (auto [orientation, degrees] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 180}, {5, 0}, {6, 90}, {8, 270}})
            EXPECT_EQ(RotationOf(WithExif(jpeg, little, {{0x0112, 3, 1, static_cast<std::uint32_t>(orientation)}})),
                      degrees)
                << orientation << (little ? " II" : " MM");
        // Found after other entries; an entry of another type is not it.
        EXPECT_EQ(RotationOf(WithExif(jpeg, little, {{0x010F, 2, 4, 0x41424300}, {0x0112, 3, 1, 6}})), 90);
        // Tag 0x0112 with type 4 (LONG) is not taken as the orientation entry, so there is no
        // turn.
        EXPECT_EQ(RotationOf(WithExif(jpeg, little, {{0x0112, 4, 1, 6}})), 0);
        // An offset beyond the file stops the search.
        EXPECT_EQ(RotationOf(WithExif(jpeg, little, {{0x010F, 2, 40, 0x7FFFFFF0}, {0x0112, 3, 1, 6}})), 0);
    }
    EXPECT_EQ(RotationOf(jpeg), 0);
    EXPECT_EQ(RotationOf("not a picture"), 0);
    const std::string rotated = WithExif(jpeg, true, {{0x0112, 3, 1, 6}});
    // The 30 bytes hold 2 (start) + 2 (marker) + 2 (length) + 6 ("Exif") + 8 (header) + 2 (count)
    // = 22, then 8 of the 12 entry bytes, so the orientation value is cut off.
    EXPECT_EQ(RotationOf(rotated.substr(0, 30)), 0);  // cut inside the directory
    // A null path and a missing file give 0 rather than an error.
    EXPECT_EQ(GetJpegRotation(nullptr), 0);
    EXPECT_EQ(GetJpegRotation(L"/no/such/file.jpg"), 0);
}

struct FitCase {
    const char* name;
    int pictureW, pictureH;
    int orientation;  // 0: no entry
    bool keepAspect;
    RECT picture;     // where the red is in the 40 x 20 thumbnail
};

class ThumbnailFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ThumbnailFit, ThePictureFillsItsPlaceAndTheBackColourTheRest)
{
    const FitCase& c = GetParam();
    ScratchFolder scratch;
    std::string jpeg = PlainJpeg(c.pictureW, c.pictureH, kRed);
    // The entry is written big-endian only here; both byte orders are covered by the rotation
    // test.
    if (c.orientation)
        jpeg = WithExif(jpeg, false, {{0x0112, 3, 1, static_cast<std::uint32_t>(c.orientation)}});
    scratch.WriteFile("p.jpg", jpeg);
    SurfacePtr thumb = MakeThumbnailBitmap(Utf8ToWide((scratch / "p.jpg").string()).c_str(), 40, 20, c.keepAspect, kBack);
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(thumb->Width(), 40);
    ASSERT_EQ(thumb->Height(), 20);
    // Sample away from the edges of the place, where smoothing mixes the colours.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const RECT& p = c.picture;
            // Inside skips the outermost rows and columns of the place, and outside skips a
            // one-pixel band beyond it; the pixels in between, where smoothing blends red and
            // blue, are not checked.
            const bool inside = x > p.left && x < p.right - 1 && y > p.top && y < p.bottom - 1;
            const bool outside = x < p.left - 1 || x > p.right || y < p.top - 1 || y > p.bottom;
            const std::uint32_t pixel = thumb->Pixel(x, y);
            if (inside) {
                EXPECT_GT(RedOf(pixel), 200) << c.name << " at " << x << "," << y;
            }
            if (outside) {
                EXPECT_GT(BlueOf(pixel), 200) << c.name << " at " << x << "," << y;
            }
            // Every pixel, in or out of the picture, must be opaque.
            EXPECT_EQ(AlphaOf(pixel), 255);
        }
    }
}

// Worked fits: "wide" 80 x 20 halved is 40 x 10, centred at rows 5..15; "wide turned a quarter" 40
// x 10 stands upright as 10 x 40, shrinks to 5 x 20 and centres at (40 - 5) / 2 = 17.5, columns
// 17..22; "tall turned three quarters" 10 x 40 turns to 40 x 10 and fits unscaled at rows 5..15.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailFit,
    ::testing::Values(FitCase{"wide", 80, 20, 0, true, {0, 5, 40, 15}},
                      FitCase{"tall", 20, 40, 0, true, {15, 0, 25, 20}},
                      FitCase{"stretched", 20, 40, 0, false, {0, 0, 40, 20}},
                      FitCase{"wide turned a quarter", 40, 10, 6, true, {17, 0, 22, 20}},
                      FitCase{"wide turned half", 80, 20, 3, true, {0, 5, 40, 15}},
                      FitCase{"tall turned three quarters", 10, 40, 8, true, {0, 5, 40, 15}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so spaces become underscores.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(PictureThumbnail, NoThumbnailWithoutAPictureOrASize)
{
    ScratchFolder scratch;
    scratch.WriteFile("p.jpg", PlainJpeg(8, 8, kRed));
    scratch.WriteFile("old.wmf", std::string("\xD7\xCD\xC6\x9A\0\0", 6));
    const std::wstring good = Utf8ToWide((scratch / "p.jpg").string());
    // A null path, a zero width, a negative height, a file the loader cannot read and a missing
    // file each give null.
    EXPECT_EQ(MakeThumbnailBitmap(nullptr, 10, 10, TRUE, kBack), nullptr);
    EXPECT_EQ(MakeThumbnailBitmap(good.c_str(), 0, 10, TRUE, kBack), nullptr);
    EXPECT_EQ(MakeThumbnailBitmap(good.c_str(), 10, -1, TRUE, kBack), nullptr);
    EXPECT_EQ(MakeThumbnailBitmap(Utf8ToWide((scratch / "old.wmf").string()).c_str(), 10, 10, TRUE, kBack), nullptr);
    EXPECT_EQ(MakeThumbnailBitmap(L"/no/such.png", 10, 10, TRUE, kBack), nullptr);
}

} // namespace
