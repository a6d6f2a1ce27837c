/*
 * Pixel tests of text layout and drawing. Each test draws onto a surface filled with the paper
 * colour, then compares what LayoutText reports (line positions, widths, shown text) with where
 * the ink actually landed. Draw gives LayoutText and DrawText the same inputs and records the ink
 * bounds. AlignmentTest runs one set of checks over several flag combinations, and antialiasing is
 * off wherever exact colours or edges are checked.
 */
#include "platform/graphics/painter.h"
#include "platform/graphics/text_layout.h"

#include "support/pixel_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Background of every surface here; InkBounds counts any other value as ink, antialiased edges
// included.
constexpr std::uint32_t kPaper = 0xFFFFFFFF;

// Default face at a point size converted by PointsToHeight; the fallback test expects a missing
// face to measure exactly like it.
FontPtr Sans(int points = 12, int weight = FW_NORMAL)
{
    return Font::Create(FontSpec{L"DejaVu Sans", PointsToHeight(points), weight, false, false});
}

// The rectangle holding every pixel that is not paper; empty when there is none.
RECT InkBounds(const Surface& picture, const RECT& area)
{
    // Starts inverted, each edge at the opposite side of area, so the first ink pixel's min and
    // max set all four edges; with no ink it stays inverted and IsEmpty turns it into a zero RECT.
    // Example: a single ink pixel at (5,3) gives {5,3,6,4}.
    RECT ink{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (picture.Pixel(x, y) != kPaper) {
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                // Right and bottom are exclusive, hence the + 1.
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
        }
    }
    return ink.IsEmpty() ? RECT{} : ink;
}

RECT Whole(const Surface& picture) { return RECT{0, 0, picture.Width(), picture.Height()}; }

// One drawing: the surface, the bounds of all its ink, and the layout computed for the same text,
// rect and format.
struct Drawn {
    SurfacePtr picture;
    RECT ink;
    TextLayout layout;
};

// LayoutText and DrawText get identical inputs so a test can set reported positions against real
// pixels; transparent mode keeps the cell from being filled and counted as ink.
Drawn Draw(std::wstring_view text, RECT rect, UINT format, const FontPtr& font, int width = 240, int height = 80)
{
    Drawn d;
    d.picture = Surface::Create(width, height, kPaper);
    Painter painter(d.picture);
    painter.SetBkMode(TRANSPARENT);
    painter.SelectFont(font);
    painter.SetTextAntialias(false);
    d.layout = LayoutText(*font, text, rect, format);
    painter.DrawText(text, rect, format);
    d.ink = InkBounds(*d.picture, Whole(*d.picture));
    return d;
}

struct AlignCase {
    const char* name;
    UINT format;
};

class AlignmentTest : public testing::TestWithParam<AlignCase> {};

TEST_P(AlignmentTest, InkLandsWhereTheFlagsSay)
{
    // Vertical flags only apply with DT_SINGLELINE, as VerticalAlignmentNeedsSingleLine shows, so
    // every case adds it.
    UINT format = GetParam().format | DT_SINGLELINE;
    FontPtr font = Sans();
    const RECT box{20, 10, 220, 70};
    Drawn d = Draw(L"HAMBURG", box, format, font);
    ASSERT_FALSE(d.ink.IsEmpty());
    ASSERT_EQ(d.layout.lines.size(), 1u);
    const TextLine& line = d.layout.lines[0];
    int textWidth = font->Measure(L"HAMBURG").cx;
    // A single line that fits reports exactly the measured width of the whole word.
    EXPECT_EQ(line.width, textWidth);

    // The ink stays inside the box and inside the line's cell.
    EXPECT_GE(d.ink.left, box.left);
    EXPECT_LE(d.ink.right, box.right);
    EXPECT_GE(d.ink.top, line.y);
    EXPECT_LE(d.ink.bottom, line.y + font->Height());

    int slack = 3;  // side bearings of the first and last glyph
    // A case sets at most one of DT_CENTER and DT_RIGHT, and neither means left. Example for
    // centring: box 20 to 220 and a 90-pixel word give line.x = 20 + (200 - 90) / 2 = 75.
    if (format & DT_CENTER) {
        EXPECT_EQ(line.x, box.left + (box.right - box.left - textWidth) / 2);
        EXPECT_NEAR((d.ink.left + d.ink.right) / 2.0, (box.left + box.right) / 2.0, slack);
    } else if (format & DT_RIGHT) {
        // Right aligned: the line ends exactly at the box's right edge.
        EXPECT_EQ(line.x + textWidth, box.right);
        EXPECT_NEAR(d.ink.right, box.right, slack);
    } else {
        EXPECT_EQ(line.x, box.left);
        EXPECT_NEAR(d.ink.left, box.left, slack);
    }

    // Cell top per vertical flag, by integer division: with box 10 to 70 and a font 19 high,
    // DT_VCENTER gives 10 + (60 - 19) / 2 = 30 and DT_BOTTOM gives 70 - 19 = 51.
    int cellTop = (format & DT_VCENTER)  ? box.top + (box.bottom - box.top - font->Height()) / 2
                  : (format & DT_BOTTOM) ? box.bottom - font->Height()
                                         : box.top;
    EXPECT_EQ(line.y, cellTop);
    // Capital letters reach from near the ascent line down to the baseline.
    int baseline = cellTop + font->Ascent();
    // One pixel of tolerance; capitals have no descenders, so the ink bottom is the baseline.
    EXPECT_NEAR(d.ink.bottom, baseline, 1);
    // The ink must rise past half the ascent above the baseline, which catches text drawn half a
    // cell too low.
    EXPECT_LT(d.ink.top, baseline - font->Ascent() / 2);
}

// Each case is named by its name field; cases that leave out a horizontal or vertical flag expect
// left or top.
INSTANTIATE_TEST_SUITE_P(Flags, AlignmentTest,
                         testing::Values(AlignCase{"left_top", DT_LEFT | DT_TOP}, AlignCase{"center_top", DT_CENTER},
                                         AlignCase{"right_top", DT_RIGHT}, AlignCase{"left_vcenter", DT_VCENTER},
                                         AlignCase{"center_vcenter", DT_CENTER | DT_VCENTER},
                                         AlignCase{"right_bottom", DT_RIGHT | DT_BOTTOM},
                                         AlignCase{"center_bottom", DT_CENTER | DT_BOTTOM}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins each flag, alone and combined, to a fixed number, so a changed definition fails here.
TEST(Text, FlagValuesAreThePlatforms)
{
    EXPECT_EQ(DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0x25u);
    EXPECT_EQ(DT_VCENTER | DT_SINGLELINE, 36u);
    EXPECT_EQ(DT_RIGHT, 2u);
    EXPECT_EQ(DT_BOTTOM, 8u);
    EXPECT_EQ(DT_WORDBREAK, 0x10u);
    EXPECT_EQ(DT_CALCRECT, 0x400u);
    EXPECT_EQ(DT_NOPREFIX, 0x800u);
    EXPECT_EQ(DT_PATH_ELLIPSIS, 0x4000u);
    EXPECT_EQ(DT_END_ELLIPSIS, 0x8000u);
}

TEST(Text, VerticalAlignmentNeedsSingleLine)
{
    FontPtr font = Sans();
    // DT_VCENTER without DT_SINGLELINE has no effect: lines stack from the top one font height
    // apart, and result is their total height.
    TextLayout layout = LayoutText(*font, L"two\nlines", RECT{0, 0, 200, 100}, DT_VCENTER);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].y, 0);
    EXPECT_EQ(layout.lines[1].y, font->Height());
    EXPECT_EQ(layout.result, 2 * font->Height());
}

TEST(Text, WordBreakMakesTwoLines)
{
    FontPtr font = Sans();
    int first = font->Measure(L"alpha beta").cx;
    // The box is the width of "alpha beta" plus 4 pixels, so "gamma" cannot join the first line
    // and wraps.
    const RECT box{10, 5, 10 + first + 4, 75};
    Drawn d = Draw(L"alpha beta gamma", box, DT_WORDBREAK, font);
    ASSERT_EQ(d.layout.lines.size(), 2u);
    EXPECT_EQ(d.layout.lines[0].text, L"alpha beta");
    EXPECT_EQ(d.layout.lines[1].text, L"gamma");
    EXPECT_EQ(d.layout.lines[1].y, box.top + font->Height());

    // Ink in both line cells, none beyond the second.
    int h = font->Height();
    EXPECT_FALSE(InkBounds(*d.picture, RECT{0, box.top, 240, box.top + h}).IsEmpty());
    EXPECT_FALSE(InkBounds(*d.picture, RECT{0, box.top + h, 240, box.top + 2 * h}).IsEmpty());
    EXPECT_TRUE(InkBounds(*d.picture, RECT{0, box.top + 2 * h, 240, 80}).IsEmpty());

    // DT_CALCRECT measures without drawing, so a 1 by 1 surface is enough; it returns the height
    // and sets the rect's right edge from the widest line, here the first.
    RECT measure = box;
    Painter painter(Surface::Create(1, 1));
    painter.SelectFont(font);
    EXPECT_EQ(painter.DrawText(L"alpha beta gamma", measure, DT_WORDBREAK | DT_CALCRECT), 2 * h);
    EXPECT_EQ(measure.bottom, box.top + 2 * h);
    EXPECT_EQ(measure.right, box.left + first);
}

TEST(Text, LongWordStaysWholeOnItsOwnLine)
{
    FontPtr font = Sans();
    // In a 40-pixel box the long word cannot fit yet is not split; measured.right goes past the
    // box to report the overflow.
    TextLayout layout = LayoutText(*font, L"a unbreakablewordhere b", RECT{0, 0, 40, 100}, DT_WORDBREAK);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(layout.lines[1].text, L"unbreakablewordhere");
    EXPECT_GT(layout.measured.right, 40);
}

TEST(Text, EndEllipsisFitsANarrowBox)
{
    FontPtr font = Sans();
    const RECT box{10, 10, 90, 40};
    // The box is 80 pixels wide, far less than the sentence, so the tail is replaced by "..."
    // while the start stays.
    Drawn d = Draw(L"An end ellipsis on a narrow box", box, DT_SINGLELINE | DT_END_ELLIPSIS, font);
    ASSERT_EQ(d.layout.lines.size(), 1u);
    const std::wstring& shown = d.layout.lines[0].text;
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
    EXPECT_EQ(shown.substr(0, 3), L"An ");
    EXPECT_LE(d.layout.lines[0].width, box.right - box.left);
    EXPECT_LE(d.ink.right, box.right);
    // Ink ends within one wide glyph plus bearing of the right edge, so the cut uses the room
    // instead of stopping early.
    EXPECT_GT(d.ink.right, box.right - font->Measure(L"W").cx - 3);

    TextLayout fits = LayoutText(*font, L"Short", box, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(fits.lines[0].text, L"Short");
}

TEST(Text, PathEllipsisKeepsTheFileName)
{
    FontPtr font = Sans();
    std::wstring path = L"/home/user/Videos/holiday/2024/summer/clip.mpg";
    // Room for "/home..." and "/clip.mpg" with 2 pixels to spare, so the middle folders are what
    // the ellipsis replaces.
    int needed = font->Measure(L"/home...").cx + font->Measure(L"/clip.mpg").cx;
    TextLayout layout = LayoutText(*font, path, RECT{0, 0, needed + 2, 20}, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    const std::wstring& shown = layout.lines[0].text;
    EXPECT_EQ(shown.substr(shown.size() - 9), L"/clip.mpg");
    EXPECT_NE(shown.find(L"..."), std::wstring::npos);
    EXPECT_EQ(shown.substr(0, 1), L"/");
    EXPECT_LE(layout.lines[0].width, needed + 2);
}

TEST(Text, MeasuredWidthGrowsWithTheText)
{
    FontPtr font = Sans();
    int previous = 0;
    std::wstring text;
    // Grows the text one character at a time: the width never shrinks, and every non-space
    // character must add to it; a space is only held to not shrinking.
    for (wchar_t ch : std::wstring(L"Daskeno menu")) {
        text.push_back(ch);
        int width = font->Measure(text).cx;
        EXPECT_GE(width, previous);
        if (ch != L' ') {
            EXPECT_GT(width, previous);
        }
        previous = width;
    }
    EXPECT_EQ(font->Measure(L"").cx, 0);
    // cy is the font's cell height, whatever the glyph's own ink.
    EXPECT_EQ(font->Measure(L"x").cy, font->Height());
    EXPECT_GT(Sans(24)->Measure(L"menu").cx, Sans(12)->Measure(L"menu").cx);
}

TEST(Text, CalcRectOfOneLine)
{
    FontPtr font = Sans();
    Painter painter(Surface::Create(10, 10, kPaper));
    painter.SelectFont(font);
    // A 1 by 1 starting rect: DT_CALCRECT keeps left and top and sets right and bottom from the
    // text's extent, taking no notice of the centring flags.
    RECT rect{5, 7, 6, 8};
    int height = painter.DrawText(L"Burn", rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_CALCRECT);
    EXPECT_EQ(rect, (RECT{5, 7, 5 + font->Measure(L"Burn").cx, 7 + font->Height()}));
    EXPECT_GT(height, 0);
    // Measuring paints nothing: the surface still holds only paper.
    EXPECT_EQ(Colours(*painter.Target()), (std::set<std::uint32_t>{kPaper}));

    RECT empty{0, 0, 50, 50};
    // Empty text measures 0 and collapses the rect to zero width and height at its top-left
    // corner.
    EXPECT_EQ(painter.DrawText(L"", empty, DT_CALCRECT), 0);
    EXPECT_EQ(empty, (RECT{0, 0, 0, 0}));
}

TEST(Text, PrefixesAreResolvedUnlessTurnedOff)
{
    FontPtr font = Sans();
    // An ampersand marks the following character: it is dropped from the text and underlined holds
    // that character's index, 0 here; a doubled ampersand shows as one and leaves underlined at
    // -1.
    TextLayout marked = LayoutText(*font, L"&File", RECT{0, 0, 200, 20}, DT_SINGLELINE);
    EXPECT_EQ(marked.lines[0].text, L"File");
    EXPECT_EQ(marked.lines[0].underlined, 0);
    TextLayout doubled = LayoutText(*font, L"Save && quit", RECT{0, 0, 200, 20}, DT_SINGLELINE);
    EXPECT_EQ(doubled.lines[0].text, L"Save & quit");
    EXPECT_EQ(doubled.lines[0].underlined, -1);
    TextLayout kept = LayoutText(*font, L"R&D", RECT{0, 0, 200, 20}, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(kept.lines[0].text, L"R&D");
}

TEST(Text, SingleLineIgnoresLineBreaks)
{
    FontPtr font = Sans();
    // With DT_SINGLELINE the CR and LF are dropped, joining the halves; without it CRLF and a lone
    // LF each end a line.
    TextLayout layout = LayoutText(*font, L"one\r\ntwo", RECT{0, 0, 300, 20}, DT_SINGLELINE);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].text, L"onetwo");
    TextLayout lines = LayoutText(*font, L"one\r\ntwo\nthree", RECT{0, 0, 300, 20}, 0);
    ASSERT_EQ(lines.lines.size(), 3u);
    EXPECT_EQ(lines.lines[2].text, L"three");
}

TEST(Text, DrawTextClipsToItsRectangle)
{
    FontPtr font = Sans();
    const RECT box{10, 10, 50, 30};
    // The caption is far wider than the 40-pixel box; ink stays within the box unless DT_NOCLIP
    // lets it run past.
    Drawn clipped = Draw(L"A long caption that does not fit", box, DT_SINGLELINE, font);
    EXPECT_LE(clipped.ink.right, box.right);
    Drawn free = Draw(L"A long caption that does not fit", box, DT_SINGLELINE | DT_NOCLIP, font);
    EXPECT_GT(free.ink.right, box.right);
}

TEST(Text, TextWithoutAntialiasingHasExactColours)
{
    auto picture = Surface::Create(200, 40, kPaper);
    Painter painter(picture);
    painter.SelectFont(Sans(14, FW_BOLD));
    painter.SetBkMode(TRANSPARENT);
    // RGB gives a colour in COLORREF order and the surface stores it as opaque ARGB, so red reads
    // back as 0xFFFF0000.
    painter.SetTextColor(RGB(255, 0, 0));
    painter.SetTextAntialias(false);
    painter.TextOut(4, 4, L"Play Next Back");
    // With antialiasing off, every pixel is either paper or the exact text colour.
    EXPECT_EQ(Colours(*picture), (std::set<std::uint32_t>{kPaper, 0xFFFF0000}));

    auto smooth = Surface::Create(200, 40, kPaper);
    Painter smoothPainter(smooth);
    smoothPainter.SelectFont(Sans(14));
    smoothPainter.SetBkMode(TRANSPARENT);
    smoothPainter.SetTextColor(RGB(255, 0, 0));
    // This painter leaves antialiasing at its default, which must blend edges into colours between
    // red and paper.
    smoothPainter.TextOut(4, 4, L"Play Next Back");
    EXPECT_GT(Colours(*smooth).size(), 2u);
}

TEST(Text, OpaqueBackgroundFillsTheTextCell)
{
    FontPtr font = Sans();
    auto picture = Surface::Create(120, 40, kPaper);
    Painter painter(picture);
    painter.SelectFont(font);
    painter.SetBkColor(RGB(0, 0, 255));
    // No SetBkMode call, so the default opaque mode fills the measured cell with the background
    // colour; the checks probe the cell's top-left and bottom-right pixels and the pixels just
    // outside it on the right and left.
    painter.TextOut(3, 2, L"Menu");
    SIZE extent = font->Measure(L"Menu");
    EXPECT_EQ(picture->Pixel(3, 2), 0xFF0000FFu);
    EXPECT_EQ(picture->Pixel(3 + extent.cx - 1, 2 + extent.cy - 1), 0xFF0000FFu);
    EXPECT_EQ(picture->Pixel(3 + extent.cx, 2), kPaper);
    EXPECT_EQ(picture->Pixel(2, 2), kPaper);
}

TEST(Text, MissingFaceFallsBackToDejaVuSans)
{
    // An unknown face still gives a usable font, marked as fallback, named after the face it fell
    // back to and measuring like Sans().
    FontPtr missing = Font::Create(FontSpec{L"No Such Face Anywhere", PointsToHeight(12), FW_NORMAL, false, false});
    EXPECT_TRUE(missing->IsFallback());
    EXPECT_EQ(missing->FaceName(), L"DejaVu Sans");
    EXPECT_EQ(missing->Measure(L"menu").cx, Sans()->Measure(L"menu").cx);
    Drawn d = Draw(L"menu", RECT{0, 0, 100, 30}, DT_SINGLELINE, missing);
    EXPECT_FALSE(d.ink.IsEmpty());

    FontPtr present = Sans();
    EXPECT_FALSE(present->IsFallback());
    EXPECT_EQ(present->FaceName(), L"DejaVu Sans");
    // Face names match regardless of case.
    FontPtr anyCase = Font::Create(FontSpec{L"dejavu sans", -12, FW_NORMAL, false, false});
    EXPECT_FALSE(anyCase->IsFallback());
}

TEST(Text, HeightsFollowTheLogFontRules)
{
    EXPECT_EQ(PointsToHeight(12), -16);
    EXPECT_EQ(PointsToHeight(8), -11);
    EXPECT_EQ(HeightToPoints(-16), 12);
    // A positive height is the cell height exactly; a negative one sets the character height, and
    // the cell, which adds internal leading, comes out taller.
    FontPtr cell = Font::Create(FontSpec{L"DejaVu Sans", 20, FW_NORMAL, false, false});
    EXPECT_EQ(cell->Height(), 20);
    FontPtr em = Font::Create(FontSpec{L"DejaVu Sans", -20, FW_NORMAL, false, false});
    EXPECT_GT(em->Height(), 20);
}

TEST(Text, BoldItalicAndUnderlineChangeTheInk)
{
    // Draws "Il" at character height 20 with antialiasing off, and count tallies the non-paper
    // pixels. Bold and underline must add ink, while italic is only required to change the pixels.
    auto ink = [](const FontSpec& spec) {
        auto picture = Surface::Create(120, 40, kPaper);
        Painter painter(picture);
        painter.SelectFont(Font::Create(spec));
        painter.SetBkMode(TRANSPARENT);
        painter.SetTextAntialias(false);
        painter.TextOut(2, 2, L"Il");
        return picture;
    };
    auto count = [](const Surface& s) {
        return std::count_if(s.Pixels().begin(), s.Pixels().end(), [](std::uint32_t p) { return p != kPaper; });
    };
    auto plain = ink(FontSpec{L"DejaVu Sans", -20, FW_NORMAL, false, false});
    auto bold = ink(FontSpec{L"DejaVu Sans", -20, FW_BOLD, false, false});
    auto italic = ink(FontSpec{L"DejaVu Sans", -20, FW_NORMAL, true, false});
    auto underline = ink(FontSpec{L"DejaVu Sans", -20, FW_NORMAL, false, true});
    EXPECT_GT(count(*bold), count(*plain));
    EXPECT_NE(plain->Pixels(), italic->Pixels());
    EXPECT_GT(count(*underline), count(*plain));
}

TEST(Text, AFontSharedBetweenThreadsDrawsAsOnOneThread)
{
    // Each call has its own painter and surface, so only the font and its glyph cache are shared
    // between threads.
    auto draw = [](const FontPtr& font, std::uint32_t colour, bool antialias) {
        auto picture = Surface::Create(160, 30, kPaper);
        Painter painter(picture);
        painter.SelectFont(font);
        painter.SetTextColor(colour);
        painter.SetTextAntialias(antialias);
        RECT box{0, 0, 160, 30};
        painter.DrawText(L"Thread-safe glyphs 0123456789 \u00e9\u00e8", box, DT_SINGLELINE | DT_VCENTER);
        return picture;
    };
    const std::uint32_t colours[] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    // Each colour with and without antialiasing, drawn by this thread with a font of its own.
    FontPtr alone = Sans(11);
    std::vector<SurfacePtr> expected;
    // k / 2 picks the colour and odd k turns antialiasing on: red plain, red smooth, blue plain,
    // blue smooth.
    for (int k = 0; k < 4; ++k)
        expected.push_back(draw(alone, colours[k / 2], k % 2 == 1));

    // Four threads fill the glyph cache of one fresh font at the same time.
    FontPtr shared = Sans(11);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // Threads start the cycle at different variants (thread 1 begins with k = 1,
                // thread 0 with k = 0), mixing colour and antialias requests on the same glyphs at
                // once.
                const int k = (t + i) % 4;
                // A whole-picture comparison: any differing pixel counts one mismatch, and the
                // counter is atomic because all threads add to it.
                if (draw(shared, colours[k / 2], k % 2 == 1)->Pixels() != expected[k]->Pixels())
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Read after every join, so all increments are included.
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace

TEST(FontFallback, CharactersTheFaceLacksComeFromAFaceThatHasThem)
{
    // DejaVu Sans has no Chinese: each character must still be drawn as
    // itself, not as the face's empty box (which is the same for all of them).
    FontPtr font = Sans();
    const std::wstring text = L"安装完成";
    std::vector<std::vector<std::uint8_t>> seen;
    for (wchar_t ch : text) {
        const Glyph& glyph = font->GetGlyph(ch, true);
        EXPECT_GT(glyph.advance, 0) << static_cast<int>(ch);
        // More than 20 non-zero coverage values rules out a blank glyph.
        EXPECT_GT(std::count_if(glyph.coverage.begin(), glyph.coverage.end(), [](std::uint8_t c) { return c > 0; }), 20)
            << static_cast<int>(ch);
        for (const auto& other : seen)
            EXPECT_NE(glyph.coverage, other) << "two characters drawn alike: " << static_cast<int>(ch);
        seen.push_back(glyph.coverage);
    }
    // The face's own characters stay its own.
    EXPECT_EQ(font->FaceName(), L"DejaVu Sans");
    EXPECT_GT(font->GetGlyph(L'A', true).advance, 0);
}

TEST(FontEscapes, AByteOfANameThatIsNotUtf8IsDrawnAsItsEscape)
{
    // "caf\xE9.mpg" in Latin-1 reaches wide text as caf + U+DCE9 + .mpg; it must
    // look exactly like the escape typed out, in both rendering modes, and still
    // count as one character for carets and ellipses.
    const std::wstring name = L"caf\xDCE9.mpg";
    const std::wstring shown = L"caf\\xE9.mpg";
    FontPtr font = Sans();
    // The escaped character measures as wide as the typed escape, both inside a string and through
    // Advance.
    EXPECT_EQ(font->Measure(name).cx, font->Measure(shown).cx);
    EXPECT_EQ(font->Advance(L'\xDCE9'), font->Measure(L"\\xE9").cx);
    for (bool antialias : {false, true}) {
        std::vector<SurfacePtr> pictures;
        for (const std::wstring& text : {name, shown}) {
            pictures.push_back(Surface::Create(200, 40, kPaper));
            Painter painter(pictures.back());
            painter.SelectFont(font);
            painter.SetBkMode(TRANSPARENT);
            painter.SetTextAntialias(antialias);
            painter.TextOut(4, 4, text);
        }
        // Where two characters' soft edges overlap, drawing them one after the
        // other rounds twice; the joined glyph rounds once.
        const int slack = antialias ? 2 : 0;
        // Compares the three low bytes channel by channel and ignores the top byte; ASSERT stops
        // at the first pixel off by more than slack.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                for (int shift : {0, 8, 16})
                    ASSERT_LE(std::abs(static_cast<int>((pictures[0]->Pixel(x, y) >> shift) & 0xFF) -
                                       static_cast<int>((pictures[1]->Pixel(x, y) >> shift) & 0xFF)),
                              slack)
                        << "antialias " << antialias << " at " << x << "," << y;
    }
    // Each byte value has its own escape.
    EXPECT_NE(font->GetGlyph(L'\xDCE9', true).coverage, font->GetGlyph(L'\xDCE8', true).coverage);
}
