/*
 * Runs the manager's post-install step and chooses the user's message: update.log's own finished
 * text or the built-in string on success, else the recorded refusal or a generic translated
 * sentence.
 */
#include "updater/install_finished.h"

#include "updater/update_notices.h"
#include "updater/update_paths.h"
#include "updater/update_strings.h"

#include "platform/system/profile.h"

std::wstring InstallFinishedText()
{
    const std::wstring text =
        GetPrivateProfileStringW(L"Dialog", L"UpgradeFinished", L"", UpdateFileIn(UpdaterHostFolder(), L"update.log"));
    // A missing key also reads as empty, so both fall back to the built-in string.
    return text.empty() ? LoadUpdateString(IDS_INSTALL_FINISHED) : text;
}

HRESULT OnInstallFinished(CUpdateManager& manager)
{
    const HRESULT hr = manager.FinishInstall();
    if (SUCCEEDED(hr))
        TellUser(InstallFinishedText(), manager.IsSilent());
    else
        TellUser(manager.GetFailure().empty() ? TranslateUpdateText(L"The update could not be installed.") : manager.GetFailure(),
                 manager.IsSilent());
    return hr;
}
