// The choices a DVD job's settings make, and the TV standard its titles are
// encoded in. Each value is the number the project file and the settings page's
// lists give that choice.
#pragma once

enum class TargetSize { Dvd = 0, DvdDualLayer = 1, DvdRam = 2, MiniDvd = 3, MiniDvdDualLayer = 4 };
enum class EncoderPriority { AboveNormal = 0, Normal = 1, BelowNormal = 2, Idle = 3 };
enum class VideoFormat { Pal = 0, Ntsc = 1, NtscFilm = 2, Automatic = 3 };
enum class EncodingProfile { Fastest = 0, Fast = 1, Normal = 2, Best = 3 };
enum class AspectRatio { Standard = 0, Wide = 1 };  // 4:3, 16:9
enum class AudioChannels { Mono = 0, Stereo = 1 };
enum class EndAction { NextTitle = 0, SameAgain = 1, Stop = 2, Menu = 3 };  // after a title plays

// Set on each title by the build's format rule.
enum class TvStandard { Pal = 0, Ntsc = 1, NtscFilm = 2 };

// A disc holds one standard. Automatic takes it from the first title's first
// chapter: PAL for a rate above 24 up to 27 frames a second, NTSC otherwise.
inline bool AutomaticIsPal(float firstChapterRate)
{
    return firstChapterRate > 24.0f && firstChapterRate <= 27.0f;
}

// How a source's pictures are scanned, as its probe reports them.
enum class FieldOrder { Progressive = 0, TopFirst = 1, BottomFirst = 2 };
