#include "updater/install_finished.h"

#include "updater/update_notices.h"
#include "updater/update_paths.h"
#include "updater/update_strings.h"

#include "platform/system/profile.h"

std::wstring InstallFinishedText()
{
    const std::wstring text =
        GetPrivateProfileStringW(L"Dialog", L"UpgradeFinished", L"", UpdateFileIn(UpdaterHostFolder(), L"update.log"));
    return text.empty() ? LoadUpdateString(IDS_INSTALL_FINISHED) : text;
}

HRESULT OnInstallFinished(CUpdateManager& manager)
{
    const HRESULT hr = manager.FinishInstall();
    TellUser(InstallFinishedText(), manager.IsSilent());
    return hr;
}
