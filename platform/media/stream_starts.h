// Where the streams of a media file begin on the file's own clock: a camera's
// or a recorder's sound may start before or after its picture.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

struct StreamStarts {
    bool read = false; // the file could be read
    // Each stream's start in seconds, by stream number as the encoder numbers
    // them; none for a stream whose start the container does not tell.
    std::vector<std::optional<double>> streams;
    // The file's start: its earliest stream's.
    double file = 0;
    // The container's timestamps may jump (program and transport streams): it
    // has no index to seek by, and the encoder starts its clock at the first of
    // the streams it reads rather than at the file's start.
    bool timestampsMayJump = false;
};

// Reads the starts; a file that is not a regular one is not opened, as it
// could block the caller for good.
StreamStarts ReadStreamStarts(const std::filesystem::path& file);
