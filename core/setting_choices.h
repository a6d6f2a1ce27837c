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
