// The snapshot module's skinned dialog. It is the skin library's dialog with
// the skin state moved into each dialog: every dialog names its own skin file
// and section and owns its image list, enumerations and font styles, so two
// dialogs of the module may show two different skins at once. Its controls
// own copies of their pictures (cut once when the skin is read), and its
// skin file is read one key at a time.
#pragma once

#include "skin/skin_dialog.h"
#include "snapshot/skin/resource_managers.h"
#include "snapshot/skin/skin_controls.h"

#include <string>

namespace Stillgrab::nsSkin {

// The skin library's controls this build uses as they are; buttons, labels,
// progress bars and combo boxes are the module's own (skin_controls.h).
using ::nsSkin::_STRING_INFO;
using ::nsSkin::CSkinEdit;
using ::nsSkin::CSkinListBox;
using ::nsSkin::CSkinSlider;
using ::nsSkin::SkinControlPtr;

class CSkinDialog : public ::nsSkin::CSkinDialog {
public:
    CSkinDialog();
    explicit CSkinDialog(UINT templateId, CWnd* parent = nullptr);
    ~CSkinDialog() override;

    // Makes `skinIniPath` (the full path of a skin.ini) and `section` this
    // dialog's own and reloads the dialog's image list, enumerations and font
    // styles from that file, on every call. Null pointers give empty strings.
    void SetSkin(const wchar_t* skinIniPath, const wchar_t* section);
    // Names the dialog's section without touching its skin (the creator of a
    // child dialog sets it before the window is made).
    void SetSection(const wchar_t* section) { m_skinSection = section ? section : L""; }
    const std::wstring& SkinIniPath() const { return m_skinIniPath; }
    // The folder of the skin file, with a trailing separator.
    std::wstring SkinFolder() const;

    CSkinImageListManager& ImageLists() { return m_imageLists; }
    CSkinEnumManager& Enums() { return m_enums; }
    CSkinFontManager& Fonts() { return m_fonts; }
    const CSkinImageListManager& ImageLists() const { return m_imageLists; }
    const CSkinEnumManager& Enums() const { return m_enums; }
    const CSkinFontManager& Fonts() const { return m_fonts; }

    // A copy of the dialog's own image-list sprite into `bitmap`; FALSE (and
    // `bitmap` unchanged) when no sprite has the name or it cannot be cut.
    BOOL LoadImageListBitmap(const std::wstring& spriteName, SurfacePtr& bitmap) const;
    // The first button of that name (case ignored) gets its own copies of the
    // sprites named (normal, disabled, hover, pressed); an empty normal name
    // cuts its faces from the dialog's state pictures again.
    void SetButtonImages(const std::wstring& name, const std::wstring& normal, const std::wstring& disabled,
                         const std::wstring& hover, const std::wstring& pressed);
    // Adds a button the dialog made itself to its buttons (it then owns it).
    void AdoptButton(CSkinButton* button);
    // The dialog's controls of the module's own kinds (null when the list
    // holds another kind there).
    CSkinButton* ButtonAt(size_t i) const;
    CSkinLabel* LabelAt(size_t i) const;
    CSkinProgress* ProgressAt(size_t i) const;
    CSkinComboBox* ComboBoxAt(size_t i) const;

    // Re-reads texts and tooltips of the existing controls from `section`.
    BOOL ApplySection(const wchar_t* section) override;
    BOOL OnInitDialog() override;

protected:
    std::wstring SkinFile() const override;
    // Pictures come through the module's picture loader.
    SurfacePtr LoadSkinPicture(const std::wstring& name) const override;
    // The sections this build reads differently, in the order CreateControls
    // runs them between the skin library's edits and list boxes.
    void CreateControls() override;
    void ReadButtons(const ::CIniFile& ini);
    void ReadLabels(const ::CIniFile& ini);
    void ReadSliders(const ::CIniFile& ini);
    void ReadProgresses(const ::CIniFile& ini);
    void ReadComboBoxes(const ::CIniFile& ini);
    // Sprites and enumerations come from the dialog's own managers.
    SurfacePtr SpriteImage(const std::wstring& name) const override;
    std::wstring EnumItem(const std::wstring& enumName, int index) const override;

    // The record of the dialog's font (the stock GUI font without one).
    LOGFONT DialogLogFont() const;
    // The control's tool removed, then added again over the whole control.
    void ReplaceControlTip(CWnd& control, const std::wstring& text);
    // A [FONTSINFO] style's font, colours, shadow, format, margins and offsets.
    static void ApplyFontStyle(CSkinButton& button, const SkinFontStyle& style);
    // The label's background: item 0 of the enumeration names its sprite, else Main under it.
    void CutLabelBackground(CSkinLabel& label, const std::wstring& backgroundEnum);

    std::wstring m_skinIniPath;

private:
    CSkinImageListManager m_imageLists;
    CSkinEnumManager m_enums;
    CSkinFontManager m_fonts;
};

}  // namespace Stillgrab::nsSkin
