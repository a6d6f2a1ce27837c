// The interfaces of the settings module Prefhub: the per-user settings store,
// the program's configuration (settings plus about, help and upgrade) and the
// language translator. Prefhub registers on the soft bus as CLSID_Prefhub.
#pragma once

#include "platform/system/com.h"
#include "platform/system/types.h"

#include <functional>
#include <string>

struct HMENU__;
using HMENU = HMENU__*;
using LCID = DWORD;

constexpr CLSID CLSID_Prefhub = MakeGuid("{70E5F067-15F7-49FA-90A3-01081AAB116B}");
constexpr IID IID_IAppConfig = MakeGuid("{92EA0EEC-099E-4DB2-A8F4-F79E761039E8}");
constexpr IID IID_IAppSettings = MakeGuid("{BA480A98-9FD5-4F62-B806-189AE9939E81}");
constexpr IID IID_ILanguageTranslater = MakeGuid("{2FB6C7F2-10E0-4A59-9E40-4AEEDCD1486E}");

// ShowDialog's choice of the about dialog.
constexpr int APP_DIALOG_ABOUT = 2;
// The language whose texts are the program's own (no translation).
constexpr LCID LANGUAGE_ENGLISH_US = 1033;

// Per-user settings by key. Values are whole strings: paths are never cut.
struct IAppSettings : IUnknown {
    virtual HRESULT Unused3() = 0;
    virtual HRESULT Unused4() = 0;
    // The value of `name`; empty when it was never stored.
    virtual HRESULT GetString(const wchar_t* name, std::wstring& value, INT_PTR reserved) = 0;
    // Stores the value so that it survives the program's exit.
    virtual HRESULT SetString(const wchar_t* name, const wchar_t* value, INT_PTR reserved) = 0;

protected:
    ~IAppSettings() = default;
};

// The program's configuration. It is also a settings interface (the main window
// and menu bar use it in that place), so its first operations are those above.
// GetString also answers "ExecuteFolder" (the program folder) and "AppName".
struct IAppConfig : IAppSettings {
    virtual HRESULT ShowDialog(int which, INT_PTR reserved) = 0;
    virtual HRESULT Unused8() = 0;
    virtual HRESULT Unused9() = 0;
    virtual HRESULT Unused10() = 0;
    virtual HRESULT Unused11() = 0;
    virtual HRESULT Unused12() = 0;
    virtual HRESULT ShowHelp() = 0;
    virtual HRESULT CheckForUpgrade() = 0;

protected:
    ~IAppConfig() = default;
};

// Texts of the user interface in the chosen language. A section is a skin
// section name, "MenuBar" or "MiscStrings"; a text without a translation stays
// as it is.
struct ILanguageTranslater : IUnknown {
    static constexpr IID kIid = IID_ILanguageTranslater;

    virtual HRESULT Unused3() = 0;
    virtual HRESULT Unused4() = 0;
    virtual HRESULT Unused5() = 0;
    virtual HRESULT Unused6() = 0;
    virtual HRESULT TranslateWindow(HWND window, const wchar_t* section) = 0;
    virtual HRESULT TranslateMenu(HMENU menu, const wchar_t* section) = 0;
    // Translates `text` in place.
    virtual HRESULT TranslateText(std::wstring& text, const wchar_t* section) = 0;
    virtual HRESULT Unused10() = 0;
    virtual HRESULT Unused11() = 0;
    virtual HRESULT SetLanguage(LCID language) = 0;
    // The full path of the language's file; empty for the program's own language.
    virtual HRESULT GetLanguageFile(std::wstring& file, LCID language) = 0;
    // `count` is the room in `list` on entry and the number written on return.
    virtual HRESULT GetLanguageList(LCID* list, int* count) = 0;
    virtual HRESULT GetCurrentLanguage(LCID* language, INT_PTR reserved) = 0;

protected:
    ~ILanguageTranslater() = default;
};

// The common dialogs' texts (their section of the language file) translated
// through `language`, for the dialogs' translator.
inline std::function<std::wstring(const std::wstring& english)> CommonDialogTexts(ILanguageTranslater* language)
{
    return [language](const std::wstring& english) {
        std::wstring text = english;
        language->TranslateText(text, L"CommonDialogs");
        return text;
    };
}

