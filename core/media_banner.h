// Reading of the banner the encoder prints about its input ("Input #0, ...",
// "  Duration: ...", "  Stream #0:0: Video: ..."): the media probe's parser.
#pragma once

#include "core/setting_choices.h"

#include <string>
#include <string_view>

struct MediaBanner {
    bool matroskaContainer = false; // the container line names "matroska"
    int videoStream = 0;
    int audioStream = 1;            // 1 until an audio line is seen
    int audioStreams = 0;
    int width = 0;                  // as shown: a turned picture's turned size
    int height = 0;
    int duration = 0;               // whole seconds
    long long durationMs = 0;       // the same to the millisecond
    float frameRate = 0.0f;
    FieldOrder fieldOrder = FieldOrder::Progressive; // as the pixel format's list shows them
    std::string videoCodec;
    std::string frameSize;          // "720x480"
    std::string sar;                // "SAR 32:27"
    std::string dar;                // "DAR 16:9"
    std::string frameRateText;      // "29.97 fps"
    std::string videoField4;        // the field after the frame size
    std::string audioCodec;
    std::string sampleRate;         // "48000 Hz"
    std::string channelLayout;      // "stereo", "5.1(side)", "6 channels"
    std::string durationText;       // "00:01:30"
};

// Feeds the encoder's output line by line into a MediaBanner. Only the encoder's
// own lines count: the input line at the start of a line, the duration and the
// streams indented by exactly two blanks. Metadata (indented deeper) and the
// media file's name can hold any text and are never read as fields.
class MediaBannerParser {
public:
    // `mediaPath` is the path given to the encoder: it echoes it in the input
    // line, and the line breaks a name may hold must not start lines of their own.
    explicit MediaBannerParser(std::string_view mediaPath);

    void Feed(std::string_view line);
    const MediaBanner& Result() const { return m_banner; }
    // The input line has been read.
    bool InputSeen() const { return m_inputSeen; }
    // The next line fed is still part of the media file's name.
    bool InsideName() const { return m_linesToSkip > 0; }

private:
    void ReadInput(std::string_view line);
    void ReadDuration(std::string_view line);
    void ReadStream(std::string_view line);
    void ReadVideo(int stream, std::string_view fields);
    void ReadAudio(int stream, std::string_view fields);
    void ReadRotation(std::string_view degrees);

    MediaBanner m_banner;
    int m_nameLineBreaks = 0;
    int m_linesToSkip = 0;
    bool m_inputSeen = false;
    bool m_inVideoStream = false;   // the lines below belong to the video stream read last
    bool m_inVideoSideData = false; // ... and to its side data block
};
