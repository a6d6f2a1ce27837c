// printf-style formatting of wide text with the platform's meaning of the
// conversions: in a wide format %s and %c take wide arguments, %hs/%S and
// %hc/%C narrow (UTF-8) ones, %I64d a 64-bit integer. glibc's swprintf reads %s
// as narrow, so the system formats wide text only through these functions.
#pragma once

#include <cstdarg>
#include <string>

std::wstring FormatW(const wchar_t* format, ...);
std::wstring VFormatW(const wchar_t* format, va_list args);
