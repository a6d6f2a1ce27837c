// The pictures of an encoded MPEG video elementary stream, counted by their
// start codes: the frame count of an output the encoder's own progress line
// does not name (every output of a run but its first).
#pragma once

#include <filesystem>

// The picture start codes in `stream`; -1 when it cannot be read. The build's
// encodes make frame pictures, one per frame.
long CountVideoPictures(const std::filesystem::path& stream);
