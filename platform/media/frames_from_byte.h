// Frames named by their place from a byte of the file: where a stream's frames
// are not all stamped, their times depend on where decoding started, so a
// reader that starts elsewhere is told how many frames to drop instead.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

struct FramesFromByte {
    // Decoded frames before the one on screen at the target.
    int before = 0;
    // The target lies past the end of the last frame's display time.
    bool pastEnd = false;
};

// Decodes the first video stream of `file` read from `byte` on, as the encoder
// program does when told to skip that many bytes, up to the frame on screen at
// `targetMicroseconds` (on the stream's own clock). None when the file cannot be
// read from there, no key frame at or before the target is decoded first, or,
// read from inside the file, the frame comes before the first frame that
// carries a stamp of its own (its time there is a guess).
std::optional<FramesFromByte> CountFramesFromByte(const std::filesystem::path& file, std::int64_t byte,
                                                  std::int64_t targetMicroseconds);
