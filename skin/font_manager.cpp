/*
 * Builds font keys from [FONTSINFO] lines and turns them into fonts through a single cache.
 * ParseSkinFontStyle reads one line's tokens in a fixed order and packs the font tokens into a
 * FontKey. CSkinFontManager keeps the parsed styles, and each GetFontStyle call fetches or creates
 * the style's font from FontCache. The cache owns every font it creates and deletes them all when
 * it is destroyed at exit.
 */
#include "skin/font_manager.h"

#include "platform/graphics/font.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"
#include "skin/ini_file.h"
#include "skin/skin_value.h"

#include <algorithm>
#include <filesystem>

FontKey::FontKey(std::wstring face, int points, int weight, BOOL underline, BOOL italic)
    : m_face(std::move(face))
{
    // For example, 12 points, weight 700 and italic give 12*256 + 7*16 + 1 = 3185. The weight part
    // is masked to one byte, and the cast below drops the points' bits above 255.
    std::uint32_t packed = static_cast<std::uint32_t>(points) * 256u +
                           (static_cast<std::uint32_t>((weight / 100) * 16) & 0xFFu) + (underline ? 2u : 0u) +
                           (italic ? 1u : 0u);
    m_packed = static_cast<std::uint16_t>(packed);
}

bool operator<(const FontKey& a, const FontKey& b)
{
    if (a.m_packed != b.m_packed)
        return a.m_packed < b.m_packed;
    // Ties on the packed style are broken by a case-insensitive face comparison, so "Arial" and
    // "arial" share one cache entry.
    return CompareNoCase(a.m_face, b.m_face) < 0;
}

bool operator==(const FontKey& a, const FontKey& b)
{
    return a.m_packed == b.m_packed && CompareNoCase(a.m_face, b.m_face) == 0;
}

FontCache& FontCache::Instance()
{
    static FontCache cache;
    return cache;
}

FontCache::~FontCache()
{
    for (auto& [key, font] : m_fonts)
        DeleteFont(font);
}

HFONT FontCache::GetFont(const FontKey& key)
{
    // A packed value below 256 has 0 in its points byte, so no font is made or cached for it.
    if (key.Packed() < 256)
        return nullptr;
    FontCache& cache = Instance();
    auto found = cache.m_fonts.find(key);
    if (found != cache.m_fonts.end())
        return found->second;
    LOGFONT lf;
    // Starts from the default GUI font's record, so the fields the key does not set keep that
    // font's values.
    GetObject(GetStockFont(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfWeight = key.Weight();
    lf.lfUnderline = key.Underline() ? 1 : 0;
    lf.lfItalic = key.Italic() ? 1 : 0;
    lf.lfHeight = PointsToHeight(key.Points());
    if (!key.Face().empty()) {
        // The face buffer is zeroed first and at most LF_FACESIZE - 1 characters are copied, so a
        // long face is cut short and still ends in a null.
        std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
        std::copy_n(key.Face().begin(), std::min<size_t>(key.Face().size(), LF_FACESIZE - 1), lf.lfFaceName);
    }
    HFONT font = CreateFontIndirect(&lf);
    cache.m_fonts.emplace(key, font);
    return font;
}

SkinFontStyle ParseSkinFontStyle(std::wstring value, CommaEscape escape, SkinFontRequest* request)
{
    SkinFontStyle style;
    auto number = [&] { return ExtractInt(value, escape); };
    style.name = ExtractToken(value, escape);
    SkinFontRequest font;
    font.points = number();
    font.weight = number();
    font.face = ExtractToken(value, escape);
    font.underline = number();
    font.italic = number();
    // The request receives the font tokens as written, before packing trims the size or weight.
    style.fontKey = FontKey(font.face, font.points, font.weight, font.underline, font.italic);
    if (request)
        *request = std::move(font);
    style.format = number();
    style.shadow = number();
    style.shadowColor = ExtractColor(value, escape);
    style.shadowOffsetX = number();
    style.shadowOffsetY = number();
    style.margins = ExtractRectLTRB(value, escape);
    style.normalColor = ExtractColor(value, escape);
    style.hoverColor = ExtractColor(value, escape);
    style.pressedColor = ExtractColor(value, escape);
    style.disabledColor = ExtractColor(value, escape);
    style.hoverOffsets = ExtractRectLTRB(value, escape);
    style.pressedOffsets = ExtractRectLTRB(value, escape);
    return style;
}

namespace nsSkin {

int CSkinFontManager::Load(const std::wstring& skinIniPath)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(WidePath(skinIniPath), ignored))
        return 0;
    m_styles.clear();
    for (std::wstring& value : CIniFile(skinIniPath).NumberedValues(L"FONTSINFO", KeyReading::SectionCopy))
        m_styles.push_back(std::make_unique<SkinFontStyle>(ParseSkinFontStyle(std::move(value))));
    return 1;
}

SkinFontStyle* CSkinFontManager::GetFontStyle(const std::wstring& name)
{
    for (auto& style : m_styles)
        if (style->name == name) {
            // The font is looked up again on every call; after the first call the cache answers
            // without creating a new font.
            style->font = FontCache::GetFont(style->fontKey);
            return style.get();
        }
    return nullptr;
}

CSkinFontManager& FontManager()
{
    static CSkinFontManager manager;
    return manager;
}

}  // namespace nsSkin
