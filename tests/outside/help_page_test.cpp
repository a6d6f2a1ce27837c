// The help page opened for each language: the language's own page where the
// Help folder has one, the English page otherwise.
#include "outside/Prefhub/help_page.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

TEST(HelpPage, TheChosenLanguagesPageOrTheEnglishOne)
{
    ScratchFolder help;
    help.WriteFile("English.html", "<html></html>");
    help.WriteFile("Deutsch.html", "<html></html>");
    const struct {
        const char* languageFile;
        const char* page;
    } cases[] = {
        {"", "English.html"},
        {"/program/Language/Deutsch.ini", "Deutsch.html"},
        {"/program/Language/Francais.ini", "English.html"},  // no page of its own
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpPageFor(help.Path(), c.languageFile), help / c.page) << c.languageFile;
}
