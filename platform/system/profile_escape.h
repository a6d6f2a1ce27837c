// Texts with line breaks and backslashes kept on one line of an INI file: a
// line break is written as \n (\r for a carriage return, \t for a tab) and a
// backslash as \\, so such a text can be a key or a value.
#pragma once

#include <string>
#include <string_view>

std::wstring EscapeProfileText(std::wstring_view text);
// The text again; an unknown escape keeps its backslash.
std::wstring UnescapeProfileText(std::wstring_view text);
