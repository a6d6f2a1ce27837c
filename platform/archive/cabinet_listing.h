// The entries of a cabinet file, read without extracting anything, so that an
// archive can be judged before a tool unpacks it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct CabinetEntry {
    std::string name;     // as stored: '\\' separators, UTF-8 or ISO-8859-1
    bool utf8Name = false; // the entry says its name is UTF-8
    std::uint32_t size = 0;
};

struct CabinetListing {
    bool readable = false;       // one or more cabinets were found and read
    int cabinetCount = 0;        // cabinets found anywhere in the file
    bool firstAtStart = false;   // the first cabinet begins at the file's first byte
    bool partOfSet = false;      // a cabinet names a predecessor or successor
    std::vector<CabinetEntry> entries; // of every cabinet found, in order
    std::string error;
};

// Scans the whole file for cabinets the way an extractor does, and lists them.
CabinetListing ListCabinet(const std::filesystem::path& file);
