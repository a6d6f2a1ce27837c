/*
 * Reads and writes keys in the [Settings] section of one INI file. When no configuration folder is
 * known the path is empty, so every Get gives nothing and every Set fails.
 */
#include "outside/Prefhub/settings_store.h"

#include "platform/system/profile.h"
#include "platform/system/user_folders.h"

namespace {
constexpr const wchar_t* kSection = L"Settings";
// A value no one stores: tells a missing key from an empty value.
constexpr const wchar_t* kMissing = L"\x1F<missing>\x1F";
} // namespace

std::filesystem::path SettingsStore::DefaultFile()
{
    std::filesystem::path config = UserConfigFolder();
    if (config.empty())
        return {};
    return config / "Daskeno" / "Prefhub.ini";
}

SettingsStore::SettingsStore(std::filesystem::path file) : m_file(std::move(file)) {}

std::optional<std::wstring> SettingsStore::Get(const std::wstring& key) const
{
    if (m_file.empty())
        return std::nullopt;
    std::wstring value = GetPrivateProfileStringW(kSection, key, kMissing, m_file);
    if (value == kMissing)
        return std::nullopt;
    return value;
}

bool SettingsStore::Set(const std::wstring& key, const std::wstring& value)
{
    if (m_file.empty())
        return false;
    std::error_code ec;
    // A failure to create the folder is not checked here; the write that follows decides the
    // result.
    std::filesystem::create_directories(m_file.parent_path(), ec);
    return WritePrivateProfileStringW(kSection, key, value, m_file);
}
