/*
 * Skin resources read from skin.ini. The image list keeps one sheet picture named under
 * SKININFO/ImageList and, for each numbered IMAGELISTINFO value, an upper-cased name and a
 * rectangle; GetImage cuts the named rectangle out of the sheet as a new bitmap. The font manager
 * takes a base LOGFONT from a window's font, or from the default GUI font, and makes one font for
 * each FONTSINFO entry, owned by its SkinFontStyle, which deletes it.
 */
#include "snapshot/skin/resource_managers.h"

#include "platform/graphics/font.h"
#include "platform/graphics/font_handle.h"
#include "platform/system/text.h"
#include "platform/window/window.h"
#include "platform/system/utf8.h"
#include "skin/gdi_routines.h"
#include "skin/skin_paths.h"
#include "skin/skin_value.h"
#include "snapshot/module_utils.h"
#include "snapshot/skin/skin_values.h"

#include <algorithm>
#include <filesystem>

namespace Stillgrab::nsSkin {

namespace {

// The longest path the image list forms for its sheet.
constexpr size_t kMaxPath = 260;

bool FileExists(const std::wstring& path)
{
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(WidePath(path), ignored);
}

}  // namespace

// --- image list ---------------------------------------------------------------

void CSkinImageListManager::Load(const std::wstring& skinIniPath)
{
    // The names and rectangles are cleared before the file is read again, so a reload never
    // appends to the old list.
    m_folder = ::nsSkin::SkinFolderOf(skinIniPath);
    m_names.clear();
    m_rects.clear();
    LoadFromIni();
}

void CSkinImageListManager::LoadFromIni()
{
    CIniFile ini(::nsSkin::SkinFilePath(m_folder, L"skin.ini"));
    const std::wstring sheetName = ini.GetString(L"SKININFO", L"ImageList", L"");
    std::wstring sheetPath = ::nsSkin::SkinFilePath(m_folder, sheetName);
    // The sheet path is cut to 259 characters before the existence check and the load.
    if (sheetPath.size() > kMaxPath - 1)
        sheetPath.resize(kMaxPath - 1);
    if (sheetName.empty() || !FileExists(sheetPath))
        return;
    m_sheet = LoadPictureFile(sheetPath.c_str(), nullptr);
    for (std::wstring value : ini.NumberedValues(L"IMAGELISTINFO", KeyReading::KeyByKey)) {
        std::wstring name = UpperCaseName(ExtractToken(value));
        const RECT rect = ExtractRect(value);
        // Names and rectangles are pushed together, so index i in both vectors describes the same
        // image.
        m_names.push_back(std::move(name));
        m_rects.push_back(rect);
    }
}

SurfacePtr CSkinImageListManager::GetImage(const std::wstring& name) const
{
    if (!m_sheet)
        return nullptr;
    // The match ignores case, and the first of any duplicate names is the one used; a failed cut
    // gives null instead of trying a later duplicate.
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (!EqualNoCase(m_names[i], name))
            continue;
        SurfacePtr image;
        if (!CreateBitmapFromRect(m_sheet.get(), &image, &m_rects[i]))
            return nullptr;
        return image;
    }
    return nullptr;
}

// --- font styles --------------------------------------------------------------

SkinFontStyle::~SkinFontStyle()
{
    // Styles are held through unique_ptr in m_styles, so a style and its font handle are never
    // copied and the handle is deleted exactly once; a font that failed to be made is null and
    // skipped here.
    if (font)
        DeleteFont(font);
}

int CSkinFontManager::Load(const std::wstring& skinIniPath, HWND fontSource)
{
    // A missing file returns 0 before Clear, so the fonts loaded earlier stay.
    if (!FileExists(skinIniPath))
        return 0;
    Clear();
    m_base = LOGFONT{};
    HFONT sourceFont = fontSource ? reinterpret_cast<HFONT>(::SendMessage(fontSource, WM_GETFONT, 0, 0)) : nullptr;
    // A window with no font, or a handle GetObject cannot read, falls back to the stock GUI font.
    if (!sourceFont || !GetObject(sourceFont, sizeof(m_base), &m_base))
        GetObject(GetStockFont(DEFAULT_GUI_FONT), sizeof(m_base), &m_base);

    for (std::wstring& value : CIniFile(skinIniPath).NumberedValues(L"FONTSINFO", KeyReading::KeyByKey)) {
        SkinFontRequest request;
        auto style = std::make_unique<SkinFontStyle>(ParseSkinFontStyle(std::move(value), CommaEscape::None, &request));
        LOGFONT lf = m_base;
        lf.lfHeight = PointsToHeight(request.points);
        // A weight of 0 keeps the base font's weight.
        if (request.weight != 0)
            lf.lfWeight = request.weight;
        if (!request.face.empty()) {
            // LF_FACESIZE is 32, so a face name of 40 characters keeps its first 31 plus the
            // terminator.
            const size_t n = std::min<size_t>(request.face.size(), LF_FACESIZE - 1);
            std::copy_n(request.face.c_str(), n, lf.lfFaceName);
            lf.lfFaceName[n] = 0;
        }
        // Only the low byte of the italic and underline values is kept.
        lf.lfItalic = static_cast<BYTE>(request.italic & 0xFF);
        lf.lfUnderline = static_cast<BYTE>(request.underline & 0xFF);
        style->font = CreateFontIndirect(&lf);
        m_styles.push_back(std::move(style));
    }
    // 1 is returned even when the section has no entries.
    return 1;
}

const SkinFontStyle* CSkinFontManager::GetFontStyle(const std::wstring& name) const
{
    // The lookup is exact and case-sensitive; the pointer stays valid until the next Load or
    // Clear.
    for (const auto& style : m_styles)
        if (style->name == name)
            return style.get();
    return nullptr;
}

}  // namespace Stillgrab::nsSkin
