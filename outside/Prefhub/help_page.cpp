/*
 * Picks the page named by the language file's stem in the help folder, and falls back to
 * English.html when the name is empty or that page is not a regular file.
 */
#include "outside/Prefhub/help_page.h"

std::filesystem::path HelpPageFor(const std::filesystem::path& helpFolder, const std::filesystem::path& languageFile)
{
    const std::filesystem::path english = helpFolder / "English.html";
    if (languageFile.empty())
        return english;
    std::filesystem::path page = helpFolder / languageFile.stem();
    page += ".html";
    std::error_code ec;
    return std::filesystem::is_regular_file(page, ec) ? page : english;
}
