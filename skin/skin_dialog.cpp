#include "skin/skin_dialog.h"

#include "platform/graphics/font_handle.h"
#include "skin/enum_manager.h"
#include "skin/font_manager.h"
#include "skin/image_list_manager.h"
#include "skin/skin_paths.h"

namespace nsSkin {

namespace {

HCURSOR g_skinCursor = nullptr;

}  // namespace

HCURSOR GetSkinCursor()
{
    return g_skinCursor ? g_skinCursor : ::LoadCursor(nullptr, IDC_HAND);
}

void SetSkinCursor(HCURSOR cursor)
{
    g_skinCursor = cursor;
}

_STRING_INFO::~_STRING_INFO()
{
    if (font)
        DeleteFont(font);
}

struct CSkinDialog::Retired {};

CSkinDialog::CSkinDialog() = default;

CSkinDialog::CSkinDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CSkinDialog::~CSkinDialog() = default;

void CSkinDialog::SetSkin(const std::wstring& skinIniPath, const std::wstring& section)
{
    if (skinIniPath != SkinIniPath) {
        ImageListManager().Load(skinIniPath);
        EnumManager().Load(skinIniPath);
        FontManager().Load(skinIniPath);
        SkinIniPath = skinIniPath;
    }
    m_skinSection = section;
}

void CSkinDialog::GetInnerClientRect(RECT* rect) const
{
    if (!rect)
        return;
    ::GetClientRect(m_hWnd, rect);
    if (m_windowType == 0) {
        rect->left += m_frame.LeftInset();
        rect->top += m_frame.TopInset();
        rect->right -= m_frame.RightInset();
        rect->bottom -= m_frame.BottomInset();
    }
}

BOOL CSkinDialog::LoadImageListBitmap(const std::wstring& spriteName, SurfacePtr& bitmap) const
{
    SurfacePtr image = ImageListManager().GetImage(spriteName);
    if (!image)
        return FALSE;
    bitmap = std::move(image);
    return TRUE;
}

void CSkinDialog::SetButtonImages(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                                  const std::wstring&)
{
}

void CSkinDialog::EnableButton(const std::wstring&, BOOL) {}
void CSkinDialog::EnableSlider(const std::wstring&, BOOL) {}
void CSkinDialog::NotifyProgressChanged(int, int) {}

void CSkinDialog::ClearSkinControls()
{
    m_buttons.clear();
    m_sliders.clear();
    m_labels.clear();
    m_progresses.clear();
    m_edits.clear();
    m_listBoxes.clear();
    m_comboBoxes.clear();
    m_strings.clear();
}

RECT CSkinDialog::MapSkinRect(const RECT& rect) const
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    return m_frame.MapRect(rect, client.Width(), client.Height());
}

BOOL CSkinDialog::LoadWindowMask(const std::wstring&)
{
    return FALSE;
}

CSkinButton* CSkinDialog::ButtonByIndex(int) const { return nullptr; }
CSkinSlider* CSkinDialog::SliderByIndex(int) const { return nullptr; }
CSkinLabel* CSkinDialog::LabelByIndex(int) const { return nullptr; }
CSkinProgress* CSkinDialog::ProgressByIndex(int) const { return nullptr; }
CSkinComboBox* CSkinDialog::ComboBoxByIndex(int) const { return nullptr; }

void CSkinDialog::OnProgressChanged(const wchar_t*, int) {}
void CSkinDialog::OnButtonClicked(const wchar_t*) {}
void CSkinDialog::OnButtonClickedIndex(int) {}
void CSkinDialog::OnSliderChanged(const wchar_t*, UINT, int) {}
void CSkinDialog::OnSliderChangedIndex(int, UINT, int) {}
void CSkinDialog::OnLabelClicked(const wchar_t*) {}
void CSkinDialog::OnLabelClickedIndex(int) {}
void CSkinDialog::OnComboSelChanged(const wchar_t*, int, const wchar_t*) {}
void CSkinDialog::OnComboSelChangedIndex(int) {}
void CSkinDialog::OnControlMouseMove(const wchar_t*, int, int) {}
void CSkinDialog::OnEditChanged(const wchar_t*, const wchar_t*) {}
void CSkinDialog::OnEditSetFocus() {}
void CSkinDialog::OnEditKillFocus() {}

std::wstring CSkinDialog::GetToolTipText(const wchar_t*)
{
    return L"";
}

BOOL CSkinDialog::ApplySection(const wchar_t*)
{
    return TRUE;
}

void CSkinDialog::SetMaskRegion(const Surface*, POINT) {}

void CSkinDialog::LoadSkin() {}

void CSkinDialog::TranslateText(std::wstring&, const wchar_t*) {}

BOOL CSkinDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

BOOL CSkinDialog::PreTranslateMessage(MSG* msg)
{
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CSkinDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCACTIVATE)
        return TRUE;
    return CDialog::WindowProc(msg, wParam, lParam);
}

BOOL CSkinDialog::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return CDialog::OnWndMsg(msg, wParam, lParam, result);
}

void CSkinDialog::RepositionControls() {}
void CSkinDialog::RescaleWindowRegion(int, int) {}
void CSkinDialog::PaintBackground(Painter&) {}
LRESULT CSkinDialog::BorderHitTest(POINT) const { return 0; }
void CSkinDialog::TrackBorderResize() {}
void CSkinDialog::DragFromBackground(POINT) {}
void CSkinDialog::FreeRetiredControls() {}

std::wstring GetSkinFolder(const std::wstring& path)
{
    std::wstring folder = SkinFolderOf(path);
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder;
}

}  // namespace nsSkin
