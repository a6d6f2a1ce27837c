/*
 * Loads the skin's sprite sheet and two parallel tables, upper-cased names and rectangles at the
 * same index, from skin.ini, then answers lookups by name. Load must run first. Find scans the
 * names in file order with case ignored, so the first of two equal names wins. GetSpriteRect and
 * GetImage both go through Find.
 */
#include "skin/image_list_manager.h"

#include "platform/graphics/picture.h"
#include "platform/system/text.h"
#include "skin/gdi_routines.h"
#include "skin/ini_file.h"
#include "platform/system/utf8.h"
#include "skin/skin_paths.h"
#include "skin/skin_value.h"

namespace nsSkin {

int CSkinImageListManager::Load(const std::wstring& path)
{
    m_folder = SkinFolderOf(path);
    m_names.clear();
    m_rects.clear();

    CIniFile ini(SkinFilePath(m_folder, L"skin.ini"));
    std::wstring sheetName = ini.GetString(L"SKININFO", L"ImageList", L"");
    if (sheetName.empty())
        return 1;
    SurfacePtr sheet = LoadPicture(WidePath(SkinFilePath(m_folder, sheetName)));
    if (!sheet)
        return 1;
    m_sheet = std::move(sheet);

    // Each value is taken apart token by token in the fixed order name, x, y, width, height. A
    // value with fewer tokens still adds an entry, built from whatever the token readers return.
    for (std::wstring value : ini.NumberedValues(L"IMAGELISTINFO", KeyReading::SectionCopy)) {
        std::wstring name = UpperCaseName(ExtractPlainToken(value));
        int x = TokenToInt(ExtractPlainToken(value));
        int y = TokenToInt(ExtractPlainToken(value));
        int width = TokenToInt(ExtractPlainToken(value));
        int height = TokenToInt(ExtractPlainToken(value));
        m_names.push_back(std::move(name));
        m_rects.push_back(RectFromXYWH(x, y, width, height));
    }
    return 1;
}

const RECT* CSkinImageListManager::Find(const std::wstring& name) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (EqualNoCase(m_names[i], name))
            return &m_rects[i];
    return nullptr;
}

SurfacePtr CSkinImageListManager::GetSpriteRect(const std::wstring& name, RECT& rect) const
{
    const RECT* found = Find(name);
    // An unknown name still returns the sheet, so callers must judge success by the rectangle and
    // not by the pointer.
    rect = found ? *found : RECT{};
    return m_sheet;
}

SurfacePtr CSkinImageListManager::GetImage(const std::wstring& name) const
{
    const RECT* found = Find(name);
    if (!found || !m_sheet)
        return nullptr;
    SurfacePtr image;
    // The sprite is copied out into a picture of its own rather than handed back as part of the
    // sheet.
    if (!CreateBitmapFromRect(m_sheet.get(), &image, found))
        return nullptr;
    return image;
}

CSkinImageListManager& ImageListManager()
{
    static CSkinImageListManager manager;
    return manager;
}

}  // namespace nsSkin
