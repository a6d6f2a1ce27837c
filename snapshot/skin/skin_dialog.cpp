/*
 * Dialog base of the module's skinned dialogs. SetSkin records the skin file and section and loads
 * the image list, enumerations and fonts; OnInitDialog then calls LoadSkin only when that file
 * exists, before the base OnInitDialog, so SetSkin must come first. Both constructors install the
 * module's key-by-key reading rules. Typed accessors downcast stored controls to the module's
 * classes, and SetButtonImages re-images a named button from image-list sprites.
 */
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

// Each key read by itself, a comma always ends a token, label formats are
// decimal and only editable combo boxes name pictures.
constexpr ::nsSkin::SkinReading kModuleReading{KeyReading::KeyByKey, CommaEscape::None, false, false};

bool FileExists(const std::wstring& path)
{
    std::error_code ignored;
    // An empty path is never looked up; the error_code overload makes a filesystem failure count
    // as missing instead of throwing.
    return !path.empty() && std::filesystem::exists(WidePath(path), ignored);
}

}  // namespace

CSkinDialog::CSkinDialog()
{
    m_reading = kModuleReading;
}

CSkinDialog::CSkinDialog(UINT templateId, CWnd* parent) : ::nsSkin::CSkinDialog(templateId, parent)
{
    m_reading = kModuleReading;
}

CSkinDialog::~CSkinDialog() = default;

void CSkinDialog::SetSkin(const wchar_t* skinIniPath, const wchar_t* section)
{
    // Null arguments become empty strings; an empty path later makes OnInitDialog skip LoadSkin.
    m_skinIniPath = skinIniPath ? skinIniPath : L"";
    m_skinSection = section ? section : L"";
    m_imageLists.Load(m_skinIniPath);
    m_enums.Load(m_skinIniPath);
    // Before the window exists m_hWnd is null, so the fonts are then made from the stock GUI font.
    m_fonts.Load(m_skinIniPath, m_hWnd);
}

std::wstring CSkinDialog::SkinFolder() const
{
    std::wstring folder = ::nsSkin::SkinFolderOf(m_skinIniPath);
    // Adds a trailing '/', e.g. "skins/blue" becomes "skins/blue/"; an empty folder stays empty.
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder;
}

std::wstring CSkinDialog::SkinFile() const
{
    return m_skinIniPath;
}

SurfacePtr CSkinDialog::LoadSkinPicture(const std::wstring& name) const
{
    // An empty name returns null before any path is built.
    if (name.empty())
        return nullptr;
    const std::wstring path = ::nsSkin::SkinFilePath(::nsSkin::SkinFolderOf(m_skinIniPath), name);
    return LoadPictureFile(path.c_str(), nullptr);
}

BOOL CSkinDialog::LoadImageListBitmap(const std::wstring& spriteName, SurfacePtr& bitmap) const
{
    SurfacePtr image = m_imageLists.GetImage(spriteName);
    // On FALSE the caller's bitmap is left as it was.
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

void CSkinDialog::AdoptButton(CSkinButton* button)
{
    // The dialog takes ownership and deletes the button with plain delete; a null pointer is
    // ignored.
    if (button)
        m_buttons.push_back(SkinControlPtr<::nsSkin::CSkinButton>(button, [](::nsSkin::CSkinButton* p) { delete p; }));
}

CSkinButton* CSkinDialog::ButtonAt(size_t i) const
{
    // Null both when the index is out of range and when the stored control is not of the module's
    // type.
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
    // The first button whose name matches, case ignored, is used.
    for (size_t i = 0; i < m_buttons.size() && !button; ++i)
        if (EqualNoCase(m_buttons[i]->m_strName, name))
            button = ButtonAt(i);
    if (!button)
        return;
    const RECT r = button->m_rcSkin;
    // An empty normal name restores the button's rect cut from the dialog's four pictures.
    if (normal.empty()) {
        button->SetStateImages(r, m_main.get(), m_over.get(), m_down.get(), m_disabled.get());
        if (button->m_hWnd)
            button->Invalidate(FALSE);
        return;
    }
    SurfacePtr a;
    if (!LoadImageListBitmap(normal, a) || !a)
        return;
    // A sprite exactly four button widths wide and one high is a state strip, e.g. a 30x20 button
    // with a 120x20 sprite.
    if (a->Width() == 4 * r.Width() && a->Height() == r.Height()) {
        button->SetStripImage(a.get());
        return;
    }
    if (!disabled.empty() && !hover.empty() && !pressed.empty()) {
        SurfacePtr b, c, d;
        // All three extra sprites must load or the button is left unchanged; each argument moves
        // to its state's slot.
        if (!LoadImageListBitmap(disabled, b) || !LoadImageListBitmap(hover, c) || !LoadImageListBitmap(pressed, d))
            return;
        button->SetStateBitmaps(a.get(), c.get(), d.get(), b.get());
    } else {
        // With any extra name missing, the normal sprite serves all four states.
        button->SetStateBitmaps(a.get(), a.get(), a.get(), a.get());
    }
    if (button->m_hWnd)
        button->Invalidate(FALSE);
}

}  // namespace Stillgrab::nsSkin
