/*
 * Tests the picture functions: loading from a file or from memory, optionally reduced while read
 * to a size it will be drawn at, saving PNG, explaining why a file cannot be read, and cropping,
 * rotating and scaling surfaces. Input files are either built byte by byte (BMP, GIF, a bare PNG
 * header) or encoded with stb, then written to a test folder and loaded back. Results are compared
 * as letter rows through the pixel-row helpers or as raw pixel words. Pixel words hold alpha in
 * the top byte, then red, green and blue, which is the order Rgba and MakeBmp unpack.
 */
#include "platform/graphics/painter.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/surface_ops.h"

#include "support/pixel_rows.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::string>;

std::filesystem::path TestFolder()
{
    // DASKENO_TEST_DIR comes from the build; the folder is created on every call, so any test may
    // run first or alone.
    auto folder = std::filesystem::path(DASKENO_TEST_DIR) / "graphics_pictures";
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    // Truncation matters because files keep their names across runs: a shorter file written over a
    // longer one must not keep the old tail.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Little-endian, low byte first, as BMP and GIF headers need.
void Put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A Windows bitmap file written byte by byte: rows bottom-up (or top-down with a
// negative height), each padded to four bytes.
Bytes MakeBmp(const Surface& picture, int bitsPerPixel, bool topDown)
{
    int w = picture.Width();
    int h = picture.Height();
    int bytesPerPixel = bitsPerPixel / 8;
    // Rounds each row up to a multiple of four bytes; for example, width 3 at 24 bits gives 9
    // bytes, padded to 12.
    int stride = (w * bytesPerPixel + 3) & ~3;
    Bytes b{'B', 'M'};
    // File size: the 14-byte file header plus the 40-byte info header make 54, followed by the
    // pixel rows.
    Put32(b, 54 + stride * h);
    // Reserved field, then the offset of the pixel data, which is 54 because no palette is
    // written.
    Put32(b, 0);
    Put32(b, 54);
    // Info header size, width and height; the height is signed in the file, so -h stored as uint32
    // reads back as a negative height.
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(w));
    Put32(b, static_cast<std::uint32_t>(topDown ? -h : h));
    // One plane, the bit depth, then compression 0 (BI_RGB), then the size of the pixel data.
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bitsPerPixel));
    Put32(b, 0);
    Put32(b, static_cast<std::uint32_t>(stride * h));
    // Horizontal and vertical resolution fields, then the colours-used and important-colours
    // counts, both left at zero.
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    for (int i = 0; i < h; ++i) {
        // Bottom-up files store the last surface row first; top-down files store the rows in
        // surface order.
        int y = topDown ? i : h - 1 - i;
        size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            // Storing the low byte first gives blue, green, red, which is BMP's order; alpha is
            // dropped.
            std::uint32_t p = picture.Pixel(x, y);
            b.push_back(static_cast<std::uint8_t>(p));
            b.push_back(static_cast<std::uint8_t>(p >> 8));
            b.push_back(static_cast<std::uint8_t>(p >> 16));
            if (bytesPerPixel == 4)
                b.push_back(0);  // the unused byte of BI_RGB
        }
        // Padding for 24-bit rows; at 32 bits a row is already w * 4 bytes, so nothing is added.
        while (b.size() - start < static_cast<size_t>(stride))
            b.push_back(0);
    }
    return b;
}

// A GIF of 2 x 2 pixels (red, green / blue, white) whose LZW data sends a clear
// code before every pixel, so every code stays three bits wide.
Bytes MakeGif()
{
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    // Logical screen width and height, then packed flags, background index and aspect ratio.
    Put16(b, 2);
    Put16(b, 2);
    b.insert(b.end(), {0x91, 0, 0});
    // Global palette of four entries: red, green, blue, white, so pixel indices 0 to 3 give the
    // pattern RG / BW.
    b.insert(b.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    // Image descriptor: position 0,0, size 2 x 2, and a flags byte of 0 (no local palette, not
    // interlaced).
    b.push_back(0x2C);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 2);
    Put16(b, 2);
    b.push_back(0);
    b.push_back(2);  // LZW minimum code size
    // With minimum code size 2, code 4 is clear and 5 is end; resetting before each index keeps
    // the width at three bits instead of letting it grow.
    unsigned codes[] = {4, 0, 4, 1, 4, 2, 4, 3, 5};
    Bytes data;
    unsigned bits = 0, count = 0;
    for (unsigned code : codes) {
        // Codes are packed least significant bit first; 9 codes of 3 bits make 27 bits, so three
        // full bytes and then a partial one.
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            data.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    // Flushes the last 3 bits of the 27 as a fourth byte.
    if (count)
        data.push_back(static_cast<std::uint8_t>(bits));
    // A single data sub-block, whose length byte comes first; the zero after it ends the blocks.
    b.push_back(static_cast<std::uint8_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    b.push_back(0);
    // Trailer byte closing the GIF.
    b.push_back(0x3B);
    return b;
}

// Callback for stb's *_to_func writers; it appends each chunk stb emits to the Bytes passed as
// context.
void StbWrite(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

Bytes Rgba(const Surface& picture)
{
    Bytes rgba;
    // Reorders each ARGB word into the R, G, B, A bytes that the stb writers expect.
    for (std::uint32_t p : picture.Pixels())
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                 static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
    return rgba;
}

TEST(Picture, ReadsBmpOfTwentyFourBitsBottomUp)
{
    auto expected = FromRows({"RGB", "YMW"});
    auto path = TestFolder() / "rows24.bmp";
    // 24 bits with bottom-up rows: each row carries three bytes of padding, and the row order is
    // reversed on disk.
    WriteFile(path, MakeBmp(*expected, 24, false));
    auto picture = LoadPicture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(ToRows(*picture), (Rows{"RGB", "YMW"}));
}

TEST(Picture, ReadsBmpOfThirtyTwoBitsTopDown)
{
    auto expected = FromRows({"CB", "W.", "RG"});
    auto path = TestFolder() / "rows32.bmp";
    // 32 bits with a negative height: no padding, rows in surface order.
    WriteFile(path, MakeBmp(*expected, 32, true));
    auto picture = LoadPicture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(ToRows(*picture), (Rows{"CB", "W.", "RG"}));
}

TEST(Picture, FormatIsToldByContentNotByName)
{
    // Grabbed frames are bitmaps saved under a .jpg name.
    auto expected = FromRows({"RG"});
    auto path = TestFolder() / "frame.jpg";
    // Only the content identifies the format; the .jpg name must not make the loader try JPEG.
    WriteFile(path, MakeBmp(*expected, 24, false));
    auto picture = LoadPicture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(ToRows(*picture), (Rows{"RG"}));
}

TEST(Picture, ReadsGif)
{
    auto path = TestFolder() / "tiny.gif";
    WriteFile(path, MakeGif());
    auto picture = LoadPicture(path);
    ASSERT_TRUE(picture);
    // Needs palette lookup and LZW decoding, including the repeated clear codes.
    EXPECT_EQ(ToRows(*picture), (Rows{"RG", "BW"}));
}

TEST(Picture, ReadsPngFromAnotherEncoder)
{
    auto expected = Surface::Create(3, 2);
    // Includes a half-transparent green, a fully transparent pixel and a 0x7F-alpha pixel, to
    // check that alpha and colour survive separately.
    std::uint32_t pixels[] = {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF, 0x7F123456, 0xFFFFFFFF};
    std::copy(std::begin(pixels), std::end(pixels), expected->Pixels().begin());
    Bytes rgba = Rgba(*expected);
    Bytes png;
    // Stride 12 is 3 pixels of 4 bytes each.
    ASSERT_TRUE(stbi_write_png_to_func(StbWrite, &png, 3, 2, 4, rgba.data(), 12));
    auto path = TestFolder() / "other.png";
    WriteFile(path, png);
    auto picture = LoadPicture(path);
    ASSERT_TRUE(picture);
    // Exact equality for translucent pixels means the loader returns colour as stored, not
    // multiplied by alpha.
    EXPECT_EQ(picture->Pixels(), expected->Pixels());
    auto fromMemory = LoadPictureFromMemory(png);
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(fromMemory->Pixels(), expected->Pixels());
}

TEST(Picture, ReadsJpegCloseToItsColours)
{
    // 16 x 16 blocks of one colour each survive JPEG compression nearly unchanged.
    auto expected = Surface::Create(32, 16);
    Painter painter(expected);
    // Each block is exactly 16 x 16, aligned to JPEG's blocks, so the samples below sit inside one
    // flat colour.
    painter.FillRect(RECT{0, 0, 16, 16}, RGB(200, 40, 30));
    painter.FillRect(RECT{16, 0, 32, 16}, RGB(20, 60, 220));
    Bytes rgba = Rgba(*expected);
    Bytes jpeg;
    // Quality 100; the four channels are written as colour only, and the alpha byte is not stored.
    ASSERT_TRUE(stbi_write_jpg_to_func(StbWrite, &jpeg, 32, 16, 4, rgba.data(), 100));
    auto path = TestFolder() / "blocks.jpg";
    WriteFile(path, jpeg);
    auto picture = LoadPicture(path);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 32);
    ASSERT_EQ(picture->Height(), 16);
    // Two samples per block, each at least four pixels from the border at x = 16, where
    // compression blurs the colours.
    for (auto [x, y] : {std::pair{4, 4}, std::pair{11, 12}, std::pair{20, 5}, std::pair{28, 10}}) {
        std::uint32_t got = picture->Pixel(x, y);
        std::uint32_t want = expected->Pixel(x, y);
        // JPEG carries no alpha, so the loader must make every pixel opaque.
        EXPECT_EQ(got >> 24, 0xFFu);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 4)
                << x << "," << y;
    }
}

TEST(Picture, ReadsColourAndGreyJpegFromFileAndMemory)
{
    // Both layouts of component the JPEG reader turns into surfaces: three
    // colour components and one grey one.
    struct Case {
        const char* name;
        int channels;
        std::uint32_t want;
    };
    // want is the source bytes 28 64 C8 read as red, green, blue; the grey case keeps only the
    // first byte 0x28, repeated into all three channels.
    for (const Case& c : {Case{"colour.jpg", 3, 0xFF2864C8}, Case{"grey.jpg", 1, 0xFF282828}}) {
        const int width = 48, height = 24;
        Bytes source;
        for (int i = 0; i < width * height; ++i) {
            const std::uint8_t rgb[3] = {0x28, 0x64, 0xC8};
            // Inserts only c.channels bytes of the triple, so the one-channel case gets 0x28 per
            // pixel.
            source.insert(source.end(), rgb, rgb + c.channels);
        }
        Bytes jpeg;
        ASSERT_TRUE(stbi_write_jpg_to_func(StbWrite, &jpeg, width, height, c.channels, source.data(), 95));
        WriteFile(TestFolder() / c.name, jpeg);
        // File and memory loading must give the same result for both layouts.
        for (SurfacePtr picture : {LoadPicture(TestFolder() / c.name), LoadPictureFromMemory(jpeg)}) {
            ASSERT_TRUE(picture) << c.name;
            // Samples at two opposite corners and one inside pixel; the image is one flat colour,
            // so all three should match within 3.
            ASSERT_EQ((SIZE{picture->Width(), picture->Height()}), (SIZE{width, height})) << c.name;
            for (std::uint32_t got : {picture->Pixel(0, 0), picture->Pixel(width - 1, height - 1), picture->Pixel(20, 9)}) {
                EXPECT_EQ(got >> 24, 0xFFu) << c.name;
                for (int shift : {0, 8, 16})
                    EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.want >> shift) & 0xFF), 3)
                        << c.name;
            }
        }
        // Half the bytes keeps the headers but loses part of the scan data, so decoding fails
        // partway through.
        Bytes cut(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
        // A picture cut short is refused, not filled up with grey.
        EXPECT_FALSE(LoadPictureFromMemory(cut)) << c.name;
    }
}

TEST(Picture, APictureMuchLargerThanItIsDrawnIsReducedWhileItIsRead)
{
    // Odd sizes, so that the blocks at the right and bottom edges are partial;
    // a half-transparent corner, whose colour keeps its own value.
    const int width = 403, height = 205;
    // The background 0xFF204080 fills whatever the rectangles below leave.
    auto source = Surface::Create(width, height, 0xFF204080);
    Painter painter(source);
    painter.FillRect(RECT{0, 0, 200, 100}, RGB(250, 10, 10));
    painter.FillRect(RECT{200, 100, width, height}, RGB(10, 240, 30));
    // Bottom-left corner 100 x 55 of alpha 0x80 with colour C0C000, drawn over part of the red
    // block's column range and the background.
    for (int y = 150; y < height; ++y)
        for (int x = 0; x < 100; ++x)
            source->SetPixel(x, y, 0x80C0C000);
    const auto png = TestFolder() / "large.png";
    // The same surface is saved as PNG (which keeps alpha) and, below, as JPEG (which drops it).
    ASSERT_TRUE(SavePng(*source, png));
    Bytes rgba = Rgba(*source);
    Bytes jpegBytes;
    ASSERT_TRUE(stbi_write_jpg_to_func(StbWrite, &jpegBytes, width, height, 4, rgba.data(), 95));
    const auto jpeg = TestFolder() / "large.jpg";
    WriteFile(jpeg, jpegBytes);

    // Drawn at 50 x 25: four times smaller is still twice that.
    struct Case {
        std::filesystem::path file;
        int tolerance;
    };
    for (const Case& c : {Case{png, 1}, Case{jpeg, 8}}) {
        // The last two arguments give the size the picture will be drawn at, letting the reader
        // shrink it while decoding.
        const SurfacePtr picture = LoadPicture(c.file, 50, 25);
        ASSERT_TRUE(picture) << c.file;
        // Shrinking by 4 gives 403 / 4 = 100.75 rounded up to 101, and 205 / 4 = 51.25 rounded up
        // to 52; the partial last column and row each become a pixel of their own.
        ASSERT_EQ((SIZE{picture->Width(), picture->Height()}), (SIZE{101, 52})) << c.file;
        // Block centres away from the colours' borders, and the partial blocks.
        for (auto [x, y] : {std::pair{10, 5}, std::pair{80, 10}, std::pair{90, 40}, std::pair{100, 51}, std::pair{10, 45}}) {
            // Reduced pixel (x, y) covers source pixels 4x to 4x+3, so x*4+1 lies inside its
            // block; at y = 51 the value 205 is clamped to 204, the one source row of that partial
            // block.
            const std::uint32_t want = source->Pixel(std::min(x * 4 + 1, width - 1), std::min(y * 4 + 1, height - 1));
            const std::uint32_t got = picture->Pixel(x, y);
            // The JPEG lost the corner's alpha, so its expected alpha is 0xFF; the PNG must keep
            // 0x80 with colour C0C000 at (10, 45).
            const bool opaque = c.file == jpeg;
            for (int shift : {0, 8, 16, 24}) {
                const int wantByte = shift == 24 && opaque ? 0xFF : static_cast<int>((want >> shift) & 0xFF);
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), wantByte, c.tolerance)
                    << c.file << " at " << x << "," << y << " bits " << shift;
            }
        }
        // A picture drawn at its own size or larger is read as it is.
        const SurfacePtr whole = LoadPicture(c.file, width, height);
        // Asking for the full size or more must not reduce the picture.
        ASSERT_TRUE(whole) << c.file;
        EXPECT_EQ((SIZE{whole->Width(), whole->Height()}), (SIZE{width, height})) << c.file;
    }
    // A block half opaque red and half transparent is red at half alpha.
    auto halves = Surface::Create(8, 8, 0);
    // The left two of eight columns are opaque red; Create(8, 8, 0) leaves the rest as transparent
    // zero.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 8; ++y)
            halves->SetPixel(x, y, 0xFFFF0000);
    const auto halvesFile = TestFolder() / "halves.png";
    ASSERT_TRUE(SavePng(*halves, halvesFile));
    // Asking for 1 x 1 shrinks by 4 here, as the 2 x 2 result below shows.
    const SurfacePtr reduced = LoadPicture(halvesFile, 1, 1);
    ASSERT_TRUE(reduced);
    ASSERT_EQ((SIZE{reduced->Width(), reduced->Height()}), (SIZE{2, 2}));
    // The block x 0..3 holds 8 opaque red and 8 transparent pixels: alpha averages to 0x80, and
    // the colour is weighted by alpha, so it stays pure red rather than darkening toward the
    // transparent black.
    EXPECT_EQ(reduced->Pixel(0, 1), 0x80FF0000u);
    // An all-transparent block averages to exactly zero.
    EXPECT_EQ(reduced->Pixel(1, 1), 0x00000000u);
}

TEST(Picture, PngWrittenReadsBackBitIdentical)
{
    auto picture = Surface::Create(37, 23);
    std::uint32_t seed = 12345;
    for (std::uint32_t& p : picture->Pixels()) {
        // A linear congruential step, so every byte of every pixel, alpha included, takes
        // arbitrary values; the exact match below then covers translucent pixels too.
        seed = seed * 1103515245u + 12345u;
        p = seed;
    }
    auto path = TestFolder() / "noise.png";
    ASSERT_TRUE(SavePng(*picture, path));
    auto back = LoadPicture(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 37);
    EXPECT_EQ(back->Height(), 23);
    EXPECT_EQ(back->Pixels(), picture->Pixels());
}

TEST(Picture, HighlightPictureKeepsExactlyTwoColours)
{
    auto picture = Surface::Create(120, 60);
    Painter painter(picture);
    // The outline is opaque red; the surface starts at zero, which is fully transparent.
    painter.DrawRectangleOutline(10, 10, 60, 30, Argb{0xFFFF0000}, 3);
    painter.SetBkMode(TRANSPARENT);
    painter.SetTextColor(RGB(255, 0, 0));
    // Without antialiasing the text edges add no blended colours, so the assertion below holds
    // before saving.
    painter.SetTextAntialias(false);
    painter.TextOut(15, 18, L"Play");
    ASSERT_EQ(Colours(*picture), (std::set<std::uint32_t>{0x00000000, 0xFFFF0000}));
    auto path = TestFolder() / "highlight.png";
    ASSERT_TRUE(SavePng(*picture, path));
    auto back = LoadPicture(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(Colours(*back), (std::set<std::uint32_t>{0x00000000, 0xFFFF0000}));
    // The saved PNG must round-trip exactly, not only keep the same colour set.
    EXPECT_EQ(back->Pixels(), picture->Pixels());
}

TEST(Picture, SavingCanFailWithoutLeavingAFile)
{
    auto picture = Surface::Create(2, 2, 0xFF000000);
    // The parent folder does not exist; SavePng must fail without creating it or the file.
    auto path = TestFolder() / "no such folder" / "x.png";
    EXPECT_FALSE(SavePng(*picture, path));
    EXPECT_FALSE(std::filesystem::exists(path));
    // A 0 x 0 surface is refused as well, and also leaves no file.
    Surface empty(0, 0);
    auto emptyPath = TestFolder() / "empty.png";
    EXPECT_FALSE(SavePng(empty, emptyPath));
    EXPECT_FALSE(std::filesystem::exists(emptyPath));
}

TEST(Picture, BadFilesGiveNoPicture)
{
    // Each case returns a null SurfacePtr: a missing file, text content, a cut GIF, no bytes at
    // all, and a directory.
    EXPECT_FALSE(LoadPicture(TestFolder() / "missing.png"));
    auto text = TestFolder() / "notes.png";
    WriteFile(text, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    EXPECT_FALSE(LoadPicture(text));
    Bytes truncated = MakeGif();
    // 20 bytes stops inside the 12-byte palette, which begins at byte 13.
    truncated.resize(20);
    EXPECT_FALSE(LoadPictureFromMemory(truncated));
    EXPECT_FALSE(LoadPictureFromMemory(Bytes{}));
    EXPECT_FALSE(LoadPicture(TestFolder()));
}

// The start of a PNG file: its signature and a header chunk of this size, with
// no picture data after it.
Bytes PngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    // PNG signature, then the IHDR chunk length 13 and its type.
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Width and height as big-endian 32-bit values.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> shift));
    // Bit depth 8, colour type 6, three zero method bytes, then four bytes where the chunk CRC
    // goes.
    for (std::uint8_t v : {8, 6, 0, 0, 0, 0, 0, 0, 0})
        b.push_back(v);
    return b;
}

TEST(Picture, EachBadFileIsToldWhy)
{
    const auto folder = TestFolder() / "problems";
    std::filesystem::create_directories(folder);
    Bytes good;
    // The capture-free lambda converts to the function pointer stb wants; it does the same work as
    // StbWrite.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<Bytes*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &good, 2, 2, 4, std::vector<std::uint8_t>(16, 200).data(), 8);
    Bytes cut = good;
    // Dropping 20 bytes removes the 12-byte end chunk and the last 8 bytes before it.
    cut.resize(good.size() - 20);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* says;  // empty for a good picture
    };
    const Case cases[] = {
        {"good.png", good, ""},
        {"empty.png", {}, "is empty"},
        {"notes.png", {'n', 'o', 't', 'e', 's'}, "is not a picture this program reads"},
        {"cut.png", cut, "is damaged"},
        {"huge.png", PngHeaderOnly(30000, 30000), "is 30000x30000 pixels, more than"},
        {"long.png", PngHeaderOnly(20000, 16384), "is 20000x16384 pixels"},
    };
    for (const Case& c : cases) {
        WriteFile(folder / c.name, c.bytes);
        // PictureProblem returns an empty string for a readable picture, otherwise a phrase
        // describing the trouble.
        const std::string problem = PictureProblem(folder / c.name);
        // An empty says string means the file should be good; the other cases compare only the
        // start of the message, via rfind at position 0, so any text after the prefix may vary.
        if (*c.says == '\0')
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_EQ(problem.rfind(c.says, 0), 0u) << c.name << ": " << problem;
    }
    // Missing paths and directories get fixed phrases, checked in full.
    EXPECT_EQ(PictureProblem(folder / "missing.png"), "does not exist");
    EXPECT_EQ(PictureProblem(folder), "is not a regular file");
}

TEST(Picture, CropRotateAndScale)
{
    auto picture = FromRows({"RGB", "YMC"});
    // Right edge 4 is one past the width of 3; the result keeps the requested width, and its last
    // column lies outside the source.
    auto part = CropSurface(*picture, RECT{1, 0, 4, 2});
    ASSERT_TRUE(part);
    EXPECT_EQ(ToRows(*part), (Rows{"GBo", "MCo"}));
    // A rectangle whose right and bottom sit before its left and top yields no surface.
    EXPECT_FALSE(CropSurface(*picture, RECT{2, 2, 1, 1}));

    // 90 turns clockwise: the left column read bottom-up, Y then R, becomes the first row.
    EXPECT_EQ(ToRows(*RotateSurface(*picture, 90)), (Rows{"YR", "MG", "CB"}));
    EXPECT_EQ(ToRows(*RotateSurface(*picture, 180)), (Rows{"CMY", "BGR"}));
    EXPECT_EQ(ToRows(*RotateSurface(*picture, 270)), (Rows{"BC", "GM", "RY"}));
    // An angle that is not a multiple of 90 returns the picture unrotated.
    EXPECT_EQ(ToRows(*RotateSurface(*picture, 45)), (Rows{"RGB", "YMC"}));

    // Without smoothing, doubling the width repeats each column and keeps the rows.
    EXPECT_EQ(ToRows(*ScaleSurface(*picture, 6, 2, false)), (Rows{"RRGGBB", "YYMMCC"}));
    auto smooth = ScaleSurface(*Surface::Create(8, 8, 0xFF336699), 3, 5, true);
    // Smooth resampling of one flat colour must not blend in any other value, such as transparent
    // edges.
    EXPECT_EQ(Colours(*smooth), (std::set<std::uint32_t>{0xFF336699}));
    // A zero target width yields no surface.
    EXPECT_FALSE(ScaleSurface(*picture, 0, 5, true));
}

TEST(Picture, SharedPicturesOutliveTheirFirstHolder)
{
    // A skin change drops the cache's reference; a control that still holds the
    // picture keeps drawing from it.
    SurfacePtr held;
    {
        // The cache vector goes out of scope at the closing brace, leaving held as the only owner.
        auto cache = std::vector<SurfacePtr>{Surface::Create(2, 2, 0xFFFF0000)};
        held = cache[0];
    }
    auto target = Surface::Create(2, 2);
    Painter painter(target);
    painter.BitBlt(0, 0, 2, 2, *held, 0, 0);
    EXPECT_EQ(Colours(*target), (std::set<std::uint32_t>{0xFFFF0000}));
    // A count of 1 shows that BitBlt from the surface did not keep an extra reference to it.
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
