// Draws a skinned dialog the way a person sees it, straight from a skin folder:
// its Main picture, the embedded views of its APPVIEWS list in place, button
// pictures chosen by control values, captions, labels and painted strings in
// their font styles, progress bars and sliders at a position, and sample rows in
// the title tree and the template list. Used to look at the default skin.
#pragma once

#include "platform/graphics/surface.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct PreviewState {
    std::wstring chosenTab;                // shown with its disabled picture, as the program does
    std::set<std::wstring> hiddenViews;    // views of APPVIEWS not drawn
    std::map<std::wstring, int> values;    // control values (buttons with enumerations, bars, sliders)
    std::map<std::wstring, std::wstring> texts;  // edit and label texts shown instead of the skin's
    std::filesystem::path language;              // a language file the skin's texts are translated with
};

class SkinPreview {
public:
    SkinPreview(std::filesystem::path skinFolder, std::filesystem::path programFolder);
    ~SkinPreview();

    SurfacePtr Draw(const std::wstring& section, const PreviewState& state) const;
    // The texts drawn for `section` that do not fit their rectangles, each
    // with the size it needs and has.
    std::vector<std::wstring> TooBig(const std::wstring& section, const PreviewState& state) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
