// Why a program of the folder does not start, told to its user before any
// module is up: a message box when there is a display, and a line on standard
// error, in the language the user chose in the program. Daskeno and the
// snapshot host share it.
#pragma once

#include "platform/system/program_use_lock.h"

#include <string>

// What a program of the folder says while an update is being installed; %s is
// the program's name.
inline constexpr const wchar_t* kUpdateBeingInstalled =
    L"An update of Daskeno is being installed. Start %s again once it is done.";

// The program's own text in the chosen language (the shared section of its
// language files); the text itself without a translation.
std::wstring Translated(const wchar_t* text);

// Tells `text` (already translated) as the reason `program` ends.
void TellStartRefused(const std::wstring& program, const std::wstring& text);

// Takes `use`, the share of the program folder that every running program of
// it holds, so that its files are not switched under it. False, once its user
// was told, while an update is being installed.
bool ShareProgramFolder(ProgramUseLock& use, const std::wstring& program);
