// What the updater does once the outside program reports the install: the
// clean-up, then the message that the install is finished.
#pragma once

#include "updater/update_manager.h"

#include <string>

// [Dialog] UpgradeFinished of the host folder's update.log, or the built-in
// the translated "安装完成" (installation finished) when it is empty.
std::wstring InstallFinishedText();

// Runs the manager's post-install step and tells the user that the install is
// finished, or why it failed (logged in silent mode). The step's result.
HRESULT OnInstallFinished(CUpdateManager& manager);
