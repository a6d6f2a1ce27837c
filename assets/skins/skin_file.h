// Writes the default skin folder: skin.ini, the dialogs' state pictures and masks,
// the sprite sheet, the tree list's guide picture and the cursor file; and in its
// "Snapshot" folder the snapshot module's skin.
#pragma once

#include <filesystem>
#include <string>

namespace skinart {

// Writes every file of the skin into `folder` (created when missing). Throws
// std::runtime_error naming the file that could not be written.
void WriteDefaultSkin(const std::filesystem::path& folder);

// A text as one token of a skin value: commas escaped, so that the skin's token
// reader gives the text back whole.
std::string SkinToken(const std::string& text);

}  // namespace skinart
