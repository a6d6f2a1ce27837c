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

// The values of keys "1", "2", ... of a section, up to the first empty one.
std::vector<std::wstring> NumberedValues(const CIniFile& ini, const std::wstring& section)
{
    std::vector<std::wstring> values;
    for (int n = 1;; ++n) {
        std::wstring value = ini.GetString(section, std::to_wstring(n), L"");
        if (value.empty())
            break;
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace

// --- image list ---------------------------------------------------------------

void CSkinImageListManager::Load(const std::wstring& skinIniPath)
{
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
    if (sheetPath.size() > kMaxPath - 1)
        sheetPath.resize(kMaxPath - 1);
    if (sheetName.empty() || !FileExists(sheetPath))
        return;
    m_sheet = LoadPictureFile(sheetPath.c_str(), nullptr);
    for (std::wstring value : NumberedValues(ini, L"IMAGELISTINFO")) {
        std::wstring name = UpperCaseName(ExtractToken(value));
        const RECT rect = ExtractRect(value);
        m_names.push_back(std::move(name));
        m_rects.push_back(rect);
    }
}

SurfacePtr CSkinImageListManager::GetImage(const std::wstring& name) const
{
    if (!m_sheet)
        return nullptr;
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

// --- enumerations -------------------------------------------------------------

int CSkinEnumManager::Load(const std::wstring& skinIniPath)
{
    if (!FileExists(skinIniPath))
        return 0;
    Clear();
    for (std::wstring& value : NumberedValues(CIniFile(skinIniPath), L"ENUMS"))
        m_enums.push_back(std::make_unique<::nsSkin::CSkinEnum>(std::move(value)));
    return 1;
}

std::wstring CSkinEnumManager::GetItem(const std::wstring& name, int index) const
{
    for (const auto& e : m_enums)
        if (EqualNoCase(e->Name(), name))
            return e->GetItem(index);
    return {};
}

// --- font styles --------------------------------------------------------------

SkinFontStyle::~SkinFontStyle()
{
    if (font)
        DeleteFont(font);
}

int CSkinFontManager::Load(const std::wstring& skinIniPath, HWND fontSource)
{
    if (!FileExists(skinIniPath))
        return 0;
    Clear();
    m_base = LOGFONT{};
    HFONT sourceFont = fontSource ? reinterpret_cast<HFONT>(::SendMessage(fontSource, WM_GETFONT, 0, 0)) : nullptr;
    if (!sourceFont || !GetObject(sourceFont, sizeof(m_base), &m_base))
        GetObject(GetStockFont(DEFAULT_GUI_FONT), sizeof(m_base), &m_base);

    for (std::wstring value : NumberedValues(CIniFile(skinIniPath), L"FONTSINFO")) {
        auto style = std::make_unique<SkinFontStyle>();
        style->name = ExtractToken(value);
        const int points = ExtractInt(value);
        const int weight = ExtractInt(value);
        const std::wstring face = ExtractToken(value);
        const int underline = ExtractInt(value);
        const int italic = ExtractInt(value);

        LOGFONT lf = m_base;
        lf.lfHeight = PointsToHeight(points);
        if (weight != 0)
            lf.lfWeight = weight;
        if (!face.empty()) {
            const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
            std::copy_n(face.c_str(), n, lf.lfFaceName);
            lf.lfFaceName[n] = 0;
        }
        lf.lfItalic = static_cast<BYTE>(italic & 0xFF);
        lf.lfUnderline = static_cast<BYTE>(underline & 0xFF);
        style->font = CreateFontIndirect(&lf);

        style->format = ExtractInt(value);
        style->shadow = ExtractInt(value);
        style->shadowColor = ExtractColor(value);
        style->shadowOffsetX = ExtractInt(value);
        style->shadowOffsetY = ExtractInt(value);
        style->margins = ExtractRectLTRB(value);
        style->normalColor = ExtractColor(value);
        style->hoverColor = ExtractColor(value);
        style->pressedColor = ExtractColor(value);
        style->disabledColor = ExtractColor(value);
        style->hoverOffsets = ExtractRectLTRB(value);
        style->pressedOffsets = ExtractRectLTRB(value);
        m_styles.push_back(std::move(style));
    }
    return 1;
}

const SkinFontStyle* CSkinFontManager::GetFontStyle(const std::wstring& name) const
{
    for (const auto& style : m_styles)
        if (style->name == name)
            return style.get();
    return nullptr;
}

}  // namespace Stillgrab::nsSkin
