// The media-information library, bound at run time once for the whole process:
// the exact duration of a media file, for the players' length reports.
#pragma once

#include <string>

// The duration of `file` in milliseconds as the library reads it from the file's
// headers; 0 when the library is missing, cannot open the file or knows no
// duration. Several players may ask at once: the one library handle is used by
// one caller at a time.
double GetMediaDurationMs(const std::wstring& file);

// What the players need of a file's headers, read with one opening.
struct MediaHeaders {
    double durationMs = 0;
    // Quarter turns clockwise (0-3) that show the picture as it was filmed: a
    // phone keeps a picture taken upright on its side and says how to turn it.
    int clockwiseQuarterTurns = 0;
};

// The duration as GetMediaDurationMs gives it and the first video stream's turn;
// all zero when the library is missing or cannot open the file.
MediaHeaders ReadMediaHeaders(const std::wstring& file);

// Frees the library handle and the library; done by itself at exit. A later
// GetMediaDurationMs binds it again.
void ReleaseMediaInfo();
