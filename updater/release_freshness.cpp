/*
 * Decides whether signed update information is current from its [Release] Sequence and Expires
 * values. CheckReleaseFreshness parses them with ParseSequence and ParseUtcTime and refuses in a
 * fixed order: unreadable sequence, unreadable expiry, expired, expiring too far ahead, then
 * sequence below the last one seen. UtcDateText turns seconds back into a date.
 */
#include "updater/release_freshness.h"

#include "platform/system/profile.h"

#include <cstring>
#include <ctime>

namespace {

// Information must be signed afresh at least this often: an expiry further
// ahead would let an old release be served as current for that long.
constexpr std::int64_t kLongestValiditySeconds = 366LL * 24 * 60 * 60;

// There is no bounds check, because ParseUtcTime calls it only after fixing the length at 20. A
// non-digit gives empty.
std::optional<int> Digits(std::wstring_view text, size_t at, size_t count)
{
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return std::nullopt;
        value = value * 10 + (text[i] - L'0');
    }
    return value;
}

} // namespace

std::optional<std::int64_t> ParseUtcTime(std::wstring_view text)
{
    // 2027-01-31T12:00:00Z
    if (text.size() != 20 || text[4] != L'-' || text[7] != L'-' || text[10] != L'T' || text[13] != L':' ||
        text[16] != L':' || text[19] != L'Z')
        return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    // Month lengths are left to timegm below. A second of 60 passes, so a leap second is accepted.
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 || *day < 1 ||
        *day > 31 || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    std::tm parts{};
    parts.tm_year = *year - 1900;
    parts.tm_mon = *month - 1;
    parts.tm_mday = *day;
    parts.tm_hour = *hour;
    parts.tm_min = *minute;
    parts.tm_sec = *second;
    const std::time_t seconds = timegm(&parts);
    // timegm moves 31 February on to March: such a date is not one.
    if (parts.tm_mday != *day)
        return std::nullopt;
    return static_cast<std::int64_t>(seconds);
}

std::optional<std::uint64_t> ParseSequence(std::wstring_view text)
{
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - L'0');
        // This refuses before the multiply would overflow. For 18446744073709551616, the last step
        // has value 1844674407370955161 and digit 6, which is above (UINT64_MAX - 6) / 10 =
        // 1844674407370955160. Ending in 5 instead yields exactly UINT64_MAX.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

ReleaseCheck CheckReleaseFreshness(const std::filesystem::path& info, std::uint64_t lastSeen, std::int64_t now)
{
    ReleaseCheck check;
    const std::wstring sequenceText = GetPrivateProfileStringW(L"Release", L"Sequence", L"", info);
    const std::wstring expiresText = GetPrivateProfileStringW(L"Release", L"Expires", L"", info);
    const auto sequence = ParseSequence(sequenceText);
    const auto expires = ParseUtcTime(expiresText);
    if (!sequence) {
        check.reason = L"the update information carries no valid sequence number";
        return check;
    }
    check.sequence = *sequence;
    if (!expires) {
        check.reason = L"the update information carries no valid expiry time";
        return check;
    }
    // It is raised only for the two date refusals just below and lowered again after them, so it
    // is true exactly when the expiry decided the result.
    check.datesDecided = true;
    if (*expires <= now) {
        check.reason = L"the update information expired at " + expiresText;
        return check;
    }
    // The limit is inclusive: with now at 0, an expiry of 31622400 (366 days) passes and 31622401
    // is refused.
    if (*expires - now > kLongestValiditySeconds) {
        check.reason = L"the update information claims to be valid until " + expiresText +
                       L", more than a year ahead; information must be signed afresh within a year";
        return check;
    }
    check.datesDecided = false;
    // Only a lower number is refused; one equal to lastSeen still counts as fresh.
    if (*sequence < lastSeen) {
        check.reason = L"the update information (sequence " + sequenceText + L") is older than the one already seen (" +
                       std::to_wstring(lastSeen) + L")";
        return check;
    }
    check.fresh = true;
    return check;
}

std::wstring UtcDateText(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32] = {};
    // Empty when the time cannot be converted. The copy below widens each byte, which is enough
    // for the ASCII digits and dashes of the format.
    if (!gmtime_r(&time, &parts) || std::strftime(text, sizeof text, "%Y-%m-%d", &parts) == 0)
        return {};
    return std::wstring(text, text + std::strlen(text));
}
