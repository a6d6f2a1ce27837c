// The language the user chose in the program, read by the program's translator
// and by the updater's, so that both speak the same language.
#pragma once

#include "outside/Prefhub/language_table.h"
#include "outside/Prefhub/settings_store.h"

#include <filesystem>

// The settings key of the chosen language's number.
inline constexpr const wchar_t* kLanguageKey = L"LanguageId";

struct ChosenLanguage {
    unsigned language;
    std::filesystem::path file;  // empty: the texts as the code has them (English)
};

// The language stored in `settings`; until one is stored, the one of the
// user's locale nearest a file of `languages`. English when that language has
// no file among `languages`.
ChosenLanguage ChooseLanguage(const SettingsStore& settings, const LanguageTable& languages);
