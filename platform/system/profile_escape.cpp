/*
 * Turns text into a one-line form and back. Escaping doubles each backslash and writes line breaks
 * and tabs as two-character escapes; unescaping reads each pair back.
 */
#include "platform/system/profile_escape.h"

std::wstring EscapeProfileText(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::wstring UnescapeProfileText(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash as the last character has nothing to pair with, so it is copied as is.
        if (text[i] != L'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
        case L'\\': out += L'\\'; break;
        case L'n': out += L'\n'; break;
        case L'r': out += L'\r'; break;
        case L't': out += L'\t'; break;
        // For an unknown escape such as \q the backslash is kept, and `continue` skips the ++i, so
        // the q is copied on the next pass.
        default: out += text[i]; continue;
        }
        ++i;
    }
    return out;
}
