// The program's language folder: one INI file per language in the form the
// settings module reads ([LanguageInfo] LCID and Name; one section per skin
// section, "MenuBar" and "MiscStrings", mapping each English text to its
// translation). English lists every text as it stands, for translators; German
// translates them all.
#pragma once

#include <filesystem>

namespace skinart {

// Writes English.ini and Deutsch.ini into `folder`. Throws std::runtime_error when
// a text of the skin has no German translation or a file cannot be written.
void WriteLanguageFiles(const std::filesystem::path& folder);

}  // namespace skinart
