// A language switch changes what the pages say, never what they hold: every
// choice made on the settings, menu and burning pages, as the skinned controls
// report it, is still shown and saved after Tools > Language to German and back.
#include "support/pages_fixture.h"
#include "tests/support/text_files.h"

#include "platform/system/utf8.h"
#include "platform/window/window.h"
#include "skin/control_reports.h"
#include "skin/skin_combobox.h"
#include "ui/pages/template_list.h"

namespace fs = std::filesystem;

namespace {

// Both ids are added to LANGUAGE_COMMAND_BASE by SwitchTo to form the Tools > Language command, so
// kGerman gives LANGUAGE_COMMAND_BASE + 1031.
constexpr LCID kGerman = 1031;
constexpr LCID kEnglish = 1033;

// The fixture starts the program with the built skin and with the Template and Language folders
// beside it, so the language menu has its translations and the menu page has templates to choose
// from.
class LanguageSwitch : public PagesTest {
protected:
    void StartWithLanguages()
    {
        builtSkin = true;
        // The copies are made before Start so the program finds both folders when it starts; a
        // recursive copy takes each file below the source folder.
        fs::copy(fs::path(DASKENO_BIN_DIR) / "Template", layout.Folder() / "Template", fs::copy_options::recursive);
        fs::copy(fs::path(DASKENO_BIN_DIR) / "Language", layout.Folder() / "Language", fs::copy_options::recursive);
        Start();
    }

    // The menu command travels as a click on the "MenuID" control whose value is the command id,
    // the same path the skinned menu uses.
    void SwitchTo(LCID language) { Click(L"MenuID", static_cast<INT_PTR>(LANGUAGE_COMMAND_BASE + language)); }

    // The IDOK answer is queued before the click so the save dialog that the click opens returns
    // this file; the text read back is what the two saves are compared by.
    std::string SaveProject(const char* name)
    {
        const fs::path file = home.Path() / name;
        Answer({{IDOK, {PathText(file)}}});
        Click(L"BtnSaveProject");
        return ReadText(file);
    }

    // The result is null when no control has that name or the control is not a skinned combo box.
    nsSkin::CSkinComboBox* Combo(CSkinDialogEx* page, const wchar_t* name)
    {
        return dynamic_cast<nsSkin::CSkinComboBox*>(page->FindSkinControl(name));
    }

    // A missing control or one without a window gives "<no control>" instead of a crash, so an
    // expectation on it fails with a readable value.
    std::wstring TextOf(CSkinDialogEx* page, const wchar_t* name)
    {
        CWnd* control = page->FindSkinControl(name);
        return control && control->m_hWnd ? control->GetWindowText() : L"<no control>";
    }
};

// Choices are made on the settings, menu and burning pages, the project is saved, the language
// goes to German and back, and then a second save must match the first and every page must still
// show what was chosen.
TEST_F(LanguageSwitch, EveryPageKeepsItsValuesAcrossASwitchAndBack)
{
    StartWithLanguages();
    // Each box set away from its default, as a pick from its list reports it.
    const std::pair<const wchar_t*, int> picks[] = {
        {L"coboTargetSizeG", 2},       {L"coboEncoderPrioritieG", 3}, {L"coboEncoderThreadG", 3},
        {L"coboVideoEncoderFormatV", 0}, {L"coboVideoEncodeProfileV", 3}, {L"coboVideoBitrateV", 4},
        {L"coboVideoAspectV", 1},      {L"coboAudioChannelsA", 0},    {L"coboAudioBitrateA", 4},
        {L"coboPlayTitleFinished", 3},
    };
    // Tab 2 is the settings page; the pump lets its skinned controls get their windows before they
    // are looked up.
    module->SwitchTab(2);
    Pump();
    for (auto [name, item] : picks) {
        nsSkin::CSkinComboBox* box = Combo(Setting(), name);
        ASSERT_TRUE(box && box->m_hWnd) << WideToUtf8(name);
        // SelectItem only moves the skinned box; ReportComboSelChanged passes the new index on as
        // a pick from the list would, so the page's settings take it too.
        box->SelectItem(item);
        nsSkin::ReportComboSelChanged(*box, box->m_nIndex);
    }
    for (const wchar_t* check : {L"checkLogPSNRValueG", L"checkCopyMpeg2VideoV", L"checkLoopToFirstTitlePB"}) {
        ClickOn(Setting()->FindSkinControl(check));
        Pump();
    }
    TypeInto(Setting()->FindSkinControl(L"editProjectTitle"), L"Holiday");
    Pump();
    TypeInto(Setting()->FindSkinControl(L"editVolumnModificationA"), L"150");
    Pump();

    module->SwitchTab(1);
    Pump();
    CMenuTemplate* second = module->MenuPage()->FindTemplate(2);
    ASSERT_TRUE(second);
    module->MenuPage()->ChooseTemplate(second);
    Pump();
    // The description of template 2 is kept and compared after the round trip, so the switch back
    // must restore the chosen template's text.
    const std::wstring description = TextOf(module->MenuPage(), L"labDescription");
    EXPECT_FALSE(description.empty());

    module->SwitchTab(3);
    Pump();
    ClickOn(Burning()->FindSkinControl(L"checkCreateISO"));
    Pump();
    TypeInto(Burning()->FindSkinControl(L"editDiscLabel"), L"Summer");
    Pump();

    // The first save holds every choice made above, so the later byte-for-byte comparison covers
    // them all.
    const std::string before = SaveProject("before.kzv");
    ASSERT_FALSE(before.empty());
    // The English text of each box is kept so the switch back can be checked against it, not only
    // the selected index.
    std::map<std::wstring, std::wstring> shown;
    for (auto [name, item] : picks)
        shown[name] = TextOf(Setting(), name);

    SwitchTo(kGerman);
    for (auto [name, item] : picks)
        EXPECT_EQ(Combo(Setting(), name)->GetCurSel(), item) << "in German: " << WideToUtf8(name);
    // The selected item keeps its index but its text is now the German one.
    EXPECT_EQ(TextOf(Setting(), L"coboPlayTitleFinished"), L"Zur\u00fcck zum Men\u00fc") << "the choice, translated";
    EXPECT_EQ(TextOf(Setting(), L"editProjectTitle"), L"Holiday");
    EXPECT_EQ(TextOf(module->MenuPage(), L"labDescription"),
              L"Sechs Titel je Seite vor Abendrot \u2014 f\u00fcnf Tasten.") << "the template panel in German";
    SwitchTo(kEnglish);

    // An identical second file shows that neither language switch changed any saved value.
    EXPECT_EQ(SaveProject("after.kzv"), before);
    for (auto [name, item] : picks) {
        EXPECT_EQ(Combo(Setting(), name)->GetCurSel(), item) << WideToUtf8(name);
        EXPECT_EQ(TextOf(Setting(), name), shown[name]) << WideToUtf8(name);
    }
    // edits and typed are parallel arrays: entry i of typed is what was typed into edit i.
    const std::pair<CSkinDialogEx*, const wchar_t*> edits[] = {
        {Setting(), L"editProjectTitle"}, {Setting(), L"editVolumnModificationA"}, {Burning(), L"editDiscLabel"}};
    const wchar_t* typed[] = {L"Holiday", L"150", L"Summer"};
    for (size_t i = 0; i < std::size(edits); ++i)
        EXPECT_EQ(TextOf(edits[i].first, edits[i].second), typed[i]) << WideToUtf8(edits[i].second);
    // The job's own title field is checked as well as the edit, so the value did not survive only
    // as window text.
    EXPECT_EQ(std::wstring(Setting()->Settings().m_projectTitle.GetString()), L"Holiday");
    EXPECT_EQ(TextOf(module->MenuPage(), L"labDescription"), description);
}

// For each language the open dialog's caption and its first filter's description are translated,
// while the pattern stays *.kzv.
TEST_F(LanguageSwitch, TheFileDialogsTitleAndFileTypesFollowTheLanguage)
{
    StartWithLanguages();
    struct Case {
        LCID language;
        const wchar_t* title;
        const wchar_t* type;
    };
    const Case cases[] = {
        {kGerman, L"Datei \u00f6ffnen", L"Projektdatei(*.kzv)"},
        {kEnglish, L"Open File", L"Project file(*.kzv)"},
    };
    for (const Case& c : cases) {
        SwitchTo(c.language);
        // asked is cleared on every pass so index 0 is this pass's dialog, and the IDCANCEL answer
        // closes it without opening a file.
        asked.clear();
        Answer({{IDCANCEL, {}}});
        Click(L"BtnOpenProject");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption, c.title);
        ASSERT_FALSE(asked[0].filters.empty());
        EXPECT_EQ(asked[0].filters[0].description, c.type);
        EXPECT_EQ(asked[0].filters[0].patterns, std::vector<std::wstring>{L"*.kzv"}) << "the pattern stays";
    }
}

}  // namespace
