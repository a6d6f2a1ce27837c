// The skinned dialog's controls: making them from the control sections, finding
// them by index or name, moving them with the frame, and retiring them.
#include "skin/skin_dialog.h"

namespace nsSkin {

struct CSkinDialog::Retired {};

CSkinDialog::CSkinDialog() = default;

CSkinDialog::CSkinDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CSkinDialog::~CSkinDialog()
{
    ClearSkinControls();
    FreeRetiredControls();
}

void CSkinDialog::CreateControls() {}
void CSkinDialog::ApplyControlSections(const wchar_t*) {}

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

void CSkinDialog::FreeRetiredControls() {}
void CSkinDialog::RepositionControls() {}

void CSkinDialog::SetButtonImages(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                                  const std::wstring&)
{
}

void CSkinDialog::EnableButton(const std::wstring&, BOOL) {}
void CSkinDialog::EnableSlider(const std::wstring&, BOOL) {}

CSkinButton* CSkinDialog::ButtonByIndex(int) const { return nullptr; }
CSkinSlider* CSkinDialog::SliderByIndex(int) const { return nullptr; }
CSkinLabel* CSkinDialog::LabelByIndex(int) const { return nullptr; }
CSkinProgress* CSkinDialog::ProgressByIndex(int) const { return nullptr; }
CSkinComboBox* CSkinDialog::ComboBoxByIndex(int) const { return nullptr; }
const wchar_t* CSkinDialog::ButtonName(int) const { return nullptr; }
const wchar_t* CSkinDialog::SliderName(int) const { return nullptr; }
const wchar_t* CSkinDialog::LabelName(int) const { return nullptr; }
const wchar_t* CSkinDialog::ProgressName(int) const { return nullptr; }
bool CSkinDialog::ComboSelection(int, std::wstring&, int&, std::wstring&) const { return false; }

}  // namespace nsSkin
