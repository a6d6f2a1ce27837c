// The picture size a video file shows at: the first video stream's width with
// its sample aspect applied, and its coded height.
#pragma once

#include <filesystem>

struct VideoDisplaySize {
    int width = 0;
    int height = 0;
};

// False when the file cannot be opened or holds no video stream of known size.
bool ProbeVideoDisplaySize(const std::filesystem::path& file, VideoDisplaySize* size);
