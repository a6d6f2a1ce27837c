// Speed of the drawing paths a window frame and the menu pictures depend on: a blit
// of a whole window, a smooth stretch of a full-HD frame to a DVD frame, text layout
// and drawing, and a window shape from a mask.
#include "platform/graphics/painter.h"
#include "platform/graphics/text_layout.h"

#include <benchmark/benchmark.h>

namespace {

// Makes the same opaque noise picture on every call: a linear congruential step, wrapping modulo
// 2^32, gives each pixel, and its upper 24 bits become the colour while the top byte is forced to
// 0xFF.
SurfacePtr Pattern(int width, int height)
{
    auto picture = Surface::Create(width, height);
    std::uint32_t seed = 1;
    for (std::uint32_t& p : picture->Pixels()) {
        seed = seed * 1664525u + 1013904223u;
        // Shifting by 8 leaves 24 bits, so the alpha byte is never touched by the seed and stays
        // 0xFF.
        p = 0xFF000000u | (seed >> 8);
    }
    return picture;
}

void BM_FullWindowBlit(benchmark::State& state)
{
    auto source = Pattern(1280, 800);
    auto target = Surface::Create(1280, 800);
    Painter painter(target);
    for (auto _ : state) {
        painter.BitBlt(0, 0, 1280, 800, *source, 0, 0, SRCCOPY);
        // Keeps the copy into the target from being dropped as a result nobody reads.
        benchmark::DoNotOptimize(target->Pixels().data());
    }
    // One item per copied pixel, so each iteration counts 1280 * 800 = 1,024,000.
    state.SetItemsProcessed(state.iterations() * 1280 * 800);
}
BENCHMARK(BM_FullWindowBlit)->Unit(benchmark::kMillisecond);

void BM_ColourKeyBlit(benchmark::State& state)
{
    auto source = Pattern(1280, 800);
    auto target = Surface::Create(1280, 800);
    Painter painter(target);
    for (auto _ : state) {
        // Source and destination rectangles are the same size, so this measures the colour key
        // test alone, with no scaling mixed in.
        painter.TransparentBlt(0, 0, 1280, 800, *source, 0, 0, 1280, 800, RGB(255, 0, 255));
        benchmark::DoNotOptimize(target->Pixels().data());
    }
}
BENCHMARK(BM_ColourKeyBlit)->Unit(benchmark::kMillisecond);

void BM_SmoothStretchFullHdToDvd(benchmark::State& state)
{
    auto source = Pattern(1920, 1080);
    auto target = Surface::Create(720, 576);
    Painter painter(target);
    // Set once before the loop; the mode stays on the painter for every StretchBlt, and this is
    // the only difference from the nearest variant below.
    painter.SetStretchBltMode(HALFTONE);
    for (auto _ : state) {
        // The scale differs per axis: 1920 to 720 is 2.67 times smaller across, 1080 to 576 is
        // 1.875 times smaller down.
        painter.StretchBlt(0, 0, 720, 576, *source, 0, 0, 1920, 1080, SRCCOPY);
        benchmark::DoNotOptimize(target->Pixels().data());
    }
}
BENCHMARK(BM_SmoothStretchFullHdToDvd)->Unit(benchmark::kMillisecond);

void BM_NearestStretchFullHdToDvd(benchmark::State& state)
{
    auto source = Pattern(1920, 1080);
    auto target = Surface::Create(720, 576);
    Painter painter(target);
    for (auto _ : state) {
        // Same call as the smooth case, but the painter keeps whatever stretch mode it starts
        // with.
        painter.StretchBlt(0, 0, 720, 576, *source, 0, 0, 1920, 1080, SRCCOPY);
        benchmark::DoNotOptimize(target->Pixels().data());
    }
}
BENCHMARK(BM_NearestStretchFullHdToDvd)->Unit(benchmark::kMillisecond);

const wchar_t* kParagraph =
    L"Collect video files into titles and chapters, pick a menu template with a background picture and music, "
    L"set the encoding and output options and make a DVD-Video folder, an ISO image or a burned disc.";

void BM_TextLayoutWordBreak(benchmark::State& state)
{
    FontPtr font = Font::Create(FontSpec{L"DejaVu Sans", PointsToHeight(9), FW_NORMAL, false, false});
    LayoutText(*font, kParagraph, RECT{0, 0, 240, 400}, DT_WORDBREAK);  // warm the glyph cache
    for (auto _ : state) {
        // The 240-pixel box makes the paragraph break into many lines, and the ellipsis flag adds
        // the end-of-box truncation work on top of the warm-up call's flags.
        TextLayout layout = LayoutText(*font, kParagraph, RECT{0, 0, 240, 400}, DT_WORDBREAK | DT_END_ELLIPSIS);
        benchmark::DoNotOptimize(layout.lines.data());
    }
}
BENCHMARK(BM_TextLayoutWordBreak)->Unit(benchmark::kMicrosecond);

void BM_DrawTextLabels(benchmark::State& state)
{
    auto target = Surface::Create(400, 300, 0xFFFFFFFF);
    Painter painter(target);
    painter.SelectFont(Font::Create(FontSpec{L"DejaVu Sans", PointsToHeight(9), FW_NORMAL, false, false}));
    // Only the glyphs are drawn; no background box is filled behind each label.
    painter.SetBkMode(TRANSPARENT);
    for (auto _ : state) {
        for (int row = 0; row < 12; ++row) {
            // Boxes are 20 pixels high and 22 apart, so the twelfth row spans y 252 to 272, inside
            // the 300-pixel target.
            RECT box{10, 10 + row * 22, 390, 30 + row * 22};
            // The same single line each time, centred vertically and cut with an ellipsis where it
            // passes the 380-pixel box width.
            painter.DrawText(L"Video bitrate 8000 kbit/s, audio AC-3 stereo", box,
                             DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
        benchmark::DoNotOptimize(target->Pixels().data());
    }
}
BENCHMARK(BM_DrawTextLabels)->Unit(benchmark::kMicrosecond);

void BM_RegionFromMask(benchmark::State& state)
{
    // The mask starts fully white, the colour handed to FromColorKey below.
    auto mask = Surface::Create(800, 600, 0xFFFFFFFF);
    Painter painter(mask);
    // Each step moves the rectangle's top-left by (20, 15) and its bottom-right by (-5, -3),
    // giving a nested staircase of black edges to turn into rectangles.
    for (int i = 0; i < 40; ++i)
        painter.FillRect(RECT{i * 20, i * 15, 800 - i * 5, 600 - i * 3}, RGB(0, 0, 0));
    for (auto _ : state) {
        // The region is rebuilt from the unchanged mask on every iteration, so only the conversion
        // is timed.
        Region region = Region::FromColorKey(*mask, 0xFFFFFFFF, 0x101010);
        benchmark::DoNotOptimize(region.Rects().data());
    }
}
BENCHMARK(BM_RegionFromMask)->Unit(benchmark::kMillisecond);

}  // namespace
