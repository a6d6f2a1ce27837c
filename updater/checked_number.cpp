/*
 * Parses numbers from update files the way _wtoi reads them, but reports values that do not fit in
 * 32 bits instead of wrapping; ParseCount and ReadProfileCount build on it and map anything
 * negative, oversized or missing to 0.
 */
#include "updater/checked_number.h"

#include "platform/system/profile.h"

#include <cstdint>

std::optional<int> ParseInt32(std::wstring_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // The cap is INT32_MAX + 1, so "-2147483648" still fits before it is negated. Long digit
        // runs stop early: "9999999999" is refused at its tenth digit.
        if (value > std::int64_t{INT32_MAX} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

int ParseCount(std::wstring_view text)
{
    std::optional<int> value = ParseInt32(text);
    // For example, "-5", "3000000000" and "" all give 0, while " +42x" gives 42.
    return value && *value > 0 ? *value : 0;
}

int ReadProfileCount(const std::wstring& section, const std::wstring& key, const std::filesystem::path& file)
{
    return ParseCount(GetPrivateProfileStringW(section, key, L"", file));
}
