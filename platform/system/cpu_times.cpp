/*
 * Turns the aggregate cpu line of /proc/stat text into idle and total tick counts. ReadCpuTimes
 * reads just the first line of a file and hands it to the parser.
 */
#include "platform/system/cpu_times.h"

#include <charconv>
#include <fstream>
#include <string>
#include <vector>

std::optional<CpuTimes> ParseCpuTimes(std::string_view text)
{
    // The aggregate line comes first; per-processor lines ("cpu0") follow it.
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.substr(0, 4) != "cpu " && line.substr(0, 4) != "cpu\t")
        return std::nullopt;
    std::vector<std::uint64_t> fields;
    // Starts after "cpu"; the loop skips the separator checked above.
    size_t pos = 3;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        if (pos >= line.size())
            break;
        std::uint64_t value = 0;
        auto [end, error] = std::from_chars(line.data() + pos, line.data() + line.size(), value);
        // Any field that is not a decimal number rejects the whole line.
        if (error != std::errc())
            return std::nullopt;
        fields.push_back(value);
        pos = static_cast<size_t>(end - line.data());
    }
    if (fields.size() < 4)
        return std::nullopt;
    // user nice system idle iowait irq softirq steal; guest time is already in user.
    CpuTimes times;
    // Only the first eight fields are summed. For example, "cpu 10 2 5 100 3" gives total 120 and
    // idle 103.
    for (size_t i = 0; i < fields.size() && i < 8; ++i)
        times.total += fields[i];
    // Idle includes iowait when the line has a fifth field.
    times.idle = fields[3] + (fields.size() > 4 ? fields[4] : 0);
    return times;
}

std::optional<CpuTimes> ReadCpuTimes(const std::filesystem::path& statFile)
{
    std::ifstream in(statFile);
    std::string first;
    if (!in || !std::getline(in, first))
        return std::nullopt;
    return ParseCpuTimes(first);
}
