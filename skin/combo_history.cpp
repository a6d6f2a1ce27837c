/*
 * Reads and writes the editable combo boxes' history file. Reading splits the bytes into lines,
 * drops a trailing CR, blank lines and case-insensitive repeats, keeps the newest kHistoryEntries
 * and reverses them into oldest-first items. Writing walks the items from the back, so the file
 * comes out newest first, and then replaces the whole file.
 */
#include "skin/combo_history.h"

#include "platform/system/atomic_file.h"
#include "platform/system/text.h"
#include "platform/system/user_folders.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace nsSkin {

std::filesystem::path DefaultHistoryPath()
{
    return UserConfigFolder() / "Daskeno" / "HistroyRecord.bin";
}

bool ReadHistoryFile(const std::filesystem::path& path, std::vector<std::wstring>* items)
{
    items->clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The file holds the newest entry first; the items run oldest first.
    std::vector<std::wstring> newestFirst;
    std::istringstream lines(bytes.str());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::wstring entry = Utf8ToWide(line);
        // A repeat is checked against entries already kept, and those are newer, so the newest
        // spelling wins: the lines "Abc" then "abc" keep "Abc".
        bool seen = std::any_of(newestFirst.begin(), newestFirst.end(),
                                [&](const std::wstring& e) { return EqualNoCase(e, entry); });
        if (!seen)
            newestFirst.push_back(std::move(entry));
    }
    // The list is still newest first here, so cutting its tail drops the oldest entries.
    if (newestFirst.size() > kHistoryEntries)
        newestFirst.resize(kHistoryEntries);
    items->assign(newestFirst.rbegin(), newestFirst.rend());
    return true;
}

bool WriteHistoryFile(const std::filesystem::path& path, const std::vector<std::wstring>& items)
{
    size_t keep = std::min(items.size(), kHistoryEntries);
    std::string bytes;
    // Walks back from the last item for keep steps: with 12 items it writes items 11 down to 2,
    // the newest ten.
    for (auto it = items.rbegin(); it != items.rbegin() + static_cast<std::ptrdiff_t>(keep); ++it) {
        bytes += WideToUtf8(*it);
        bytes += '\n';
    }
    std::error_code ignored;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    return WriteFileAtomically(path, bytes);
}

}  // namespace nsSkin
