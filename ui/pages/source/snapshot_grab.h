// A chapter's thumbnail: one frame of a media file written as a PNG picture by
// the encoder, and the per-user folder such pictures are kept in.
#pragma once

#include <filesystem>
#include <string>

// Runs the encoder (`tool`, relative to the program folder) at idle priority to
// write the frame at `seconds` of `input`, fitted into width x height between
// black bars, to `output`. A time outside 0..20 becomes 4 s, a width outside
// 1..1280 640, a height outside 1..1080 480. True when the encoder reports a video frame
// written; false when the tool or the input is missing.
bool GrabSnapshot(const std::filesystem::path& input, const std::filesystem::path& output, double seconds, int width,
                  int height, const std::wstring& tool);

// Where thumbnails of this user go (created, private): the cache folder's
// Daskeno/Snapshot; empty when it cannot be made.
std::filesystem::path SnapshotFolder();

// A name no file in `folder` has yet: the stem made of the letters, digits, '-'
// and '_' of `hint` (at most 40; "chapter" when none is left), then "_N.png".
std::filesystem::path UniqueSnapshotPath(const std::filesystem::path& folder, const std::wstring& hint);
