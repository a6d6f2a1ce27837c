// Small helpers several parts of the program share: paths beside the program,
// the comma-separated numbers of skin and template files, text conversion and
// time display; and the process-wide strings the program keeps.
#pragma once

#include "platform/system/types.h"

#include <cstdio>
#include <string>

// The program folder with a trailing separator.
std::wstring GetAppFolder();
// GetAppFolder() followed by `name`; empty for an empty name.
std::wstring GetAppFilePath(const std::wstring& name);
// The folder of the program file with a trailing separator; empty when unknown.
std::wstring GetExeFolder();

// "l,t,w,h" -> {l, t, l + w, t + h}; missing or non-numeric values read as 0.
RECT StringToRect(const std::wstring& text);
// "r,g,b" -> the colour; each value keeps its low 8 bits.
COLORREF StringToColor(const std::wstring& text);
// The leading decimal number (blanks and a sign allowed); 0 when there is none.
int StringToInt(const std::wstring& text);
// `text` in the ANSI code page (UTF-8), whole; an empty text leaves `buffer` as it was.
void WideToAnsi(const std::wstring& text, std::string& buffer);
// "hh:mm:ss"; "00:00:00" for 0 or less.
std::wstring FormatDuration(int seconds);
// Closes an open file and clears the pointer.
void CloseFile(FILE*& file);

// The key name under which the source page keeps its last input folder.
const std::wstring& CurrentInputPathKey();
// The current skin folder shared by the skin library and the program's dialogs;
// empty until a skin is loaded. User-interface thread only.
std::wstring& CurrentSkinFolder();
