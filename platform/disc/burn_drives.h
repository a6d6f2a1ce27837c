// Optical drives and discs through libburn: the list of drive addresses,
// what the disc in a drive holds, erasing it and burning an image onto it.
// A drive is grabbed only for the length of one operation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Keeps libburn started while any holder lives.
class BurnLibraryUse {
public:
    BurnLibraryUse();
    ~BurnLibraryUse();
    BurnLibraryUse(const BurnLibraryUse&) = delete;
    BurnLibraryUse& operator=(const BurnLibraryUse&) = delete;
    bool Started() const { return m_started; }

private:
    bool m_started = false;
};

struct DriveEntry {
    std::string address; // libburn's address: "/dev/sr0", "stdio:/path"
    std::string name;    // the address and what the drive calls itself
    bool canWrite = false;
};

// The drives to offer: the addresses listed in DISCFIRE_DRIVES (separated by
// ';', for pseudo-drives such as "stdio:/path/to/file"), else the optical
// drives libburn finds.
std::vector<DriveEntry> ListDrives();

struct DiscState {
    bool present = false;
    int profile = 0;
    bool written = false;          // holds data (a file system on a rewritable one)
    std::uint64_t usableBytes = 0; // what the disc could take after erasing; 0: unusable
    std::uint64_t writableBytes = 0; // what it can take as it is now
};

bool ReadDiscState(const std::string& address, DiscState& state);

using PercentReport = std::function<void(int percent)>;
using CancelQuery = std::function<bool()>;

// Makes the disc blank: a rewritable one loses its file system, an erasable
// one is blanked (quickly when `fast`). 0 when the disc is blank afterwards.
int EraseDisc(const std::string& address, bool fast, const PercentReport& percent);

// Results of BurnImage.
enum class BurnOutcome { Done, Failed, Cancelled };

// Where the image comes from: its size in bytes, a reader that fills a buffer
// (the byte count, 0 at its end, -1 on failure; called on libburn's thread) and
// a stop that makes a waiting reader give up once the burn has ended.
struct ImageFeed {
    std::uint64_t size = 0;
    std::function<long(char* buffer, size_t size)> read;
    std::function<void()> stop;
};

BurnOutcome BurnImage(const std::string& address, const ImageFeed& feed,
                      const PercentReport& percent, const CancelQuery& cancelled);
