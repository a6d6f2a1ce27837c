/*
 * Reduces a PNG while libpng decodes it row by row, holding one source row and one row of block
 * sums instead of the whole picture. Each libpng call sits in a small function with its own
 * setjmp, so an error jumps back there and that function answers false. PngReader owns libpng's
 * read and info structures and frees them on every return. ReadPngReduced sums each pixel's colour
 * weighted by its alpha into factor-wide blocks and writes one reduced row once factor source
 * rows, or the last row, have been read.
 */
#include "platform/graphics/png_reduced.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// libpng reports errors through a jump back to the step that failed; those
// steps hold no C++ objects, so nothing is skipped on the way out.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp)
{
    // Jumps back to the setjmp of whichever step function is running.
    png_longjmp(png, 1);
}

// Warnings are ignored and do not stop reading.
void IgnoreWarning(png_structp, png_const_charp) {}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReader()
    {
        // The info structure is created only when the read structure is; ReadPngReduced checks
        // info before reading.
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
        if (png)
            info = png_create_info_struct(png);
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
};

// Reads the header and asks for rows of 8-bit red, green, blue and alpha.
bool ReadHeader(const PngReader& reader, std::FILE* file, png_uint_32& width, png_uint_32& height)
{
    // setjmp answers nonzero when libpng's error handler jumps back here.
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    png_init_io(reader.png, file);
    png_read_info(reader.png, reader.info);
    // Interlaced rows only come whole after every pass, so they are refused.
    if (png_get_interlace_type(reader.png, reader.info) != PNG_INTERLACE_NONE)
        return false;
    width = png_get_image_width(reader.png, reader.info);
    height = png_get_image_height(reader.png, reader.info);
    // Palettes and low bit depths are expanded to 8 bits, 16-bit samples are cut to 8, grey
    // becomes RGB, and an opaque alpha is added when none is present.
    png_set_expand(reader.png);
    png_set_strip_16(reader.png);
    png_set_gray_to_rgb(reader.png);
    png_set_add_alpha(reader.png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(reader.png, reader.info);
    // Checks that the transforms really give 4 bytes per pixel before rows of that size are read.
    return width > 0 && height > 0 && png_get_rowbytes(reader.png, reader.info) == static_cast<size_t>(width) * 4;
}

bool ReadRow(const PngReader& reader, std::uint8_t* row)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    png_read_row(reader.png, row, nullptr);
    return true;
}

bool ReadEnd(const PngReader& reader)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    png_read_end(reader.png, nullptr);
    return true;
}

} // namespace

SurfacePtr ReadPngReduced(std::FILE* file, int factor)
{
    if (!file || factor < 1)
        return nullptr;
    std::rewind(file);
    PngReader reader;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!reader.info || !ReadHeader(reader, file, width, height))
        return nullptr;
    // Rounded up, so width 1001 with factor 4 gives 251 columns, the last of them one pixel wide.
    const png_uint_32 outWidth = (width + factor - 1) / factor;
    const png_uint_32 outHeight = (height + factor - 1) / factor;
    auto picture = Surface::Create(static_cast<int>(outWidth), static_cast<int>(outHeight));
    std::vector<std::uint8_t> row(static_cast<size_t>(width) * 4);
    // Per reduced pixel of the row being gathered: red, green and blue times
    // alpha, and alpha.
    std::vector<std::uint64_t> sums(static_cast<size_t>(outWidth) * 4);
    png_uint_32 rowsGathered = 0;
    png_uint_32 outRow = 0;
    for (png_uint_32 y = 0; y < height; ++y) {
        if (!ReadRow(reader, row.data()))
            return nullptr;
        for (png_uint_32 x = 0; x < width; ++x) {
            const std::uint8_t* p = &row[static_cast<size_t>(x) * 4];
            std::uint64_t* s = &sums[static_cast<size_t>(x / factor) * 4];
            // Colours are weighted by alpha, so a fully transparent pixel adds nothing to its
            // block's colour.
            s[0] += static_cast<std::uint64_t>(p[0]) * p[3];
            s[1] += static_cast<std::uint64_t>(p[1]) * p[3];
            s[2] += static_cast<std::uint64_t>(p[2]) * p[3];
            s[3] += p[3];
        }
        // Writes a reduced row after factor source rows, or early at the last row, where the
        // bottom band is shorter.
        if (++rowsGathered < static_cast<png_uint_32>(factor) && y + 1 < height)
            continue;
        std::uint32_t* out = picture->Row(static_cast<int>(outRow++));
        for (png_uint_32 ox = 0; ox < outWidth; ++ox) {
            std::uint64_t* s = &sums[static_cast<size_t>(ox) * 4];
            // The right edge block may be narrower: width 1001, column 250 gives 1001 - 1000 = 1.
            const std::uint64_t blockWidth = std::min<std::uint64_t>(factor, width - ox * factor);
            const std::uint64_t pixels = blockWidth * rowsGathered;
            const std::uint64_t alpha = s[3];
            auto colour = [alpha](std::uint64_t weighted) {
                // Colour is the alpha-weighted mean: red 200 at alpha 255 beside red 0 at alpha 0
                // gives 200 * 255 / 255 = 200.
                return alpha ? static_cast<std::uint32_t>((weighted + alpha / 2) / alpha) : 0u;
            };
            // Alpha is the rounded mean over every pixel of the block, transparent ones included.
            out[ox] = static_cast<std::uint32_t>((alpha + pixels / 2) / pixels) << 24 | colour(s[0]) << 16 |
                      colour(s[1]) << 8 | colour(s[2]);
            // Sums are cleared for the next band of rows.
            s[0] = s[1] = s[2] = s[3] = 0;
        }
        rowsGathered = 0;
    }
    // The rest of the file is read through to its end, and a libpng error there refuses the
    // picture.
    return ReadEnd(reader) ? picture : nullptr;
}
