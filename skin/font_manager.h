// The skin's font styles ([FONTSINFO] of skin.ini) and the process-wide cache of
// the fonts they name, so that styles and controls asking for the same face and
// style share one font.
#pragma once

#include "platform/graphics/font_handle.h"
#include "platform/system/types.h"
#include "skin/skin_value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A face name and a packed style: bits 8-15 size in points, bits 4-7 weight / 100,
// bit 1 underline, bit 0 italic. Sizes above 255 and weights above 1599 lose
// their high bits. Keys order by the packed style, then by face without regard
// to case.
class FontKey {
public:
    FontKey() = default;
    FontKey(std::wstring face, int points, int weight, BOOL underline, BOOL italic);

    const std::wstring& Face() const { return m_face; }
    std::uint16_t Packed() const { return m_packed; }
    int Points() const { return m_packed >> 8; }
    int Weight() const { return ((m_packed >> 4) & 15) * 100; }
    bool Underline() const { return (m_packed & 2) != 0; }
    bool Italic() const { return (m_packed & 1) != 0; }

    friend bool operator<(const FontKey& a, const FontKey& b);
    friend bool operator==(const FontKey& a, const FontKey& b);

private:
    std::wstring m_face;
    std::uint16_t m_packed = 0;
};

// The fonts of the skin, created once per key and kept until exit.
class FontCache {
public:
    // The font of the key; null for a size of 0. Created from the default GUI
    // font's record with the key's weight, underline, italic, size and face.
    static HFONT GetFont(const FontKey& key);

    ~FontCache();

private:
    FontCache() = default;
    static FontCache& Instance();

    std::map<FontKey, HFONT> m_fonts;
};

// One [FONTSINFO] line.
struct SkinFontStyle {
    std::wstring name;
    int format = 0;  // DrawText flags
    int shadow = 0;
    COLORREF shadowColor = 0;
    int shadowOffsetX = 0;
    int shadowOffsetY = 0;
    RECT margins{};  // left, top, right, bottom insets
    COLORREF normalColor = 0;
    COLORREF hoverColor = 0;
    COLORREF pressedColor = 0;
    COLORREF disabledColor = 0;
    RECT hoverOffsets{};
    RECT pressedOffsets{};
    FontKey fontKey;
    HFONT font = nullptr;  // owned by FontCache; filled on lookup
};

// The font a [FONTSINFO] line asks for, as written.
struct SkinFontRequest {
    int points = 0;
    int weight = 0;
    std::wstring face;
    int underline = 0;
    int italic = 0;
};

// Reads one [FONTSINFO] value (37 comma tokens; missing ones read as 0);
// `request`, when given, receives the font tokens as written.
SkinFontStyle ParseSkinFontStyle(std::wstring value, CommaEscape escape = CommaEscape::Backslash,
                                 SkinFontRequest* request = nullptr);

namespace nsSkin {

class CSkinFontManager {
public:
    virtual ~CSkinFontManager() = default;

    // 0 (and the old styles kept) when the file does not exist; else the styles
    // are read again up to the first missing number, and 1.
    int Load(const std::wstring& skinIniPath);
    // The first style of that exact name with its font filled in; null when none.
    SkinFontStyle* GetFontStyle(const std::wstring& name);

    const std::vector<std::unique_ptr<SkinFontStyle>>& Styles() const { return m_styles; }

private:
    std::vector<std::unique_ptr<SkinFontStyle>> m_styles;
};

// The process-wide font styles every skinned dialog shares.
CSkinFontManager& FontManager();

}  // namespace nsSkin
