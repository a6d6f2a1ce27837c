// CMediaFileInfo: what a media file holds (streams, codecs, frame size and
// rate, channels, duration, container), learnt by running the encoder with -i
// on it and reading the banner it prints.
#pragma once

#include "core/setting_choices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct MediaBanner;

class CMediaFileInfo {
public:
    // Probes at once: the encoder is `toolName` in the program folder. The
    // success result tells whether it worked. Only a regular file is probed:
    // the encoder would wait for ever on a pipe.
    CMediaFileInfo(const std::wstring& mediaPath, const std::wstring& toolName);

    // Duration text, frame size, channel layout, and "NTSC" for an NTSC frame
    // size or "PAL" for a PAL one, each that is known, joined by ", "
    // ("00:01:30, 720x480, stereo, NTSC"; "00:00:05, 640x480" without audio).
    std::wstring GetSummary() const;
    // The media file's name with its extension, without the folder.
    const std::wstring& GetFileName() const { return m_fileName; }
    // The file name without its last extension ("a.b.mkv" gives "a.b").
    const std::wstring& GetBaseName() const { return m_baseName; }

    // Results: numbers 0 and texts empty when not found.
    bool m_success = false;         // the banner gave a duration
    std::string m_startError;       // why the encoder could not be started; empty once it ran
    bool m_matroska = false;        // a Matroska container in a file named .mkv
    int m_videoStream = 0;          // stream number of the (last) video stream
    int m_audioStream = 1;          // stream number of the last audio stream; 1 without one
    int m_width = 0;
    int m_height = 0;
    int m_channels = 0;             // from the channel layout
    int m_duration = 0;             // whole seconds
    long long m_durationMs = 0;     // the same to the millisecond
    float m_frameRate = 0.0f;
    FieldOrder m_fieldOrder = FieldOrder::Progressive;
    int m_audioStreams = 0;
    float m_size = 0.0f;            // megabytes
    std::wstring m_videoCodec;
    std::wstring m_audioCodec;
    std::wstring m_frameSize;       // "720x480"
    std::wstring m_sar;             // "SAR 32:27"
    std::wstring m_dar;             // "DAR 16:9"
    std::wstring m_frameRateText;   // "29.97 fps"
    std::wstring m_videoField4;     // the field after the frame size (a bitrate or a rate)
    std::wstring m_sampleRate;      // "48000 Hz"
    std::wstring m_channelLayout;   // "stereo", "5.1(side)"
    std::wstring m_durationText;    // "00:01:30"
    std::wstring m_path;            // the media path as given
    std::wstring m_fileName;
    std::wstring m_extension;       // ".mkv"; empty when the name has none
    std::wstring m_baseName;
    bool m_ntscSize = false;        // 720x480, 704x480, 352x480 or 352x240
    bool m_palSize = false;         // 720x576, 704x576, 352x576 or 352x288

private:
    friend std::vector<std::unique_ptr<CMediaFileInfo>> ProbeMediaFiles(
        const std::vector<std::wstring>&, const std::wstring&, const std::function<bool(const CMediaFileInfo&)>&);
    struct NotProbed {};
    CMediaFileInfo(const std::wstring& mediaPath, NotProbed);

    bool Probe(const std::wstring& toolPath);
    bool Parse(const std::wstring& toolPath);
    // Takes the fields of the banner the encoder printed about the file;
    // whether it gave a length.
    bool Fill(const MediaBanner& banner);
    void Reset();
};

// Probes many files at once, each with the result the constructor gives it,
// in the order of `mediaPaths`. The files are shared out over runs of the
// encoder side by side, one per processor, each reading the banners of its
// share, so that the encoder starts once per processor; a file such a run
// cannot read is probed on its own, as the constructor would. When `ends`
// says a result ends the series, the files after it may stay unprobed (null):
// every file before the first such result always has its result.
std::vector<std::unique_ptr<CMediaFileInfo>> ProbeMediaFiles(
    const std::vector<std::wstring>& mediaPaths, const std::wstring& toolName,
    const std::function<bool(const CMediaFileInfo&)>& ends = {});

// The channel count of an encoder channel layout: "N channels" gives N, "stereo"
// 2, "mono" 1, "5.1(side)" 6, anything else 2 (case ignored).
int ChannelsFromLayout(const std::wstring& layout);
