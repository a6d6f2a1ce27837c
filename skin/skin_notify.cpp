/*
 * Passes a combo box's or edit's events to the skinned dialog that is its parent window. Each
 * report finds the parent's permanent C++ wrapper and does nothing when the control has no window
 * or no parent, or when that parent is not a CSkinDialog.
 */
#include "skin/skin_notify.h"

#include "skin/skin_dialog.h"

namespace nsSkin {

namespace {

CSkinDialog* DialogOf(const CWnd& control)
{
    HWND parent = control.m_hWnd ? ::GetParent(control.m_hWnd) : nullptr;
    return parent ? dynamic_cast<CSkinDialog*>(CWnd::FromHandlePermanent(parent)) : nullptr;
}

}  // namespace

void ReportComboSelChanged(const CWnd& control, int index)
{
    if (CSkinDialog* dialog = DialogOf(control))
        dialog->OnComboSelChangedIndex(index);
}

void ReportEditChanged(const CWnd& control, const std::wstring& name, const std::wstring& text)
{
    if (CSkinDialog* dialog = DialogOf(control))
        dialog->OnEditChanged(name.c_str(), text.c_str());
}

void ReportEditSetFocus(const CWnd& control)
{
    if (CSkinDialog* dialog = DialogOf(control))
        dialog->OnEditSetFocus();
}

void ReportEditKillFocus(const CWnd& control)
{
    if (CSkinDialog* dialog = DialogOf(control))
        dialog->OnEditKillFocus();
}

}  // namespace nsSkin
