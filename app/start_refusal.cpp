/*
 * Tells the user why a program of the folder ends before its modules start, and puts the program's
 * own texts into the language chosen in its settings. ShareProgramFolder takes a share of the
 * folder and refuses the start only when another holder keeps it alone.
 */
#include "app/start_refusal.h"

#include "outside/Prefhub/chosen_language.h"
#include "platform/controls/common_dialogs.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "platform/window/x11_backend.h"

#include <cstdio>

std::wstring Translated(const wchar_t* text)
{
    const LanguageTable languages(ProgramFolder() / "Language");
    const ChosenLanguage chosen = ChooseLanguage(SettingsStore(SettingsStore::DefaultFile()), languages);
    // Without a chosen language file the text is returned as given.
    return chosen.file.empty() ? text : LanguageTable::Translate(chosen.file, kSharedSection, text);
}

void TellStartRefused(const std::wstring& program, const std::wstring& text)
{
    std::fprintf(stderr, "%s: %s\n", WideToUtf8(program).c_str(), WideToUtf8(text).c_str());
    std::string error;
    // The line on standard error is always written; the message box only when a window backend
    // comes up.
    if (EnsureWindowBackend(&error))
        MessageBox(nullptr, text.c_str(), Translated(program.c_str()).c_str(), MB_OK | MB_ICONERROR);
}

bool ShareProgramFolder(ProgramUseLock& use, const std::wstring& program)
{
    // A folder that cannot be locked at all (gone, unreadable) is no install.
    if (use.Share(ProgramFolder()) != ProgramUseLock::Result::HeldElsewhere)
        return true;
    TellStartRefused(program, FormatW(Translated(kUpdateBeingInstalled).c_str(), program.c_str()));
    return false;
}
