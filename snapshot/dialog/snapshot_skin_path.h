// Where the snapshot module's dialogs find their skin file: "Snapshot/skin.ini"
// in the current skin folder of the settings. The module's sections live in a
// file of their own because the program's skin already has a section of the
// video box's name for a view of its own.
#pragma once

#include "interfaces/app_config.h"

#include <string>

// The folder below the module's folder that holds the default skin.
inline constexpr const wchar_t* kDefaultSkinFolder = L"Skins/Default/";
// The module's part of a skin folder.
inline constexpr const wchar_t* kSnapshotSkinFile = L"Snapshot/skin.ini";

// The skin file for the module in `moduleFolder`. The folder is the settings'
// "CurrentSkinPath"; when that is empty it becomes the default skin folder and
// is written back as "CurrentSkinPath" and "SkinPath" (not when "multibyte.txt"
// lies beside the module: then the value is used as it is, even empty). A skin
// without a readable file of the module falls back to the default skin's, and
// that is reported; so is a default skin without one.
std::wstring ResolveSnapshotSkinFile(IAppSettings* settings, const std::wstring& moduleFolder);
