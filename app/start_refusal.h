// Why the program does not start, told to its user before any module is up: a
// message box when there is a display, and a line on standard error, in the
// language the user chose in the program.
#pragma once

#include <string>

// The program's own text in the chosen language (the shared section of its
// language files); the text itself without a translation.
std::wstring Translated(const wchar_t* text);

// Tells `text` (already translated) as the reason the program ends.
void TellStartRefused(const std::wstring& text);
