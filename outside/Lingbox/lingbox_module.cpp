// Lingbox.so: translates the updater's texts into the language the user chose
// in the program (its per-user settings; until a choice, the user's locale),
// with language files of the program's own form (see LanguageTable) in the
// folder "Lingbox" beside the module.
#include "interfaces/app_config.h"
#include "outside/Prefhub/chosen_language.h"
#include "outside/Prefhub/language_table.h"
#include "outside/Prefhub/settings_store.h"
#include "outside/common/counted_interface.h"

#include "platform/system/code_location.h"

namespace {

// The address of a static local of this module goes to FileOfCodeAt, so the folder is found beside
// the module whichever program loaded it.
std::filesystem::path LanguageFolder()
{
    static const int anchor = 0;
    return FileOfCodeAt(&anchor).parent_path() / "Lingbox";
}

class CLingbox : public CountedInterface<ILanguageTranslater> {
public:
    // m_languages is declared first, so it is built before this body reads it. When neither the
    // chosen file nor the English one exists, m_file stays empty and texts come back untranslated.
    CLingbox()
    {
        const ChosenLanguage chosen = ChooseLanguage(SettingsStore(SettingsStore::DefaultFile()), m_languages);
        m_language = static_cast<LCID>(chosen.language);
        // The updater's texts are not English in the code: English has a file here.
        m_file = chosen.file.empty() ? m_languages.FileOf(LANGUAGE_ENGLISH_US) : chosen.file;
    }

    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT Unused5() override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT TranslateWindow(HWND, const wchar_t*) override { return E_NOTIMPL; }
    HRESULT TranslateMenu(HMENU, const wchar_t*) override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }

    // A null or empty section falls back to "MiscStrings". The result always replaces text and the
    // call returns S_OK, even when nothing matched.
    HRESULT TranslateText(std::wstring& text, const wchar_t* section) override
    {
        text = LanguageTable::Translate(m_file, section && *section ? section : L"MiscStrings", text);
        return S_OK;
    }

    // Only this object changes and nothing is written to the settings. A language without a file
    // returns E_INVALIDARG and the old language stays.
    HRESULT SetLanguage(LCID language) override
    {
        std::filesystem::path file = m_languages.FileOf(language);
        if (file.empty())
            return E_INVALIDARG;
        m_language = language;
        m_file = std::move(file);
        return S_OK;
    }

    // The path is handed back even when it is empty, alongside E_INVALIDARG.
    HRESULT GetLanguageFile(std::wstring& file, LCID language) override
    {
        const std::filesystem::path found = m_languages.FileOf(language);
        file = found.wstring();
        return found.empty() ? E_INVALIDARG : S_OK;
    }

    // With a null list only the size is asked, and *count becomes the number of files. Otherwise
    // up to *count languages are written in ascending number order, and *count becomes how many.
    // For example, three files and *count 2 give the two lowest numbers and 2.
    HRESULT GetLanguageList(LCID* list, int* count) override
    {
        if (!count)
            return E_POINTER;
        const auto files = m_languages.Files();
        int written = 0;
        for (const auto& [language, file] : files) {
            if (!list || written >= *count)
                break;
            list[written++] = language;
        }
        *count = list ? written : static_cast<int>(files.size());
        return S_OK;
    }

    HRESULT GetCurrentLanguage(LCID* language, INT_PTR) override
    {
        if (!language)
            return E_POINTER;
        *language = m_language;
        return S_OK;
    }

private:
    LanguageTable m_languages{LanguageFolder()};
    LCID m_language = LANGUAGE_ENGLISH_US;
    std::filesystem::path m_file;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllCreateObject(const IID* iid, void** out)
{
    if (!iid || !out)
        return E_POINTER;
    *out = nullptr;
    if (*iid != IID_ILanguageTranslater)
        return E_NOINTERFACE;
    *out = static_cast<ILanguageTranslater*>(new CLingbox);
    return S_OK;
}
