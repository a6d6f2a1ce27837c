#include "platform/graphics/font.h"

#include "platform/system/utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <strings.h>
#include <unordered_map>

namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";

// FreeType and fontconfig are not safe for use from several threads at once; every
// call into them goes through this lock.
std::mutex& LibraryLock()
{
    static std::mutex lock;
    return lock;
}

FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            throw std::runtime_error("FreeType cannot start");
        return lib;
    }();
    return library;
}

struct FaceFile {
    std::string path;
    int index = 0;
    std::string family;  // the matched family name that answered the request
    bool matchesRequest = false;
};

// fontconfig's best match for a pattern at the weight and slant, scalable faces
// only; the pattern is used up. Null when nothing matches.
FcPattern* BestMatch(FcPattern* pattern, int weight, bool italic)
{
    // fontconfig loads its configuration on first use; it is released at exit.
    static const bool releasedAtExit = (std::atexit(FcFini), true);
    (void)releasedAtExit;
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &status);
    FcPatternDestroy(pattern);
    return match;
}

// The file and face index of a match.
void TakeFile(FcPattern* match, FaceFile& result)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        result.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
        result.index = index;
}

// Asks fontconfig for the best file of the family; matchesRequest tells whether the
// file really belongs to the family (fontconfig always answers something).
FaceFile MatchFace(const std::string& family, int weight, bool italic)
{
    FaceFile result;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPattern* match = BestMatch(pattern, weight, italic);
    if (!match)
        return result;
    TakeFile(match, result);
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (i == 0)
            result.family = reinterpret_cast<const char*>(name);
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) {
            result.family = reinterpret_cast<const char*>(name);
            result.matchesRequest = true;
            break;
        }
    }
    FcPatternDestroy(match);
    return result;
}

// The best installed face that has the character, for a text the chosen face
// cannot draw (Chinese in a Latin face); empty when none has it.
FaceFile MatchCharacter(wchar_t ch, int weight, bool italic)
{
    FaceFile result;
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, static_cast<FcChar32>(ch));
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    FcCharSetDestroy(characters);
    FcPattern* match = BestMatch(pattern, weight, italic);
    if (!match)
        return result;
    FcCharSet* has = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, static_cast<FcChar32>(ch)))
        TakeFile(match, result);
    FcPatternDestroy(match);
    return result;
}

int Scale(long fontUnits, int em, int unitsPerEm)
{
    return static_cast<int>(std::lround(static_cast<double>(fontUnits) * em / unitsPerEm));
}

}  // namespace

int PointsToHeight(int points)
{
    return -static_cast<int>(std::lround(points * static_cast<double>(kScreenLogPixels) / 72.0));
}

int HeightToPoints(int height)
{
    return static_cast<int>(std::lround(std::abs(height) * 72.0 / kScreenLogPixels));
}

struct Font::Impl {
    FT_Face face = nullptr;
    bool embolden = false;
    bool oblique = false;
    int em = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    // Faces that lend the characters `face` lacks, by file, and which face
    // draws each such character.
    std::unordered_map<std::string, FT_Face> lenders;
    std::unordered_map<wchar_t, FT_Face> lentFor;
};

namespace {

// The face that draws `ch`: the font's own, else one that has the character.
// Called with the library lock held.
FT_Face FaceFor(Font::Impl& impl, const FontSpec& spec, wchar_t ch)
{
    if (ch < 0x20 || FT_Get_Char_Index(impl.face, static_cast<FT_ULong>(ch)) != 0)
        return impl.face;
    if (auto known = impl.lentFor.find(ch); known != impl.lentFor.end())
        return known->second;
    FT_Face chosen = impl.face;
    const FaceFile file = MatchCharacter(ch, spec.weight, spec.italic);
    if (!file.path.empty()) {
        const std::string key = file.path + "#" + std::to_string(file.index);
        auto lender = impl.lenders.find(key);
        FT_Face face = nullptr;
        if (lender == impl.lenders.end() && FT_New_Face(Library(), file.path.c_str(), file.index, &face) == 0) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(impl.em));
            if (impl.oblique) {
                FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};
                FT_Set_Transform(face, &shear, nullptr);
            }
            lender = impl.lenders.emplace(key, face).first;
        }
        if (lender != impl.lenders.end() && FT_Get_Char_Index(lender->second, static_cast<FT_ULong>(ch)) != 0)
            chosen = lender->second;
    }
    impl.lentFor.emplace(ch, chosen);
    return chosen;
}

}  // namespace

std::shared_ptr<Font> Font::Create(const FontSpec& spec)
{
    std::lock_guard guard(LibraryLock());
    std::shared_ptr<Font> font(new Font());
    font->m_spec = spec;
    font->m_impl = std::make_unique<Impl>();
    Impl& impl = *font->m_impl;

    std::string wanted = spec.face.empty() ? std::string(kFallbackFamily) : WideToUtf8(spec.face);
    FaceFile file = MatchFace(wanted, spec.weight, spec.italic);
    if (!file.matchesRequest) {
        font->m_fallback = !spec.face.empty();
        file = MatchFace(kFallbackFamily, spec.weight, spec.italic);
    }
    if (file.path.empty() || FT_New_Face(Library(), file.path.c_str(), file.index, &impl.face) != 0)
        throw std::runtime_error("no font can be opened for " + wanted);
    font->m_faceName = Utf8ToWide(file.family);

    FT_Face face = impl.face;
    impl.embolden = spec.weight >= FW_SEMIBOLD && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    impl.oblique = spec.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    if (impl.oblique) {
        FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};  // about 11 degrees, like a synthetic italic
        FT_Set_Transform(face, &shear, nullptr);
    }

    int unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
    long ascender = face->ascender;
    long descender = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->usWinAscent) {
        ascender = os2->usWinAscent;
        descender = os2->usWinDescent;
    }
    int height = spec.height != 0 ? spec.height : PointsToHeight(8);
    int em = height < 0 ? -height
                        : std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * unitsPerEm /
                                                                   std::max<long>(1, ascender + descender))));
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
    impl.em = em;

    font->m_ascent = Scale(ascender, em, unitsPerEm);
    font->m_descent = Scale(descender, em, unitsPerEm);
    if (height > 0)
        font->m_descent = height - font->m_ascent;
    font->m_underlinePosition = std::max(1, Scale(-face->underline_position, em, unitsPerEm));
    font->m_underlineThickness = std::max(1, Scale(face->underline_thickness, em, unitsPerEm));
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    font->m_averageWidth = os2 && os2->xAvgCharWidth > 0 ? Scale(os2->xAvgCharWidth, em, unitsPerEm) : em / 2;
    return font;
}

std::shared_ptr<Font> Font::DefaultGui()
{
    static std::shared_ptr<Font> font = Create(FontSpec{L"DejaVu Sans", PointsToHeight(8), FW_NORMAL, false, false});
    return font;
}

Font::~Font()
{
    if (m_impl && m_impl->face) {
        std::lock_guard guard(LibraryLock());
        for (auto& [file, face] : m_impl->lenders)
            FT_Done_Face(face);
        FT_Done_Face(m_impl->face);
    }
}

int Font::Advance(wchar_t ch) const { return GetGlyph(ch, true).advance; }

SIZE Font::Measure(std::wstring_view text) const
{
    LONG width = 0;
    for (wchar_t ch : text)
        width += Advance(ch);
    return SIZE{width, Height()};
}

namespace {

// Renders one character of the face (or of a face that lends it) into `glyph`;
// called with the library lock held.
void RenderGlyph(Font::Impl& impl, const FontSpec& spec, wchar_t ch, bool antialias, Glyph& glyph)
{
    FT_Face face = FaceFor(impl, spec, ch);
    FT_Int32 flags = antialias ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) : (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
    if (FT_Load_Char(face, static_cast<FT_ULong>(ch), flags) != 0)
        return;
    FT_GlyphSlot slot = face->glyph;
    if (impl.embolden)
        FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return;

    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
    for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::uint8_t* dst = glyph.coverage.data() + static_cast<size_t>(y) * glyph.width;
        for (int x = 0; x < glyph.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                dst[x] = src[x];
        }
    }

    // Pen positions come from the anti-aliased glyph so that the layout does not
    // depend on the rendering mode.
    if (antialias) {
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    } else {
        FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
        if (impl.embolden)
            FT_GlyphSlot_Embolden(face->glyph);
        glyph.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
}

// The glyphs of `parts` set one after another, as one glyph.
void JoinGlyphs(const std::vector<const Glyph*>& parts, Glyph& glyph)
{
    int pen = 0;
    int left = 0, right = 0, top = 0, bottom = 0;  // ink box; y grows upwards
    bool inked = false;
    for (const Glyph* part : parts) {
        if (part->width > 0 && part->rows > 0) {
            const int partLeft = pen + part->left;
            if (!inked) {
                left = partLeft;
                right = partLeft + part->width;
                top = part->top;
                bottom = part->top - part->rows;
                inked = true;
            } else {
                left = std::min(left, partLeft);
                right = std::max(right, partLeft + part->width);
                top = std::max(top, part->top);
                bottom = std::min(bottom, part->top - part->rows);
            }
        }
        pen += part->advance;
    }
    glyph.advance = pen;
    if (!inked)
        return;
    glyph.left = left;
    glyph.top = top;
    glyph.width = right - left;
    glyph.rows = top - bottom;
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
    pen = 0;
    for (const Glyph* part : parts) {
        const int x0 = pen + part->left - left;
        const int y0 = top - part->top;
        for (int y = 0; y < part->rows; ++y) {
            for (int x = 0; x < part->width; ++x) {
                // Where two parts' edges meet, cover as drawing one over the other would.
                std::uint8_t& dst = glyph.coverage[static_cast<size_t>(y0 + y) * glyph.width + (x0 + x)];
                const int add = part->coverage[static_cast<size_t>(y) * part->width + x];
                dst = static_cast<std::uint8_t>(dst + add - (dst * add + 127) / 255);
            }
        }
        pen += part->advance;
    }
}

// The cached glyph of `ch`, made on first use; called with the library lock held.
// A byte of a name that is not UTF-8 is drawn as the escape a person reads
// ("\xE9"), made one glyph so that carets, selections and widths still count
// it as the one character it is.
const Glyph& CachedGlyph(Font::Impl& impl, const FontSpec& spec, wchar_t ch, bool antialias)
{
    std::uint64_t key = static_cast<std::uint32_t>(ch) | (antialias ? 0 : (1ull << 32));
    auto found = impl.glyphs.find(key);
    if (found != impl.glyphs.end())
        return found->second;

    Glyph made;
    const std::wstring shown = VisibleText(std::wstring_view(&ch, 1));
    if (shown.size() > 1) {
        std::vector<const Glyph*> parts;
        for (wchar_t part : shown)
            parts.push_back(&CachedGlyph(impl, spec, part, antialias));
        JoinGlyphs(parts, made);
    } else {
        RenderGlyph(impl, spec, ch, antialias, made);
    }
    return impl.glyphs.emplace(key, std::move(made)).first->second;
}

}  // namespace

const Glyph& Font::GetGlyph(wchar_t ch, bool antialias) const
{
    std::lock_guard guard(LibraryLock());
    return CachedGlyph(*m_impl, m_spec, ch, antialias);
}
