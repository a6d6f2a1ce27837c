// The skinned controls' reports, delivered to the skinned dialog that is their parent.
#include "skin/control_reports.h"

#include "skin/skin_dialog.h"

namespace nsSkin {

namespace {

CSkinDialog* DialogOf(const CWnd& control)
{
    HWND parent = ::GetParent(control.m_hWnd);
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
    if (CSkinDialog* dialog = DialogOf(control))
        dialog->OnControlMouseMove(name.c_str(), x, y);
}

}  // namespace nsSkin
