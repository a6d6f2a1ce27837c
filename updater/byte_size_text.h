// A byte count as the updater shows it while downloading: "532 bytes",
// "1.30 KB", "12.5 MB" (three significant digits, cut rather than rounded).
#pragma once

#include <cstdint>
#include <string>

std::wstring FormatByteSize(std::uint64_t bytes);
