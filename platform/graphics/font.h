// Fonts found by face name through fontconfig and rendered with FreeType. A face
// that is not installed falls back to DejaVu Sans; a character the face lacks is
// drawn from an installed face that has it; a byte of a name that is not UTF-8
// (carried as in platform/system/utf8.h) is drawn as its escape "\xNN". Fonts
// are shared and may be used from several threads (the menu pictures are drawn
// on a worker thread).
#pragma once

#include "platform/graphics/gdi_constants.h"
#include "platform/system/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a font is asked for, in the terms of the platform's LOGFONT.
struct FontSpec {
    std::wstring face;
    // Negative: the character (em) height in pixels; positive: the cell height
    // (ascent + descent) in pixels; 0: the default size.
    int height = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
};

// The LOGFONT height of a point size on the screen (-MulDiv(points, 96, 72)).
int PointsToHeight(int points);
// The point size of a LOGFONT height on the screen (MulDiv(|height|, 72, 96)).
int HeightToPoints(int height);

// One rendered glyph: coverage 0-255 per pixel, placed relative to the pen position
// on the baseline (left and top as FreeType gives them: top is above the baseline).
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

class Font {
public:
    // Never null: a missing face falls back to DejaVu Sans. Throws std::runtime_error
    // only when no font at all can be opened.
    static std::shared_ptr<Font> Create(const FontSpec& spec);
    // The font dialogs and controls use when they are given none (8 points).
    static std::shared_ptr<Font> DefaultGui();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontSpec& Spec() const { return m_spec; }
    // The family actually used, and whether it differs from the one asked for.
    const std::wstring& FaceName() const { return m_faceName; }
    bool IsFallback() const { return m_fallback; }

    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    // Cell height (ascent + descent): the line pitch of DrawText.
    int Height() const { return m_ascent + m_descent; }
    int AverageCharWidth() const { return m_averageWidth; }
    int UnderlinePosition() const { return m_underlinePosition; }  // pixels below the baseline
    int UnderlineThickness() const { return m_underlineThickness; }

    int Advance(wchar_t ch) const;
    // Width of the text on one line (no line breaks interpreted) and the cell height.
    SIZE Measure(std::wstring_view text) const;

    // The rendered glyph, anti-aliased or in two levels (coverage 0 or 255).
    // The reference stays valid for the life of the font.
    const Glyph& GetGlyph(wchar_t ch, bool antialias) const;

    struct Impl;

private:
    Font() = default;

    FontSpec m_spec;
    std::wstring m_faceName;
    bool m_fallback = false;
    int m_ascent = 0;
    int m_descent = 0;
    int m_averageWidth = 0;
    int m_underlinePosition = 0;
    int m_underlineThickness = 1;
    std::unique_ptr<Impl> m_impl;
};

using FontPtr = std::shared_ptr<Font>;
