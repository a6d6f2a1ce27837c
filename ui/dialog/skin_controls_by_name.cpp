// The program's dialogs' own uses of their skinned controls by name: a combo
// box filled with a list known only at run time, a control hidden.
#include "skin/skin_combobox.h"
#include "ui/dialog/skin_dialog_ex.h"

bool CSkinDialogEx::FillSkinCombo(const wchar_t* name, const std::vector<std::wstring>& items)
{
    nsSkin::CSkinComboBox* combo = FindByName(ComboBoxes(), name);
    if (!combo)
        return false;
    combo->ResetContent();
    for (const std::wstring& item : items)
        combo->AddString(item.c_str());
    return true;
}

void CSkinDialogEx::HideSkinControl(const wchar_t* name)
{
    CWnd* control = FindSkinControl(name);
    if (control && control->m_hWnd) {
        control->ShowWindow(SW_HIDE);
        control->UpdateWindow();
    }
}
