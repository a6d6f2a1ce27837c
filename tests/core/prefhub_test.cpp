/*
 * Starts a whole application through Running, gets the Prefhub module's configuration, settings
 * and translator interfaces, and checks their built-in values and settings saved to Prefhub.ini
 * under the config home and read back on the next start. It also checks the about and upgrade
 * output, the cleanup of a killed updater's leftovers, and the choice of language. The fixture
 * lays out the program folder with the standard modules before any start. A Running uninitializes
 * the application when destroyed, so a second Running in the same test is a restart.
 * LocaleEnvironment sets LC_ALL, LC_MESSAGES and LANG for the language tests and puts the caller's
 * values back afterwards.
 */
#include "core/application.h"
#include "interfaces/app_config.h"
#include "support/core_test_support.h"
#include "platform/system/folder_lock.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Prefhub : public ::testing::Test {
protected:
    void SetUp() override { m_layout.AddStandardModules(); }

    // A started program whose Prefhub interfaces the test uses.
    struct Running {
        // Each interface pointer stays nullptr if its query fails.
        Running()
            : app([] { return new CZintarAppModuleBase; })
        {
            EXPECT_EQ(app.Initialize(), S_OK);
            app.QueryModuleInterface(&CLSID_Prefhub, &IID_IAppConfig, reinterpret_cast<void**>(&config));
            app.QueryModuleInterface(&CLSID_Prefhub, &IID_IAppSettings, reinterpret_cast<void**>(&settings));
            app.QueryModuleInterface(&CLSID_Prefhub, &IID_ILanguageTranslater,
                                     reinterpret_cast<void**>(&translator));
        }
        ~Running() { app.Uninitialize(); }

        std::wstring Get(const wchar_t* key)
        {
            // The marker shows when GetString leaves the value unwritten, which an empty answer
            // could not show.
            std::wstring value = L"<untouched>";
            EXPECT_EQ(settings->GetString(key, value, 0), S_OK);
            return value;
        }

        CApplication app;
        IAppConfig* config = nullptr;
        IAppSettings* settings = nullptr;
        ILanguageTranslater* translator = nullptr;
    };

    // The program folder with a trailing slash, the form ExecuteFolder is expected in.
    std::wstring ProgramFolderText() const { return m_layout.Folder().wstring() + L"/"; }

    ProgramFolderLayout m_layout;
};

TEST_F(Prefhub, AnswersTheProgramsOwnValues)
{
    Running run;
    ASSERT_NE(run.config, nullptr);
    ASSERT_NE(run.settings, nullptr);
    // The configuration interface also serves where a settings interface is expected.
    EXPECT_EQ(static_cast<IAppSettings*>(run.config), run.settings);
    std::wstring value;
    EXPECT_EQ(run.config->GetString(L"ExecuteFolder", value, 0), S_OK);
    EXPECT_EQ(value, ProgramFolderText());
    EXPECT_EQ(run.Get(L"AppName"), L"Daskeno");
    EXPECT_EQ(run.Get(L"CurrentSkinPath"), ProgramFolderText() + L"Skins/Default/");
    // A setting never written reads as an empty string.
    EXPECT_EQ(run.Get(L"LastSnapshotSaveFolder"), L"");
    // A null key and an empty key are both rejected with E_INVALIDARG.
    EXPECT_EQ(run.settings->GetString(nullptr, value, 0), E_INVALIDARG);
    EXPECT_EQ(run.settings->SetString(L"", L"x", 0), E_INVALIDARG);
}

TEST_F(Prefhub, SettingsSurviveARestart)
{
    // 300 non-ASCII characters check that a long, non-ASCII value survives being written and read
    // back.
    std::wstring longFolder = L"/home/user/" + std::wstring(300, L'é') + L"/Pictures";
    {
        Running run;
        EXPECT_EQ(run.settings->SetString(L"CurrentSkinPath", L"/opt/skins/Blue/", 0), S_OK);
        EXPECT_EQ(run.settings->SetString(L"LastSnapshotSaveFolder", longFolder.c_str(), 0), S_OK);
        // The program's own values are not settings.
        EXPECT_EQ(run.settings->SetString(L"AppName", L"Other", 0), S_OK);
    }
    EXPECT_TRUE(std::filesystem::exists(m_layout.ConfigHome() / "Daskeno" / "Prefhub.ini"));
    Running run;
    // The lowercase key still finds the value, so keys match without regard to case.
    EXPECT_EQ(run.Get(L"currentskinpath"), L"/opt/skins/Blue/");
    EXPECT_EQ(run.Get(L"LastSnapshotSaveFolder"), longFolder);
    // Setting AppName returned S_OK, yet after the restart the program's own name still comes
    // back.
    EXPECT_EQ(run.Get(L"AppName"), L"Daskeno");
}

TEST_F(Prefhub, SettingsGoUnderHomeWithoutXdgConfigHome)
{
    ScratchFolder home;
    // setenv changes HOME for the whole process, so the old value is saved and put back once the
    // Running is gone.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", home.Path().c_str(), 1);
    {
        Running run;
        EXPECT_EQ(run.settings->SetString(L"SkinPath", L"/x/", 0), S_OK);
    }
    setenv("HOME", oldHome.c_str(), 1);
    // Without XDG_CONFIG_HOME the file goes to $HOME/.config/Daskeno.
    EXPECT_TRUE(std::filesystem::exists(home.Path() / ".config" / "Daskeno" / "Prefhub.ini"));
}

TEST_F(Prefhub, AboutAndUpgradeTellTheUser)
{
    Running run;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run.config->ShowDialog(APP_DIALOG_ABOUT, 0), S_OK);
    // With no UpdateAddress setting, the upgrade check prints why and returns S_FALSE. Dialog 5 is
    // not known and gives E_NOTIMPL.
    EXPECT_EQ(run.config->CheckForUpgrade(), S_FALSE);
    EXPECT_EQ(run.config->ShowDialog(5, 0), E_NOTIMPL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Daskeno 1.0.0\nDaskeno 1.0.0: no update address is set (setting UpdateAddress).\n");
}

TEST_F(Prefhub, UpgradeNeedsTheUpdaterProgram)
{
    Running run;
    ASSERT_EQ(run.settings->SetString(L"UpdateAddress", L"http://127.0.0.1:9/update.ini", 0), S_OK);
    testing::internal::CaptureStderr();
    // Once an address is set, the missing Updater program in the program folder makes the check
    // return E_FAIL.
    EXPECT_EQ(run.config->CheckForUpgrade(), E_FAIL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The updater " + (m_layout.Folder() / "Updater").string() + " could not be started.\n");
}

// A killed updater's leftovers beside the program go when it starts, unless an
// updater is at work in the folder.
TEST_F(Prefhub, TheStartRemovesWhatAKilledUpdaterLeft)
{
    const auto update = m_layout.Folder() / "update";
    for (bool updaterAtWork : {true, false}) {
        for (const char* name : {"update.cab.Xy12Zq", "update.cab", "update.log.tmp123", "install.journal.tmp4"})
            WriteText(update / name, "part");
        WriteText(update / "staging" / "Daskeno", "unpacked");
        WriteText(update / "update.log", "[Files]\nVersion=1.0\n");
        // The test holds the folder lock itself to stand for an updater at work.
        FolderLock updater;
        if (updaterAtWork) {
            ASSERT_EQ(updater.Acquire(update), FolderLock::Result::Acquired);
        }
        {
            Running run;
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(update))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // With the lock held, all six entries stay (four files, staging and update.log). Without
        // it, only update.log is left.
        EXPECT_EQ(names.size(), updaterAtWork ? 6u : 1u) << updaterAtWork;
        EXPECT_NE(std::find(names.begin(), names.end(), "update.log"), names.end());
    }
}

// The locale variables as a test sets them; the caller's come back at the end.
class LocaleEnvironment {
public:
    LocaleEnvironment()
    {
        // Only variables that were set are saved, so the unset ones end up unset again.
        for (const char* name : kNames)
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
        // Each test starts from LANG=C with LC_ALL and LC_MESSAGES unset.
        Set("", "", "C");
    }
    ~LocaleEnvironment()
    {
        for (const char* name : kNames)
            unsetenv(name);
        for (const auto& [name, value] : m_saved)
            setenv(name.c_str(), value.c_str(), 1);
    }
    static void Set(const char* all, const char* messages, const char* lang)
    {
        const char* values[] = {all, messages, lang};
        for (size_t i = 0; i < std::size(kNames); ++i) {
            // An empty value means the variable is unset.
            if (*values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> m_saved;
};

class PrefhubLanguage : public Prefhub {
protected:
    LocaleEnvironment m_locale;

    void SetUp() override
    {
        Prefhub::SetUp();
        std::filesystem::create_directory(m_layout.Folder() / "Language");
        std::ofstream(m_layout.Folder() / "Language" / "German.ini")
            << "[LanguageInfo]\nLCID=1031\nName=Deutsch\n"
               "[MiscStrings]\nOpen File=Datei \xC3\xB6" "ffnen\n"
               "Saved to\\n%s.=Gespeichert unter\\n%s.\n"
               "C:\\\\Temp=C:\\\\Tmp\n"
               "[MenuBar]\nExit(&E)=Beenden(&B)\n";
        // Not an .ini file, so its LCID is never listed.
        std::ofstream(m_layout.Folder() / "Language" / "notes.txt") << "[LanguageInfo]\nLCID=7\n";
    }
};

TEST_F(PrefhubLanguage, TextsStayAsTheyAreInTheProgramsOwnLanguage)
{
    Running run;
    ASSERT_NE(run.translator, nullptr);
    LCID current = 0;
    EXPECT_EQ(run.translator->GetCurrentLanguage(&current, 0), S_OK);
    // Under LANG=C the start language is English US.
    EXPECT_EQ(current, LANGUAGE_ENGLISH_US);
    std::wstring text = L"Open File";
    EXPECT_EQ(run.translator->TranslateText(text, L"MiscStrings"), S_OK);
    EXPECT_EQ(text, L"Open File");

    LCID list[4] = {};
    int count = 4;
    EXPECT_EQ(run.translator->GetLanguageList(list, &count), S_OK);
    // The program's own language 1033 comes first, then German 1031. With count set to 1, only one
    // entry is given back and count says so.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0], 1033u);
    EXPECT_EQ(list[1], 1031u);
    count = 1;
    EXPECT_EQ(run.translator->GetLanguageList(list, &count), S_OK);
    EXPECT_EQ(count, 1);

    std::wstring file;
    EXPECT_EQ(run.translator->GetLanguageFile(file, 1031), S_OK);
    EXPECT_EQ(file, (m_layout.Folder() / "Language" / "German.ini").wstring());
    // The program's own language has no file: S_FALSE with an empty name.
    EXPECT_EQ(run.translator->GetLanguageFile(file, 1033), S_FALSE);
    EXPECT_EQ(file, L"");
}

TEST_F(PrefhubLanguage, ChosenLanguageTranslatesAndIsRemembered)
{
    {
        Running run;
        // 2052 has no language file, so it is rejected.
        EXPECT_EQ(run.translator->SetLanguage(2052), E_INVALIDARG);
        EXPECT_EQ(run.translator->SetLanguage(1031), S_OK);
        std::wstring text = L"open file";
        // With no section given, the lowercase text still finds its MiscStrings translation.
        run.translator->TranslateText(text, nullptr);
        EXPECT_EQ(text, L"Datei öffnen");
    }
    Running run;
    LCID current = 0;
    run.translator->GetCurrentLanguage(&current, 0);
    EXPECT_EQ(current, 1031u);
    struct Case {
        const wchar_t* text;
        const wchar_t* section;
        const wchar_t* expected;
    } cases[] = {
        {L"Exit(&E)", L"MenuBar", L"Beenden(&B)"},
        {L"Exit(&E)", L"MiscStrings", L"Exit(&E)"},
        {L"Open File", L"DVDSource", L"Datei öffnen"},
        {L"Saved to\n%s.", L"MainDlg", L"Gespeichert unter\n%s."},
        {L"C:\\Temp", L"MiscStrings", L"C:\\Tmp"},
        {L"Untranslated", L"MenuBar", L"Untranslated"},
        {L"a=b", L"MenuBar", L"a=b"},
        {L"", L"MenuBar", L""},
    };
    // A text missing from the named section is found in MiscStrings, as Open File under DVDSource
    // is. A MiscStrings lookup does not reach MenuBar. Untranslated, "a=b" and empty texts stay as
    // they are.
    for (const Case& c : cases) {
        std::wstring text = c.text;
        EXPECT_EQ(run.translator->TranslateText(text, c.section), S_OK);
        EXPECT_EQ(text, c.expected);
    }
    EXPECT_EQ(run.translator->SetLanguage(LANGUAGE_ENGLISH_US), S_OK);
    std::wstring text = L"Exit(&E)";
    run.translator->TranslateText(text, L"MenuBar");
    // Back in English, texts are left untouched again.
    EXPECT_EQ(text, L"Exit(&E)");
}

TEST_F(PrefhubLanguage, TheStartLanguageFollowsTheLocaleUntilTheUserChoosesOne)
{
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        LCID expected;
    } cases[] = {
        {"", "", "de_DE.UTF-8", 1031},
        {"", "", "de_AT.UTF-8@euro", 1031},
        {"", "", "de", 1031},
        {"", "", "fr_FR.UTF-8", LANGUAGE_ENGLISH_US},
        {"", "", "C.UTF-8", LANGUAGE_ENGLISH_US},
        {"", "", "", LANGUAGE_ENGLISH_US},
        {"", "de_DE.UTF-8", "en_US.UTF-8", 1031},
        {"en_GB.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", LANGUAGE_ENGLISH_US},
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG. Only the language part counts, so de_AT
    // gives German. A language without a file, C, or no locale at all gives English US.
    for (const Case& c : cases) {
        LocaleEnvironment::Set(c.all, c.messages, c.lang);
        Running run;
        LCID current = 0;
        run.translator->GetCurrentLanguage(&current, 0);
        EXPECT_EQ(current, c.expected) << c.all << "|" << c.messages << "|" << c.lang;
    }
    // German in the locale, but the user picks English. The saved choice must win on the next
    // start.
    LocaleEnvironment::Set("", "", "de_DE.UTF-8");
    {
        Running run;
        EXPECT_EQ(run.translator->SetLanguage(LANGUAGE_ENGLISH_US), S_OK);
    }
    Running run;
    LCID current = 0;
    run.translator->GetCurrentLanguage(&current, 0);
    EXPECT_EQ(current, LANGUAGE_ENGLISH_US) << "the user's choice wins over the locale";
}

} // namespace
