// The updater's translator: every text the updater shows of its own comes out
// in English or German, whichever the user chose in the program (until a
// choice, the locale), never in Chinese.
#include "updater/dlg_update_status.h"
#include "updater/update_strings.h"

#include "interfaces/app_config.h"
#include "interfaces/module_loader.h"
#include "platform/system/utf8.h"
#include "platform/window/dialog_template.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// Counts a text as Chinese when any of its code units lies in U+3000 to U+9FFF, the range from CJK
// punctuation through the unified ideographs. English and German letters all lie below it.
bool HasChinese(const std::wstring& text)
{
    for (wchar_t c : text)
        if (c >= 0x3000 && c <= 0x9FFF)
            return true;
    return false;
}

// The updater's own texts: its string table and its dialog's template.
std::vector<std::wstring> UpdaterTexts()
{
    std::vector<std::wstring> texts;
    for (UINT id : {IDS_UPDATE_USAGE, IDS_NO_UPDATE_FOUND, IDS_NEW_VERSION_FOUND, IDS_DOWNLOADING, IDS_INSTALL_FINISHED,
                    IDS_PROGRAM_EXITS})
        texts.push_back(UpdateStringText(id));
    // The dialog template is registered before it is looked up. Its caption and every non-empty
    // item text are then checked along with the string table's six texts.
    RegisterUpdateDialogTemplate();
    const std::optional<DialogTemplate> dialog = FindDialogTemplate(IDD_UPDATE_STATUS);
    EXPECT_TRUE(dialog.has_value());
    if (dialog) {
        texts.push_back(dialog->caption);
        for (const auto& item : dialog->items)
            if (!item.text.empty())
                texts.push_back(item.text);
    }
    // Two Chinese texts are added as well, so the check also covers input that starts out in
    // Chinese, not only the updater's own table.
    texts.push_back(L"点击下面的购买可升级到专业版.");
    texts.push_back(L"文件错误");
    return texts;
}

} // namespace

TEST(Lingbox, EveryUpdaterTextInTheLanguageChosenInTheProgram)
{
    struct Case {
        const char* lang;
        const char* chosen;  // the program's stored choice; null: none yet
        const wchar_t* downloading;
    };
    // Without a stored choice, LANG decides. A stored LanguageId overrides it: with LANG=C and
    // 1031 stored, the download text is the German one, and with a German locale and 1033 stored,
    // it is the English one.
    const Case cases[] = {
        {"C", nullptr, L"Downloading"},
        {"en_GB.UTF-8", nullptr, L"Downloading"},
        {"de_DE.UTF-8", nullptr, L"Wird heruntergeladen"},
        {"C", "1031", L"Wird heruntergeladen"},
        {"de_DE.UTF-8", "1033", L"Downloading"},
    };
    ScratchFolder config;
    ScopedEnvironment configHome("XDG_CONFIG_HOME", config.Path().c_str());
    // LC_ALL and LC_MESSAGES are cleared because they outrank LANG in locale lookup; each case
    // then sets only LANG.
    ScopedEnvironment lang("LANG", nullptr);
    ScopedEnvironment all("LC_ALL", nullptr);
    ScopedEnvironment messages("LC_MESSAGES", nullptr);
    for (const Case& c : cases) {
        const std::string name = std::string(c.lang) + ", chosen " + (c.chosen ? c.chosen : "nothing");
        lang.Set(c.lang);
        // The previous case's stored choice is removed, so a case with none really has none.
        std::filesystem::remove_all(config / "Daskeno");
        if (c.chosen)
            config.WriteFile("Daskeno/Prefhub.ini", std::string("[Settings]\nLanguageId=") + c.chosen + "\n");
        CModuleInterface<ILanguageTranslater> lingbox;
        ASSERT_EQ(lingbox.Load(Utf8ToWide(DASKENO_BIN_DIR "/Lingbox.so").c_str()), S_OK);
        ASSERT_NE(lingbox.GetInterface(), nullptr);
        SetUpdateTranslator(lingbox.GetInterface());
        for (const std::wstring& text : UpdaterTexts())
            EXPECT_FALSE(HasChinese(TranslateUpdateText(text))) << name << ": " << WideToUtf8(text);
        EXPECT_EQ(LoadUpdateString(IDS_DOWNLOADING), c.downloading) << name;
        // The translator is unset before lingbox is destroyed at the end of the iteration, so no
        // pointer to it stays set.
        SetUpdateTranslator(nullptr);
    }
}
