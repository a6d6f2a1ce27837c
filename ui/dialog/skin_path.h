// Where the program's skin file is: one file serves every dialog of the process.
#pragma once

#include "interfaces/app_config.h"

#include <filesystem>

// The skin file of the current skin folder ("CurrentSkinPath", the default skin
// folder when unset, which is then stored), or the language's own skin file
// named in the folder's "LanguangeAssociatedFiles.ini". A skin folder without a
// readable skin file falls back to the default skin, and that is reported.
std::filesystem::path ResolveSkinIniPath(IAppSettings* settings, ILanguageTranslater* language);
// The default skin's folder beside the program.
std::filesystem::path DefaultSkinFolder();

// The process-wide skin file (the skin library's); empty until the first dialog
// resolves it. Setting it loads the skin's shared pictures, enumerations and fonts.
std::filesystem::path ProcessSkinPath();
void SetProcessSkinPath(const std::filesystem::path& path);
