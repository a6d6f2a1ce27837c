// The numbers of a DVD encode: the TV format of a title, the frame geometry that
// fits a source into the DVD frame, and the bitrate and volume maps of the settings.
#pragma once

#include "core/setting_choices.h"

#include <string>

// A frame rate as an exact fraction. The project holds rates as rounded
// numbers (29.97, 23.976, a probed "59.94"); a rate that rounded is an NTSC
// one is n*1000/1001, and every tool is given the fraction, never the number.
struct ExactRate {
    long num = 0;
    long den = 1;
    double Value() const { return den > 0 ? static_cast<double>(num) / static_cast<double>(den) : 0; }
    std::string Text() const; // "25", "30000/1001"
};
ExactRate ExactFrameRate(double rate);

// Frame rate, size, GOP length and standard of one title.
struct TitleFormat {
    float frameRate = 0;
    int height = 0;
    int width = 0;
    int gop = 0;
    TvStandard standard = TvStandard::Pal;
    bool film = false;
};

// Applies the format rule for the settings' video format and the title's
// first-chapter frame rate. The width is set for every format; the other fields
// only for a known format (false otherwise). A disc holds one standard: under
// Automatic, `discRate` (the first title's first-chapter rate) chooses PAL or
// NTSC for every title, and the title's own rate only chooses NTSC film.
bool ApplyFormatRule(VideoFormat videoFormat, float sourceRate, float discRate, bool film23976, bool halfWidth,
                     TitleFormat& format);

// How a source frame is scaled, then padded or cropped into the title's frame.
struct FrameGeometry {
    int scaleWidth = 0;
    int scaleHeight = 0;
    int padX = 0;
    int padY = 0;
    int cropX = 0;
    int cropY = 0;
};

// titleHeight/titleWidth: the title's frame; wide: 16:9 output, else 4:3.
// sourceWidth/sourceHeight: the stored frame size (0 when unknown);
// sourceDisplayAspect: the source's display aspect ratio, or 0 for square pixels,
// so that an anamorphic source fits by the shape it is shown in.
FrameGeometry ComputeFrameGeometry(int titleHeight, int titleWidth, bool wide, int sourceWidth, int sourceHeight,
                                   double sourceDisplayAspect = 0);

// The "-vf" chain of a geometry: scale first, then pad and crop.
std::string VideoFilterChain(const FrameGeometry& geometry, int titleWidth, int titleHeight);

// The field order a source's pictures keep on the disc. An interlaced source
// whose lines and rate the title keeps as they are keeps its own order;
// otherwise the title's pictures are progressive, as lines scaled or pictures
// dropped would mix the fields.
FieldOrder KeptFieldOrder(FieldOrder source, int sourceHeight, float sourceRate, const TitleFormat& title,
                          const FrameGeometry& geometry);

// Video bitrate in kbit/s for the settings' bitrate index: (index + 2) Mbit/s,
// limited to 2..9 Mbit/s, less 50 kbit/s of headroom.
int VideoBitrateKbps(int bitrateSetting);
// Audio bitrate in kbit/s: 0..4 give 64, 128, 256, 384, 448; others 64.
int AudioBitrateKbps(int audioBitrateSetting);
// The volume factor of the settings' volume in percent: 256 is unchanged.
int VolumeFactor(int volumePercent);
// The same factor as the ffmpeg "volume" filter's value ("1.5", "0").
std::string VolumeFilterValue(int volumePercent);
