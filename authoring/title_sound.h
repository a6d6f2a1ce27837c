// How a title's sound keeps to its picture. Each chapter's AC-3 is made at
// least as long as its video; the audio join keeps of each only the frames
// that end it where its video ends in the title, so that the sound never
// drifts from the picture however many chapters the title holds.
#pragma once

#include <filesystem>
#include <vector>

// The build's sound: 48 kHz AC-3, 1536 samples (32 ms) to a frame.
constexpr long kSoundRate = 48000;
constexpr long kAc3FrameSamples = 1536;

// The frame rate an MPEG-2 stream encoded at `rate` carries: its exact
// fraction (29.97 and 23.976 as 30000/1001 and 24000/1001).
double StreamFrameRate(float rate);

// The whole AC-3 frames that hold `seconds` of sound (rounded up).
long Ac3FramesFor(double seconds);

struct ChapterSound {
    long videoFrames = 0; // pictures of the chapter's video
    long soundFrames = 0; // AC-3 frames its sound file holds
};

// The AC-3 frames of each chapter's sound the title keeps: each chapter's
// sound ends on the frame boundary nearest to where its video ends in the
// title (so never more than half a frame away), as far as its own sound
// reaches, and with at least one frame. `frameRate`: the video's, as
// StreamFrameRate gives it.
std::vector<long> TitleSoundFrames(const std::vector<ChapterSound>& chapters, double frameRate);

// An AC-3 file's frames: the size of each (the encoder's are of one size) and
// how many it holds.
struct Ac3Layout {
    long frameBytes = 0;
    long frames = 0;
};
// {0, 0} when the file is not whole 48 kHz AC-3 frames of one size.
Ac3Layout ReadAc3Layout(const std::filesystem::path& file);
// Cuts the file, of that layout, after its first `frames` frames; false when
// that is not where a frame starts or the file cannot be cut.
bool KeepAc3Frames(const std::filesystem::path& file, const Ac3Layout& layout, long frames);
