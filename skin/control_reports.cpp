// The skinned controls' reports, delivered to the skinned dialog that is their parent.
#include "skin/control_reports.h"

#include "skin/skin_dialog.h"

namespace nsSkin {

namespace {

// Finds the dialog through the window tree: it takes the control's parent window, looks it up
// among permanently attached CWnd objects and casts it. The result is null for a control with no
// window, a control with no parent, or a parent that is not a permanent CSkinDialog, and then
// every Report function below does nothing.
CSkinDialog* DialogOf(const CWnd& control)
{
    HWND parent = control.m_hWnd ? ::GetParent(control.m_hWnd) : nullptr;
    return parent ? dynamic_cast<CSkinDialog*>(CWnd::FromHandlePermanent(parent)) : nullptr;
}

}  // namespace

void ReportButtonClicked(const CWnd& control, int index)
{
    if (CSkinDialog* dialog = DialogOf(control))
        dialog->OnButtonClickedIndex(index);
}

void ReportLabelClicked(const CWnd& control, int index)
{
    if (CSkinDialog* dialog = DialogOf(control))
        dialog->OnLabelClickedIndex(index);
}

void ReportSliderChanged(const CWnd& control, int index, UINT code, int position)
{
    if (CSkinDialog* dialog = DialogOf(control))
        dialog->OnSliderChangedIndex(index, code, position);
}

void ReportProgressChanged(const CWnd& control, int index, int position)
{
    if (CSkinDialog* dialog = DialogOf(control))
        dialog->NotifyProgressChanged(index, position);
}

void ReportMouseMove(const CWnd& control, const std::wstring& name, int x, int y)
{
    // name.c_str() stays valid only for the duration of the call, so the dialog has to copy the
    // name if it keeps it.
    if (CSkinDialog* dialog = DialogOf(control))
        dialog->OnControlMouseMove(name.c_str(), x, y);
}

void ReportComboSelChanged(const CWnd& control, int index)
{
    if (CSkinDialog* dialog = DialogOf(control))
        dialog->OnComboSelChangedIndex(index);
}

void ReportEditChanged(const CWnd& control, const std::wstring& name, const std::wstring& text)
{
    // Both name and text are passed as pointers into the caller's strings, valid only while this
    // call runs.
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
