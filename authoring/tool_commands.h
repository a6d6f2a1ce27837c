// The command lines of the build's tool runs, as argument vectors: args[0] is
// the tool's full path, file names pass through untouched.
#pragma once

#include "authoring/encode_rules.h"
#include "core/console_process.h"

#include <filesystem>
#include <vector>

// One chapter's MPEG-2 video encode.
struct VideoEncodeArgs {
    std::filesystem::path encoder;
    std::filesystem::path source;       // the chapter's file, or the unpacked track of a Matroska chapter
    bool unpackedTrack = false;
    float sourceRate = 0;  // the rate of an unpacked track, which carries none of its own
    TitleFormat format;
    FrameGeometry geometry;
    bool wide = false;
    int bitrateSetting = 0;
    EncodingProfile profile = EncodingProfile::Fastest;
    int threads = 1;
    // Threads of the source's decoder; 0 leaves them to the decoder. The
    // decoded pictures, and so the encode, are the same however many it has.
    int decoderThreads = 0;
    // The source's fields as probed, and those the encode keeps: an interlaced
    // source made progressive is deinterlaced first.
    FieldOrder sourceFields = FieldOrder::Progressive;
    FieldOrder fields = FieldOrder::Progressive;
    // A piece of the chapter: its first frame and its length in output frames
    // (0: to the source's end), counted at the title's rate from the chapter's
    // start.
    long startFrame = 0;
    long frames = 0;
    std::filesystem::path output;
};
ConsoleCommand VideoEncodeCommand(const VideoEncodeArgs& a);

// Unpacking a Matroska chapter's video track.
ConsoleCommand MatroskaExtractCommand(const std::filesystem::path& extractor, const std::filesystem::path& source, int track, const std::filesystem::path& output);

// One chapter's AC-3 audio, cut and padded to the chapter's video duration.
// audioStream < 0: the chapter has no audio; silence of that length is made.
struct AudioEncodeArgs {
    std::filesystem::path encoder;
    std::filesystem::path source;
    int audioStream = -1;
    int channels = 2;
    int bitrateSetting = 0;
    int volumePercent = 100;
    double durationSeconds = 0;
    // 0: silence pads the sound to durationSeconds. Otherwise it pads at most
    // this far past the source's sound, for a length that may be the
    // container's rather than the video's (a start far from zero).
    double padLimitSeconds = 0;
    // How far the source's sound begins after its picture (before it, when
    // negative): silence fills a late start and an early one is cut, so that
    // the sound keeps to the picture, which the video takes from its first frame.
    double soundDelaySeconds = 0;
    // Read through an input of its own in a run with the video: where the
    // container's clock starts at whichever stream begins first (transport
    // and program streams), a shared input would start the picture there too.
    bool ownInput = false;
    std::filesystem::path output;
};
ConsoleCommand AudioEncodeCommand(const AudioEncodeArgs& a);
// Several chapters' audio in one run of the encoder (the first one's), each
// output made exactly as AudioEncodeCommand makes it alone.
ConsoleCommand AudioEncodeBatchCommand(const std::vector<AudioEncodeArgs>& chapters);

// Several whole chapters' video in one run of the encoder (the first one's),
// each output made as VideoEncodeCommand makes it alone; none of them is an
// unpacked track. `sound`, by position, adds a chapter's audio as
// AudioEncodeCommand makes it alone; one with no output path adds none.
ConsoleCommand VideoEncodeBatchCommand(const std::vector<VideoEncodeArgs>& chapters,
                                       const std::vector<AudioEncodeArgs>& sound = {});

// Byte join of files into one (the concatenator's output goes to `output`).
ConsoleCommand JoinCommand(const std::filesystem::path& concatenator, const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output);

// DVD program stream from one video and one audio stream.
ConsoleCommand MultiplexCommand(const std::filesystem::path& multiplexer, const std::filesystem::path& video, const std::filesystem::path& audio, const std::filesystem::path& output);

// The menu's background music as AC-3.
ConsoleCommand MenuMusicCommand(const std::filesystem::path& encoder, const std::filesystem::path& music, int bitrateSetting, int volumePercent,
                             const std::filesystem::path& output);

// A menu page's still stream from its background picture.
struct MenuStillArgs {
    std::filesystem::path encoder;
    std::filesystem::path picture;
    int width = 720;
    int height = 576;
    bool pal = true;
    bool wide = false;
    std::filesystem::path output;
};
ConsoleCommand MenuStillCommand(const MenuStillArgs& a);
// The time limit that the still stream's command carries.
constexpr double kMenuStillSeconds = 10;

// Button highlights laid over a menu stream.
ConsoleCommand SubpictureCommand(const std::filesystem::path& spumux, const std::filesystem::path& menuXml, const std::filesystem::path& input, const std::filesystem::path& output);

// The DVD-Video folder `dvdFolder` from the authoring file.
ConsoleCommand AuthoringCommand(const std::filesystem::path& dvdauthor, const std::filesystem::path& authoringXml,
                                const std::filesystem::path& dvdFolder);
