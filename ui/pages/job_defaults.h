// The job defaults in DefaultParam.ini in the user's configuration folder: the
// settings and burning pages start from it, and write back the defaults of keys
// the file lacks and the destination folder the user last chose.
#pragma once

#include "skin/ini_file.h"

#include <filesystem>
#include <string>

// $XDG_CONFIG_HOME/Daskeno/DefaultParam.ini (by default under ~/.config).
std::filesystem::path DefaultParamFile();

class JobDefaults {
public:
    explicit JobDefaults(const std::filesystem::path& file);

    // The key's number; a missing key (or one holding the sentinel -1024) gets
    // `fallback` written back and answers it.
    int ReadInt(const wchar_t* section, const wchar_t* key, int fallback);
    // The same, clamped to [low, high]; a clamped value is not written back.
    int ReadIndex(const wchar_t* section, const wchar_t* key, int fallback, int low, int high);
    // The key's text; a missing key (or the sentinel "lost value") gets
    // `fallback` written back and answers it.
    std::wstring ReadText(const wchar_t* section, const wchar_t* key, const std::wstring& fallback);
    // Stores the key's text for the next start.
    void WriteText(const wchar_t* section, const wchar_t* key, const std::wstring& value);

private:
    CIniFile m_ini;
    bool m_folderReady = false;
    void PrepareFolder();
};
