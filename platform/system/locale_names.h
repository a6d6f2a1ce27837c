// Names of languages by their numeric language id (LCID), as a program shows
// them in a language menu.
#pragma once

#include "platform/system/types.h"

#include <string>
#include <string_view>

using LCTYPE = DWORD;
constexpr LCTYPE LOCALE_SLANGUAGE = 0x00000002;
constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x00001001;

// The language's name ("German (Germany)") for LOCALE_SLANGUAGE, its language
// alone ("German") for LOCALE_SENGLANGUAGE. With count 0 answers the room
// needed (terminator included); otherwise copies at most count characters
// with the terminator and answers how many. 0 for an unknown id or kind, or
// too small a buffer.
int GetLocaleInfoW(DWORD lcid, LCTYPE type, wchar_t* buffer, int count);

// The language id of a locale name as the environment gives it ("de_DE.UTF-8",
// "en_GB", "fr"): the region's own id when listed, else the language's first;
// 0 for "C", "POSIX", an empty or an unknown name.
DWORD LanguageIdOfLocaleName(std::string_view name);
// The locale the user chose for messages: LC_ALL, else LC_MESSAGES, else LANG;
// empty when none is set.
std::string UserMessagesLocale();
