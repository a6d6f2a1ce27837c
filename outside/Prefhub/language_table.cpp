/*
 * Lists a folder's language files and looks texts up in one of them. Nothing is cached: each
 * Files, FileOf and Nearest call rescans the folder, and each Translate reads the file again.
 */
#include "outside/Prefhub/language_table.h"

#include "platform/system/profile.h"
#include "platform/system/profile_escape.h"

LanguageTable::LanguageTable(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::map<unsigned, std::filesystem::path> LanguageTable::Files() const
{
    std::map<unsigned, std::filesystem::path> files;
    std::error_code ec;
    // An error on opening the folder or stepping through it ends the scan, keeping what was found
    // so far. A file without a positive LCID is skipped.
    for (std::filesystem::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".ini")
            continue;
        int language = GetPrivateProfileIntW(L"LanguageInfo", L"LCID", 0, it->path());
        if (language > 0)
            files.emplace(static_cast<unsigned>(language), it->path());
    }
    return files;
}

std::filesystem::path LanguageTable::FileOf(unsigned language) const
{
    auto files = Files();
    auto it = files.find(language);
    return it == files.end() ? std::filesystem::path() : it->second;
}

std::wstring LanguageTable::Translate(const std::filesystem::path& file, const std::wstring& section,
                                      const std::wstring& text)
{
    if (file.empty() || text.empty())
        return text;
    // Line breaks are escaped in the file; a text with '=' cannot be a key.
    const std::wstring key = EscapeProfileText(text);
    if (key.find(L'=') != std::wstring::npos)
        return text;
    // A window's own section first; the texts the program shows anywhere are
    // under "MiscStrings".
    for (const std::wstring& place : {section, std::wstring(kSharedSection)}) {
        std::wstring translated = GetPrivateProfileStringW(place, key, L"", file);
        if (!translated.empty())
            return UnescapeProfileText(translated);
    }
    return text;
}

unsigned LanguageTable::Nearest(unsigned language) const
{
    // The low ten bits of a language number are its primary language. German (Austria) 0x0C07 and
    // German 0x0407 both give 0x07.
    constexpr unsigned kPrimary = 0x3FF;
    auto files = Files();
    if (language == 0 || files.count(language))
        return language;
    // Files come in ascending order, so the lowest-numbered file of that primary language wins.
    for (const auto& [id, file] : files)
        if ((id & kPrimary) == (language & kPrimary))
            return id;
    return 0;
}
