/*
 * Tests Painter, which draws onto a shared Surface of 32-bit ARGB pixels with Win32-style calls:
 * fills, frames, raster-operation blits, colour-key and alpha blends, nearest and smooth
 * stretching, tiling, lines and outlines. Most expectations are letter grids from FromRows and
 * ToRows, where '.' is opaque black and W, R, G, B and others stand for palette colours. The
 * Painter holds an origin, a clip region, a pen and a stretch mode. Save and Restore push and pop
 * the origin and clip. Every call must clip to the picture, and the last test shows clipping
 * happens before any work proportional to the requested size.
 */
#include "platform/graphics/painter.h"

#include "support/pixel_rows.h"

#include <gtest/gtest.h>

#include <vector>

using Rows = std::vector<std::string>;

namespace {

struct FillCase {
    const char* name;
    RECT rect;
    Rows expected;
};

class FillTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillTest, FillsOnlyTheVisiblePart)
{
    const FillCase& c = GetParam();
    // RECT right and bottom are exclusive, so the "inside" case {1, 1, 3, 2} fills x = 1..2 on row
    // 1 only.
    auto target = FromRows({"....", "....", "...."});
    Painter painter(target);
    painter.FillRect(c.rect, RGB(255, 0, 0));
    EXPECT_EQ(ToRows(*target), c.expected);
}

// Each case clips to the 4 × 3 target. For example, {2, -3, 9, 1} leaves x = 2..3 on row 0. An
// empty rectangle or one with right < left draws nothing and is not swapped.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, FillTest,
    testing::Values(FillCase{"inside", {1, 1, 3, 2}, {"....", ".RR.", "...."}},
                    FillCase{"beyond_every_edge", {-5, -5, 10, 10}, {"RRRR", "RRRR", "RRRR"}},
                    FillCase{"over_left_top", {-1, -1, 1, 1}, {"R...", "....", "...."}},
                    FillCase{"over_right_bottom", {3, 2, 6, 6}, {"....", "....", "...R"}},
                    FillCase{"over_right_top", {2, -3, 9, 1}, {"..RR", "....", "...."}},
                    FillCase{"over_left_bottom", {-2, 1, 1, 9}, {"....", "R...", "R..."}},
                    FillCase{"fully_outside", {5, 5, 8, 8}, {"....", "....", "...."}},
                    FillCase{"fully_outside_negative", {-8, -8, -1, -1}, {"....", "....", "...."}},
                    FillCase{"empty", {2, 1, 2, 3}, {"....", "....", "...."}},
                    FillCase{"negative", {3, 2, 1, 1}, {"....", "....", "...."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Painter, FillWithArgbComposesAndSetPixelsReplaces)
{
    auto target = Surface::Create(3, 1, 0xFF0000FF);
    Painter painter(target);
    // Filling with an Argb composes over the target: 0x80 red over opaque blue gives red 255 × 128
    // / 255 = 0x80 and blue 255 × 127 / 255 = 0x7F.
    painter.FillRect(RECT{0, 0, 1, 1}, Argb{0x80FF0000});
    // SetPixels stores the value as given, even fully transparent, while a FillRect with alpha 0
    // at x = 2 leaves the blue untouched.
    painter.SetPixels(RECT{1, 0, 2, 1}, Argb{0x00000000});
    painter.FillRect(RECT{2, 0, 3, 1}, Argb{0x00FF0000});
    EXPECT_EQ(target->Pixel(0, 0), 0xFF80007Fu);
    EXPECT_EQ(target->Pixel(1, 0), 0x00000000u);
    EXPECT_EQ(target->Pixel(2, 0), 0xFF0000FFu);
}

TEST(Painter, FramesOfOneAndTwoPixels)
{
    auto target = FromRows({"......", "......", "......", "......", "......"});
    Painter painter(target);
    painter.FrameRect(RECT{0, 0, 5, 4}, RGB(0, 255, 0));
    // A one-pixel frame is drawn along the inside of the exclusive rectangle, so {0, 0, 5, 4}
    // outlines columns 0..4 and rows 0..3.
    EXPECT_EQ(ToRows(*target), (Rows{"GGGGG.", "G...G.", "G...G.", "GGGGG.", "......"}));

    painter.FrameRect(RECT{0, 0, 6, 5}, RGB(0, 0, 255), 2);
    // With width 2 the frame grows inward, leaving only columns 2..3 of row 2 as interior.
    EXPECT_EQ(ToRows(*target), (Rows{"BBBBBB", "BBBBBB", "BB..BB", "BBBBBB", "BBBBBB"}));

    auto untouched = FromRows({"...", "..."});
    Painter other(untouched);
    // An inverted rectangle and a width of 0 both draw nothing.
    other.FrameRect(RECT{2, 1, 1, 0}, RGB(255, 0, 0));
    other.FrameRect(RECT{0, 0, 3, 2}, RGB(255, 0, 0), 0);
    EXPECT_EQ(ToRows(*untouched), (Rows{"...", "..."}));
}

struct RopCase {
    const char* name;
    DWORD rop;
    std::uint32_t expected;
};

class RopTest : public testing::TestWithParam<RopCase> {};

TEST_P(RopTest, CombinesSourceAndDestination)
{
    auto target = Surface::Create(1, 1, 0xFF336699);
    auto source = Surface::Create(1, 1, 0xFF0F5AF0);
    Painter painter(target);
    // All three operations work per channel on the 0xFF-alpha pixels. For AND: 0x33 & 0x0F = 0x03,
    // 0x66 & 0x5A = 0x42, 0x99 & 0xF0 = 0x90. For OR: 0x3F, 0x7E, 0xF9.
    EXPECT_TRUE(painter.BitBlt(0, 0, 1, 1, *source, 0, 0, GetParam().rop));
    EXPECT_EQ(target->Pixel(0, 0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(RasterOperations, RopTest,
                         testing::Values(RopCase{"copy", SRCCOPY, 0xFF0F5AF0}, RopCase{"and", SRCAND, 0xFF034290},
                                         RopCase{"or", SRCPAINT, 0xFF3F7EF9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Painter, RasterOperationValuesAreThePlatforms)
{
    // The constants match the platform's values, so callers passing raw DWORD codes get the same
    // operations.
    EXPECT_EQ(SRCCOPY, 0x00CC0020u);
    EXPECT_EQ(SRCAND, 0x008800C6u);
    EXPECT_EQ(SRCPAINT, 0x00EE0086u);
}

TEST(Painter, UnknownRasterOperationDrawsNothing)
{
    auto target = FromRows({".."});
    auto source = FromRows({"RR"});
    Painter painter(target);
    // An operation code the Painter does not handle returns false and leaves the target as it was.
    EXPECT_FALSE(painter.BitBlt(0, 0, 2, 1, *source, 0, 0, 0x00550009));
    EXPECT_EQ(ToRows(*target), (Rows{".."}));
}

TEST(Painter, MaskedDrawingWithAndThenOr)
{
    // The classic transparent draw: AND a mask (white outside, black inside), then OR
    // the image blacked out where it is transparent.
    auto target = FromRows({"BBB"});
    auto mask = FromRows({"W.W"});
    auto image = FromRows({".R."});
    Painter painter(target);
    // The AND keeps B where the mask is white and blacks out x = 1, then the OR adds R only there,
    // because the image is black elsewhere.
    painter.BitBlt(0, 0, 3, 1, *mask, 0, 0, SRCAND);
    painter.BitBlt(0, 0, 3, 1, *image, 0, 0, SRCPAINT);
    EXPECT_EQ(ToRows(*target), (Rows{"BRB"}));
}

struct ClipCase {
    const char* name;
    int x, y, w, h, sx, sy;
    Rows expected;
};

class BlitClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P(BlitClipTest, ClipsAgainstDestinationAndSource)
{
    const ClipCase& c = GetParam();
    auto target = FromRows({"WWWW", "WWWW", "WWWW", "WWWW"});
    auto source = FromRows({"RG", "BY"});
    Painter painter(target);
    // BitBlt returns true even when clipping leaves nothing to copy, as in the outside cases.
    EXPECT_TRUE(painter.BitBlt(c.x, c.y, c.w, c.h, *source, c.sx, c.sy));
    EXPECT_EQ(ToRows(*target), c.expected);
}

// The copy is clipped to both pictures. At (-1, -1) only source (1, 1), Y, reaches target (0, 0).
// A source origin of (1, 1) leaves only Y in range. A source origin of (-1, -1) over 3 × 3 shifts
// the 2 × 2 picture to target 1..2.
INSTANTIATE_TEST_SUITE_P(
    Edges, BlitClipTest,
    testing::Values(ClipCase{"inside", 1, 1, 2, 2, 0, 0, {"WWWW", "WRGW", "WBYW", "WWWW"}},
                    ClipCase{"left_top", -1, -1, 2, 2, 0, 0, {"YWWW", "WWWW", "WWWW", "WWWW"}},
                    ClipCase{"right_bottom", 3, 3, 2, 2, 0, 0, {"WWWW", "WWWW", "WWWW", "WWWR"}},
                    ClipCase{"right_top", 3, -1, 2, 2, 0, 0, {"WWWB", "WWWW", "WWWW", "WWWW"}},
                    ClipCase{"left_bottom", -1, 3, 2, 2, 0, 0, {"WWWW", "WWWW", "WWWW", "GWWW"}},
                    ClipCase{"outside", 10, 10, 2, 2, 0, 0, {"WWWW", "WWWW", "WWWW", "WWWW"}},
                    ClipCase{"outside_negative", -5, -5, 2, 2, 0, 0, {"WWWW", "WWWW", "WWWW", "WWWW"}},
                    ClipCase{"source_overrun", 0, 0, 4, 4, 1, 1, {"YWWW", "WWWW", "WWWW", "WWWW"}},
                    ClipCase{"source_underrun", 0, 0, 3, 3, -1, -1, {"WWWW", "WRGW", "WBYW", "WWWW"}},
                    ClipCase{"source_outside", 0, 0, 2, 2, 5, 0, {"WWWW", "WWWW", "WWWW", "WWWW"}},
                    ClipCase{"empty", 1, 1, 0, 2, 0, 0, {"WWWW", "WWWW", "WWWW", "WWWW"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Painter, NegativeSizesDrawNothing)
{
    auto target = FromRows({"WW", "WW"});
    auto source = FromRows({"RR", "RR"});
    Painter painter(target);
    // A negative width or height returns false for every blit kind instead of mirroring.
    EXPECT_FALSE(painter.BitBlt(2, 2, -2, -2, *source, 0, 0));
    EXPECT_FALSE(painter.StretchBlt(0, 0, 2, 2, *source, 2, 0, -2, 2));
    EXPECT_FALSE(painter.AlphaBlend(0, 0, -1, 2, *source, 0, 0, 2, 2, 128));
    EXPECT_FALSE(painter.TransparentBlt(0, 0, 2, 2, *source, 0, 0, 2, -2, RGB(0, 0, 0)));
    EXPECT_EQ(ToRows(*target), (Rows{"WW", "WW"}));
}

TEST(Painter, EmptySourcePictureDrawsNothing)
{
    auto target = FromRows({"WW"});
    Surface empty(0, 0);
    Painter painter(target);
    // A 0 × 0 source is not an error: the call succeeds and nothing is written.
    EXPECT_TRUE(painter.StretchBlt(0, 0, 2, 1, empty, 0, 0, 4, 4));
    EXPECT_TRUE(painter.DrawImage(0, 0, 2, 1, empty, 0, 0, 4, 4));
    EXPECT_EQ(ToRows(*target), (Rows{"WW"}));
}

TEST(Painter, CopyWithinOnePictureMovesOverlappingParts)
{
    auto target = FromRows({"RGBY"});
    Painter painter(target);
    // The overlapping copy behaves as if the source were read before any write: shifting right
    // gives RRGB rather than smearing R across the row.
    painter.BitBlt(1, 0, 3, 1, *target, 0, 0);
    EXPECT_EQ(ToRows(*target), (Rows{"RRGB"}));
    painter.BitBlt(0, 0, 3, 1, *target, 1, 0);
    EXPECT_EQ(ToRows(*target), (Rows{"RGBB"}));
}

TEST(Painter, ColourKeyCopyLeavesKeyPixelsOut)
{
    auto target = FromRows({"WWWW", "WWWW"});
    auto source = FromRows({"RM", "MB"});
    Painter painter(target);
    // Pixels equal to the key colour RGB(255, 0, 255), M in the rows, are skipped, so W shows
    // through there.
    painter.TransparentBlt(0, 0, 2, 2, *source, 0, 0, 2, 2, RGB(255, 0, 255));
    EXPECT_EQ(ToRows(*target), (Rows{"RWWW", "WBWW"}));

    auto stretched = FromRows({"WWWW", "WWWW"});
    Painter other(stretched);
    // The 2 × 1 source row "RM" is stretched to 4 × 2, and the key is tested on the source pixel
    // each target pixel maps to.
    other.TransparentBlt(0, 0, 4, 2, *source, 0, 0, 2, 1, RGB(255, 0, 255));
    EXPECT_EQ(ToRows(*stretched), (Rows{"RRWW", "RRWW"}));
}

TEST(Painter, ColourKeyIgnoresAlphaOfTheSource)
{
    auto target = Surface::Create(1, 1, 0xFFFFFFFF);
    auto source = Surface::Create(1, 1, 0x00FF00FF);
    Painter painter(target);
    // The key comparison ignores alpha, so the transparent 0x00FF00FF source still matches magenta
    // and is skipped.
    painter.TransparentBlt(0, 0, 1, 1, *source, 0, 0, 1, 1, RGB(255, 0, 255));
    EXPECT_EQ(target->Pixel(0, 0), 0xFFFFFFFFu);
}

struct BlendCase {
    BYTE alpha;
    std::uint32_t expected;
};

class ConstantBlendTest : public testing::TestWithParam<BlendCase> {};

TEST_P(ConstantBlendTest, MixesByTheConstantAlpha)
{
    auto target = Surface::Create(2, 1, 0xFF204060);
    auto source = Surface::Create(1, 1, 0xFFE0C0A0);
    Painter painter(target);
    EXPECT_TRUE(painter.AlphaBlend(0, 0, 1, 1, *source, 0, 0, 1, 1, GetParam().alpha));
    EXPECT_EQ(target->Pixel(0, 0), GetParam().expected);
    EXPECT_EQ(target->Pixel(1, 0), 0xFF204060u);
}

// With alpha 128, each channel is (d × 127 + s × 128) / 255. For example, red (0x20 × 127 + 0xE0 ×
// 128) / 255 = 128 = 0x80. Alpha 0 keeps the target and 255 copies the source.
INSTANTIATE_TEST_SUITE_P(Alphas, ConstantBlendTest,
                         testing::Values(BlendCase{0, 0xFF204060}, BlendCase{64, 0xFF506070},
                                         BlendCase{128, 0xFF808080}, BlendCase{195, 0xFFB3A291},
                                         BlendCase{255, 0xFFE0C0A0}));

struct OverCase {
    const char* name;
    std::uint32_t destination;
    std::uint32_t source;
    BYTE alpha;
    std::uint32_t expected;
};

class SourceAlphaTest : public testing::TestWithParam<OverCase> {};

TEST_P(SourceAlphaTest, ComposesOverTheDestination)
{
    const OverCase& c = GetParam();
    auto target = Surface::Create(1, 1, c.destination);
    auto source = Surface::Create(1, 1, c.source);
    Painter painter(target);
    // Passing true makes the source's own alpha count, multiplied by the constant alpha.
    painter.AlphaBlend(0, 0, 1, 1, *source, 0, 0, 1, 1, c.alpha, true);
    EXPECT_EQ(target->Pixel(0, 0), c.expected);
}

// A half-alpha source and an opaque source at constant 128 both give 0xFF80007F. Over a clear
// target the result keeps the source colour at full strength with alpha 0x80, so colours are
// stored unpremultiplied.
INSTANTIATE_TEST_SUITE_P(
    Pixels, SourceAlphaTest,
    testing::Values(OverCase{"opaque_source", 0xFF0000FF, 0xFFFF0000, 255, 0xFFFF0000},
                    OverCase{"clear_source", 0xFF0000FF, 0x00FF0000, 255, 0xFF0000FF},
                    OverCase{"half_source", 0xFF0000FF, 0x80FF0000, 255, 0xFF80007F},
                    OverCase{"opaque_source_half_constant", 0xFF0000FF, 0xFFFF0000, 128, 0xFF80007F},
                    OverCase{"half_over_clear", 0x00000000, 0x80FF0000, 255, 0x80FF0000},
                    OverCase{"opaque_over_clear", 0x00000000, 0xFF00FF00, 255, 0xFF00FF00}),
    [](const auto& info) { return std::string(info.param.name); });

struct StretchCase {
    const char* name;
    Rows source;
    int width, height;
    Rows expected;
};

class NearestStretchTest : public testing::TestWithParam<StretchCase> {};

TEST_P(NearestStretchTest, PicksThePixelUnderEachCentre)
{
    const StretchCase& c = GetParam();
    auto source = FromRows(c.source);
    auto target = Surface::Create(c.width, c.height, 0xFFFFFFFF);
    Painter painter(target);
    painter.SetStretchBltMode(COLORONCOLOR);
    // COLORONCOLOR samples the source at each target pixel's centre: (x + 0.5) × sw / dw.
    painter.StretchBlt(0, 0, c.width, c.height, *source, 0, 0, source->Width(), source->Height());
    EXPECT_EQ(ToRows(*target), c.expected);
}

// In "odd_down", 5 → 3 puts centres at 0.83, 2.5 and 4.17, picking R, B and '.'. In "to_one", the
// single centre 1.5 picks the middle pixel M.
INSTANTIATE_TEST_SUITE_P(
    Sizes, NearestStretchTest,
    testing::Values(StretchCase{"double", {"RG"}, 4, 1, {"RRGG"}},
                    StretchCase{"odd_up", {"RGB"}, 5, 1, {"RRGBB"}},
                    StretchCase{"half", {"RGBY"}, 2, 1, {"GY"}},
                    StretchCase{"odd_down", {"RGBY."}, 3, 1, {"RB."}},
                    StretchCase{"both_axes", {"RG", "BY"}, 3, 3, {"RGG", "BYY", "BYY"}},
                    StretchCase{"to_one", {"RGB", "YMC", "W.B"}, 1, 1, {"M"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Painter, NearestStretchClipsToTheDestination)
{
    auto source = FromRows({"RG", "BY"});
    auto target = FromRows({"WWW", "WWW"});
    Painter painter(target);
    // At scale 4 the visible target x = 0, 1, 2 map to source 2.5 / 4, 3.5 / 4 and 4.5 / 4, which
    // gives R, R, G.
    painter.StretchBlt(-2, -2, 8, 8, *source, 0, 0, 2, 2);
    EXPECT_EQ(ToRows(*target), (Rows{"RRG", "RRG"}));
}

TEST(Painter, StretchNeverReadsOutsideTheSource)
{
    // The source rectangle runs past the picture: only the destination pixels that
    // map into the picture are written.
    auto source = FromRows({"RG"});
    auto target = FromRows({"WWWW", "WWWW"});
    Painter painter(target);
    // The 4 × 2 source rectangle at scale 1 reaches only the two real pixels, so only target (0,
    // 0) and (1, 0) change.
    painter.StretchBlt(0, 0, 4, 2, *source, 0, 0, 4, 2);
    EXPECT_EQ(ToRows(*target), (Rows{"RGWW", "WWWW"}));

    // Halving from a rectangle around the picture: pixel (2, 1) covers the whole
    // picture, every other one covers only outside pixels and stays.
    auto smooth = Surface::Create(4, 2, 0xFFFFFFFF);
    Painter smoothPainter(smooth);
    smoothPainter.SetStretchBltMode(HALFTONE);
    // Target (2, 1) covers source x = 0..1, y = 0..1, and only R and G lie in the picture. They
    // average to 0xFF808000 at full alpha, so outside positions are left out rather than mixed in.
    smoothPainter.StretchBlt(0, 0, 4, 2, *source, -4, -2, 8, 4);
    EXPECT_EQ(smooth->Pixels(), (std::vector<std::uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                                             0xFFFFFFFF, 0xFFFFFFFF, 0xFF808000, 0xFFFFFFFF}));
}

TEST(Painter, SmoothStretchAveragesWhenShrinking)
{
    auto checker = FromRows({".W.W", "W.W.", ".W.W", "W.W."});
    auto target = Surface::Create(2, 2);
    Painter painter(target);
    painter.SetStretchBltMode(HALFTONE);
    // Each target pixel covers a 2 × 2 block with two black and two white pixels: (0 + 0 + 255 +
    // 255) / 4 = 127.5, stored as 0x80.
    painter.StretchBlt(0, 0, 2, 2, *checker, 0, 0, 4, 4);
    for (std::uint32_t p : target->Pixels())
        EXPECT_EQ(p, 0xFF808080u);
}

TEST(Painter, SmoothStretchInterpolatesWhenGrowing)
{
    auto source = FromRows({".W"});
    auto target = Surface::Create(4, 1);
    Painter painter(target);
    painter.SetStretchBltMode(HALFTONE);
    painter.StretchBlt(0, 0, 4, 1, *source, 0, 0, 2, 1);
    // Growing interpolates between source centres and clamps at the edges. The target centres map
    // to source -0.25, 0.25, 0.75 and 1.25, giving 0, 63.75 → 0x40, 191.25 → 0xBF and 255.
    EXPECT_EQ(target->Pixels(), (std::vector<std::uint32_t>{0xFF000000, 0xFF404040, 0xFFBFBFBF, 0xFFFFFFFF}));
}

struct UniformCase {
    int sw, sh, dw, dh;
};

class SmoothUniformTest : public testing::TestWithParam<UniformCase> {};

TEST_P(SmoothUniformTest, KeepsAUniformColourExact)
{
    const UniformCase& c = GetParam();
    auto source = Surface::Create(c.sw, c.sh, 0xFF3C7A19);
    auto target = Surface::Create(c.dw, c.dh);
    Painter painter(target);
    painter.SetStretchBltMode(HALFTONE);
    painter.StretchBlt(0, 0, c.dw, c.dh, *source, 0, 0, c.sw, c.sh);
    EXPECT_EQ(Colours(*target), (std::set<std::uint32_t>{0xFF3C7A19}));
}

// These ratios, including 1920 × 1080 to 72 × 57, leave non-whole shares of source pixels in each
// target pixel. Weighting and rounding must still return the exact input colour.
INSTANTIATE_TEST_SUITE_P(OddSizes, SmoothUniformTest,
                         testing::Values(UniformCase{3, 3, 2, 2}, UniformCase{5, 3, 3, 2}, UniformCase{7, 11, 13, 5},
                                         UniformCase{1, 1, 9, 7}, UniformCase{1920, 1080, 72, 57}));

TEST(Painter, SmoothStretchDoesNotDarkenTransparentEdges)
{
    auto source = Surface::Create(2, 1);
    source->SetPixel(1, 0, 0xFFFF0000);
    auto target = Surface::Create(1, 1);
    Painter painter(target);
    painter.SetStretchBltMode(HALFTONE);
    painter.StretchBlt(0, 0, 1, 1, *source, 0, 0, 2, 1);
    // The transparent half adds to alpha only, so the result is half-alpha pure red rather than a
    // red darkened by the transparent pixel's black.
    EXPECT_EQ(target->Pixel(0, 0), 0x80FF0000u);
}

TEST(Painter, DrawImageComposesAndScalesSmoothly)
{
    auto source = Surface::Create(2, 2, 0x80FFFFFF);
    auto target = Surface::Create(4, 4, 0xFF000000);
    Painter painter(target);
    painter.DrawImage(0, 0, 4, 4, *source, 0, 0, 2, 2);
    // DrawImage both composes and smooths: half-white over black gives 0x80 grey in every pixel of
    // the 4 × 4 target.
    EXPECT_EQ(Colours(*target), (std::set<std::uint32_t>{0xFF808080}));
}

TEST(Painter, OriginMovesEverything)
{
    auto target = FromRows({"...", "...", "..."});
    auto source = FromRows({"G"});
    Painter painter(target);
    // The origin is added to every logical coordinate: FillRect at (0, 0) lands on (1, 1) and
    // BitBlt to (1, 1) lands on (2, 2).
    painter.SetOrigin(1, 1);
    painter.FillRect(RECT{0, 0, 1, 1}, RGB(255, 0, 0));
    painter.BitBlt(1, 1, 1, 1, *source, 0, 0);
    painter.OffsetOrigin(-1, 0);
    // After OffsetOrigin(-1, 0) the origin is (0, 1), so logical (0, 1) is target (0, 2).
    painter.SetPixel(0, 1, RGB(0, 0, 255));
    EXPECT_EQ(ToRows(*target), (Rows{"...", ".R.", "B.G"}));
    EXPECT_EQ(painter.GetPixel(1, 0), RGB(255, 0, 0));
    // GetPixel uses the same origin, and a point outside the picture gives CLR_INVALID.
    EXPECT_EQ(painter.GetPixel(5, 5), CLR_INVALID);
}

TEST(Painter, ClipRegionLimitsEveryDrawing)
{
    auto target = FromRows({"....", "....", "...."});
    Painter painter(target);
    RECT parts[] = {{0, 0, 1, 3}, {2, 1, 4, 2}};
    Region clip = Region::FromRects(parts);
    painter.SetClipRegion(&clip);
    // The clip is column 0 plus x = 2..3 of row 1, so the full fill leaves R only there. The
    // stretch onto row 2 then reaches only (0, 2).
    painter.FillRect(RECT{0, 0, 4, 3}, RGB(255, 0, 0));
    auto source = FromRows({"GGGG", "GGGG", "GGGG"});
    painter.StretchBlt(0, 2, 4, 1, *source, 0, 0, 4, 3);
    EXPECT_EQ(ToRows(*target), (Rows{"R...", "R.RR", "G..."}));
    // GetPixel honours the clip as well: a point outside it reads CLR_INVALID.
    EXPECT_EQ(painter.GetPixel(1, 1), CLR_INVALID);

    painter.SetClipRegion(nullptr);
    painter.FillRect(RECT{1, 0, 2, 1}, RGB(0, 0, 255));
    EXPECT_EQ(ToRows(*target)[0], "RB..");
}

TEST(Painter, IntersectClipRectIsLogicalAndSaveRestoreUndoesIt)
{
    auto target = FromRows({"....", "....", "...."});
    Painter painter(target);
    // The first Save returns level 1, and Restore(level) later drops every state saved from that
    // level up.
    int level = painter.Save();
    EXPECT_EQ(level, 1);
    painter.SetOrigin(1, 0);
    // The clip rectangle is logical. With the origin at (1, 0), {0, 0, 2, 2} covers target x =
    // 1..2, while ClipBox still reports it in logical units.
    painter.IntersectClipRect(RECT{0, 0, 2, 2});
    EXPECT_EQ(painter.ClipBox(), (RECT{0, 0, 2, 2}));
    painter.Save();
    // With the origin at (1, 0), the second clip {1, 1, 5, 5} covers target x = 2 and up, y = 1
    // and up. Intersected with the first clip, which covers target x = 1..2 and y = 0..1, only
    // target pixel (2, 1) is left, so the huge fill paints just one G.
    painter.IntersectClipRect(RECT{1, 1, 5, 5});
    painter.FillRect(RECT{-5, -5, 9, 9}, RGB(0, 255, 0));
    EXPECT_TRUE(painter.Restore(level));
    EXPECT_EQ(painter.Origin(), (POINT{0, 0}));
    EXPECT_EQ(painter.ClipBox(), (RECT{0, 0, 4, 3}));
    painter.FillRect(RECT{0, 2, 1, 3}, RGB(255, 0, 0));
    EXPECT_EQ(ToRows(*target), (Rows{"....", "..G.", "R..."}));
    // With nothing saved, Restore() fails, and a level above the current depth fails too.
    EXPECT_FALSE(painter.Restore());
    EXPECT_FALSE(painter.Restore(3));
}

TEST(Painter, TileRepeatsAndCutsTheLastColumnAndRow)
{
    auto source = FromRows({"RGB", "YMC"});
    auto target = FromRows({".....", ".....", ".....", "....."});
    Painter painter(target);
    // The 2 × 2 tile repeats across the exclusive destination, so the third row starts a new tile.
    // Column 4 lies outside the destination and stays untouched.
    painter.Tile(RECT{0, 0, 4, 3}, *source, RECT{0, 0, 2, 2});
    EXPECT_EQ(ToRows(*target), (Rows{"RGRG.", "YMYM.", "RGRG.", "....."}));
}

TEST(Painter, TileOfTenOverTwentyFiveByFive)
{
    auto tile = Surface::Create(10, 10);
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y)
            tile->SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 16 + y));
    }
    auto target = Surface::Create(30, 8, 0xFFFFFFFF);
    Painter painter(target);
    // 25 is two and a half tiles wide, so the last tile contributes columns 0..4 only. Each pixel
    // is then tile column x % 10 and row y.
    painter.Tile(RECT{0, 0, 25, 5}, *tile, RECT{0, 0, 10, 10});
    for (int x = 0; x < 30; ++x) {
        for (int y = 0; y < 8; ++y) {
            std::uint32_t expected = (x < 25 && y < 5) ? (0xFF000000u | static_cast<std::uint32_t>((x % 10) * 16 + y))
                                                       : 0xFFFFFFFFu;
            EXPECT_EQ(target->Pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Painter, TileWithAnEmptyTileEndsAtOnce)
{
    auto source = FromRows({"RG"});
    auto target = FromRows({"..", ".."});
    Painter painter(target);
    // Each call has a tile or destination with zero or negative width or height, and each returns
    // without drawing.
    painter.Tile(RECT{0, 0, 2, 2}, *source, RECT{1, 0, 1, 1});
    painter.Tile(RECT{0, 0, 2, 2}, *source, RECT{0, 0, 2, 0});
    painter.Tile(RECT{0, 0, 2, 2}, *source, RECT{2, 1, 0, 0});
    painter.Tile(RECT{2, 2, 0, 0}, *source, RECT{0, 0, 2, 1});
    EXPECT_EQ(ToRows(*target), (Rows{"..", ".."}));
}

TEST(Painter, LinesLeaveOutTheirEndPoint)
{
    auto target = FromRows({".....", ".....", ".....", "....."});
    Painter painter(target);
    painter.SetPen(RGB(255, 0, 0));
    painter.MoveTo(0, 0);
    // LineTo draws up to but not including its end point, so (0, 0) → (4, 0) fills x = 0..3.
    painter.LineTo(4, 0);
    painter.SetPen(RGB(0, 255, 0));
    painter.MoveTo(0, 1);
    painter.LineTo(3, 4);
    painter.SetPen(RGB(0, 0, 255));
    POINT points[] = {{4, 3}, {4, 1}, {2, 1}};
    // Each Polyline segment also omits its end point: (4, 3) → (4, 1) fills y = 3 and 2, then (4,
    // 1) → (2, 1) fills x = 4 and 3.
    painter.Polyline(points);
    EXPECT_EQ(ToRows(*target), (Rows{"RRRR.", "G..BB", ".G..B", "..G.B"}));
}

TEST(Painter, WidePenLinesAreSquareAndClipped)
{
    auto target = FromRows({".....", ".....", ".....", "....."});
    Painter painter(target);
    painter.SetPen(RGB(255, 255, 0), 3);
    painter.MoveTo(-3, 0);
    painter.LineTo(3, 0);
    // The width-3 pen is a square around each line pixel. The pixels x = -3..2 widen to -4..3 and
    // y = -1..1, and clipping leaves columns 0..3 of rows 0..1.
    EXPECT_EQ(ToRows(*target), (Rows{"YYYY.", "YYYY.", ".....", "....."}));
}

TEST(Painter, RectangleOutlineWithAWidePen)
{
    auto target = Surface::Create(12, 12, 0xFF000000);
    Painter painter(target);
    painter.DrawRectangleOutline(2, 2, 6, 6, Argb{0xFFFF0000}, 3);
    // The pen of width 3 is centred on the path x = 2 .. 8: columns 1 .. 9.
    auto rows = ToRows(*target);
    EXPECT_EQ(rows[0], "............");
    EXPECT_EQ(rows[1], ".RRRRRRRRR..");
    EXPECT_EQ(rows[3], ".RRRRRRRRR..");
    // Rows 4..6 hold only the two side bands, columns 1..3 and 7..9, each three wide and centred
    // on x = 2 and x = 8.
    EXPECT_EQ(rows[4], ".RRR...RRR..");
    EXPECT_EQ(rows[6], ".RRR...RRR..");
    EXPECT_EQ(rows[7], ".RRRRRRRRR..");
    EXPECT_EQ(rows[9], ".RRRRRRRRR..");
    EXPECT_EQ(rows[10], "............");
}

TEST(Painter, TranslucentOutlineComposesEachPixelOnce)
{
    auto target = Surface::Create(8, 8, 0xFFFFFFFF);
    Painter painter(target);
    painter.DrawRectangleOutline(2, 2, 3, 3, Argb{0x80000000}, 2);
    // Black at alpha 0x80 over white gives 255 × 127 / 255 = 0x7F. A corner pixel composed twice
    // would be darker, so only two colours may remain.
    EXPECT_EQ(Colours(*target), (std::set<std::uint32_t>{0xFFFFFFFF, 0xFF7F7F7F}));
}

TEST(Painter, OnePixelOutlineIsOneWiderThanItsSize)
{
    auto target = FromRows({".....", ".....", ".....", "....."});
    Painter painter(target);
    painter.DrawRectangleOutline(0, 0, 3, 2, Argb{0xFFFF0000}, 1);
    // A size of 3 × 2 spans the path from x = 0 to 3 and y = 0 to 2, covering 4 × 3 pixels.
    EXPECT_EQ(ToRows(*target), (Rows{"RRRR.", "R..R.", "RRRR.", "....."}));
}

}  // namespace

namespace {

TEST(Painter, HugeRectanglesAndLinesStayCheap)
{
    // Rectangles and lines far larger than the picture only touch its pixels; mapping
    // or walking them whole would take gigabytes or minutes.
    auto source = FromRows({"RG", "BY"});
    auto target = FromRows({"WW", "WW"});
    Painter painter(target);
    painter.SetStretchBltMode(COLORONCOLOR);
    // The target spans 2e9 pixels for 2 source columns, so the visible x = 0..1 sit about 1e9 in
    // and map to source column 1, G over Y. Getting this right needs arithmetic that does not
    // overflow.
    EXPECT_TRUE(painter.StretchBlt(-1000000000, 0, 2000000000, 2, *source, 0, 0, 2, 2));
    EXPECT_EQ(ToRows(*target), (Rows{"GG", "YY"}));
    painter.SetStretchBltMode(HALFTONE);
    auto uniform = Surface::Create(2, 2, 0xFF112233);
    EXPECT_TRUE(painter.StretchBlt(0, -1000000000, 2, 2000000000, *uniform, 0, 0, 2, 2));
    EXPECT_EQ(Colours(*target), (std::set<std::uint32_t>{0xFF112233}));
    // The huge destination is tiled with the 1 × 1 R tile, and only the four visible pixels are
    // written.
    painter.Tile(RECT{-2000000000, -2000000000, 2000000000, 2000000000}, *source, RECT{0, 0, 1, 1});
    EXPECT_EQ(ToRows(*target), (Rows{"RR", "RR"}));

    painter.SetPen(RGB(0, 0, 255));
    painter.MoveTo(-2000000000, 1);
    painter.LineTo(2000000000, 1);
    painter.MoveTo(-2000000000, -2000000000);
    // This steep line keeps x near -2e9, far left of the picture, so it draws nothing. The
    // horizontal line at y = 1 turns that row B.
    painter.LineTo(-1999999000, 2000000000);
    EXPECT_EQ(ToRows(*target), (Rows{"RR", "BB"}));
}

}  // namespace
