/*
 * Turns the project's format, rate and volume settings into the numbers and filter text the
 * encodes are given. These are the disc's frame format, the scale, pad and crop that fit a source
 * into it, whether the field order survives, and the bitrates. ExactFrameRate feeds
 * KeptFieldOrder, and ComputeFrameGeometry's result feeds VideoFilterChain and KeptFieldOrder.
 */
#include "authoring/encode_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

std::string ExactRate::Text() const
{
    return den == 1 ? std::to_string(num) : std::to_string(num) + "/" + std::to_string(den);
}

ExactRate ExactFrameRate(double rate)
{
    // Zero, negative, NaN and rates over 1000 give an ExactRate with default members.
    if (!(rate > 0) || rate > 1000)
        return {};
    const double whole = std::round(rate);
    if (std::abs(rate - whole) < 0.005)
        return {static_cast<long>(whole), 1};
    // Two decimals of an NTSC rate ("23.98") still lie this close.
    const double ntsc = std::round(rate * 1.001);
    // 23.98 × 1.001 = 24.004 lies within 0.011 of 24, giving 24000/1001; 29.97 gives 30000/1001.
    if (std::abs(rate * 1.001 - ntsc) < 0.011)
        return {static_cast<long>(ntsc) * 1000, 1001};
    // Any other rate is kept to thousandths and reduced: 12.5 gives 12500/1000 = 25/2.
    const long thousandths = std::lround(rate * 1000);
    const long common = std::gcd(thousandths, 1000L);
    return {thousandths / common, 1000 / common};
}

namespace {
void SetPal(TitleFormat& f)
{
    f.frameRate = 25.0f;
    f.height = 576;
    f.gop = 12;
    f.standard = TvStandard::Pal;
    f.film = false;
}

void SetNtsc(TitleFormat& f, bool film)
{
    f.frameRate = film ? 23.976f : 29.97f;
    f.height = 480;
    f.gop = 14;
    f.standard = TvStandard::Ntsc;
    f.film = film;
}
} // namespace

bool ApplyFormatRule(VideoFormat videoFormat, float sourceRate, float discRate, bool film23976, bool halfWidth,
                     TitleFormat& format)
{
    // The width is set for every format, even one that answers false.
    format.width = halfWidth ? 352 : 720;
    switch (videoFormat) {
    case VideoFormat::Pal:
        SetPal(format);
        return true;
    case VideoFormat::Ntsc:
        // Film is kept only for a source of exactly 23.976, while Automatic accepts any source up
        // to 24.
        SetNtsc(format, film23976 && sourceRate == 23.976f);
        return true;
    case VideoFormat::NtscFilm:
        format.frameRate = 23.976f;
        format.height = 480;
        format.gop = 14;
        format.standard = TvStandard::NtscFilm;
        format.film = false;
        return true;
    case VideoFormat::Automatic:
        if (AutomaticIsPal(discRate))
            SetPal(format);
        else
            SetNtsc(format, film23976 && sourceRate <= 24.0f);
        return true;
    default:
        return false;
    }
}

FrameGeometry ComputeFrameGeometry(int titleHeight, int titleWidth, bool wide, int sourceWidth, int sourceHeight,
                                   double sourceDisplayAspect)
{
    const float aspect = wide ? 16.0f / 9.0f : 4.0f / 3.0f;
    int sw0 = sourceWidth;
    const int sh0 = sourceHeight;
    // A known display aspect replaces the width with the displayed width: 480 lines at 16/9 count
    // as 853 wide.
    if (sourceDisplayAspect > 0 && sh0 > 0)
        sw0 = static_cast<int>(std::lround(sh0 * sourceDisplayAspect));

    const int displayWidth = static_cast<int>(static_cast<float>(titleHeight) * aspect);
    // Title pixels per displayed pixel: a 720-wide 4:3 title of 576 lines gives 720 / 768 =
    // 0.9375.
    const float storageScale = displayWidth ? static_cast<float>(titleWidth) / static_cast<float>(displayWidth) : 1.0f;

    float f = 1.0f;
    if (titleHeight != 0 && displayWidth != 0 && sw0 != 0 && sh0 != 0) {
        // The sides are compared by integer division, in whole multiples of the frame, and a tie
        // lets the height set the scale.
        if (sw0 / displayWidth > sh0 / titleHeight)
            f = static_cast<float>(displayWidth) / static_cast<float>(sw0);
        else
            f = static_cast<float>(titleHeight) / static_cast<float>(sh0);
    }
    const int h = static_cast<int>(f * static_cast<float>(sh0));
    const int wd = static_cast<int>(f * static_cast<float>(sw0));
    // Only the width is brought to the title's pixel shape; the height stays in title lines.
    const int w = static_cast<int>(static_cast<float>(wd) * storageScale);

    FrameGeometry g;
    // Without a known source size there is nothing to fit: fill the frame.
    if (sw0 <= 0 || sh0 <= 0) {
        g.scaleWidth = titleWidth;
        g.scaleHeight = titleHeight;
        return g;
    }
    // A pixel shape far from square can round one side to nothing, which the
    // scaler reads as "keep the source's size": at least two pixels stay, and
    // the padding centres them.
    g.scaleWidth = std::max(2, w - w % 8);
    g.scaleHeight = std::max(2, h - h % 8);
    // The excess is halved so the picture stays centred, and an odd excess leaves its extra pixel
    // on the far side.
    if (g.scaleWidth < titleWidth)
        g.padX = (titleWidth - g.scaleWidth) / 2;
    else if (g.scaleWidth > titleWidth)
        g.cropX = (g.scaleWidth - titleWidth) / 2;
    if (g.scaleHeight < titleHeight)
        g.padY = (titleHeight - g.scaleHeight) / 2;
    else if (g.scaleHeight > titleHeight)
        g.cropY = (g.scaleHeight - titleHeight) / 2;
    return g;
}

std::string VideoFilterChain(const FrameGeometry& g, int titleWidth, int titleHeight)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "scale=%d:%d", g.scaleWidth, g.scaleHeight);
    std::string chain = buf;
    // Padding widens only the short side. A 760×432 picture becomes pad=760:576:0:72, and then
    // crop=720:576:20:0.
    if (g.padX > 0 || g.padY > 0) {
        std::snprintf(buf, sizeof buf, ",pad=%d:%d:%d:%d", g.padX > 0 ? titleWidth : g.scaleWidth,
                      g.padY > 0 ? titleHeight : g.scaleHeight, g.padX, g.padY);
        chain += buf;
    }
    if (g.cropX > 0 || g.cropY > 0) {
        std::snprintf(buf, sizeof buf, ",crop=%d:%d:%d:%d", titleWidth, titleHeight, g.cropX, g.cropY);
        chain += buf;
    }
    return chain;
}

FieldOrder KeptFieldOrder(FieldOrder source, int sourceHeight, float sourceRate, const TitleFormat& title,
                          const FrameGeometry& geometry)
{
    // The field order survives only when the source, the title and the scaled picture all have the
    // same line count and the exact rates match. Any change makes the frames progressive.
    const bool linesKept = sourceHeight == title.height && geometry.scaleHeight == title.height;
    const ExactRate own = ExactFrameRate(sourceRate), titles = ExactFrameRate(title.frameRate);
    const bool rateKept = own.num == titles.num && own.den == titles.den;
    return linesKept && rateKept ? source : FieldOrder::Progressive;
}

int VideoBitrateKbps(int bitrateSetting)
{
    const long long rate = (static_cast<long long>(bitrateSetting) + 2) * 1000;
    // Setting 4 gives 6000 − 50 = 5950 kbps, and every setting lands within 1950 to 8950.
    return static_cast<int>(std::clamp<long long>(rate, 2000, 9000)) - 50;
}

int AudioBitrateKbps(int audioBitrateSetting)
{
    static constexpr int kRates[] = {64, 128, 256, 384, 448};
    // A setting out of range takes the lowest rate.
    if (audioBitrateSetting < 0 || audioBitrateSetting > 4)
        return 64;
    return kRates[audioBitrateSetting];
}

int VolumeFactor(int volumePercent)
{
    // 256 stands for 100%: 150 gives 384, and 33 gives 8448 / 100 = 84, truncated.
    return static_cast<int>(static_cast<long long>(volumePercent) * 256 / 100);
}

std::string VolumeFilterValue(int volumePercent)
{
    char buf[32];
    // A negative factor becomes 0, and 84 gives 84 / 256, written as "0.328125".
    std::snprintf(buf, sizeof buf, "%.6g", std::max(0, VolumeFactor(volumePercent)) / 256.0);
    return buf;
}
