// Pictures in files: BMP, PNG, JPEG, GIF and TIFF read into surfaces (the format
// is told by the content, not the name), and surfaces written as PNG with exact
// colours or as JPEG.
#pragma once

#include "platform/graphics/surface.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

// Null when the file is missing, unreadable, of another format or too large.
SurfacePtr LoadPicture(const std::filesystem::path& path);
// The same for a picture to be drawn at `width` x `height`: a PNG or JPEG
// more than twice as large is reduced while it is read, to no less than twice
// that size, so that a huge picture never lies whole in memory.
SurfacePtr LoadPicture(const std::filesystem::path& path, int width, int height);
SurfacePtr LoadPictureFromMemory(std::span<const std::uint8_t> bytes);

// Empty when LoadPicture reads the file; otherwise why not, as a phrase to
// follow the file's name ("does not exist", "is empty", "is 30000x30000
// pixels, more than ..."). Oversized pictures are told by their header alone,
// before anything is decoded.
std::string PictureProblem(const std::filesystem::path& path);

// A 32-bit RGBA PNG holding every pixel exactly. False (and no file left behind)
// when the picture is empty or the file cannot be written.
bool SavePng(const Surface& picture, const std::filesystem::path& path);

// A baseline JPEG of the picture's colours (alpha dropped), `quality` 1..100.
// With `createNew` the file must not exist yet (std::errc::file_exists then),
// so that a name taken by someone else is never written into. False, with
// `error` set and no file left behind, when it cannot be written.
bool SaveJpeg(const Surface& picture, const std::filesystem::path& path, int quality, bool createNew,
              std::error_code& error);
