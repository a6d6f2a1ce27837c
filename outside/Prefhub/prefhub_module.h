// The settings module: the program's configuration and per-user settings, the
// about, help and upgrade commands, and the language translator.
#pragma once

#include "interfaces/appmodule.h"
#include "outside/Prefhub/language_table.h"
#include "outside/Prefhub/settings_store.h"
#include "interfaces/app_config.h"

class CPrefhubModule : public CZintarAppModuleBase, public IAppConfig, public ILanguageTranslater {
public:
    CPrefhubModule();

    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override { return CZintarAppModuleBase::AddRef(); }
    ULONG Release() override { return CZintarAppModuleBase::Release(); }
    HRESULT Init() override;

    // IAppSettings / IAppConfig
    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT GetString(const wchar_t* name, std::wstring& value, INT_PTR reserved) override;
    HRESULT SetString(const wchar_t* name, const wchar_t* value, INT_PTR reserved) override;
    HRESULT ShowDialog(int which, INT_PTR reserved) override;
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT Unused9() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT Unused12() override { return E_NOTIMPL; }
    HRESULT ShowHelp() override;
    HRESULT CheckForUpgrade() override;

    // ILanguageTranslater
    HRESULT Unused5() override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT TranslateWindow(HWND window, const wchar_t* section) override;
    HRESULT TranslateMenu(HMENU menu, const wchar_t* section) override;
    HRESULT TranslateText(std::wstring& text, const wchar_t* section) override;
    HRESULT SetLanguage(LCID language) override;
    HRESULT GetLanguageFile(std::wstring& file, LCID language) override;
    HRESULT GetLanguageList(LCID* list, int* count) override;
    HRESULT GetCurrentLanguage(LCID* language, INT_PTR reserved) override;

private:
    // The stored language, or English when none (or one without a file) is stored.
    void LoadLanguage();
    // The product name and version Verdex gives; the program's name alone without it.
    void GetProduct(std::wstring& product, std::wstring& version);
    std::wstring ProductLine();

    SettingsStore m_settings;
    LanguageTable m_languages;
    LCID m_language = LANGUAGE_ENGLISH_US;
    std::filesystem::path m_languageFile;
};
