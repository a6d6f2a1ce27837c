// The snapshot module's texts in the language files: its dialog's section with
// the skin's captions and tooltips and the messages the dialog puts up, its
// video box's section, and their German translations.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace skinart {

// Each section of the snapshot module's windows with the texts to translate, in
// first-seen order without repeats (texts without a letter are left out).
std::vector<std::pair<std::string, std::vector<std::string>>> SnapshotTexts();
// German for every text of SnapshotTexts.
const std::map<std::string, std::string>& SnapshotGerman();

}  // namespace skinart
