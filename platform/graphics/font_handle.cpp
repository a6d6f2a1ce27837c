/*
 * Hands out HFONT handles as heap HFONT__ objects, each pairing a copy of the LOGFONT with the
 * Font built from it. A mutex-guarded set of live handles is checked before any handle is
 * dereferenced, so a deleted handle resolves to nothing. The stock GUI font is a static object
 * kept outside that set and is recognised by its address first.
 */
#include "platform/graphics/font_handle.h"

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <unordered_set>

// The object behind an HFONT.
struct HFONT__ {
    LOGFONT logFont;
    FontPtr font;
};

namespace {

struct Registry {
    std::mutex lock;
    std::unordered_set<HFONT> live;
};

// Never destroyed: caches that own handles delete them from their own static
// destructors, whose order against this one is not fixed.
Registry& Fonts()
{
    static Registry* registry = new Registry;
    return *registry;
}

FontSpec SpecOf(const LOGFONT& lf)
{
    FontSpec spec;
    // Bounded by LF_FACESIZE, so a name without a terminator copies at most 32 characters.
    spec.face.assign(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
    spec.height = lf.lfHeight;
    // A zero or negative weight becomes FW_NORMAL.
    spec.weight = lf.lfWeight > 0 ? static_cast<int>(lf.lfWeight) : FW_NORMAL;
    spec.italic = lf.lfItalic != 0;
    spec.underline = lf.lfUnderline != 0;
    return spec;
}

LOGFONT LogFontOf(const FontSpec& spec)
{
    LOGFONT lf;
    lf.lfHeight = spec.height;
    lf.lfWeight = spec.weight;
    lf.lfItalic = spec.italic ? 1 : 0;
    lf.lfUnderline = spec.underline ? 1 : 0;
    // Leaves the last slot for the terminator; the rest of lfFaceName stays zero from its
    // initialiser.
    size_t n = std::min<size_t>(spec.face.size(), LF_FACESIZE - 1);
    std::copy_n(spec.face.data(), n, lf.lfFaceName);
    return lf;
}

HFONT__& StockGuiFont()
{
    static HFONT__ stock{LogFontOf(Font::DefaultGui()->Spec()), Font::DefaultGui()};
    return stock;
}

}  // namespace

HFONT CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont)
        return nullptr;
    auto object = std::make_unique<HFONT__>();
    object->logFont = *logFont;
    object->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    // If Create throws, the unique_ptr frees the object before any handle exists.
    object->font = Font::Create(SpecOf(object->logFont));
    Registry& r = Fonts();
    std::lock_guard<std::mutex> g(r.lock);
    HFONT handle = object.release();
    r.live.insert(handle);
    return handle;
}

BOOL DeleteFont(HFONT font)
{
    Registry& r = Fonts();
    {
        std::lock_guard<std::mutex> g(r.lock);
        // An unknown, already deleted or stock handle is not in the set, so nothing is deleted
        // twice.
        if (!r.live.erase(font))
            return FALSE;
    }
    delete font;
    return TRUE;
}

int GetObject(HFONT font, int size, LOGFONT* out)
{
    if (!out || size < static_cast<int>(sizeof(LOGFONT)))
        return 0;
    // The stock font is not in the set, so it is matched by address.
    if (font == &StockGuiFont()) {
        *out = font->logFont;
        return sizeof(LOGFONT);
    }
    Registry& r = Fonts();
    std::lock_guard<std::mutex> g(r.lock);
    if (!r.live.count(font))
        return 0;
    *out = font->logFont;
    return sizeof(LOGFONT);
}

HFONT GetStockFont(int which)
{
    return which == DEFAULT_GUI_FONT ? &StockGuiFont() : nullptr;
}

FontPtr FontFromHandle(HFONT font)
{
    if (!font)
        return nullptr;
    if (font == &StockGuiFont())
        return font->font;
    Registry& r = Fonts();
    std::lock_guard<std::mutex> g(r.lock);
    // Returns the shared Font, so a caller keeps it alive even if the handle is deleted later.
    return r.live.count(font) ? font->font : nullptr;
}
