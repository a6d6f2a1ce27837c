#include "outside/Prefhub/chosen_language.h"

#include "interfaces/app_config.h"
#include "platform/system/locale_names.h"

#include <cwchar>

ChosenLanguage ChooseLanguage(const SettingsStore& settings, const LanguageTable& languages)
{
    // The choice is stored only once the user makes it, so until then the
    // locale still counts.
    unsigned long language = languages.Nearest(LanguageIdOfLocaleName(UserMessagesLocale()));
    if (auto stored = settings.Get(kLanguageKey)) {
        wchar_t* end = nullptr;
        language = std::wcstoul(stored->c_str(), &end, 10);
    }
    std::filesystem::path file = languages.FileOf(static_cast<unsigned>(language));
    if (file.empty())
        return {LANGUAGE_ENGLISH_US, {}};
    return {static_cast<unsigned>(language), file};
}
