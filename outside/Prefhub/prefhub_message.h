// Where Prefhub's messages to the user go: the about box is a message box on the
// program's display; the other messages go to standard error.
#pragma once

#include <string>

void ShowPrefhubMessage(const std::wstring& text);
// An information box with the text and caption while the program shows its
// windows on an X display; otherwise the text goes to standard error.
void ShowPrefhubBox(const std::wstring& text, const std::wstring& caption);
