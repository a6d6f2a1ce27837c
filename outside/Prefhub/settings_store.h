// The per-user settings of the program: one INI file under the user's
// configuration folder ($XDG_CONFIG_HOME/Daskeno, by default ~/.config/Daskeno).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class SettingsStore {
public:
    // The settings file of the user running the program.
    static std::filesystem::path DefaultFile();

    explicit SettingsStore(std::filesystem::path file);

    // The stored value, or nothing when the key was never stored.
    std::optional<std::wstring> Get(const std::wstring& key) const;
    // Stores the value, creating the folder and file as needed; false when they
    // cannot be written.
    bool Set(const std::wstring& key, const std::wstring& value);

    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
};
