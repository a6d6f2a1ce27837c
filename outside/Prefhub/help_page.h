// The user's help page beside the program: the one of the chosen language,
// or the English one where that language has none.
#pragma once

#include <filesystem>

// `helpFolder` holds one page per language, named like the language's file
// ("Deutsch.html" for "Deutsch.ini"); `languageFile` is empty for English.
std::filesystem::path HelpPageFor(const std::filesystem::path& helpFolder, const std::filesystem::path& languageFile);
