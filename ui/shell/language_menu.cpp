// The language pop-up of the menu bar and the switch to another language.
#include "ui/shell/ui_module.h"

#include "platform/controls/menu.h"
#include "platform/system/locale_names.h"
#include "ui/shell/main_window.h"

#include <vector>

// The language list is the first entry of the menu's third top-level pop-up. Null comes back if
// either level is missing.
HMENU CZintarAppModuleUIMain::GetLanguageMenu(HMENU menu)
{
    if (!menu)
        return nullptr;
    HMENU tools = ::GetSubMenu(menu, 2);
    return tools ? ::GetSubMenu(tools, 0) : nullptr;
}

void CZintarAppModuleUIMain::BuildLanguageMenu(HMENU languageMenu)
{
    if (!languageMenu)
        return;
    // Deleting position 0 until the menu is empty rebuilds it from scratch. Without a translator
    // it stays empty.
    while (::GetMenuItemCount(languageMenu) > 0)
        ::DeleteMenu(languageMenu, 0, MF_BYPOSITION);
    if (!m_translator)
        return;
    // The count goes in as the buffer size and comes back as the number filled. A failed call
    // yields no items, and the loop also stops at the buffer's end.
    std::vector<LCID> languages(1024);
    int count = static_cast<int>(languages.size());
    if (FAILED(m_translator->GetLanguageList(languages.data(), &count)))
        count = 0;
    LCID current = 0;
    m_translator->GetCurrentLanguage(&current, 0);
    for (int i = 0; i < count && i < static_cast<int>(languages.size()); ++i) {
        wchar_t name[512];
        // A language with no locale name is skipped. Each item's command id is
        // LANGUAGE_COMMAND_BASE plus the LCID, which OnLanguageCommand subtracts again.
        if (!GetLocaleInfoW(languages[static_cast<size_t>(i)], LOCALE_SLANGUAGE, name, 512))
            continue;
        std::wstring text = name;
        m_translator->TranslateText(text, L"MenuBar");
        ::AppendMenu(languageMenu, MF_STRING, LANGUAGE_COMMAND_BASE + languages[static_cast<size_t>(i)], text.c_str());
    }
    ::CheckMenuItem(languageMenu, LANGUAGE_COMMAND_BASE + current, MF_BYCOMMAND | MF_CHECKED);
}

int CZintarAppModuleUIMain::OnLanguageCommand(UINT id)
{
    // Returns 0 for ids that are not language commands. It returns 1 otherwise, even when the
    // current language is chosen again or setting it fails.
    if (id < LANGUAGE_COMMAND_BASE || !m_translator)
        return 0;
    LCID language = id - LANGUAGE_COMMAND_BASE;
    LCID current = 0;
    m_translator->GetCurrentLanguage(&current, 0);
    if (language == current)
        return 1;
    // The settings module keeps the choice in the user's own settings; nothing
    // in the program folder or in files of other programs is written.
    if (FAILED(m_translator->SetLanguage(language)))
        return 1;
    if (m_menuBar) {
        // Reloading clears the menu bar's translated flag, so its texts are translated again in
        // the new language. The language pop-up is then rebuilt with only the chosen id checked.
        m_menuBar->LoadMenuBar(m_menuBar->MenuResourceId());
        HMENU popup = GetLanguageMenu(m_menuBar->Menu());
        BuildLanguageMenu(popup);
        for (int i = 0, n = ::GetMenuItemCount(popup); i < n; ++i)
            ::CheckMenuItem(popup, static_cast<UINT>(i), MF_BYPOSITION | MF_UNCHECKED);
        ::CheckMenuItem(popup, id, MF_BYCOMMAND | MF_CHECKED);
    }
    if (m_mainWindow && m_mainWindow->GetHwnd())
        m_mainWindow->ApplySection(m_mainWindow->SectionName().c_str());
    return 1;
}
