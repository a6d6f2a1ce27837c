/*
 * Reads pictures into 0xAARRGGBB surfaces by looking at the file's first bytes, not its name. TIFF
 * goes through libtiff. JPEG goes through DecodeJpeg, with a power-of-two reduction when the drawn
 * size allows. A PNG much larger than its drawn size goes through ReadPngReduced. Anything still
 * unread ends in stb_image. The TIFF, PNG and stb paths compare width times height with kMaxPixels
 * before decoding, and DecodeJpeg is handed the same limit. PictureProblem repeats the header
 * checks to explain a refusal, then loads at a drawn size of 1x1 to find damage. SavePng and
 * SaveJpeg write surfaces and delete the file when writing fails.
 */
#include "platform/graphics/picture.h"

#include "platform/graphics/jpeg_picture.h"
#include "platform/graphics/png_reduced.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Larger pictures are refused rather than exhausting memory (16384 x 16384).
constexpr long long kMaxPixels = 16384LL * 16384LL;

SurfacePtr FromRgba(stbi_uc* data, int width, int height)
{
    // The buffer is owned before the check, so stb's memory is freed on every return, the refusal
    // included.
    std::unique_ptr<stbi_uc, void (*)(void*)> owner(data, stbi_image_free);
    if (!data || width <= 0 || height <= 0)
        return nullptr;
    auto picture = Surface::Create(width, height);
    const stbi_uc* p = data;
    for (std::uint32_t& pixel : picture->Pixels()) {
        // stb gives the bytes R, G, B, A for each pixel; they are repacked as alpha, red, green,
        // blue, so 10, 20, 30, 255 becomes 0xFF0A141E.
        pixel = (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[0]) << 16) |
                (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
        p += 4;
    }
    return picture;
}

// libtiff's raster words hold R in the low byte, then G, B and A, with the colour
// multiplied by alpha; surfaces keep colours as they are.
std::uint32_t MakeArgbFromTiff(std::uint32_t abgr)
{
    std::uint32_t a = abgr >> 24;
    auto channel = [a](std::uint32_t c) {
        // Undoes the premultiplication with rounding, clamped to 255: alpha 128 with stored red 64
        // gives (16320 + 64) / 128 = 128. Alpha 0 is left alone to avoid dividing by zero, and
        // alpha 255 needs no change.
        return a == 255 || a == 0 ? c : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
    };
    return (a << 24) | (channel(abgr & 0xFF) << 16) | (channel((abgr >> 8) & 0xFF) << 8) | channel((abgr >> 16) & 0xFF);
}

bool IsTiff(const std::uint8_t* head, size_t size)
{
    // Little-endian files start "II*\0" and big-endian ones "MM\0*"; fewer than 4 bytes are never
    // TIFF.
    return size >= 4 && (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0);
}

// The first page of a TIFF file, whatever its sample layout and compression.
SurfacePtr DecodeTiff(TIFF* tiff)
{
    if (!tiff)
        return nullptr;
    // Owning the handle closes it on every return, including the refusals below.
    std::unique_ptr<TIFF, void (*)(TIFF*)> owner(tiff, TIFFClose);
    std::uint32_t width = 0, height = 0;
    // The product is taken as long long before the raster is allocated, so 20000 x 20000
    // (400,000,000 pixels) is refused before any memory is taken.
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
        width == 0 || height == 0 || static_cast<long long>(width) * height > kMaxPixels)
        return nullptr;
    std::vector<std::uint32_t> raster(static_cast<size_t>(width) * height);
    // ORIENTATION_TOPLEFT puts the picture's top row first, as surfaces keep it.
    if (!TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0))
        return nullptr;
    auto picture = Surface::Create(static_cast<int>(width), static_cast<int>(height));
    std::uint32_t* out = picture->Pixels().data();
    for (std::uint32_t abgr : raster)
        *out++ = MakeArgbFromTiff(abgr);
    return picture;
}

// libtiff's reader over bytes in memory.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    // The read position; a seek may move it past the end, and MemoryRead then copies nothing.
    toff_t at = 0;
};

tsize_t MemoryRead(thandle_t h, tdata_t buffer, tsize_t size)
{
    auto* f = static_cast<MemoryFile*>(h);
    // Copies at most what remains after the position; at or past the end that is 0 bytes.
    toff_t n = std::min<toff_t>(static_cast<toff_t>(size), f->at < f->bytes.size() ? f->bytes.size() - f->at : 0);
    std::memcpy(buffer, f->bytes.data() + f->at, n);
    f->at += n;
    return static_cast<tsize_t>(n);
}
// The handle is opened for reading only, so writes are refused by reporting no bytes written.
tsize_t MemoryWrite(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t MemorySeek(thandle_t h, toff_t offset, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    // Any whence other than SEEK_CUR or SEEK_END counts from the start.
    toff_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? f->bytes.size() : 0;
    f->at = base + offset;
    return f->at;
}
int MemoryClose(thandle_t) { return 0; }
toff_t MemorySize(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
// Returning 0 reports that no mapping is available, so libtiff reads through MemoryRead.
int MemoryMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void MemoryUnmap(thandle_t, tdata_t, toff_t) {}

// The size in a PNG file's header chunk, read as it stands: the decoder's own
// look at the header refuses a very large picture without telling its size.
bool PngSize(FILE* file, long long& width, long long& height)
{
    // The 8-byte PNG signature followed by the first chunk's length (13) and type IHDR; width and
    // height follow as big-endian 32-bit numbers at offsets 16 and 20.
    static const std::uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    std::uint8_t head[24] = {};
    // Reads from the start wherever earlier reads left the file; it leaves the file 24 bytes in,
    // so callers rewind again.
    std::rewind(file);
    if (std::fread(head, 1, sizeof head, file) != sizeof head || std::memcmp(head, kStart, sizeof kStart) != 0)
        return false;
    auto big = [&](int at) {
        // Bytes 00 00 01 00 give 256; the top byte is widened first, so a value above 2^31 stays
        // positive.
        return (static_cast<long long>(head[at]) << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    width = big(16);
    height = big(20);
    return true;
}

// How many times a picture of `width` x `height` may be reduced in each
// direction and stay at least twice the size it is drawn at; 1 when it is
// drawn at its own size.
int Reduction(long long width, long long height, int drawnWidth, int drawnHeight)
{
    // A zero or negative drawn size, as the one-argument LoadPicture passes, means no reduction.
    if (drawnWidth <= 0 || drawnHeight <= 0)
        return 1;
    // Both directions must allow the factor: 8000 x 6000 drawn at 1000 x 750 gives min(8000 /
    // 2000, 6000 / 1500) = 4.
    return static_cast<int>(std::max(1LL, std::min(width / (2LL * drawnWidth), height / (2LL * drawnHeight))));
}

}  // namespace

SurfacePtr LoadPicture(const std::filesystem::path& path)
{
    // A drawn size of 0 x 0 makes Reduction answer 1, so the picture is read at full size.
    return LoadPicture(path, 0, 0);
}

SurfacePtr LoadPicture(const std::filesystem::path& path, int drawnWidth, int drawnHeight)
{
    // fclose runs on every return through the unique_ptr.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return nullptr;
    std::uint8_t head[4] = {};
    size_t got = std::fread(head, 1, sizeof head, file.get());
    if (IsTiff(head, got)) {
        // The stdio handle is closed before libtiff opens the file by its path.
        file.reset();
        return DecodeTiff(TIFFOpen(path.c_str(), "r"));
    }
    if (IsJpeg(head, got)) {
        // The whole JPEG is gathered in memory, starting with the 4 bytes already read.
        std::vector<std::uint8_t> bytes(head, head + got);
        std::uint8_t chunk[65536];
        while (size_t more = std::fread(chunk, 1, sizeof chunk, file.get()))
            bytes.insert(bytes.end(), chunk, chunk + more);
        int width = 0, height = 0, channels = 0;
        int reduce = 1;
        // Only the header is read here; when stb cannot read it, reduce stays 1 and the JPEG is
        // decoded at full size.
        if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)) {
            const int factor = Reduction(width, height, drawnWidth, drawnHeight);
            // Rounds the factor down to a power of two of at most 8: factor 5 goes 1, 2, 4 and
            // stops, and factor 20 stops at 8.
            while (reduce < 8 && reduce * 2 <= factor)
                reduce *= 2;
        }
        // A JPEG that fails to decode falls through to the PNG and stb readers below.
        if (SurfacePtr picture = DecodeJpeg(bytes, kMaxPixels, reduce))
            return picture;
    }
    long long pngWidth = 0, pngHeight = 0;
    // The size is checked from the header before any pixel is read. Only a picture more than twice
    // the drawn size is reduced.
    if (PngSize(file.get(), pngWidth, pngHeight) && pngWidth * pngHeight <= kMaxPixels) {
        if (const int factor = Reduction(pngWidth, pngHeight, drawnWidth, drawnHeight); factor > 1) {
            // When this fails, for example on an interlaced PNG, the full stb decode below is
            // tried.
            if (SurfacePtr picture = ReadPngReduced(file.get(), factor))
                return picture;
        }
    }
    // Earlier reads moved the position, and stb starts reading where the file stands.
    std::rewind(file.get());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_file(file.get(), &width, &height, &channels) ||
        static_cast<long long>(width) * height > kMaxPixels)
        return nullptr;
    // Asking for 4 channels gives RGBA bytes whatever `channels` reports.
    stbi_uc* data = stbi_load_from_file(file.get(), &width, &height, &channels, 4);
    return FromRgba(data, width, height);
}

std::string PictureProblem(const std::filesystem::path& path)
{
    // With the error code, a missing path gives a "not found" status instead of throwing.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        return "does not exist";
    if (!std::filesystem::is_regular_file(status))
        return "is not a regular file";
    // A size of 0 counts as empty only when the size could be read.
    if (std::filesystem::file_size(path, ec) == 0 && !ec)
        return "is empty";
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return "cannot be read";
    std::uint8_t head[4] = {};
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    long long width = 0, height = 0;
    if (IsTiff(head, got)) {
        file.reset();
        std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
        std::uint32_t w = 0, h = 0;
        // Only the TIFF tags are read; no pixel is decoded here.
        if (!tiff || !TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &w) ||
            !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &h))
            return "is not a picture this program reads (BMP, PNG, JPEG, GIF or TIFF)";
        width = w;
        height = h;
    } else if (PngSize(file.get(), width, height)) {
        file.reset();
    } else {
        std::rewind(file.get());
        int w = 0, h = 0, channels = 0;
        if (!stbi_info_from_file(file.get(), &w, &h, &channels))
            return "is not a picture this program reads (BMP, PNG, JPEG, GIF or TIFF)";
        width = w;
        height = h;
        file.reset();
    }
    // The product is long long, so 30000 x 30000 (900,000,000) is compared without overflow and
    // reported against 268435456.
    if (width * height > kMaxPixels)
        return "is " + std::to_string(width) + "x" + std::to_string(height) + " pixels, more than the " +
               std::to_string(kMaxPixels) + " pixels a picture may have";
    // Decoded to the end, but never whole in memory.
    if (!LoadPicture(path, 1, 1))
        return "is damaged: it cannot be decoded";
    // An empty string means LoadPicture reads the file.
    return {};
}

SurfacePtr LoadPictureFromMemory(std::span<const std::uint8_t> bytes)
{
    // stb takes lengths as int, so larger spans are refused.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX))
        return nullptr;
    if (IsTiff(bytes.data(), bytes.size())) {
        // `file` lives on this frame, and DecodeTiff closes the TIFF before returning, so libtiff
        // never reads it after it is gone.
        MemoryFile file{bytes};
        return DecodeTiff(TIFFClientOpen("memory", "rm", &file, MemoryRead, MemoryWrite, MemorySeek, MemoryClose,
                                         MemorySize, MemoryMap, MemoryUnmap));
    }
    // A JPEG that fails to decode is handed to stb like any other format.
    if (SurfacePtr picture = IsJpeg(bytes.data(), bytes.size()) ? DecodeJpeg(bytes, kMaxPixels) : nullptr)
        return picture;
    int width = 0, height = 0, channels = 0;
    int length = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) ||
        static_cast<long long>(width) * height > kMaxPixels)
        return nullptr;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    return FromRgba(data, width, height);
}

bool SavePng(const Surface& picture, const std::filesystem::path& path)
{
    if (picture.IsEmpty())
        return false;
    // libpng's simplified API needs a zeroed png_image with its version set.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.Width());
    image.height = static_cast<png_uint_32>(picture.Height());
    // 0xAARRGGBB words are the bytes B, G, R, A in memory on this little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    // The row stride is width times 4 bytes; no colour map is passed.
    int ok = png_image_write_to_file(&image, path.c_str(), 0, picture.Pixels().data(),
                                     static_cast<png_int_32>(picture.Width() * 4), nullptr);
    png_image_free(&image);
    if (!ok) {
        std::error_code ignored;
        // A partly written file is removed. Its removal error is ignored because the call already
        // fails.
        std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}

namespace {
void AppendBytes(void* context, void* data, int size)
{
    // stb's write callback appends each encoded chunk to the vector passed as its context.
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

bool SaveJpeg(const Surface& picture, const std::filesystem::path& path, int quality, bool createNew,
              std::error_code& error)
{
    error.clear();
    if (picture.IsEmpty()) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    std::vector<std::uint8_t> rgb;
    // The JPEG is encoded in memory first, so no file is created when encoding fails; alpha is
    // dropped, keeping the red, green and blue bytes of each pixel.
    rgb.reserve(static_cast<size_t>(picture.Width()) * picture.Height() * 3);
    for (std::uint32_t pixel : picture.Pixels()) {
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<std::uint8_t>(pixel));
    }
    std::vector<std::uint8_t> jpeg;
    if (!stbi_write_jpg_to_func(AppendBytes, &jpeg, picture.Width(), picture.Height(), 3, rgb.data(),
                                std::clamp(quality, 1, 100))) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // With createNew, O_EXCL makes open fail with EEXIST when the path exists, a symbolic link
    // included. Otherwise an existing file is truncated. 0666 is narrowed by the umask.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (createNew ? O_EXCL | O_NOFOLLOW : O_TRUNC);
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        error.assign(errno, std::generic_category());
        return false;
    }
    size_t done = 0;
    while (done < jpeg.size()) {
        // write may write only part; EINTR is retried, and 0 or another error stops the loop.
        ssize_t n = ::write(fd, jpeg.data() + done, jpeg.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // An incomplete write reports the write's errno, or EIO when errno is 0.
    int saved = done == jpeg.size() ? 0 : (errno ? errno : EIO);
    // A close error is reported only when every byte was written.
    if (::close(fd) != 0 && saved == 0)
        saved = errno;
    if (saved != 0) {
        ::unlink(path.c_str());
        error.assign(saved, std::generic_category());
        return false;
    }
    return true;
}
