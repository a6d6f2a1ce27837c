#include "authoring/title_sound.h"

#include "authoring/encode_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace {
// An AC-3 frame's first bytes: its sync word, a check word, then the sample
// rate code (top two bits, 0 for 48 kHz) and the frame size code.
constexpr unsigned char kSync0 = 0x0B;
constexpr unsigned char kSync1 = 0x77;
constexpr int kHeaderBytes = 5;

// The frame's size in bytes by its size code, at 48 kHz: two 16-bit words
// per kbit/s of its bit rate.
long FrameBytes(unsigned char sizeCode)
{
    static constexpr std::array<int, 19> kKbps = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                                  192, 224, 256, 320, 384, 448, 512, 576, 640};
    const size_t index = sizeCode >> 1;
    return index < kKbps.size() ? 4L * kKbps[index] : 0;
}

bool ReadHeader(std::ifstream& file, long offset, std::array<unsigned char, kHeaderBytes>& header)
{
    file.seekg(offset);
    file.read(reinterpret_cast<char*>(header.data()), kHeaderBytes);
    return file.gcount() == kHeaderBytes && header[0] == kSync0 && header[1] == kSync1;
}
} // namespace

double StreamFrameRate(float rate)
{
    return ExactFrameRate(rate).Value();
}

long Ac3FramesFor(double seconds)
{
    // The encoder cuts sound to the sample; lengths here are whole milliseconds.
    const long long samples = std::llround(seconds * kSoundRate);
    return samples > 0 ? static_cast<long>((samples + kAc3FrameSamples - 1) / kAc3FrameSamples) : 0;
}

std::vector<long> TitleSoundFrames(const std::vector<ChapterSound>& chapters, double frameRate)
{
    std::vector<long> keep;
    long long pictures = 0;
    long long kept = 0;
    for (const ChapterSound& chapter : chapters) {
        pictures += chapter.videoFrames;
        const long long end =
            frameRate > 0 ? std::llround(static_cast<double>(pictures) * kSoundRate / (frameRate * kAc3FrameSamples)) : 0;
        const long frames = static_cast<long>(std::min<long long>(chapter.soundFrames, std::max(1LL, end - kept)));
        keep.push_back(frames);
        kept += frames;
    }
    return keep;
}

Ac3Layout ReadAc3Layout(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, kHeaderBytes> header{};
    if (ec || !file || !ReadHeader(file, 0, header) || (header[4] >> 6) != 0)
        return {};
    const long bytes = FrameBytes(header[4] & 0x3F);
    if (bytes == 0 || size % static_cast<unsigned long>(bytes) != 0)
        return {};
    const long frames = static_cast<long>(size / static_cast<unsigned long>(bytes));
    // The encoder's frames are all of one size: the last one starts where that says.
    std::array<unsigned char, kHeaderBytes> last{};
    if (!ReadHeader(file, (frames - 1) * bytes, last) || last[4] != header[4])
        return {};
    return {bytes, frames};
}

bool KeepAc3Frames(const std::filesystem::path& path, const Ac3Layout& layout, long frames)
{
    if (frames <= 0 || layout.frameBytes <= 0 || frames > layout.frames)
        return false;
    if (frames == layout.frames)
        return true;
    {
        std::ifstream file(path, std::ios::binary);
        std::array<unsigned char, kHeaderBytes> next{};
        if (!file || !ReadHeader(file, frames * layout.frameBytes, next))
            return false;
    }
    std::error_code ec;
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(frames) * static_cast<std::uintmax_t>(layout.frameBytes), ec);
    return !ec;
}
