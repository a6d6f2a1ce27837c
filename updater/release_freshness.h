// Whether signed update information is current: it names the moment it expires
// and a sequence number that grows with every release, so that an old file
// served again (a replay) is told apart from the newest one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// "YYYY-MM-DDTHH:MM:SSZ" (UTC) as seconds since 1970; empty for any other form.
std::optional<std::int64_t> ParseUtcTime(std::wstring_view text);

// A sequence number: decimal digits only, fitting 64 bits; empty otherwise.
std::optional<std::uint64_t> ParseSequence(std::wstring_view text);

struct ReleaseCheck {
    bool fresh = false;
    std::uint64_t sequence = 0; // the information's, when it could be read
    std::wstring reason;        // why it is not fresh
    bool datesDecided = false;  // its expiry refused it: true of old information, or of a wrong clock
};

// The UTC date of `seconds` since 1970, "YYYY-MM-DD".
std::wstring UtcDateText(std::int64_t seconds);

// Reads [Release] Sequence and Expires of `info`: fresh when both are there,
// the information has not expired at `now`, does not expire more than a year
// after it, and its sequence is not lower than `lastSeen`.
ReleaseCheck CheckReleaseFreshness(const std::filesystem::path& info, std::uint64_t lastSeen, std::int64_t now);
