// The translations of the user interface: one INI file per language in the
// folder "Language" beside the program. A file names its language in
// [LanguageInfo] LCID=<number> (and Name=<display name>); every other section is
// a skin section, "MenuBar" or "MiscStrings" whose lines map an English text to
// its translation ("Open File=Datei öffnen"); line breaks in either are written
// escaped (\n). A text not in its own section is looked up in "MiscStrings".
#pragma once

#include <filesystem>
#include <map>
#include <string>

// The section of the texts the program shows outside any one window's skin.
inline constexpr const wchar_t* kSharedSection = L"MiscStrings";

class LanguageTable {
public:
    explicit LanguageTable(std::filesystem::path folder);

    // Language number -> file, read from the folder afresh.
    std::map<unsigned, std::filesystem::path> Files() const;
    // The language of the file for `language`, else of a file of the same
    // primary language (German (Austria) finds German); 0 when none fits.
    unsigned Nearest(unsigned language) const;
    // The file of `language`; empty when there is none.
    std::filesystem::path FileOf(unsigned language) const;
    // The translation of `text` in `section` (else in the shared section) of
    // `file`; the text itself when the file has none.
    static std::wstring Translate(const std::filesystem::path& file, const std::wstring& section,
                                  const std::wstring& text);

private:
    std::filesystem::path m_folder;
};
