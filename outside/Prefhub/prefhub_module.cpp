/*
 * Serves the program's settings and its translator from one object. The constructor opens the
 * per-user settings and the language folder beside the module, then LoadLanguage sets the current
 * language and file. Every translation, of text, window or menu, ends in TranslateText, which
 * reads m_languageFile. SetLanguage changes that file and stores the choice, so the next start and
 * the updater's translator find it. The about, help and upgrade commands put their texts through
 * the same translation, and they reach Verdex, the help pages and the updater from the module's
 * folder.
 */
#include "outside/Prefhub/prefhub_module.h"

#include "outside/Prefhub/chosen_language.h"
#include "outside/Prefhub/help_page.h"
#include "outside/Prefhub/prefhub_message.h"
#include "interfaces/update_credentials.h"
#include "interfaces/verdex_info.h"
#include "updater/leftovers/update_leftovers.h"
#include "platform/controls/control_codes.h"
#include "platform/controls/menu.h"
#include "platform/net/http_download.h"
#include "platform/system/code_location.h"
#include "platform/system/desktop_open.h"
#include "platform/system/detached_start.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "platform/window/styles.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr const wchar_t* kAppName = L"Daskeno";
// The address of the update information the upgrade command checks.
constexpr const wchar_t* kUpdateAddressKey = L"UpdateAddress";

// Lengths must match, and characters are compared one by one after towlower, so "appname" equals
// "AppName".
bool EqualNoCase(const std::wstring& a, const wchar_t* b)
{
    std::wstring_view other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// Appends one slash unless one is there: "/opt/app" becomes "/opt/app/", and an empty path gives
// "/".
std::wstring FolderText(const std::filesystem::path& folder)
{
    std::wstring text = Utf8ToWide(folder.string());
    if (text.empty() || text.back() != L'/')
        text += L'/';
    return text;
}

// "Daskeno 1.0.0"
std::wstring LineOf(const std::wstring& product, const std::wstring& version)
{
    return version.empty() ? product : product + L" " + version;
}

// The program folder: the folder this module was installed in, whichever
// program loaded it.
std::filesystem::path ModuleFolder()
{
    static const int anchor = 0;
    return FileOfCodeAt(&anchor).parent_path();
}

} // namespace

// m_settings and m_languages are built before the body, so LoadLanguage can read both.
CPrefhubModule::CPrefhubModule()
    : m_settings(SettingsStore::DefaultFile()), m_languages(ModuleFolder() / "Language")
{
    LoadLanguage();
}

HRESULT CPrefhubModule::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IAppConfig)
        *out = static_cast<IAppConfig*>(this);
    else if (iid == IID_IAppSettings)
        *out = static_cast<IAppSettings*>(static_cast<IAppConfig*>(this));
    else if (iid == IID_ILanguageTranslater)
        *out = static_cast<ILanguageTranslater*>(this);
    else
        return E_NOINTERFACE;
    return S_OK;
}

HRESULT CPrefhubModule::Init()
{
    // What a killed updater left beside the program goes at the next start.
    TidyUpdateFolder(ModuleFolder() / "update");
    return S_OK;
}

HRESULT CPrefhubModule::GetString(const wchar_t* name, std::wstring& value, INT_PTR)
{
    if (!name)
        return E_INVALIDARG;
    std::wstring key = name;
    // The order decides. ExecuteFolder and AppName always come from the code, never from the
    // settings. Any other name is read from the settings, where an empty stored value counts as
    // unset. Only then does CurrentSkinPath get its default. Any other unset name gives an empty
    // value, still with S_OK.
    if (EqualNoCase(key, L"ExecuteFolder")) {
        value = FolderText(ModuleFolder());
    } else if (EqualNoCase(key, L"AppName")) {
        value = kAppName;
    } else if (auto stored = m_settings.Get(key); stored && !stored->empty()) {
        value = *stored;
    } else if (EqualNoCase(key, L"CurrentSkinPath")) {
        value = FolderText(ModuleFolder() / "Skins" / "Default");
    } else {
        value.clear();
    }
    return S_OK;
}

HRESULT CPrefhubModule::SetString(const wchar_t* name, const wchar_t* value, INT_PTR)
{
    if (!name || !*name || !value)
        return E_INVALIDARG;
    // An empty value is stored, but GetString then treats that key as unset.
    return m_settings.Set(name, value) ? S_OK : E_FAIL;
}

void CPrefhubModule::GetProduct(std::wstring& product, std::wstring& version)
{
    product = kAppName;
    version.clear();
    IVerdexInfo* info = nullptr;
    if (SUCCEEDED(QueryModuleInterface(&CLSID_Verdex, &IID_IVerdexInfo, reinterpret_cast<void**>(&info))) && info) {
        info->GetProductName(product);
        info->GetVersion(version);
    }
}

std::wstring CPrefhubModule::ProductLine()
{
    std::wstring product, version;
    GetProduct(product, version);
    return LineOf(product, version);
}

HRESULT CPrefhubModule::ShowDialog(int which, INT_PTR)
{
    if (which != APP_DIALOG_ABOUT)
        return E_NOTIMPL;
    std::wstring product, version;
    GetProduct(product, version);
    // The pattern is translated before the name goes in.
    std::wstring caption = L"About %s";
    TranslateText(caption, nullptr);
    // Only the first %s is replaced. A translation without %s gives a caption without the product
    // name.
    if (size_t at = caption.find(L"%s"); at != std::wstring::npos)
        caption.replace(at, 2, product);
    ShowPrefhubBox(LineOf(product, version), caption);
    return S_OK;
}

HRESULT CPrefhubModule::ShowHelp()
{
    const std::filesystem::path page = HelpPageFor(ModuleFolder() / "Help", m_languageFile);
    if (OpenWithDesktop(page))
        return S_OK;
    std::wstring text = L"The help page %s could not be opened.";
    TranslateText(text, nullptr);
    // The translated pattern must keep one %s, which takes the page's path.
    ShowPrefhubMessage(FormatW(text.c_str(), Utf8ToWide(page.string()).c_str()));
    return E_FAIL;
}

HRESULT CPrefhubModule::CheckForUpgrade()
{
    // An unset or empty address is only reported and returns S_FALSE, and no updater starts.
    const std::wstring address = m_settings.Get(kUpdateAddressKey).value_or(L"");
    if (address.empty()) {
        ShowPrefhubMessage(ProductLine() + L": no update address is set (setting " + kUpdateAddressKey + L").");
        return S_FALSE;
    }
    // The updater outlives the program: it closes the program before it
    // installs the update.
    const std::filesystem::path updater = ModuleFolder() / "Updater";
    // A user name and password in the address go through the environment:
    // every user on the machine can read a command line.
    const auto [plainAddress, credentials] = SplitUrlCredentials(WideToUtf8(address));
    std::vector<std::string> environment;
    if (!credentials.empty())
        environment.push_back(std::string(kUpdateCredentialsVariable) + "=" + credentials);
    // The updater gets the address without its credentials and, after /pid, this process's id.
    // With no credentials in the address, the environment list stays empty.
    if (!StartDetachedProgram({updater.string(), plainAddress, "/pid", std::to_string(CurrentProcessId())}, environment)) {
        ShowPrefhubMessage(L"The updater " + Utf8ToWide(updater.string()) + L" could not be started.");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CPrefhubModule::TranslateWindow(HWND window, const wchar_t* section)
{
    if (!::IsWindow(window))
        return E_INVALIDARG;
    // Empty texts are skipped, and a text is set only when its translation differs, so
    // untranslated controls are left untouched.
    auto retext = [&](HWND hwnd) {
        std::wstring text = ::GetWindowTextString(hwnd);
        if (text.empty())
            return;
        std::wstring translated = text;
        TranslateText(translated, section);
        if (translated != text)
            ::SetWindowText(hwnd, translated.c_str());
    };
    retext(window);
    // Only the fixed texts of buttons and labels: an edit, list or combo box
    // holds the user's values, which a language never changes. Nested dialogs
    // translate themselves under their own sections.
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        std::wstring kind = ::GetClassNameString(child);
        if (EqualNoCase(kind, WC_BUTTON) || EqualNoCase(kind, WC_STATIC))
            retext(child);
    }
    return S_OK;
}

HRESULT CPrefhubModule::TranslateMenu(HMENU menu, const wchar_t* section)
{
    if (!::IsMenu(menu))
        return E_INVALIDARG;
    ::RetextMenu(menu, [&](std::wstring& text) { TranslateText(text, section); });
    return S_OK;
}

HRESULT CPrefhubModule::TranslateText(std::wstring& text, const wchar_t* section)
{
    // A null or empty section means "MiscStrings". With no language file, as for English,
    // Translate returns the text unchanged.
    text = LanguageTable::Translate(m_languageFile, section && *section ? section : L"MiscStrings", text);
    return S_OK;
}

void CPrefhubModule::LoadLanguage()
{
    const ChosenLanguage chosen = ChooseLanguage(m_settings, m_languages);
    m_language = static_cast<LCID>(chosen.language);
    m_languageFile = chosen.file;
}

HRESULT CPrefhubModule::SetLanguage(LCID language)
{
    std::filesystem::path file;
    // English needs no file and is stored with an empty one. Any other language without a file is
    // refused before anything is stored. The choice is written to the settings first, so a failed
    // write leaves the current language as it was.
    if (language != LANGUAGE_ENGLISH_US) {
        file = m_languages.FileOf(language);
        if (file.empty())
            return E_INVALIDARG;
    }
    if (!m_settings.Set(kLanguageKey, std::to_wstring(language)))
        return E_FAIL;
    m_language = language;
    m_languageFile = file;
    return S_OK;
}

HRESULT CPrefhubModule::GetLanguageFile(std::wstring& file, LCID language)
{
    file = Utf8ToWide(m_languages.FileOf(language).string());
    // Returns S_FALSE and an empty path when the language has no file.
    return file.empty() ? S_FALSE : S_OK;
}

HRESULT CPrefhubModule::GetLanguageList(LCID* list, int* count)
{
    if (!list || !count || *count < 0)
        return E_POINTER;
    // English always comes first, and an English file is not listed twice. The others follow in
    // ascending number. With files for two other languages and *count 2, the list gets English and
    // the lower-numbered one, and *count becomes 2.
    std::vector<LCID> languages{LANGUAGE_ENGLISH_US};
    for (const auto& [language, file] : m_languages.Files())
        if (language != LANGUAGE_ENGLISH_US)
            languages.push_back(language);
    int written = std::min(*count, static_cast<int>(languages.size()));
    std::copy_n(languages.begin(), written, list);
    *count = written;
    return S_OK;
}

HRESULT CPrefhubModule::GetCurrentLanguage(LCID* language, INT_PTR)
{
    if (!language)
        return E_POINTER;
    *language = m_language;
    return S_OK;
}
