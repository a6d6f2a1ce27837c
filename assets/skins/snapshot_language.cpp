/*
 * Collects the snapshot module's translatable texts, grouped by section, and holds their German
 * renderings. SnapshotTexts walks SnapshotSkinDialogs and feeds each control's caption, tooltip
 * and items through one adding step. That step drops texts that have no letter and texts already
 * present in the same section. The dialog's own messages are then added under "SnapshotDialog".
 * SnapshotGerman is a fixed lookup keyed by the exact English text.
 */
#include "assets/skins/snapshot_language.h"

#include "assets/skins/layout.h"

#include <algorithm>
#include <cctype>

namespace skinart {

namespace {

// What the snapshot dialog says besides its skin's texts.
const std::vector<std::string>& DialogMessages()
{
    // Built once, on the first call, and handed out by reference, so the list is not rebuilt on
    // each call.
    static const std::vector<std::string> texts{
        "This video cannot be played.",
        "These pictures could not be saved in %s:",
        "They stay in the list; save them into another folder.",
        // The play button's tooltips, chosen by value through an enumeration.
        "Play",
        "Pause",
    };
    return texts;
}

// Bytes of 0x80 and above count as letters, so a UTF-8 text with only non-ASCII letters is kept.
// Each char is cast to unsigned char before isalpha, because isalpha accepts only values an
// unsigned char can hold. An empty text, or one such as "%s:" or "...", has no letter and is left
// out.
bool HasLetter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::string>>> SnapshotTexts()
{
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    // Sections are kept in a vector rather than a map, so they stay in first-seen order. Both the
    // section search and the repeat check are linear.
    auto add = [&sections](const std::string& section, const std::string& text) {
        if (!HasLetter(text))
            return;
        auto it = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == section; });
        if (it == sections.end()) {
            sections.push_back({section, {}});
            // Set from end() after push_back rather than kept from before it, because push_back
            // may reallocate and invalidate older iterators.
            it = sections.end() - 1;
        }
        if (std::find(it->second.begin(), it->second.end(), text) == it->second.end())
            it->second.push_back(text);
    };
    for (const Dialog& d : SnapshotSkinDialogs())
        for (const Control& c : d.controls) {
            add(d.section, c.caption);
            add(d.section, c.tooltip);
            for (const auto& item : c.items)
                add(d.section, item);
        }
    // If a dialog already uses the section "SnapshotDialog", these messages join it after its
    // controls' texts. Otherwise they form a new last section.
    for (const std::string& text : DialogMessages())
        add("SnapshotDialog", text);
    return sections;
}

// Looked up by the exact English text, so a caption changed in the skin no longer finds its German
// line here.
const std::map<std::string, std::string>& SnapshotGerman()
{
    static const std::map<std::string, std::string> de{
        {"Snapshots", "Standbilder"},
        {"Close", "Schließen"},
        {"Take a picture", "Bild aufnehmen"},
        {"Put the picture on screen into the list", "Das gezeigte Bild in die Liste übernehmen"},
        {"Save", "Speichern"},
        {"Save the pictures of the list in a folder", "Die Bilder der Liste in einem Ordner speichern"},
        {"Close without saving", "Schließen, ohne zu speichern"},
        {"Seek", "Springen"},
        {"Put this picture into the list", "Dieses Bild in die Liste übernehmen"},
        {"This video cannot be played.", "Dieses Video kann nicht abgespielt werden."},
        {"These pictures could not be saved in %s:", "Diese Bilder konnten nicht in %s gespeichert werden:"},
        {"They stay in the list; save them into another folder.",
         "Sie bleiben in der Liste; speichern Sie sie in einem anderen Ordner."},
        {"Play", "Abspielen"},
        {"Pause", "Pause"},
    };
    return de;
}

}  // namespace skinart
