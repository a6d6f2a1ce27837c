#include "outside/Prefhub/language_table.h"

#include "platform/system/profile.h"

LanguageTable::LanguageTable(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::map<unsigned, std::filesystem::path> LanguageTable::Files() const
{
    std::map<unsigned, std::filesystem::path> files;
    std::error_code ec;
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
    // A text with '=' or line breaks cannot be a key of the file.
    if (file.empty() || text.empty() || text.find_first_of(L"=\r\n") != std::wstring::npos)
        return text;
    std::wstring translated = GetPrivateProfileStringW(section, text, L"", file);
    return translated.empty() ? text : translated;
}
