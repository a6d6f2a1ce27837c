/*
 * Counts picture start codes in a file by sliding a 32-bit window over every byte, read 1 MiB at a
 * time.
 */
#include "authoring/video_pictures.h"

#include <cstdint>
#include <fstream>
#include <vector>

long CountVideoPictures(const std::filesystem::path& stream)
{
    std::ifstream file(stream, std::ios::binary);
    if (!file)
        return -1;
    // The stream's start codes cannot be imitated by its data, so every
    // 00 00 01 00 is a picture's header.
    constexpr std::uint32_t kPictureStart = 0x00000100;
    std::vector<char> buffer(1 << 20);
    // All ones, so nothing matches until four real bytes are in; the window carries across buffer
    // boundaries, so a code split between reads still counts.
    std::uint32_t last = 0xFFFFFFFF;
    long pictures = 0;
    while (file) {
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = file.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            last = (last << 8) | static_cast<unsigned char>(buffer[static_cast<size_t>(i)]);
            pictures += last == kPictureStart ? 1 : 0;
        }
    }
    // Reaching the end of the file ends the loop normally; only a read error gives -1.
    return file.bad() ? -1 : pictures;
}
