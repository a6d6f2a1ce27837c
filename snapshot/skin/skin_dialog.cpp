#include "snapshot/skin/skin_dialog.h"

#include "platform/system/text.h"
#include "platform/system/utf8.h"
#include "skin/gdi_routines.h"
#include "skin/skin_button.h"
#include "skin/skin_paths.h"
#include "skin/skin_value.h"
#include "snapshot/module_utils.h"
#include "snapshot/skin/skin_values.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>

namespace Stillgrab::nsSkin {

namespace {

constexpr COLORREF kMaskKey = RGB(255, 255, 255);
constexpr COLORREF kMaskTolerance = 0x101010;

bool FileExists(const std::wstring& path)
{
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(WidePath(path), ignored);
}

// The six numbers of a frame key; false for an empty key.
bool ReadFrameKey(std::wstring value, std::array<int, 6>& out)
{
    if (TrimSkinSpace(value).empty())
        return false;
    for (int& v : out)
        v = ExtractInt(value);
    return true;
}

}  // namespace

CSkinDialog::CSkinDialog() = default;

CSkinDialog::CSkinDialog(UINT templateId, CWnd* parent) : ::nsSkin::CSkinDialog(templateId, parent) {}

CSkinDialog::~CSkinDialog() = default;

void CSkinDialog::SetSkin(const wchar_t* skinIniPath, const wchar_t* section)
{
    m_skinIniPath = skinIniPath ? skinIniPath : L"";
    m_skinSection = section ? section : L"";
    m_imageLists.Load(m_skinIniPath);
    m_enums.Load(m_skinIniPath);
    m_fonts.Load(m_skinIniPath, m_hWnd);
}

std::wstring CSkinDialog::SkinFolder() const
{
    std::wstring folder = ::nsSkin::SkinFolderOf(m_skinIniPath);
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder;
}

SurfacePtr CSkinDialog::LoadSkinBitmap(const std::wstring& name) const
{
    if (name.empty())
        return nullptr;
    const std::wstring path = ::nsSkin::SkinFilePath(::nsSkin::SkinFolderOf(m_skinIniPath), name);
    return LoadPictureFile(path.c_str(), nullptr);
}

BOOL CSkinDialog::LoadImageListBitmap(const std::wstring& spriteName, SurfacePtr& bitmap) const
{
    SurfacePtr image = m_imageLists.GetImage(spriteName);
    if (!image)
        return FALSE;
    bitmap = std::move(image);
    return TRUE;
}

BOOL CSkinDialog::OnInitDialog()
{
    if (FileExists(m_skinIniPath))
        LoadSkin();
    return ::nsSkin::CSkinDialog::OnInitDialog();
}

void CSkinDialog::LoadSkin()
{
    const bool wasVisible = m_hWnd && IsWindowVisible();
    if (wasVisible)
        ShowWindow(SW_HIDE);
    ClearSkinControls();

    CIniFile ini(m_skinIniPath);
    std::wstring cursorFile = ini.GetString(L"SKININFO", L"CursorFileName", L"");
    HCURSOR cursor = nullptr;
    if (!cursorFile.empty()) {
        // One cursor per file for the module: dialogs and controls share it, it is never freed.
        static std::map<std::wstring, HCURSOR> loaded;
        const std::wstring path = ::nsSkin::SkinFilePath(::nsSkin::SkinFolderOf(m_skinIniPath), cursorFile);
        HCURSOR& entry = loaded[path];
        if (!entry)
            entry = LoadCursorFromFile(path.c_str());
        cursor = entry;
    }
    if (!cursor)
        cursor = LoadCursor(nullptr, IDC_HAND);
    if (!cursor)
        cursor = LoadCursor(nullptr, IDC_ARROW);
    m_cursor = cursor;
    ::nsSkin::SetSkinCursor(cursor);

    const std::wstring& section = m_skinSection;
    auto key = [&](const wchar_t* name, const std::wstring& fallback = L"") {
        return ini.GetString(section, name, fallback);
    };
    const std::wstring main = key(L"Main");
    const std::wstring windowType = key(L"Windowtype");
    key(L"MaskNoAdvancedPanel");
    const std::wstring over = key(L"Over", main);
    const std::wstring down = key(L"Down", main);
    const std::wstring disabled = key(L"Disabled", main);
    const std::wstring normalNoAdvancedPanel = key(L"NormalNoAdvancedPanel");
    const std::wstring topParam = key(L"TopParam");
    const std::wstring leftParam = key(L"LeftParam");
    const std::wstring bottomParam = key(L"BottomParam");
    const std::wstring rightParam = key(L"RightParam");
    std::wstring otherColor = key(L"OtherColor");
    std::wstring bkColor = key(L"BKColor");
    const std::wstring moveType = key(L"WndMoveType");

    m_wndMoveType = TokenToInt(moveType);
    if (!otherColor.empty())
        m_otherColor = ExtractColor(otherColor);
    if (!bkColor.empty())
        m_bkColor = ExtractColor(bkColor);
    m_windowType = TokenToInt(windowType);

    auto load = [&](const std::wstring& name, SurfacePtr& into) {
        if (SurfacePtr picture = LoadSkinBitmap(name))
            into = std::move(picture);
    };
    load(main, m_main);
    load(over, m_over);
    load(down, m_down);
    load(disabled, m_disabled);
    load(normalNoAdvancedPanel, m_normalNoAdvancedPanel);

    ::nsSkin::FrameParams params;
    const bool top = ReadFrameKey(topParam, params.top);
    const bool left = ReadFrameKey(leftParam, params.left);
    const bool bottom = ReadFrameKey(bottomParam, params.bottom);
    const bool right = ReadFrameKey(rightParam, params.right);
    m_frame.Load(m_main.get(), params, top, left, bottom, right);

    ReadButtons();
    ReadLabels();
    ReadSliders();
    ReadProgresses();
    ReadEdits();
    ReadListBoxes();
    ReadComboBoxes();
    ReadStrings();

    if (m_windowType == 1)
        LoadWindowMask(m_advancedPanel ? L"MaskWithAdvancedPanel" : L"MaskNoAdvancedPanel");

    const std::wstring resizing = key(L"ResizingMask");
    if (SurfacePtr mask = LoadSkinBitmap(resizing); mask && m_hWnd) {
        std::optional<Region> region = BitmapToRegion(mask.get(), kMaskKey, kMaskTolerance);
        if (region && !region->IsEmpty()) {
            const RECT box = region->Bounds();
            SetWindowPos(nullptr, 0, 0, box.right, box.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::SetWindowRgn(m_hWnd, &*region, FALSE);
            m_resizingMask = 1;
        }
    }
    if (m_windowType == 0 && m_hWnd)
        RepositionControls();
    if (m_hWnd)
        Invalidate(TRUE);
    if (wasVisible)
        ShowWindow(SW_SHOW);
}

BOOL CSkinDialog::LoadWindowMask(const std::wstring& keyName)
{
    CIniFile ini(m_skinIniPath);
    const std::wstring file = TrimSkinSpace(ini.GetString(m_skinSection, keyName, L""));
    if (file.empty() || !m_hWnd)
        return FALSE;
    SurfacePtr mask = LoadSkinBitmap(file);
    if (!mask)
        return FALSE;
    std::optional<Region> region = BitmapToRegion(mask.get(), kMaskKey, kMaskTolerance);
    if (!region || region->IsEmpty())
        return FALSE;
    m_advancedPanel = keyName != L"MaskNoAdvancedPanel";
    std::wstring offsetValue = ini.GetString(m_skinSection, L"MaskOffsetSize", L"");
    POINT offset{};
    offset.x = ExtractInt(offsetValue);
    offset.y = ExtractInt(offsetValue);
    SetMaskRegion(mask.get(), offset);
    SetWindowPos(nullptr, 0, 0, mask->Width() + offset.x, mask->Height() + offset.y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CSkinDialog::AdoptButton(CSkinButton* button)
{
    if (button)
        m_buttons.push_back(SkinControlPtr<::nsSkin::CSkinButton>(button, [](::nsSkin::CSkinButton* p) { delete p; }));
}

CSkinButton* CSkinDialog::ButtonAt(size_t i) const
{
    return i < m_buttons.size() ? dynamic_cast<CSkinButton*>(m_buttons[i].get()) : nullptr;
}

CSkinLabel* CSkinDialog::LabelAt(size_t i) const
{
    return i < m_labels.size() ? dynamic_cast<CSkinLabel*>(m_labels[i].get()) : nullptr;
}

CSkinProgress* CSkinDialog::ProgressAt(size_t i) const
{
    return i < m_progresses.size() ? dynamic_cast<CSkinProgress*>(m_progresses[i].get()) : nullptr;
}

CSkinComboBox* CSkinDialog::ComboBoxAt(size_t i) const
{
    return i < m_comboBoxes.size() ? dynamic_cast<CSkinComboBox*>(m_comboBoxes[i].get()) : nullptr;
}

void CSkinDialog::SetButtonImages(const std::wstring& name, const std::wstring& normal, const std::wstring& disabled,
                                  const std::wstring& hover, const std::wstring& pressed)
{
    if (m_buttons.empty())
        return;
    CSkinButton* button = nullptr;
    for (size_t i = 0; i < m_buttons.size() && !button; ++i)
        if (EqualNoCase(m_buttons[i]->m_strName, name))
            button = ButtonAt(i);
    if (!button)
        return;
    const RECT r = button->m_rcSkin;
    if (normal.empty()) {
        button->SetStateImages(r, m_main.get(), m_over.get(), m_down.get(), m_disabled.get());
        if (button->m_hWnd)
            button->Invalidate(FALSE);
        return;
    }
    SurfacePtr a;
    if (!LoadImageListBitmap(normal, a) || !a)
        return;
    if (a->Width() == 4 * r.Width() && a->Height() == r.Height()) {
        button->SetStripImage(a.get());
        return;
    }
    if (!disabled.empty() && !hover.empty() && !pressed.empty()) {
        SurfacePtr b, c, d;
        if (!LoadImageListBitmap(disabled, b) || !LoadImageListBitmap(hover, c) || !LoadImageListBitmap(pressed, d))
            return;
        button->SetStateBitmaps(a.get(), c.get(), d.get(), b.get());
    } else {
        button->SetStateBitmaps(a.get(), a.get(), a.get(), a.get());
    }
    if (button->m_hWnd)
        button->Invalidate(FALSE);
}

}  // namespace Stillgrab::nsSkin
