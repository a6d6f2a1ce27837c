// The updater's translator: every text the updater shows of its own comes out
// in English or German, whichever the environment asks for, never in Chinese.
#include "updater/dlg_update_status.h"
#include "updater/update_strings.h"

#include "core/module_loader.h"
#include "outside/app_config.h"
#include "platform/system/utf8.h"
#include "platform/window/dialog_template.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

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
    RegisterUpdateDialogTemplate();
    const std::optional<DialogTemplate> dialog = FindDialogTemplate(IDD_UPDATE_STATUS);
    EXPECT_TRUE(dialog.has_value());
    if (dialog) {
        texts.push_back(dialog->caption);
        for (const auto& item : dialog->items)
            if (!item.text.empty())
                texts.push_back(item.text);
    }
    texts.push_back(L"点击下面的购买可升级到专业版.");
    texts.push_back(L"文件错误");
    return texts;
}

} // namespace

TEST(Lingbox, EveryUpdaterTextInEnglishAndGerman)
{
    struct Case {
        const char* lang;
        const wchar_t* downloading;
    };
    const char* lang = std::getenv("LANG");
    const std::string savedLang = lang ? lang : "";
    const Case cases[] = {{"C", L"Downloading"}, {"en_GB.UTF-8", L"Downloading"}, {"de_DE.UTF-8", L"Wird heruntergeladen"}};
    for (const Case& c : cases) {
        setenv("LANG", c.lang, 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        CModuleInterface<ILanguageTranslater> lingbox;
        ASSERT_EQ(lingbox.Load(Utf8ToWide(DASKENO_BIN_DIR "/Lingbox.so").c_str()), S_OK);
        ASSERT_NE(lingbox.GetInterface(), nullptr);
        SetUpdateTranslator(lingbox.GetInterface());
        for (const std::wstring& text : UpdaterTexts())
            EXPECT_FALSE(HasChinese(TranslateUpdateText(text))) << c.lang << ": " << WideToUtf8(text);
        EXPECT_EQ(LoadUpdateString(IDS_DOWNLOADING), c.downloading) << c.lang;
        SetUpdateTranslator(nullptr);
    }
    if (lang)
        setenv("LANG", savedLang.c_str(), 1);
    else
        unsetenv("LANG");
}
