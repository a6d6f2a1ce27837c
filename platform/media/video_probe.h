// What a reader of a video file needs to know before it decodes: the size the
// pictures show at, and where the frame on screen at a time lies, so that a
// reader that seeks and then decodes starts exactly with that frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

class Demuxer;

struct VideoDisplaySize {
    int width = 0;
    int height = 0;
};

// Times in microseconds on the encoder program's clock.
struct FrameLocation {
    // Seeking here lands at or before the key frame the frame is decoded from,
    // and no frame from that key frame on is earlier. Counted from the file's
    // own start (its earliest stream's).
    std::int64_t seek = 0;
    // The frame is the first whose time is at or after this. Counted from the
    // file's start too, except where nothing is skipped (seek 0) in a container
    // whose stamps may jump: the encoder then starts its clock at the first
    // frame of the streams it reads, which is the video alone.
    std::int64_t first = 0;
    // For streams whose frames are not all stamped (their times depend on where
    // decoding starts) the times above are not used: a reader that reads the
    // file from this byte on drops `framesBefore` decoded frames and then has
    // the frame. -1 when the times hold.
    std::int64_t startByte = -1;
    int framesBefore = 0;
};

class VideoProbe {
public:
    // Null when the file is not a regular file, cannot be read or holds no
    // video stream. Other kinds of file (a pipe) are never opened: they could
    // block the caller for good.
    static std::unique_ptr<VideoProbe> Open(const std::filesystem::path& file);
    ~VideoProbe();
    VideoProbe(const VideoProbe&) = delete;
    VideoProbe& operator=(const VideoProbe&) = delete;

    // The first video stream's size with its sample aspect and rotation applied.
    VideoDisplaySize DisplaySize() const;
    // Whether its pixels are square (or their shape is not told).
    bool SquarePixels() const;
    // The frame on screen at `seconds` from the first frame's time: the last
    // frame starting at or before it; the first frame for a time before that.
    // None past the end of the last frame's display time, where data between
    // the frame and its key frame was lost (the picture is broken), and where
    // a container that loses whole packets lost frames after that key frame
    // among those a reader decodes to show the frame.
    std::optional<FrameLocation> LocateFrame(double seconds);

private:
    std::optional<FrameLocation> LocateByCount(std::int64_t target);
    // The latest start, at most `seek` microseconds into the file, from which
    // the encoder program's own seek lands at or before the key frame at `key`
    // (in the stream's time base): in some files (one without an index of key
    // frames) it lands far off. 0, no seek, when none does.
    std::int64_t EncoderSeek(std::int64_t seek, std::int64_t key);
    VideoProbe(std::unique_ptr<Demuxer> demuxer, int stream);

    std::unique_ptr<Demuxer> m_demuxer;
    int m_stream;
};

// The display size of `file`'s first video stream; false without one.
bool ProbeVideoDisplaySize(const std::filesystem::path& file, VideoDisplaySize* size);
