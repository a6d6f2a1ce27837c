// Where Prefhub's messages to the user go (about, help, upgrade). Standard error
// for now: the one place to change when they become message boxes.
#pragma once

#include <string>

void ShowPrefhubMessage(const std::wstring& text);
