// Pictures in files: BMP, PNG, JPEG, GIF and TIFF read into surfaces (the format
// is told by the content, not the name), and surfaces written as PNG with exact colours.
#pragma once

#include "platform/graphics/surface.h"

#include <cstdint>
#include <filesystem>
#include <span>

// Null when the file is missing, unreadable, of another format or too large.
SurfacePtr LoadPicture(const std::filesystem::path& path);
SurfacePtr LoadPictureFromMemory(std::span<const std::uint8_t> bytes);

// A 32-bit RGBA PNG holding every pixel exactly. False (and no file left behind)
// when the picture is empty or the file cannot be written.
bool SavePng(const Surface& picture, const std::filesystem::path& path);
