// A byte count as the program shows it (the updater while downloading, a build
// the room it needs): "532 bytes", "1.30 KB", "12.5 MB" (three significant
// digits, cut rather than rounded).
#pragma once

#include <cstdint>
#include <string>

std::wstring FormatByteSize(std::uint64_t bytes);
