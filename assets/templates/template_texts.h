// The names and descriptions of the shipped menu templates, shared by the
// template list that carries them and the language files that translate them.
#pragma once

namespace templatetext {

struct TemplateText {
    int id;
    const char* name;
    const char* description;
};

inline constexpr TemplateText kTemplates[] = {
    {1, "Plain", "No menu: the disc starts with the first title."},
    {2, "Evening", "Six titles a page on a dusk gradient \xE2\x80\x94 five buttons."},
    {3, "Meadow", "Four titles a page over a green field \xE2\x80\x94 three buttons."},
};

// Whose the shipped templates are, on the menu page beside the description.
inline constexpr const char* kCopyrights = "\xC2\xA9 Daskeno developers";

}  // namespace templatetext
