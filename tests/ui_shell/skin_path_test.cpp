// Which skin file a skin folder gives for the current language: the file its
// language list names when that file is there, else the folder's skin.ini.
#include "ui/dialog/skin_path.h"

#include "platform/system/utf8.h"
#include "tests/snapshot/support/dialog_fakes.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Fake language service whose current language is fixed when it is built, so each case can pick
// the language the resolver sees.
class LanguageOf : public snapshot_test::FakeLanguage {
public:
    explicit LanguageOf(LCID current) : m_current(current) {}
    // Always writes the stored id and succeeds, whatever the second argument holds.
    HRESULT GetCurrentLanguage(LCID* language, INT_PTR) override
    {
        *language = m_current;
        return S_OK;
    }

private:
    LCID m_current;
};

TEST(SkinPath, TheLanguageListNamesTheSkinFileOfTheCurrentLanguage)
{
    // `list` is the text of the language list file, and an empty one means no list file is
    // written; `chineseFileThere` writes both skin_cn.ini and skin_en.ini; `expected` is relative
    // to the skin folder.
    struct Case {
        const char* what;
        std::string list;
        LCID current;
        bool chineseFileThere;
        const char* expected;
    } cases[] = {
        {"the listed file of the language", "1033=skin_en.ini\n2052=skin_cn.ini\n", 2052, true, "skin_cn.ini"},
        {"the listed file is missing", "1033=skin_en.ini\n2052=skin_cn.ini\n", 2052, false, "skin.ini"},
        {"a language the list lacks", "1033=skin_en.ini\n2052=skin_cn.ini\n", 1031, true, "skin.ini"},
        {"lines ending in CR LF", "1033=skin_en.ini\r\n2052=skin_cn.ini\r\n", 2052, true, "skin_cn.ini"},
        {"a name outside the folder", "2052=../skin_cn.ini\n", 2052, true, "skin.ini"},
        {"a line that is no number", "zh=skin_cn.ini\n2052=skin_cn.ini\n", 2052, true, "skin_cn.ini"},
        {"no list", "", 2052, true, "skin.ini"},
        {"the first line of the language wins", "2052=skin_en.ini\n2052=skin_cn.ini\n", 2052, true, "skin_en.ini"},
        {"the first line's file is missing", "2052=skin_xx.ini\n2052=skin_cn.ini\n", 2052, true, "skin.ini"},
        {"a line without an equals sign", "2052 skin_cn.ini\n", 2052, true, "skin.ini"},
        {"an empty name: never the folder itself", "2052=\n", 2052, true, "skin.ini"},
        {"a name in a subfolder", "2052=sub/skin_cn.ini\n", 2052, true, "skin.ini"},
        {"another language's file is never taken", "1033=skin_en.ini\n", 2052, true, "skin.ini"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so no file from one case reaches the next.
        ScratchFolder folder;
        // skin.ini is always present, being the answer whenever the list gives nothing usable.
        folder.WriteFile("skin.ini", "[MainDlg]\n");
        if (c.chineseFileThere) {
            folder.WriteFile("skin_cn.ini", "[MainDlg]\n");
            folder.WriteFile("skin_en.ini", "[MainDlg]\n");
        }
        // The list file's name is used exactly as spelled here.
        if (!c.list.empty())
            folder.WriteFile("LanguangeAssociatedFiles.ini", c.list);
        snapshot_test::FakeSettings settings;
        // The resolver finds the skin folder only through this setting.
        settings.values[L"CurrentSkinPath"] = PathText(folder.Path());
        LanguageOf language(c.current);
        EXPECT_EQ(ResolveSkinIniPath(&settings, &language), folder.Path() / c.expected) << c.what;
        // Creating sub/skin_cn.ini before asking again shows that a subfolder name is refused even
        // once its file exists: "2052=sub/skin_cn.ini" must still give skin.ini.
        if (c.chineseFileThere) {
            fs::create_directories(folder.Path() / "sub");
            folder.WriteFile("sub/skin_cn.ini", "[MainDlg]\n");
        }
        EXPECT_EQ(ResolveSkinIniPath(&settings, &language), folder.Path() / c.expected) << c.what << ", asked again";
        // Without a language interface no list line applies.
        EXPECT_EQ(ResolveSkinIniPath(&settings, nullptr), folder.Path() / "skin.ini") << c.what;
    }
}

}  // namespace
