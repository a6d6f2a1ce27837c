/*
 * Table-driven tests pin down the encoding rules. They cover how a title's rate, frame size, GOP
 * length, TV standard and film flag follow from the chosen format and the source and disc rates,
 * and how a source picture is scaled, then padded or cropped into the DVD frame and written as a
 * filter chain. They also check how rounded rates become exact fractions, when an interlaced
 * source keeps its field order, and how bitrate and volume settings map to numbers. Each case
 * lists its inputs and expected result, and a failure prints the inputs that produced it.
 */
#include "authoring/encode_rules.h"

#include <gtest/gtest.h>

namespace {
struct FormatCase {
    VideoFormat videoFormat;
    float sourceRate;
    bool film;
    bool halfWidth;
    TitleFormat expected;
    // Zero is replaced by the title's own source rate at the top of the loop, so most cases
    // describe a disc of one title.
    float discRate = 0; // the first title's first chapter's rate; 0: this title's
};

TEST(FormatRule, SetsRateSizeGopStandardAndFilmFlag)
{
    const FormatCase cases[] = {
        {VideoFormat::Pal, 29.97f, false, false, {25.0f, 576, 720, 12, TvStandard::Pal, false}},
        {VideoFormat::Ntsc, 25.0f, false, false, {29.97f, 480, 720, 14, TvStandard::Ntsc, false}},
        {VideoFormat::Ntsc, 23.976f, true, false, {23.976f, 480, 720, 14, TvStandard::Ntsc, true}},
        {VideoFormat::Ntsc, 23.976f, false, false, {29.97f, 480, 720, 14, TvStandard::Ntsc, false}},
        {VideoFormat::Ntsc, 24.0f, true, false, {29.97f, 480, 720, 14, TvStandard::Ntsc, false}},
        {VideoFormat::NtscFilm, 25.0f, false, true, {23.976f, 480, 352, 14, TvStandard::NtscFilm, false}},
        {VideoFormat::Automatic, 25.0f, false, false, {25.0f, 576, 720, 12, TvStandard::Pal, false}},
        {VideoFormat::Automatic, 29.97f, true, false, {29.97f, 480, 720, 14, TvStandard::Ntsc, false}},
        {VideoFormat::Automatic, 23.976f, true, false, {23.976f, 480, 720, 14, TvStandard::Ntsc, true}},
        {VideoFormat::Automatic, 23.976f, false, false, {29.97f, 480, 720, 14, TvStandard::Ntsc, false}},
        {VideoFormat::Automatic, 27.0f, false, false, {25.0f, 576, 720, 12, TvStandard::Pal, false}},
        // One standard for the disc, the first title's, whatever a later one's rate.
        {VideoFormat::Automatic, 29.97f, false, false, {25.0f, 576, 720, 12, TvStandard::Pal, false}, 25.0f},
        {VideoFormat::Automatic, 23.976f, true, false, {25.0f, 576, 720, 12, TvStandard::Pal, false}, 25.0f},
        {VideoFormat::Automatic, 25.0f, true, false, {29.97f, 480, 720, 14, TvStandard::Ntsc, false}, 29.97f},
        {VideoFormat::Automatic, 23.976f, true, false, {23.976f, 480, 720, 14, TvStandard::Ntsc, true}, 59.94f},
        {VideoFormat::Pal, 29.97f, false, false, {25.0f, 576, 720, 12, TvStandard::Pal, false}, 23.976f},
    };
    for (const auto& c : cases) {
        TitleFormat f;
        const float discRate = c.discRate > 0 ? c.discRate : c.sourceRate;
        EXPECT_TRUE(ApplyFormatRule(c.videoFormat, c.sourceRate, discRate, c.film, c.halfWidth, f));
        // Labels the field checks below with the case's format number, source rate and the disc
        // rate actually passed.
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(c.videoFormat) << " rate " << c.sourceRate
                                        << " disc " << discRate);
        EXPECT_FLOAT_EQ(f.frameRate, c.expected.frameRate);
        EXPECT_EQ(f.height, c.expected.height);
        EXPECT_EQ(f.width, c.expected.width);
        EXPECT_EQ(f.gop, c.expected.gop);
        EXPECT_EQ(f.standard, c.expected.standard);
        EXPECT_EQ(f.film, c.expected.film);
    }
}

// An unrecognised format makes ApplyFormatRule return false, but the half-width flag is still
// applied. Height and GOP keep their earlier values, so the caller must not rely on the other
// fields after a false result.
TEST(FormatRule, UnknownFormatSetsOnlyTheWidth)
{
    TitleFormat f{1.0f, 2, 3, 4, TvStandard::Ntsc, true};
    // A number the file may hold that names no format.
    EXPECT_FALSE(ApplyFormatRule(static_cast<VideoFormat>(7), 25.0f, 25.0f, false, true, f));
    EXPECT_EQ(f.width, 352);
    EXPECT_EQ(f.height, 2);
    EXPECT_EQ(f.gop, 4);
}

struct GeometryCase {
    const char* name;
    int titleHeight, titleWidth;
    bool wide;
    int sourceWidth, sourceHeight;
    // Zero leaves the shape to the pixel size, as the 640x480 and 1920x1080 cases show; otherwise
    // it is the picture's display aspect whatever its pixel count.
    double displayAspect;
    const char* chain;
};

TEST(FrameGeometry, ScalesThenPadsOrCropsIntoTheDvdFrame)
{
    // A 4:3 picture in a 16:9 frame uses three quarters of 720, which is 540 columns. The case
    // expects 536, centred with 92 columns each side. A 16:9 picture in a PAL 4:3 frame is scaled
    // to 960 wide and cropped by 120 each side for 1280x720. For 1920x1080 it is letterboxed to
    // 432 lines with 72 above.
    const GeometryCase cases[] = {
        {"1080p into PAL 16:9", 576, 720, true, 1920, 1080, 0, "scale=720:576"},
        {"4:3 into NTSC 16:9", 480, 720, true, 640, 480, 0, "scale=536:480,pad=720:480:92:0"},
        {"4:3 into PAL 4:3", 576, 720, false, 640, 480, 0, "scale=720:576"},
        {"720p into PAL 4:3 (crop the sides)", 576, 720, false, 1280, 720, 0, "scale=960:576,crop=720:576:120:0"},
        {"1080p into PAL 4:3 (letterbox)", 576, 720, false, 1920, 1080, 0, "scale=720:432,pad=720:576:0:72"},
        {"720p into NTSC 16:9", 480, 720, true, 1280, 720, 0, "scale=720:480"},
        {"4:3 into NTSC 4:3", 480, 720, false, 320, 240, 0, "scale=720:480"},
        {"unknown size fills the frame", 576, 720, false, 0, 0, 0, "scale=720:576"},
        {"anamorphic 16:9 DVD source into PAL 16:9", 576, 720, true, 720, 576, 16.0 / 9, "scale=720:576"},
        {"anamorphic 16:9 source into PAL 4:3", 576, 720, false, 720, 576, 16.0 / 9, "scale=960:576,crop=720:576:120:0"},
        {"anamorphic 4:3 NTSC source into NTSC 16:9", 480, 720, true, 720, 480, 4.0 / 3,
         "scale=536:480,pad=720:480:92:0"},
        {"half width PAL 4:3", 576, 352, false, 640, 480, 0, "scale=352:576"},
        // Pixels a hundred times taller or wider than square keep a sliver, centred.
        {"pixel aspect 1:100 into PAL 4:3", 576, 720, false, 320, 240, 320.0 / 240 / 100,
         "scale=2:576,pad=720:576:359:0"},
        {"pixel aspect 100:1 into NTSC 16:9", 480, 720, true, 320, 240, 320.0 / 240 * 100,
         "scale=720:2,pad=720:480:0:239"},
    };
    for (const auto& c : cases) {
        const FrameGeometry g =
            ComputeFrameGeometry(c.titleHeight, c.titleWidth, c.wide, c.sourceWidth, c.sourceHeight, c.displayAspect);
        EXPECT_EQ(VideoFilterChain(g, c.titleWidth, c.titleHeight), c.chain) << c.name;
    }
}

TEST(FrameGeometry, PadAndCropOnDifferentAxes)
{
    // The six values give a scale of 800x400, a vertical pad offset of 40 and a horizontal crop
    // offset of 40. The chain pads before it crops, using the target 720x480 for the missing
    // dimension of each step.
    const FrameGeometry g{800, 400, 0, 40, 40, 0};
    EXPECT_EQ(VideoFilterChain(g, 720, 480), "scale=800:400,pad=800:480:0:40,crop=720:480:40:0");
}

TEST(ExactRates, RoundedNtscRatesAreTheirFractionsAndOthersStayAsTheyAre)
{
    // The float literals widen to double, so 29.97f is not exactly 29.97. The mapping must still
    // land on 30000/1001, and 23.98 maps there too. Other rates become reduced fractions, such as
    // 35.1 to 351/10 and 12.5 to 25/2.
    const std::pair<double, const char*> cases[] = {
        {25.0f, "25"},           {29.97f, "30000/1001"}, {23.976f, "24000/1001"}, {23.98f, "24000/1001"},
        {59.94f, "60000/1001"},  {50.0f, "50"},          {30.0f, "30"},           {24.0f, "24"},
        {119.88f, "120000/1001"}, {35.1f, "351/10"},     {12.5f, "25/2"},         {0.0, "0"},
    };
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(ExactFrameRate(rate).Text(), text) << rate;
    EXPECT_DOUBLE_EQ(ExactFrameRate(29.97f).Value(), 30000.0 / 1001);
}

// Fields survive only when the source line count and rate equal the title's. Width may differ, as
// in the 704-wide case. A 50-field source into a 25-frame PAL title counts as a rate change and
// becomes progressive.
TEST(FieldOrders, AnInterlacedSourceKeepsItsFieldsOnlyWhereItsLinesAndRateStay)
{
    const TitleFormat pal{25.0f, 576, 720, 12, TvStandard::Pal, false};
    const TitleFormat ntsc{29.97f, 480, 720, 14, TvStandard::Ntsc, false};
    struct {
        const char* what;
        FieldOrder source;
        int width, height;
        float rate;
        const TitleFormat& title;
        FieldOrder kept;
    } cases[] = {
        {"576i into PAL", FieldOrder::BottomFirst, 720, 576, 25.0f, pal, FieldOrder::BottomFirst},
        {"704 wide 576i into PAL", FieldOrder::TopFirst, 704, 576, 25.0f, pal, FieldOrder::TopFirst},
        {"480i into NTSC", FieldOrder::TopFirst, 720, 480, 29.97f, ntsc, FieldOrder::TopFirst},
        {"1080i into PAL, scaled", FieldOrder::TopFirst, 1920, 1080, 25.0f, pal, FieldOrder::Progressive},
        {"480i into PAL, scaled", FieldOrder::BottomFirst, 720, 480, 29.97f, pal, FieldOrder::Progressive},
        {"576i into NTSC, scaled", FieldOrder::BottomFirst, 720, 576, 25.0f, ntsc, FieldOrder::Progressive},
        {"576i at 50 fields into PAL at another rate", FieldOrder::TopFirst, 720, 576, 50.0f, pal,
         FieldOrder::Progressive},
        {"576p into PAL", FieldOrder::Progressive, 720, 576, 25.0f, pal, FieldOrder::Progressive},
    };
    for (const auto& c : cases) {
        // A fixed 4:3 aspect gives every case a real geometry to pass; the kept order is decided
        // by height and rate.
        const double aspect = 4.0 / 3;
        const FrameGeometry g = ComputeFrameGeometry(c.title.height, c.title.width, false, c.width, c.height, aspect);
        EXPECT_EQ(KeptFieldOrder(c.source, c.height, c.rate, c.title, g), c.kept) << c.what;
    }
}

TEST(EncodeMaps, VideoBitrate)
{
    // Each setting step adds 1000 kbps to 1950, so 3 gives 4950. Settings are clamped to 0..7, so
    // 20 acts as 7 and -5 as 0.
    const std::pair<int, int> cases[] = {{0, 1950}, {3, 4950}, {7, 8950}, {8, 8950}, {20, 8950}, {-5, 1950}};
    for (auto [setting, kbps] : cases)
        EXPECT_EQ(VideoBitrateKbps(setting), kbps) << setting;
}

TEST(EncodeMaps, AudioBitrate)
{
    // Settings 0 to 4 pick from a fixed list; any other value, negative included, falls back to
    // 64.
    const std::pair<int, int> cases[] = {{0, 64}, {1, 128}, {2, 256}, {3, 384}, {4, 448}, {5, 64}, {7, 64}, {-1, 64}};
    for (auto [setting, kbps] : cases)
        EXPECT_EQ(AudioBitrateKbps(setting), kbps) << setting;
}

TEST(EncodeMaps, Volume)
{
    struct {
        int percent;
        int factor;
        const char* filter;
    } cases[] = {{100, 256, "1"}, {150, 384, "1.5"}, {0, 0, "0"}, {50, 128, "0.5"}, {33, 84, "0.328125"}};
    for (const auto& c : cases) {
        EXPECT_EQ(VolumeFactor(c.percent), c.factor) << c.percent;
        EXPECT_EQ(VolumeFilterValue(c.percent), c.filter) << c.percent;
    }
}
} // namespace
