// Where Prefhub's messages to the user go: the about box is a message box among
// the program's windows; the other messages go to standard error.
#pragma once

#include <string>

void ShowPrefhubMessage(const std::wstring& text);
// An information box with the text and caption, owned by the program's main
// window, while the program shows windows; otherwise the text goes to
// standard error.
void ShowPrefhubBox(const std::wstring& text, const std::wstring& caption);
