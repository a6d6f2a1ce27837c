/*
 * Reads job defaults from an ini file and writes any missing key's fallback back into it, so that
 * the file holds every default that has been read. The file's folder is created once, before the
 * first write. An empty file path makes every read answer its fallback and every write do nothing,
 * so no folder is ever made for it.
 */
#include "ui/pages/job_defaults.h"

#include "platform/system/user_folders.h"
#include "platform/system/utf8.h"

#include <algorithm>

namespace {
constexpr int kMissingNumber = -1024;
constexpr const wchar_t* kMissingText = L"lost value";
} // namespace

// An empty configuration folder gives an empty path, which JobDefaults treats as having no file at
// all.
std::filesystem::path DefaultParamFile()
{
    std::filesystem::path config = UserConfigFolder();
    return config.empty() ? std::filesystem::path() : config / "Daskeno" / "DefaultParam.ini";
}

JobDefaults::JobDefaults(const std::filesystem::path& file) : m_ini(PathText(file)) {}

void JobDefaults::PrepareFolder()
{
    if (m_folderReady || m_ini.Path().empty())
        return;
    std::error_code ec;
    // The error_code overload reports a failure into `ec` instead of throwing; the folder counts
    // as ready either way, so this runs at most once per object.
    std::filesystem::create_directories(WidePath(m_ini.Path()).parent_path(), ec);
    m_folderReady = true;
}

int JobDefaults::ReadInt(const wchar_t* section, const wchar_t* key, int fallback)
{
    if (m_ini.Path().empty())
        return fallback;
    // The sentinel stands in for a missing key. Example: an absent key reads -1024, so `fallback`
    // is written and returned; a stored 3 is returned as it is.
    int value = static_cast<int>(m_ini.GetInt(section, key, kMissingNumber));
    if (value != kMissingNumber)
        return value;
    PrepareFolder();
    m_ini.WriteInt(section, key, fallback);
    return fallback;
}

int JobDefaults::ReadIndex(const wchar_t* section, const wchar_t* key, int fallback, int low, int high)
{
    // Example: a stored 9 with low 0 and high 6 answers 6 while the file keeps 9.
    return std::clamp(ReadInt(section, key, fallback), low, high);
}

std::wstring JobDefaults::ReadText(const wchar_t* section, const wchar_t* key, const std::wstring& fallback)
{
    if (m_ini.Path().empty())
        return fallback;
    std::wstring value = m_ini.GetString(section, key, kMissingText);
    if (value != kMissingText)
        return value;
    PrepareFolder();
    m_ini.WriteString(section, key, fallback);
    return fallback;
}

void JobDefaults::WriteText(const wchar_t* section, const wchar_t* key, const std::wstring& value)
{
    if (m_ini.Path().empty())
        return;
    PrepareFolder();
    m_ini.WriteString(section, key, value);
}
