/*
 * Holds one INI path and forwards each read and write to the profile functions, converting the
 * path with WidePath on every call. GetSection and FindValue let a reader fetch a section once and
 * search it in memory. KeyNames and NumberedValues (SectionCopy) build on that pair, while
 * KeyByKey reads go through GetString.
 */
#include "skin/ini_file.h"

#include "platform/system/profile.h"
#include "platform/system/utf8.h"

CIniFile::CIniFile(std::wstring path) : m_path(std::move(path)) {}

BOOL CIniFile::GetSection(const std::wstring& section, std::vector<std::wstring>& lines) const
{
    lines = GetPrivateProfileSectionW(section, WidePath(m_path));
    return lines.empty() ? FALSE : TRUE;
}

std::wstring CIniFile::FindValue(const std::vector<std::wstring>& lines, const std::wstring& key,
                                 const std::wstring& defaultValue)
{
    // The '=' in the prefix keeps key "1" from matching a line "10=...". The comparison is
    // case-sensitive, so "Name=" does not match "name=".
    const std::wstring prefix = key + L'=';
    for (const std::wstring& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return defaultValue;
}

std::vector<std::wstring> CIniFile::KeyNames(const std::wstring& section) const
{
    std::vector<std::wstring> lines, names;
    GetSection(section, lines);
    // Starts at 1 for the character that ends the list, and each name then costs its length plus a
    // terminator. With 16384 of room, names of 99 characters fit 163 times: 1 + 163 × 100 = 16301,
    // and a 164th would need 16401.
    size_t used = 1;
    for (const std::wstring& line : lines) {
        // For a line without '=', find gives npos, so substr takes the whole line as the name.
        std::wstring name = line.substr(0, line.find(L'='));
        if (used + name.size() + 1 > kKeyNamesRoom)
            break;
        used += name.size() + 1;
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::wstring> CIniFile::NumberedValues(const std::wstring& section, KeyReading reading) const
{
    std::vector<std::wstring> lines, values;
    if (reading == KeyReading::SectionCopy)
        GetSection(section, lines);
    // Counting stops at the first empty value, so with keys 1, 2 and 4 present only two values
    // come back, and a key written with an empty value ends the list just as a missing key does.
    for (int n = 1;; ++n) {
        const std::wstring key = std::to_wstring(n);
        std::wstring value = reading == KeyReading::SectionCopy ? FindValue(lines, key, L"") : GetString(section, key, L"");
        if (value.empty())
            return values;
        values.push_back(std::move(value));
    }
}

std::wstring CIniFile::GetString(const std::wstring& section, const std::wstring& key,
                                 const std::wstring& defaultValue) const
{
    return GetPrivateProfileStringW(section, key, defaultValue, WidePath(m_path));
}

UINT CIniFile::GetInt(const std::wstring& section, const std::wstring& key, int defaultValue) const
{
    return static_cast<UINT>(GetPrivateProfileIntW(section, key, defaultValue, WidePath(m_path)));
}

BOOL CIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) const
{
    return WritePrivateProfileStringW(section, key, value, WidePath(m_path)) ? TRUE : FALSE;
}

BOOL CIniFile::WriteInt(const std::wstring& section, const std::wstring& key, int value) const
{
    return WritePrivateProfileIntW(section, key, value, WidePath(m_path)) ? TRUE : FALSE;
}
