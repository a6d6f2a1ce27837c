// Clapperboard clips and the disc read back from them: a clip where a white
// picture and a 40 ms beep come together once a second or so, built into a
// disc by dvdbuild, then each title decoded from its VOBs as a player does
// and measured: where its flashes and beeps fall, its length, the standard its
// IFO says against the lines of its pictures, and its field order.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ProjectFileRecord;

struct ClapperClip {
    // As ffmpeg takes a rate ("25", "30000/1001"); "vfr": two seconds each at
    // 30, 15 and 60 fps, held in the container by the pictures' times.
    std::string rate = "25";
    std::string size = "64x48"; // shown as 4:3 whatever its pixels
    // "progressive", or "bff"/"tff": interlaced pictures of moving content,
    // each woven from two moments of twice the rate.
    std::string fields = "progressive";
    int seconds = 4;
    // "mp4", "ts": a transport stream as recorders write it, whose clock
    // starts well past zero, or "mkv".
    std::string container = "mp4";
    // How far the sound starts after the pictures on the container's clock
    // (before them, when negative), the claps still together on that clock;
    // the sound ends with the pictures.
    double soundStart = 0;
};

// The clip, made once per set of values and shared by the tests. The claps
// come every round(rate) pictures (every second for "vfr"); each flash lasts
// the pictures of its first 40 ms, at least one, and its beep starts with it.
std::filesystem::path Clapperboard(const ClapperClip& clip);

// Runs dvdbuild on a project of these titles (each its chapter files) with
// the settings' video format `videoFormat` (0 PAL, 1 NTSC, 2 NTSC film,
// 3 automatic) and no menu, making `folder`/disc/dvd; `change` may alter the
// project first. dvdbuild's exit code; `printed` gets what it printed.
int BuildClapperDisc(const std::filesystem::path& folder, const std::vector<std::vector<std::filesystem::path>>& titles,
                     int videoFormat, std::string& printed,
                     const std::function<void(ProjectFileRecord&)>& change = {});

// A clip without sound whose pictures are flat greys: at 30 fps in the
// container's times, except that each still is one picture lasting its
// length, as slideshow exports and paused screen recordings make them. Each
// still and each stretch between them is a grey of its own.
struct StillsClip {
    int seconds = 10;
    // Each still's start and length in seconds, in order, on a grid of 0.2 s
    // (where the pictures of 30 and 25 fps meet).
    std::vector<std::pair<double, double>> stills;
};
std::filesystem::path StillsClapperboard(const StillsClip& clip);
// Which grey (0 for the first, then 1, 2...) the clip shows at `seconds`.
int StillsGreyAt(const StillsClip& clip, double seconds);
// Which grey a picture of this mean luma shows.
int StillsGreyOf(double luma);

struct DiscTitle {
    // Seconds as the IFO gives them. The reader takes an NTSC title's frames
    // as a thirtieth of a second each: about a thousandth short.
    double length = 0;
    std::vector<double> chapterLengths;
    double pictureSeconds = 0;  // the pictures decoded, at the rate their stream gives

    std::string standard;       // "PAL" or "NTSC", as the IFO gives it
    int ifoHeight = 0;          // the lines the IFO gives
    int vobHeight = 0;          // the lines of the pictures in the VOBs
    std::string fieldOrder;     // "progressive", "tt" or "bb", as the pictures are flagged
    // What the fields' contents show most: "progressive", "tff" or "bff".
    std::string seenFieldOrder;
    // Seconds into the title where a white picture follows a dark one, and
    // where a beep follows silence (neither at the title's very start).
    std::vector<double> flashes, beeps;
    std::vector<double> lumas; // each picture's mean luma, in order
};

// Every title of the DVD-Video folder `dvd` (its VIDEO_TS's parent), read
// back; `work` takes the decoder's notes.
std::vector<DiscTitle> ReadClapperDisc(const std::filesystem::path& dvd, const std::filesystem::path& work);

// The beep nearest to each flash, less the flash's time (positive: the sound
// is late); as many as there are flashes.
std::vector<double> ClapOffsets(const DiscTitle& title);
