// One media file opened with the container library: its streams, packets read
// in file order, and seeking.
#pragma once

#include "platform/media/media_types.h"

#include <cstdint>
#include <filesystem>
#include <memory>

struct AVFormatContext;
struct AVPacket;
struct AVStream;

class Demuxer {
public:
    // Null when the file cannot be opened or holds no stream.
    static std::unique_ptr<Demuxer> Open(const std::filesystem::path& file);
    // The file read as if it began at `byte`, the way the encoder program reads
    // it when told to skip that many bytes; its length is not measured.
    static std::unique_ptr<Demuxer> OpenAt(const std::filesystem::path& file, std::int64_t byte);
    ~Demuxer();
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;

    int StreamCount() const;
    const AVStream* Stream(int index) const;
    // The stream time that counts as position 0: the first video stream's start
    // (or the file's), in the given stream's time base.
    std::int64_t Origin(int stream) const;
    // The same in microseconds.
    std::int64_t OriginMicroseconds() const { return m_originMicroseconds; }
    REFERENCE_TIME Duration() const;
    // The file's own start (the earliest stream's), in microseconds; 0 when unknown.
    std::int64_t StartMicroseconds() const;
    // The first video stream; -1 without one.
    int FirstVideoStream() const;
    StreamShape Shape(int stream) const;
    // A frame's display time by the stream's rate, in its time base; 0 without a rate.
    std::int64_t FrameStep(int stream) const;
    // Whether the container's timestamps may jump (program and transport
    // streams): seeks there search by timestamp and can land off the key frame.
    bool TimestampsMayJump() const;

    // The next packet of `stream`; packets of other streams are dropped (the
    // graph pulls one stream). 0 or a negative error.
    int Read(int stream, AVPacket* packet);
    bool SeekBefore(int stream, std::int64_t ts);
    // Seeks as the encoder program does when told to start `microseconds` after
    // the file's start: by every stream at once, to no later than that time,
    // and a little earlier where a stream's frames come out of order. False
    // when the seek fails.
    bool SeekAsEncoder(std::int64_t microseconds);
    // The byte of the file the next packet is read from; -1 when unknown.
    std::int64_t BytePosition() const;
    const std::filesystem::path& File() const { return m_file; }
    // Opens the file anew: the surest way back to its first packet.
    bool Rewind();

private:
    explicit Demuxer(std::filesystem::path file) : m_file(std::move(file)) {}
    bool OpenContext();
    bool MeasureVideoEnd();
    bool MeasureStreamedEnd();

    std::filesystem::path m_file;
    std::int64_t m_startByte = 0;
    AVFormatContext* m_context = nullptr;
    std::int64_t m_originMicroseconds = 0;
    // Where the video's last frame (or, in a file that names no length, its
    // last packet) ends, from the file's start; 0 when not measured.
    REFERENCE_TIME m_measuredEnd = 0;
};
