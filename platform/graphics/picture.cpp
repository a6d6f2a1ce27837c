#include "platform/graphics/picture.h"

#include <stb/stb_image.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <system_error>

namespace {

// Larger pictures are refused rather than exhausting memory (16384 x 16384).
constexpr long long kMaxPixels = 16384LL * 16384LL;

SurfacePtr FromRgba(stbi_uc* data, int width, int height)
{
    std::unique_ptr<stbi_uc, void (*)(void*)> owner(data, stbi_image_free);
    if (!data || width <= 0 || height <= 0)
        return nullptr;
    auto picture = Surface::Create(width, height);
    const stbi_uc* p = data;
    for (std::uint32_t& pixel : picture->Pixels()) {
        pixel = (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[0]) << 16) |
                (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
        p += 4;
    }
    return picture;
}

}  // namespace

SurfacePtr LoadPicture(const std::filesystem::path& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return nullptr;
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_file(file.get(), &width, &height, &channels) ||
        static_cast<long long>(width) * height > kMaxPixels)
        return nullptr;
    stbi_uc* data = stbi_load_from_file(file.get(), &width, &height, &channels, 4);
    return FromRgba(data, width, height);
}

SurfacePtr LoadPictureFromMemory(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX))
        return nullptr;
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
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.Width());
    image.height = static_cast<png_uint_32>(picture.Height());
    // 0xAARRGGBB words are the bytes B, G, R, A in memory on this little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    int ok = png_image_write_to_file(&image, path.c_str(), 0, picture.Pixels().data(),
                                     static_cast<png_int_32>(picture.Width() * 4), nullptr);
    png_image_free(&image);
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}
