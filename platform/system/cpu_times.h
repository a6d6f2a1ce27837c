// The processor's time counters as the kernel reports them in /proc/stat: how
// long all processors together were idle and how long they ran in all, in clock
// ticks since boot. A load is the difference of two readings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

struct CpuTimes {
    std::uint64_t idle = 0;   // idle and waiting for I/O
    std::uint64_t total = 0;  // every state
};

// Reads the first line "cpu ..." of a /proc/stat text; nothing when it is
// missing or holds fewer than four numbers.
std::optional<CpuTimes> ParseCpuTimes(std::string_view statText);
// Reads the file (normally /proc/stat).
std::optional<CpuTimes> ReadCpuTimes(const std::filesystem::path& statFile = "/proc/stat");
