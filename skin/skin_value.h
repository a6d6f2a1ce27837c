// The value syntax of skin files: comma-separated tokens with "\," for a comma
// inside a token, trimming and one pair of outer double quotes; rectangles,
// colours and C-style numbers made of tokens; and the small text conventions the
// skin readers apply to names, button lines and label texts. Every Extract
// function consumes its tokens from the front of `text`; a missing token is the
// empty string and reads as 0.
#pragma once

#include "platform/system/types.h"

#include <string>
#include <string_view>

// How a token ends: at the first comma not preceded by a backslash (the
// backslash goes, the comma stays in the token), or, in the snapshot module's
// skin files, always at the first comma (a backslash is an ordinary character).
enum class CommaEscape { Backslash, None };

// One token up to its comma; trimmed, then one pair of outer double quotes
// removed. The rest of `text` is trimmed.
std::wstring ExtractToken(std::wstring& text, CommaEscape escape = CommaEscape::Backslash);
// One token up to the first comma, kept as it is (no escape, no quotes, no
// trimming of the token); the rest of `text` is trimmed.
std::wstring ExtractPlainToken(std::wstring& text);

// The next token as a decimal integer (TokenToInt).
int ExtractInt(std::wstring& text, CommaEscape escape = CommaEscape::Backslash);
// Four tokens x, y, width, height.
RECT ExtractRect(std::wstring& text, CommaEscape escape = CommaEscape::Backslash);
// {x, y, x + width, y + height}.
RECT RectFromXYWH(int x, int y, int width, int height);
// Four tokens left, top, right, bottom.
RECT ExtractRectLTRB(std::wstring& text, CommaEscape escape = CommaEscape::Backslash);
// Three tokens red, green, blue, each cut to its low 8 bits.
COLORREF ExtractColor(std::wstring& text, CommaEscape escape = CommaEscape::Backslash);

// A token read as a decimal integer the way the C library's atoi reads it
// (LeadingInteger): 0 without digits, values beyond int clamped.
int TokenToInt(std::wstring_view token);
// A whole string read as a C-style integer: optional minus, then 0x hexadecimal,
// a leading 0 octal, else decimal. Every character counts as a digit (the
// tokens handed to it are already trimmed); the result wraps like 32-bit ints.
int ParseFormatNumber(std::wstring_view text);

// Names of controls, sprites and enumerations: a to z upper-cased, nothing else.
std::wstring UpperCaseName(std::wstring name);
// A button line: every tab becomes a blank before the line is split.
std::wstring TabsToBlanks(std::wstring line);
// A leading "group" (any case) marks group buttons and editable combo boxes;
// it is taken off the text.
bool TakeGroupPrefix(std::wstring& text);
// A label text: the two characters backslash and n become a line break.
std::wstring ExpandLineBreaks(std::wstring text);
// The white space that trimming removes (the C library's test in the C locale).
bool IsSkinSpace(wchar_t c);
std::wstring TrimSkinSpace(std::wstring_view text);
