// How the combo boxes and edits report to the skinned dialog that holds them
// (their parent window). A control whose parent is no skinned dialog reports to
// no one. A report may destroy the reporting control (a command that reloads the
// skin), so it is the last thing a handler does with the control.
#pragma once

#include "platform/window/cwnd.h"

#include <string>

namespace nsSkin {

void ReportComboSelChanged(const CWnd& control, int index);
void ReportEditChanged(const CWnd& control, const std::wstring& name, const std::wstring& text);
void ReportEditSetFocus(const CWnd& control);
void ReportEditKillFocus(const CWnd& control);

}  // namespace nsSkin
