#include "platform/graphics/jpeg_picture.h"

#include "platform/graphics/exif_orientation.h"

#include <csetjmp>
#include <cstdio>
#include <utility>

#include <jpeglib.h>

namespace {

// The library reports errors through a jump back to the step that failed;
// those steps hold no C++ objects, so nothing is skipped on the way out.
struct JpegReader {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf failed;
    bool warned = false;
};

void JumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegReader*>(info->client_data)->failed, 1);
}

// Warnings mean damaged data the library would paper over with grey.
void NoteWarning(j_common_ptr info, int level)
{
    if (level < 0)
        reinterpret_cast<JpegReader*>(info->client_data)->warned = true;
}

bool ReadHeader(JpegReader& reader, const std::uint8_t* bytes, size_t size, int reduce)
{
    if (setjmp(reader.failed))
        return false;
    jpeg_create_decompress(&reader.info);
    jpeg_mem_src(&reader.info, bytes, static_cast<unsigned long>(size));
    // Kept for the camera's orientation: a photo taken upright is often stored on its side.
    jpeg_save_markers(&reader.info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&reader.info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (reader.info.jpeg_color_space != JCS_GRAYSCALE && reader.info.jpeg_color_space != JCS_YCbCr &&
        reader.info.jpeg_color_space != JCS_RGB)
        return false;
    // Blue, green, red and an opaque fourth byte: a surface's 0xAARRGGBB words.
    reader.info.out_color_space = JCS_EXT_BGRA;
    reader.info.scale_num = 1;
    reader.info.scale_denom = static_cast<unsigned>(reduce);
    return jpeg_start_decompress(&reader.info) == TRUE;
}

bool ReadRows(JpegReader& reader, std::uint8_t* pixels, size_t rowBytes)
{
    if (setjmp(reader.failed))
        return false;
    while (reader.info.output_scanline < reader.info.output_height) {
        JSAMPROW row = pixels + reader.info.output_scanline * rowBytes;
        if (jpeg_read_scanlines(&reader.info, &row, 1) != 1)
            return false;
    }
    return jpeg_finish_decompress(&reader.info) == TRUE && !reader.warned;
}

int SavedOrientation(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        const int orientation = ExifOrientation({marker->data, marker->data_length});
        if (orientation != 1)
            return orientation;
    }
    return 1;
}

} // namespace

bool IsJpeg(const std::uint8_t* head, size_t size)
{
    return size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

SurfacePtr DecodeJpeg(std::span<const std::uint8_t> bytes, long long maxPixels, int reduce)
{
    if (!IsJpeg(bytes.data(), bytes.size()) || (reduce != 1 && reduce != 2 && reduce != 4 && reduce != 8))
        return nullptr;
    JpegReader reader;
    reader.info.err = jpeg_std_error(&reader.errors);
    reader.errors.error_exit = JumpOnError;
    reader.errors.emit_message = NoteWarning;
    reader.info.client_data = &reader;
    // Safe on a reader whose creation failed: it then holds no memory.
    struct Destroy {
        jpeg_decompress_struct* info;
        ~Destroy() { jpeg_destroy_decompress(info); }
    } destroy{&reader.info};

    if (!ReadHeader(reader, bytes.data(), bytes.size(), reduce))
        return nullptr;
    // Read before the rows: finishing the decode frees the saved markers.
    const int orientation = SavedOrientation(reader.info);
    const long long width = reader.info.output_width, height = reader.info.output_height;
    const long long sourcePixels = static_cast<long long>(reader.info.image_width) * reader.info.image_height;
    if (width <= 0 || height <= 0 || sourcePixels > maxPixels || reader.info.output_components != 4)
        return nullptr;
    auto picture = Surface::Create(static_cast<int>(width), static_cast<int>(height));
    if (!ReadRows(reader, reinterpret_cast<std::uint8_t*>(picture->Row(0)), static_cast<size_t>(width) * 4))
        return nullptr;
    return ApplyExifOrientation(std::move(picture), orientation);
}
