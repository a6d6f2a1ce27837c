// The three resource managers each skinned dialog of the snapshot module owns:
// the image list (one sheet picture, read by the module's picture loader, cut
// into named sprites), the enumerations and the font styles of one skin file.
// Every key is read by itself, and the font of a style is made when the style
// is read, without the font cache.
#pragma once

#include "platform/graphics/font_handle.h"
#include "platform/graphics/surface.h"
#include "platform/system/types.h"
#include "skin/enum_manager.h"
#include "skin/font_manager.h"

#include <memory>
#include <string>
#include <vector>

namespace Stillgrab::nsSkin {

class CSkinImageListManager {
public:
    // `skinIniPath` is the skin.ini (or its folder): keeps the folder, empties
    // the sprites and reads them again.
    void Load(const std::wstring& skinIniPath);
    // [SKININFO] ImageList is the sheet; nothing is read when that file does not
    // exist. A sheet that does not load leaves the list without a sheet.
    void LoadFromIni();
    // A new picture of the sprite (case of the name ignored); null when no
    // sprite has the name or there is no sheet.
    SurfacePtr GetImage(const std::wstring& name) const;

    const std::wstring& Folder() const { return m_folder; }
    const std::vector<std::wstring>& Names() const { return m_names; }
    const SurfacePtr& Sheet() const { return m_sheet; }

private:
    std::wstring m_folder;
    std::vector<std::wstring> m_names;  // upper case
    std::vector<RECT> m_rects;
    SurfacePtr m_sheet;
};

// The skin library's enumerations, each numbered key read by itself.
class CSkinEnumManager : public ::nsSkin::CSkinEnumManager {
public:
    CSkinEnumManager() : ::nsSkin::CSkinEnumManager(KeyReading::KeyByKey) {}
};

// One [FONTSINFO] line with its font already made and owned.
struct SkinFontStyle : ::SkinFontStyle {
    explicit SkinFontStyle(::SkinFontStyle parsed) : ::SkinFontStyle(std::move(parsed)) {}
    SkinFontStyle(const SkinFontStyle&) = delete;
    SkinFontStyle& operator=(const SkinFontStyle&) = delete;
    ~SkinFontStyle();
};

class CSkinFontManager {
public:
    // 0 (and the styles kept) when the file does not exist. Else the styles are
    // read again up to the first missing number, each font made from the font
    // of `fontSource` (the stock GUI font without a window), and 1.
    int Load(const std::wstring& skinIniPath, HWND fontSource);
    // The first style whose name equals `name` exactly (case counts); null when none.
    const SkinFontStyle* GetFontStyle(const std::wstring& name) const;
    void Clear() { m_styles.clear(); }
    const std::vector<std::unique_ptr<SkinFontStyle>>& Styles() const { return m_styles; }
    const LOGFONT& BaseFont() const { return m_base; }

private:
    std::vector<std::unique_ptr<SkinFontStyle>> m_styles;
    LOGFONT m_base{};
};

}  // namespace Stillgrab::nsSkin
