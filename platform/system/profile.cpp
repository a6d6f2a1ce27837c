/*
 * Reads and writes INI files by loading the whole file into lines on every call: FindSection
 * locates a section's body, FindValue the first matching key in it, and the public readers format
 * their answers from there. WritePrivateProfileStringW edits the lines in memory while holding a
 * process-wide mutex and writes them all back through WriteFileAtomically. No parsed state is kept
 * between calls, so each call sees the file as it is on disk at that moment.
 */
#include "platform/system/profile.h"

#include "platform/system/atomic_file.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"

#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

namespace {

// Writers in one process take turns so that no update is lost between the read
// and the rename.
std::mutex g_writeLock;

std::wstring Trim(const std::wstring& s)
{
    size_t first = 0;
    while (first < s.size() && std::iswspace(s[first]))
        ++first;
    size_t last = s.size();
    while (last > first && std::iswspace(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

// The file's lines without line ends; empty when it cannot be read.
std::vector<std::wstring> ReadLines(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::wstring> lines;
    if (!in)
        return lines;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    size_t start = 0;
    // A final line without a line end is still read, and a text ending in '\n' yields no empty
    // last line because the loop stops once start reaches the size; a trailing '\r' is cut, so
    // CRLF files read the same.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(Utf8ToWide(line));
        start = end + 1;
    }
    return lines;
}

// The section name of a "[name]" line.
std::optional<std::wstring> SectionName(const std::wstring& line)
{
    std::wstring t = Trim(line);
    // Text after the first ']' is ignored, so "[ Main ] x" names "Main", and "[]" gives an empty
    // name.
    if (t.size() < 2 || t.front() != L'[')
        return std::nullopt;
    size_t close = t.find(L']');
    if (close == std::wstring::npos)
        return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

bool IsComment(const std::wstring& line)
{
    std::wstring t = Trim(line);
    // Blank lines count as comments here, so callers skip both with one test.
    return t.empty() || t.front() == L';';
}

// Splits "key = value" into its trimmed parts; false for a line without '='.
bool SplitEntry(const std::wstring& line, std::wstring& key, std::wstring& value)
{
    // The split is at the first '=', so a value may itself contain '='.
    size_t eq = line.find(L'=');
    if (eq == std::wstring::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

// Index range [first, end) of the body of the first section called `section`;
// nullopt when there is none.
struct SectionRange {
    size_t header;
    size_t first;
    size_t end;
};
std::optional<SectionRange> FindSection(const std::vector<std::wstring>& lines,
                                        const std::wstring& section)
{
    std::wstring wanted = Trim(section);
    for (size_t i = 0; i < lines.size(); ++i) {
        auto name = SectionName(lines[i]);
        if (!name || !EqualNoCase(*name, wanted))
            continue;
        size_t end = i + 1;
        // The body ends at the next header line or at the end of the file; later sections of the
        // same name are never found.
        while (end < lines.size() && !SectionName(lines[end]))
            ++end;
        return SectionRange{i, i + 1, end};
    }
    return std::nullopt;
}

std::optional<std::wstring> FindValue(const std::vector<std::wstring>& lines,
                                      const std::wstring& section, const std::wstring& key)
{
    auto range = FindSection(lines, section);
    if (!range)
        return std::nullopt;
    std::wstring wanted = Trim(key);
    for (size_t i = range->first; i < range->end; ++i) {
        std::wstring k, v;
        // The first matching key in the body wins.
        if (!IsComment(lines[i]) && SplitEntry(lines[i], k, v) && EqualNoCase(k, wanted))
            return v;
    }
    return std::nullopt;
}

} // namespace

std::vector<std::wstring> GetPrivateProfileSectionW(const std::wstring& section,
                                                    const std::filesystem::path& file)
{
    std::vector<std::wstring> result;
    auto lines = ReadLines(file);
    auto range = FindSection(lines, section);
    if (!range)
        return result;
    for (size_t i = range->first; i < range->end; ++i) {
        if (IsComment(lines[i]))
            continue;
        std::wstring k, v;
        if (SplitEntry(lines[i], k, v))
            result.push_back(k + L"=" + v);
        else
            result.push_back(Trim(lines[i]));
    }
    return result;
}

std::wstring GetPrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                      const std::wstring& defaultValue,
                                      const std::filesystem::path& file)
{
    return FindValue(ReadLines(file), section, key).value_or(defaultValue);
}

int GetPrivateProfileIntW(const std::wstring& section, const std::wstring& key, int defaultValue,
                          const std::filesystem::path& file)
{
    auto value = FindValue(ReadLines(file), section, key);
    if (!value)
        return defaultValue;
    // A key that is present with an empty value still goes to LeadingInteger and does not give the
    // default.
    return LeadingInteger(*value);
}

bool WritePrivateProfileStringW(const std::wstring& section, const std::wstring& key,
                                const std::wstring& value, const std::filesystem::path& file)
{
    std::lock_guard lock(g_writeLock);
    auto lines = ReadLines(file);
    // Only the key is trimmed; the value is written as given.
    std::wstring entry = Trim(key) + L"=" + value;
    auto range = FindSection(lines, section);
    if (!range) {
        // A new section goes at the end, set off by a blank line unless the file already ends with
        // one: a file ending in "x=1" gains "", "[S]" and "k=v".
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.push_back(L"[" + Trim(section) + L"]");
        lines.push_back(entry);
    } else {
        bool replaced = false;
        // lastEntry follows the last non-blank line of the body, comments included, so a new key
        // lands after it and before any blank lines that lead into the next section; with an empty
        // body it stays on the header and the key goes right below it. For the lines "[S]", "a=1",
        // "", "[T]" it ends at 1 and the key is inserted at 2.
        size_t lastEntry = range->header;
        for (size_t i = range->first; i < range->end; ++i) {
            if (Trim(lines[i]).empty())
                continue;
            lastEntry = i;
            std::wstring k, v;
            // The key is matched without regard to case, and only its first match is replaced.
            if (!IsComment(lines[i]) && SplitEntry(lines[i], k, v) && EqualNoCase(k, Trim(key))) {
                lines[i] = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), entry);
    }
    std::string text;
    // Every line is written with '\n', so CRLF line ends are not kept.
    for (const auto& line : lines) {
        text += WideToUtf8(line);
        text += '\n';
    }
    return WriteFileAtomically(file, text);
}

bool WritePrivateProfileIntW(const std::wstring& section, const std::wstring& key, int value,
                             const std::filesystem::path& file)
{
    return WritePrivateProfileStringW(section, key, std::to_wstring(value), file);
}
