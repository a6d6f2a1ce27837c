// Names of languages by their numeric language id (LCID), as a program shows
// them in a language menu.
#pragma once

#include "platform/system/types.h"

using LCTYPE = DWORD;
constexpr LCTYPE LOCALE_SLANGUAGE = 0x00000002;
constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x00001001;

// The language's name ("German (Germany)") for LOCALE_SLANGUAGE, its language
// alone ("German") for LOCALE_SENGLANGUAGE. With count 0 answers the room
// needed (terminator included); otherwise copies at most count characters
// with the terminator and answers how many. 0 for an unknown id or kind, or
// too small a buffer.
int GetLocaleInfoW(DWORD lcid, LCTYPE type, wchar_t* buffer, int count);
