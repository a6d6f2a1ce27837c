/*
 * Scales the count down by 1024 until it is under 1024 of a unit, works in hundredths of that unit
 * with integers, and shows three significant digits.
 */
#include "core/byte_size_text.h"

#include "platform/system/format.h"

std::wstring FormatByteSize(std::uint64_t bytes)
{
    if (bytes < 1024)
        return FormatW(L"%llu bytes", static_cast<unsigned long long>(bytes));
    static const wchar_t* const units[] = {L"KB", L"MB", L"GB", L"TB", L"PB", L"EB"};
    // Hundredths of the unit, in integers so that no locale or rounding enters.
    unsigned unit = 0;
    std::uint64_t value = bytes;
    // Stops once the value is under 1024 of the next unit, or at EB. For 1363149 bytes: one
    // division gives 1331 in KB terms, hundredths 133100 / 1024 = 129, so "1.29 MB".
    while (value >= 1024 * 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    std::uint64_t hundredths = value * 100 / 1024;
    unsigned long long whole = hundredths / 100, fraction = hundredths % 100;
    if (whole >= 100)
        return FormatW(L"%llu %s", whole, units[unit]);
    // From 10 to 99 one decimal is kept, cut: 12.57 shows as "12.5".
    if (whole >= 10)
        return FormatW(L"%llu.%llu %s", whole, fraction / 10, units[unit]);
    return FormatW(L"%llu.%02llu %s", whole, fraction, units[unit]);
}
