// How the skinned controls report to the skinned dialog that holds them (their
// parent window). Buttons, labels, sliders, progress bars and combo boxes name
// themselves by the index the dialog gave them; a control whose parent is no skinned dialog reports to no one. A report
// may destroy the reporting control (a command that reloads the skin), so it is
// the last thing a handler does with the control.
#pragma once

#include "platform/window/cwnd.h"

#include <string>

namespace nsSkin {

void ReportButtonClicked(const CWnd& control, int index);
void ReportLabelClicked(const CWnd& control, int index);
void ReportSliderChanged(const CWnd& control, int index, UINT code, int position);
void ReportProgressChanged(const CWnd& control, int index, int position);
void ReportMouseMove(const CWnd& control, const std::wstring& name, int x, int y);
void ReportComboSelChanged(const CWnd& control, int index);
void ReportEditChanged(const CWnd& control, const std::wstring& name, const std::wstring& text);
void ReportEditSetFocus(const CWnd& control);
void ReportEditKillFocus(const CWnd& control);

}  // namespace nsSkin
