/*
 * Parses dotted version text into the four numbers that CVersion compares.
 */
#include "updater/version.h"

#include "updater/checked_number.h"

CVersion CVersion::Parse(const std::wstring& text)
{
    CVersion version;
    size_t count = 0;
    size_t start = 0;
    while (start <= text.size() && count < 4) {
        size_t dot = text.find(L'.', start);
        if (dot == std::wstring::npos)
            dot = text.size();
        // Empty pieces are skipped without taking a slot, so "1..2.3" gives 1, 2, 3, 0; a piece
        // that fails to parse stores 0 and marks the version invalid.
        if (dot > start) {
            std::optional<int> value = ParseInt32(std::wstring_view(text).substr(start, dot - start));
            if (!value)
                version.m_valid = false;
            version.m_numbers[count++] = value.value_or(0);
        }
        start = dot + 1;
    }
    return version;
}
