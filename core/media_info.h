// The media-information library, bound at run time once for the whole process:
// the exact duration of a media file, for the players' length reports.
#pragma once

#include <string>

// The duration of `file` in milliseconds as the library reads it from the file's
// headers; 0 when the library is missing, cannot open the file or knows no
// duration. Several players may ask at once: the one library handle is used by
// one caller at a time.
double GetMediaDurationMs(const std::wstring& file);

// Frees the library handle and the library; done by itself at exit. A later
// GetMediaDurationMs binds it again.
void ReleaseMediaInfo();
