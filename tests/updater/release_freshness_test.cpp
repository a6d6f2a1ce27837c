// The release stamp of update information: its expiry time and sequence
// number as read, and the freshness decision.
#include "updater/release_freshness.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

// Only the form YYYY-MM-DDTHH:MM:SSZ with a real calendar date is read. 2024-02-29 exists in a
// leap year and gives 1709164800; 2023-02-29 and month 13 do not. A space separator, a missing Z,
// an offset, an empty text or a non-digit each gives nullopt.
TEST(ReleaseFreshness, ReadsOnlyWholeUtcTimes)
{
    struct Case {
        const wchar_t* text;
        std::optional<std::int64_t> seconds;
    };
    const Case cases[] = {
        {L"1970-01-01T00:00:00Z", 0},
        {L"2027-01-31T12:30:05Z", 1801398605},
        {L"2024-02-29T00:00:00Z", 1709164800},
        {L"2023-02-29T00:00:00Z", std::nullopt},
        {L"2027-13-01T00:00:00Z", std::nullopt},
        {L"2027-01-31 12:30:05Z", std::nullopt},
        {L"2027-01-31T12:30:05", std::nullopt},
        {L"2027-01-31T12:30:05+01:00", std::nullopt},
        {L"", std::nullopt},
        {L"20x7-01-31T12:30:05Z", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseUtcTime(c.text), c.seconds) << std::wstring(c.text).size();
}

TEST(ReleaseFreshness, ReadsSequenceNumbers)
{
    EXPECT_EQ(ParseSequence(L"0"), 0u);
    // The largest 64-bit value is accepted, and one more is rejected as overflow. A sign, a
    // trailing letter or an empty text also gives nullopt.
    EXPECT_EQ(ParseSequence(L"18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(ParseSequence(L"18446744073709551616"), std::nullopt);
    EXPECT_EQ(ParseSequence(L"-1"), std::nullopt);
    EXPECT_EQ(ParseSequence(L"12a"), std::nullopt);
    EXPECT_EQ(ParseSequence(L""), std::nullopt);
}

TEST(ReleaseFreshness, Decides)
{
    ScratchFolder folder;
    const auto info = folder.Path() / "update.ini";
    const std::int64_t now = 1801398605; // 2027-01-31T12:30:05Z
    struct Case {
        const char* release;
        std::uint64_t lastSeen;
        bool fresh;
    };
    // A sequence equal to the last one seen is still fresh, and a lower one is not. An expiry
    // equal to now is already stale. The upper bound is now plus 366 × 86400 s = 1833021005, that
    // is 2028-02-01T12:30:05Z, so one second later fails. A missing Sequence or Expires key is
    // never fresh.
    const Case cases[] = {
        {"Sequence=5\nExpires=2027-02-01T00:00:00Z\n", 5, true},
        {"Sequence=6\nExpires=2027-02-01T00:00:00Z\n", 5, true},
        {"Sequence=4\nExpires=2027-02-01T00:00:00Z\n", 5, false},
        {"Sequence=5\nExpires=2027-01-31T12:30:05Z\n", 0, false},
        // At most a year (of 366 days) ahead.
        {"Sequence=5\nExpires=2028-02-01T12:30:05Z\n", 0, true},
        {"Sequence=5\nExpires=2028-02-01T12:30:06Z\n", 0, false},
        {"Sequence=5\nExpires=9999-12-31T23:59:59Z\n", 0, false},
        {"Expires=2027-02-01T00:00:00Z\n", 0, false},
        {"Sequence=5\n", 0, false},
    };
    for (const Case& c : cases) {
        WriteText(info, std::string("[Release]\n") + c.release);
        const ReleaseCheck check = CheckReleaseFreshness(info, c.lastSeen, now);
        EXPECT_EQ(check.fresh, c.fresh) << c.release;
        // A reason is given exactly when the release is not fresh.
        EXPECT_EQ(check.reason.empty(), c.fresh) << c.release;
    }
}
