// The settings and burning pages in the started program: job defaults read,
// written back and clamped; choices made as the skinned controls report them;
// the project file round trip; the burning page's output checks.
#include "support/pages_fixture.h"

#include "platform/system/utf8.h"
#include "platform/window/window.h"
#include "skin/ini_file.h"
#include "skin/skin_combobox.h"
#include "skin/skin_slider.h"

#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Section -> key -> value, as the file holds them.
std::map<std::wstring, std::map<std::wstring, std::wstring>> ReadIni(const fs::path& file)
{
    // Each line is read as UTF-8 and split into sections and keys without trimming spaces.
    std::map<std::wstring, std::map<std::wstring, std::wstring>> sections;
    std::ifstream in(file);
    std::string line;
    std::wstring section;
    while (std::getline(in, line)) {
        std::wstring text = Utf8ToWide(line);
        if (text.empty())
            continue;
        if (text.front() == L'[') {
            // The name runs from after '[' up to the first ']': "[General]" gives find 8 and
            // substr(1, 7), which is "General".
            section = text.substr(1, text.find(L']') - 1);
            // Indexing creates the section even if no key follows, so an empty section still shows
            // in the map that the tests compare whole.
            sections[section];
            continue;
        }
        // The split is at the first '=', so a value may itself hold '='; lines without '=' are
        // skipped, and keys before any header go under the empty section name.
        size_t equals = text.find(L'=');
        if (equals != std::wstring::npos)
            sections[section][text.substr(0, equals)] = text.substr(equals + 1);
    }
    return sections;
}

void WriteDefaults(const fs::path& file, const std::string& text)
{
    // The parent folders are made first so the defaults file can be written before Start, when its
    // folder may not exist yet.
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // the program reads the file.
    std::ofstream(file) << text;
}

class SettingsPage : public PagesTest {
protected:
    // The keys written to the file and the choices the page shows.
    void ExpectFreshDefaults();
};
class BurningPage : public PagesTest {};

// After Start the defaults file must equal this map exactly, so a missing or extra key or section
// fails; then each combo must show its default item.
void SettingsPage::ExpectFreshDefaults()
{
    {
        Start();
        fs::path documents = home.Path() / "Documents";
        std::map<std::wstring, std::map<std::wstring, std::wstring>> expected = {
            {L"General", {{L"TargetSize", L"0"}, {L"EncodePrioritie", L"1"}, {L"EncodeThreads", L"1"},
                          {L"LogPSNRValue", L"1"}}},
            {L"Video", {{L"VideoEncodeFormat", L"1"}, {L"VideoEncodeProfile", L"2"}, {L"VideoBitrate", L"0"},
                        {L"VideoAspect", L"0"}, {L"CopyMpeg2Stream", L"1"}}},
            {L"Audio", {{L"AudioChannels", L"1"}, {L"AudioBitrate", L"2"}, {L"VolumnModification", L"100"}}},
            {L"Playback", {{L"LoopToFirstWhenFinishPlayLast", L"0"}, {L"PlayTitleFinished", L"0"}}},
            {L"Burn", {{L"CreateISO", L"0"}, {L"BurnToDisc", L"1"}, {L"AutoEarseDisc", L"1"}, {L"DiscLabel", L"My DVD"}}},
            {L"Project", {{L"DestFolder", PathText(documents)}}},
        };
        // DestFolder defaults to a Documents folder under the test's home, and the program makes
        // that folder.
        EXPECT_EQ(ReadIni(DefaultsFile()), expected);
        EXPECT_TRUE(fs::is_directory(documents));

        const std::pair<const wchar_t*, const wchar_t*> shown[] = {
            {L"coboTargetSizeG", L"DVD(4.3 GB)"},    {L"coboEncoderPrioritieG", L"Normal"},
            {L"coboEncoderThreadG", L"1"},           {L"coboVideoEncoderFormatV", L"NTSC"},
            {L"coboVideoEncodeProfileV", L"Normal"}, {L"coboVideoBitrateV", L"2 Mb/s"},
            {L"coboVideoAspectV", L"4:3"},           {L"coboAudioChannelsA", L"Stereo"},
            {L"coboAudioBitrateA", L"256 kb/s"},     {L"coboPlayTitleFinished", L"Play the next title"},
        };
        for (auto [box, text] : shown) {
            EXPECT_EQ(Setting()->Combos().SelectedText(box), text) << WideToUtf8(box);
            // The module's value for a combo box is the page's selected index, so both must agree.
            EXPECT_EQ(module->GetValue(box, 0), Setting()->Combos().Selection(box)) << WideToUtf8(box);
        }
        EXPECT_EQ(module->GetValue(L"sliderTragetVolumn", 0), 100);
        // A checked box reports 4 to the module and an unchecked one 0, here for LogPSNRValue=1
        // and LoopToFirstWhenFinishPlayLast=0.
        EXPECT_EQ(module->GetValue(L"checkLogPSNRValueG", 0), 4);
        EXPECT_EQ(module->GetValue(L"checkCopyMpeg2VideoV", 0), 4);
        EXPECT_EQ(module->GetValue(L"checkLoopToFirstTitlePB", 0), 0);
        EXPECT_EQ(Setting()->Settings().m_encoderThreads, 1);
        EXPECT_EQ(Setting()->Settings().m_videoFormat, VideoFormat::Ntsc);
    }
}

// An empty file and no file at all must lead to the same keys and shown choices.
TEST_F(SettingsPage, AnEmptyDefaultsFileGainsExactlyTheListedKeysAndShowsTheDefaults)
{
    WriteDefaults(DefaultsFile(), "");
    ExpectFreshDefaults();
}

TEST_F(SettingsPage, WithoutADefaultsFileTheListedKeysAreWrittenAndShown)
{
    ExpectFreshDefaults();
}

TEST_F(SettingsPage, SentinelIsReplacedAndIndexesOutOfRangeAreClampedWithoutRewriting)
{
    // Each value is out of its box's range except the TargetSize sentinel, which is read as a
    // missing key.
    WriteDefaults(DefaultsFile(), "[General]\nTargetSize=-1024\nEncodePrioritie=7\nEncodeThreads=0\n"
                                  "[Video]\nVideoEncodeFormat=-3\nVideoBitrate=99\nVideoAspect=2\n"
                                  "[Audio]\nAudioBitrate=-1\nVolumnModification=5000\n"
                                  "[Playback]\nPlayTitleFinished=12\n");
    Start();
    struct Case {
        const wchar_t* box;
        const wchar_t* shown;
    } cases[] = {
        {L"coboTargetSizeG", L"DVD(4.3 GB)"},  {L"coboEncoderPrioritieG", L"Idel"},
        {L"coboEncoderThreadG", L"1"},         {L"coboVideoEncoderFormatV", L"PAL"},
        {L"coboVideoBitrateV", L"8 Mb/s"},     {L"coboVideoAspectV", L"16:9"},
        {L"coboAudioBitrateA", L" 64 kb/s"},   {L"coboPlayTitleFinished", L"Return to Menu"},
    };
    // Out-of-range values are clamped only in memory: EncodeThreads=0 shows "1",
    // VideoEncodeFormat=-3 shows PAL (item 0), VideoBitrate=99 becomes 6 and
    // VolumnModification=5000 becomes 200.
    for (const Case& c : cases)
        EXPECT_EQ(Setting()->Combos().SelectedText(c.box), c.shown) << WideToUtf8(c.box);
    EXPECT_EQ(Setting()->Settings().m_encoderThreads, 1);
    EXPECT_EQ(Setting()->Settings().m_videoBitrate, 6);
    EXPECT_EQ(Setting()->Settings().m_volume, 200);
    EXPECT_EQ(module->GetValue(L"sliderTragetVolumn", 0), 200);

    auto file = ReadIni(DefaultsFile());
    // Only the sentinel is rewritten; the clamped keys below keep their written values in the
    // file.
    EXPECT_EQ(file[L"General"][L"TargetSize"], L"0");  // the sentinel counts as missing
    EXPECT_EQ(file[L"General"][L"EncodeThreads"], L"0");
    EXPECT_EQ(file[L"Video"][L"VideoBitrate"], L"99");
    EXPECT_EQ(file[L"Audio"][L"VolumnModification"], L"5000");
}

TEST_F(SettingsPage, ThreadCountOfFourSurvivesSaveAndOpen)
{
    Start();
    // An opened file's number is kept only where the box has an item for it.
    EXPECT_EQ(Setting()->Combos().Items(L"coboEncoderThreadG").size(), static_cast<size_t>(kOfferedThreads.max));
    EXPECT_EQ(Setting()->Combos().Items(L"coboVideoEncoderFormatV").size(),
              static_cast<size_t>(kOfferedVideoFormats.max + 1));
    EXPECT_EQ(Setting()->Combos().Items(L"coboVideoBitrateV").size(),
              static_cast<size_t>(kOfferedVideoBitrates.max + 1));
    // OnComboSelChanged gets both the index and the item text, as the skin reports a pick.
    Setting()->OnComboSelChanged(L"coboEncoderThreadG", 3, L"4");
    Setting()->OnComboSelChanged(L"coboVideoBitrateV", 2, L"4 Mb/s");
    EXPECT_EQ(Setting()->Settings().m_encoderThreads, 4);
    fs::path project = home.Path() / "threads.kzv";
    Answer({{IDOK, {PathText(project)}}});
    Click(L"BtnSaveProject");
    ASSERT_TRUE(fs::exists(project));

    // Other values are chosen before opening, so the open has something to restore.
    Setting()->OnComboSelChanged(L"coboEncoderThreadG", 0, L"1");
    Setting()->OnComboSelChanged(L"coboVideoBitrateV", 0, L"2 Mb/s");
    EXPECT_EQ(Setting()->Settings().m_encoderThreads, 1);
    Answer({{IDOK, {PathText(project)}}});
    Click(L"BtnOpenProject");
    EXPECT_EQ(Setting()->Settings().m_encoderThreads, 4);
    EXPECT_EQ(Setting()->Combos().SelectedText(L"coboEncoderThreadG"), L"4");
    // The module holds the index 3, while the job holds the thread count 4.
    EXPECT_EQ(module->GetValue(L"coboEncoderThreadG", 0), 3);
    EXPECT_EQ(Setting()->Combos().SelectedText(L"coboVideoBitrateV"), L"4 Mb/s");
}

// Each box is clicked twice, so every case ends in the state it began in and the cases do not
// affect each other.
TEST_F(SettingsPage, CheckBoxesFlipTheirFieldAndRow)
{
    Start();
    struct Case {
        const wchar_t* box;
        std::function<bool()> field;
    } cases[] = {
        {L"checkLogPSNRValueG", [this] { return Setting()->Settings().m_logPsnr != 0; }},
        {L"checkCopyMpeg2VideoV", [this] { return Setting()->Settings().m_copyMpeg2; }},
        {L"checkLoopToFirstTitlePB", [this] { return Setting()->Settings().m_loop != 0; }},
    };
    for (const Case& c : cases) {
        bool before = c.field();
        Setting()->OnButtonClicked(c.box);
        EXPECT_EQ(c.field(), !before) << WideToUtf8(c.box);
        // The module value follows the new state: 4 when the click checked the box, 0 when it
        // cleared it.
        EXPECT_EQ(module->GetValue(c.box, 0), before ? 0 : 4);
        Setting()->OnButtonClicked(c.box);
        EXPECT_EQ(c.field(), before);
    }
}

TEST_F(SettingsPage, SettingsGoIntoTheJobsProjectWithHalfWidthCleared)
{
    Start();
    Setting()->OnComboSelChanged(L"coboVideoEncoderFormatV", 0, L"PAL");
    // "Meno" is the item text the page is given; what is checked is that index 0 maps to
    // AudioChannels::Mono.
    Setting()->OnComboSelChanged(L"coboAudioChannelsA", 0, L"Meno");
    Setting()->OnEditChanged(L"editProjectTitle", L"Holiday");
    Click(L"sliderTragetVolumn", 150);
    SettingParam wide = Setting()->Settings();
    // Half width is set on the document directly, since no control on the page sets it; the copy
    // must clear it both in the project and in the page's settings.
    wide.m_halfWidth = true;
    Setting()->Document().SetSettings(wide);
    CProject project;
    EXPECT_EQ(Setting()->CopySettingsToProject(&project), S_OK);
    EXPECT_EQ(project.m_videoFormat, VideoFormat::Pal);
    EXPECT_EQ(project.m_audioChannels, AudioChannels::Mono);
    EXPECT_EQ(project.m_volume, 150);
    EXPECT_EQ(std::wstring(project.m_projectTitle.GetString()), L"Holiday");
    EXPECT_FALSE(project.m_halfWidth);
    EXPECT_FALSE(Setting()->Settings().m_halfWidth);
}

// However the volume is set, the slider, the edit beside it and the job's value
// agree, within the slider's 0-200.
TEST_F(SettingsPage, VolumeEditAndSliderShowTheSameVolume)
{
    builtSkin = true;
    Start();
    module->SwitchTab(2);
    Pump();
    CWnd* edit = Setting()->FindSkinControl(L"editVolumnModificationA");
    auto* slider = dynamic_cast<nsSkin::CSkinSlider*>(Setting()->FindSkinControl(L"sliderTragetVolumn"));
    ASSERT_TRUE(edit && edit->m_hWnd && slider && slider->m_hWnd) << "the default skin has both";

    // Each case rewrites the defaults file with only the volume key and reloads it, so the other
    // defaults stay as the program wrote them.
    auto loadDefaults = [this](const std::string& volume) {
        WriteDefaults(DefaultsFile(), "[Audio]\nVolumnModification=" + volume + "\n");
        Setting()->LoadDefaultParams();
    };
    // Only the volume of the opened project record is set, so the other fields keep their
    // defaults.
    auto openProject = [this](const wchar_t* volume) {
        ProjectFileRecord record;
        record.volume = volume;
        Setting()->Document().LoadProject(record);
    };
    auto type = [&](const std::wstring& keys) {
        TypeInto(edit, keys);
        Pump();
    };
    auto leaveEdit = [&] {
        Setting()->SetFocus();
        Pump();
    };
    // The cases run in order on one page, so each starts from the volume the case before it left;
    // the last one types 42, empties the edit and leaves it, and the volume stays 42 with "42"
    // shown again.
    struct Case {
        const char* what;
        std::function<void()> act;
        int volume;
        const wchar_t* shown;
    } cases[] = {
        {"started without a defaults file", [] {}, 100, L"100"},
        {"defaults file", [&] { loadDefaults("35"); }, 35, L"35"},
        {"defaults file above the range", [&] { loadDefaults("5000"); }, 200, L"200"},
        {"defaults file below the range", [&] { loadDefaults("-7"); }, 0, L"0"},
        {"project", [&] { openProject(L"60"); }, 60, L"60"},
        {"project above the range", [&] { openProject(L"250"); }, 200, L"200"},
        {"project below the range", [&] { openProject(L"-3"); }, 0, L"0"},
        {"slider moved", [&] { Setting()->OnSliderChanged(L"sliderTragetVolumn", SB_ENDSCROLL, 150); }, 150, L"150"},
        {"typed", [&] { type(L"75"); }, 75, L"75"},
        {"typed above the range", [&] { type(L"999"); }, 200, L"200"},
        {"typed, emptied and left", [&] { type(L"42"); type(L""); leaveEdit(); }, 42, L"42"},
    };
    for (const Case& c : cases) {
        c.act();
        // The pump lets posted updates reach the slider and the edit before all five views are
        // compared.
        Pump();
        EXPECT_EQ(Setting()->Settings().m_volume, c.volume) << c.what;
        EXPECT_EQ(module->GetValue(L"sliderTragetVolumn", 0), c.volume) << c.what;
        EXPECT_EQ(slider->GetPos(), c.volume) << c.what;
        EXPECT_EQ(edit->GetWindowText(), c.shown) << c.what;
        EXPECT_EQ(RowText(L"editVolumnModificationA"), c.shown) << c.what;
    }
}

// The skin names its buttons and edits in capitals; the pages' handlers still
// hear the clicks and the typing.
TEST_F(SettingsPage, ClicksAndTypingOnTheSkinnedControlsReachThePages)
{
    builtSkin = true;
    Start();
    struct Edit {
        int tab;
        const wchar_t* name;
        std::function<std::wstring()> field;
    } edits[] = {
        {2, L"editProjectTitle", [this] { return std::wstring(Setting()->Settings().m_projectTitle.GetString()); }},
        {3, L"editDiscLabel", [this] { return std::wstring(Burning()->Output().m_discLabel.GetString()); }},
    };
    for (const Edit& e : edits) {
        module->SwitchTab(e.tab);
        Pump();
        // Tab 2 is the settings page and tab 3 the burning page, in this test and the next loop.
        CSkinDialogEx* page = e.tab == 2 ? static_cast<CSkinDialogEx*>(Setting()) : Burning();
        CWnd* edit = page->FindSkinControl(e.name);
        ASSERT_TRUE(edit && edit->m_hWnd) << WideToUtf8(e.name);
        TypeInto(edit, L"Trip");
        Pump();
        EXPECT_EQ(e.field(), L"Trip") << WideToUtf8(e.name);
    }

    struct Check {
        int tab;
        const wchar_t* name;
        std::function<bool()> field;
    } checks[] = {
        {2, L"checkLogPSNRValueG", [this] { return Setting()->Settings().m_logPsnr != 0; }},
        {2, L"checkCopyMpeg2VideoV", [this] { return Setting()->Settings().m_copyMpeg2; }},
        {2, L"checkLoopToFirstTitlePB", [this] { return Setting()->Settings().m_loop != 0; }},
        {3, L"checkCreateISO", [this] { return Burning()->Output().m_createIso; }},
        {3, L"checkBurnToDisc", [this] { return Burning()->Output().m_burnToDisc; }},
        {3, L"checkAutoEarseDisc", [this] { return Burning()->Output().m_eraseDisc; }},
    };
    for (const Check& c : checks) {
        module->SwitchTab(c.tab);
        Pump();
        CSkinDialogEx* page = c.tab == 2 ? static_cast<CSkinDialogEx*>(Setting()) : Burning();
        CWnd* box = page->FindSkinControl(c.name);
        ASSERT_TRUE(box && box->m_hWnd) << WideToUtf8(c.name);
        bool before = c.field();
        ClickOn(box);
        Pump();
        EXPECT_EQ(c.field(), !before) << WideToUtf8(c.name);
        // A click on the skinned box must reach the page's handler, flip the field and set the
        // module value to 4 or 0.
        EXPECT_EQ(module->GetValue(c.name, 0), before ? 0 : 4) << WideToUtf8(c.name);
    }
}

TEST_F(SettingsPage, TheDiscTitleNamesTheDiscAndIsKeptInTheProject)
{
    builtSkin = true;
    Start();
    module->SwitchTab(2);
    Pump();
    CWnd* title = Setting()->FindSkinControl(L"editProjectTitle");
    ASSERT_TRUE(title && title->m_hWnd);
    // The disc label takes at most 20 characters of the title: "Our trip around the islands"
    // becomes "Our trip around the ", while the project keeps the full title.
    struct Case {
        const wchar_t* typed;
        const wchar_t* label;
    } cases[] = {
        {L"Summer 2026", L"Summer 2026"},
        {L"Our trip around the islands", L"Our trip around the "},
    };
    for (const Case& c : cases) {
        TypeInto(title, c.typed);
        Pump();
        EXPECT_EQ(std::wstring(Burning()->Output().m_discLabel.GetString()), c.label);
        EXPECT_EQ(RowText(L"editDiscLabel"), c.label);
        ProjectFileRecord saved;
        Setting()->Document().SaveSettings(saved);
        EXPECT_EQ(saved.project, c.typed);
    }
    // The burning page follows the job's disc title, whoever sets it.
    Setting()->Document().SetDiscTitle(L"Autumn");
    Pump();
    EXPECT_EQ(RowText(L"editDiscLabel"), L"Autumn");

    ProjectFileRecord opened;
    opened.project = L"Winter";
    // Opening a project sets both the job's title and the text of the title edit.
    Setting()->Document().LoadProject(opened);
    Pump();
    EXPECT_EQ(std::wstring(Setting()->Settings().m_projectTitle.GetString()), L"Winter");
    EXPECT_EQ(title->GetWindowText(), L"Winter");
}

TEST_F(SettingsPage, TheVolumeButtonsStepTheVolumeWithinItsRange)
{
    builtSkin = true;
    Start();
    module->SwitchTab(2);
    Pump();
    CWnd* louder = Setting()->FindSkinControl(L"BtnVolumnAdd");
    CWnd* quieter = Setting()->FindSkinControl(L"BtnVolumnDec");
    ASSERT_TRUE(louder && louder->m_hWnd && quieter && quieter->m_hWnd);
    // The buttons step by 10 and the volume stays within 0-200: 195 goes to 200, 200 stays 200 and
    // 5 goes to 0.
    struct Case {
        int from;
        CWnd* button;
        int to;
    } cases[] = {
        {100, louder, 110}, {110, quieter, 100}, {195, louder, 200}, {200, louder, 200}, {5, quieter, 0},
    };
    for (const Case& c : cases) {
        Setting()->SetAudioVolume(c.from);
        ClickOn(c.button);
        Pump();
        EXPECT_EQ(Setting()->Settings().m_volume, c.to) << c.from;
        EXPECT_EQ(module->GetValue(L"sliderTragetVolumn", 0), c.to) << c.from;
        EXPECT_EQ(RowText(L"editVolumnModificationA"), std::to_wstring(c.to)) << c.from;
    }
}

TEST_F(SettingsPage, ClickOnAPageGivesItTheFocus)
{
    Start();
    for (int tab : {2, 3}) {
        module->SwitchTab(tab);
        Pump();
        CWnd* page = tab == 2 ? static_cast<CWnd*>(Setting()) : static_cast<CWnd*>(Burning());
        // The focus is cleared first, so only the click can give it to the page.
        SetFocus(nullptr);
        RECT r{};
        ::GetWindowRect(page->m_hWnd, &r);
        // The click lands 5 pixels inside the page's lower-left corner.
        backend->Click({r.left + 5, r.bottom - 5});
        Pump();
        EXPECT_EQ(GetFocus(), page->m_hWnd) << "tab " << tab;
    }
}

TEST_F(BurningPage, DefaultsWithoutBurnSectionAreWrittenAndTheIsoNameFollowsTheLabel)
{
    // The file has no Burn section, so the program adds it with these four defaults; the image
    // name is the label plus ".iso", and the image name row is disabled because CreateISO is 0.
    WriteDefaults(DefaultsFile(), "[General]\nTargetSize=1\n");
    Start();
    auto file = ReadIni(DefaultsFile());
    std::map<std::wstring, std::wstring> burn = {
        {L"CreateISO", L"0"}, {L"BurnToDisc", L"1"}, {L"AutoEarseDisc", L"1"}, {L"DiscLabel", L"My DVD"}};
    EXPECT_EQ(file[L"Burn"], burn);
    EXPECT_EQ(RowText(L"editISOFileName"), L"My DVD.iso");
    EXPECT_EQ(RowText(L"editDiscLabel"), L"My DVD");
    EXPECT_EQ(module->GetValue(L"checkBurnToDisc", 0), 4);
    EXPECT_EQ(module->GetValue(L"checkCreateISO", 0), 0);
    EXPECT_EQ(module->GetState(L"editISOFileName"), 0);
    EXPECT_EQ(Burning()->DestFolder(), PathText(home.Path() / "Documents"));
    EXPECT_EQ(RowText(L"editDestFolder"), PathText(home.Path() / "Documents"));
}

TEST_F(BurningPage, MissingDestinationShowsTheDocumentsFolderAndTheFileKeepsItsValue)
{
    // A DestFolder that does not exist is shown as the Documents folder, while the file keeps the
    // value written in it.
    WriteDefaults(DefaultsFile(), "[Project]\nDestFolder=/no/such/folder\n[Burn]\nDiscLabel=Summer\n");
    Start();
    EXPECT_EQ(Burning()->DestFolder(), PathText(home.Path() / "Documents"));
    EXPECT_EQ(ReadIni(DefaultsFile())[L"Project"][L"DestFolder"], L"/no/such/folder");
    EXPECT_EQ(RowText(L"editISOFileName"), L"Summer.iso");
}

TEST_F(BurningPage, IsoNameGetsItsExtensionWhenTheFieldLosesFocus)
{
    Start();
    // Checking "Create ISO" enables the image name, which the state 1 below confirms.
    Burning()->OnButtonClicked(L"checkCreateISO");
    ASSERT_TRUE(Burning()->Output().m_createIso);
    EXPECT_EQ(module->GetState(L"editISOFileName"), 1);
    // ".iso" is added when there is no extension, an existing ".ISO" is kept as typed, any other
    // extension is replaced, and only the last dot counts: "a.b.iso" is kept.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"holiday", L"holiday.iso"},
        {L"clip.ISO", L"clip.ISO"},
        {L"movie.mpg", L"movie.iso"},
        {L"a.b.iso", L"a.b.iso"},
    };
    for (auto [typed, kept] : cases) {
        Burning()->OnEditChanged(L"editISOFileName", typed);
        Burning()->OnEditKillFocus();
        EXPECT_EQ(RowText(L"editISOFileName"), kept);
        EXPECT_EQ(std::wstring(Burning()->Output().m_isoFileName.GetString()), kept);
    }
    // Without an image to make, the name stays as typed.
    Burning()->OnButtonClicked(L"checkCreateISO");
    Burning()->OnEditChanged(L"editISOFileName", L"plain");
    Burning()->OnEditKillFocus();
    EXPECT_EQ(RowText(L"editISOFileName"), L"plain");
}

TEST_F(BurningPage, TheDiscLabelStopsAtItsLimit)
{
    Start();
    // The label stops at 20 characters: "A label far longer t".
    Burning()->OnEditChanged(L"editDiscLabel", L"A label far longer than twenty");
    EXPECT_EQ(RowText(L"editDiscLabel"), L"A label far longer t");
    EXPECT_EQ(std::wstring(Burning()->Output().m_discLabel.GetString()), L"A label far longer t");
}

TEST_F(BurningPage, TypedDestinationIsCheckedWhenTheFieldLosesFocus)
{
    Start();
    fs::path chosen = home.Path() / "Videos";
    fs::create_directories(chosen);
    Burning()->OnEditChanged(L"editDestFolder", PathText(chosen).c_str());
    // A folder that exists is taken without a question.
    Burning()->OnEditKillFocus();
    EXPECT_EQ(Burning()->DestFolder(), PathText(chosen));

    // Each case first sets the existing folder again, then types one that does not exist: IDYES
    // gives Documents, IDCANCEL restores the folder before it, and IDNO keeps the folder but
    // leaves the typed text in the row.
    struct Case {
        int answer;
        std::wstring folder;
        std::wstring row;
    } cases[] = {
        {IDYES, PathText(home.Path() / "Documents"), PathText(home.Path() / "Documents")},
        {IDCANCEL, PathText(chosen), PathText(chosen)},
        {IDNO, PathText(chosen), L"/no/such"},
    };
    for (const Case& c : cases) {
        Burning()->OnEditChanged(L"editDestFolder", PathText(chosen).c_str());
        Burning()->OnEditKillFocus();
        asked.clear();
        Burning()->OnEditChanged(L"editDestFolder", L"/no/such");
        Answer({{c.answer, {}}});
        Burning()->OnEditKillFocus();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, L"The folder \"/no/such\" does't exist! Would you like to set the default folder?");
        EXPECT_EQ(Burning()->DestFolder(), c.folder) << c.answer;
        EXPECT_EQ(RowText(L"editDestFolder"), c.row) << c.answer;
    }
}

TEST_F(BurningPage, TheChosenDestinationIsKeptForTheNextStart)
{
    const fs::path kept = home.Path() / "Kept";
    fs::create_directories(kept);
    WriteDefaults(DefaultsFile(), "[Project]\nDestFolder=" + kept.string() + "\n");
    Start();
    EXPECT_EQ(Burning()->DestFolder(), PathText(kept));
    // stored reads the file again on each call, so it shows what was written after the last
    // change.
    auto stored = [&] { return ReadIni(DefaultsFile())[L"Project"][L"DestFolder"]; };

    const fs::path typed = home.Path() / "Videos";
    fs::create_directories(typed);
    Burning()->OnEditChanged(L"editDestFolder", PathText(typed).c_str());
    Burning()->OnEditKillFocus();
    EXPECT_EQ(stored(), PathText(typed));

    // A missing folder picked in the folder picker is offered to be made.
    struct Case {
        const char* folder;
        int answer;
        bool made;
    } cases[] = {{"New/Deeper", IDYES, true}, {"Declined", IDNO, false}};
    for (const Case& c : cases) {
        const fs::path picked = home.Path() / c.folder;
        const std::wstring before = Burning()->DestFolder();
        asked.clear();
        // Two answers are queued in order: the folder picker's path first, then the answer to the
        // question whether to make the folder.
        Answer({{IDOK, {PathText(picked)}}, {c.answer, {}}});
        Burning()->OnSkinCommand(L"BtnSelectDestFolder");
        ASSERT_EQ(asked.size(), 2u) << c.folder;
        EXPECT_EQ(asked[1].text,
                  L"The folder \"" + PathText(picked) + L"\" does not exist. Do you want to make it?");
        // On IDYES the nested folder "New/Deeper" is made and kept; on IDNO nothing is made, and
        // both the destination and the stored value stay as they were.
        EXPECT_EQ(fs::is_directory(picked), c.made) << c.folder;
        EXPECT_EQ(Burning()->DestFolder(), c.made ? PathText(picked) : before) << c.folder;
        EXPECT_EQ(stored(), c.made ? PathText(picked) : before) << c.folder;
    }
}

TEST_F(BurningPage, NoToTheMissingFolderQuestionGivesTheEditBackWithItsTextSelected)
{
    builtSkin = true;
    Start();
    module->SwitchTab(3);
    Pump();
    CWnd* folder = Burning()->FindSkinControl(L"editDestFolder");
    CWnd* label = Burning()->FindSkinControl(L"editDiscLabel");
    ASSERT_TRUE(folder && folder->m_hWnd && label && label->m_hWnd);
    // The folder edit works only while an image is made.
    Burning()->OnButtonClicked(L"checkCreateISO");
    Pump();
    TypeInto(folder, L"/no/such");
    Pump();
    Answer({{IDNO, {}}});
    // Moving the focus to the label is what makes the folder edit check its text and ask.
    label->SetFocus();
    Pump();
    ASSERT_EQ(asked.size(), 1u) << "asked once, not again for the focus it moves";
    EXPECT_EQ(GetFocus(), folder->m_hWnd);
    // start and end begin at values that EM_GETSEL must overwrite, so a message that sets nothing
    // does not pass; a selection from 0 to 8 covers all of "/no/such".
    DWORD start = 99, end = 0;
    folder->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 8u);
    EXPECT_EQ(folder->GetWindowText(), L"/no/such");
}

// A skin that gives the source page its own folder edit, and the title's edit
// to move the focus to.
// The settings and burning pages are views of the one job document the
// source page edits: what a page changes is told to the others through it.
TEST_F(PagesTest, ThePagesEditTheOneJobDocument)
{
    Start();
    CJobDocument& job = module->SourcePage()->Document();
    ASSERT_EQ(&Setting()->Document(), &job);
    ASSERT_EQ(&Burning()->Document(), &job);
    std::vector<JobPart> told;
    // The observer is called for each part that changes; Forget comes before the checks so later
    // changes add nothing to told.
    const int observer = job.Observe([&](JobPart part) { told.push_back(part); });
    Setting()->OnComboSelChanged(L"coboVideoEncoderFormatV", 1, L"NTSC");
    Burning()->OnButtonClicked(L"checkCreateISO");
    job.Forget(observer);
    // A settings change is told as JobPart::Settings and a burning choice as JobPart::Output, in
    // the order they were made.
    EXPECT_EQ(told, (std::vector<JobPart>{JobPart::Settings, JobPart::Output}));
    EXPECT_EQ(job.Settings().m_videoFormat, VideoFormat::Ntsc);
    EXPECT_EQ(job.Output().m_createIso, true);
}

TEST_F(PagesTest, TheSourcePagesFolderIsCheckedWhenOneOfItsEditsLosesFocus)
{
    builtSkin = true;
    // Two extra edits for the source page; the second gives the focus somewhere to move when
    // leaving the folder edit.
    skinLines = "[DVDSource/EDITS]\n"
                "1=editDestFolder,630,470,300,18,15,23,42,Folder,0,1,0,0,0\n"
                "2=editProjectTitle,630,492,300,18,15,23,42,Title,0,1,0,0,0\n";
    Start();
    CDlgSource* source = module->SourcePage();
    CWnd* folder = source->FindSkinControl(L"editDestFolder");
    CWnd* note = source->FindSkinControl(L"editProjectTitle");
    ASSERT_TRUE(folder && folder->m_hWnd && note && note->m_hWnd);
    // The folder can be typed only while an image is made.
    Burning()->OnButtonClicked(L"checkCreateISO");
    // UpdateControls makes the source page follow the new image choice, so its folder edit becomes
    // usable.
    source->UpdateControls(nullptr);
    Pump();
    const fs::path videos = home.Path() / "Videos";
    fs::create_directories(videos);
    auto typeAndLeave = [&](const std::wstring& text) {
        TypeInto(folder, text);
        Pump();
        note->SetFocus();
        Pump();
    };
    typeAndLeave(PathText(videos));
    EXPECT_TRUE(asked.empty()) << "a folder that exists is taken without a question";
    EXPECT_EQ(RowText(L"editDestFolder"), PathText(videos));

    // The cases share one edit in order: IDNO keeps "/no/such" and puts the focus back, IDCANCEL
    // restores the Videos folder accepted earlier, and IDYES sets Documents.
    struct Case {
        int answer;
        std::wstring row;
        bool editBack;
    } cases[] = {
        {IDNO, L"/no/such", true},
        {IDCANCEL, PathText(videos), false},
        {IDYES, PathText(home.Path() / "Documents"), false},
    };
    for (const Case& c : cases) {
        asked.clear();
        Answer({{c.answer, {}}});
        typeAndLeave(L"/no/such");
        ASSERT_EQ(asked.size(), 1u) << c.answer;
        EXPECT_EQ(asked[0].text, L"The folder \"/no/such\" does't exist! Would you like to set the default folder?");
        EXPECT_EQ(RowText(L"editDestFolder"), c.row) << c.answer;
        EXPECT_EQ(GetFocus() == folder->m_hWnd, c.editBack) << c.answer;
    }
}

TEST_F(BurningPage, TheDiscLabelCanBeSetWheneverAnImageOrADiscIsMade)
{
    Start();
    struct Case {
        int iso;
        int burn;
        int labelState;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    // The label is enabled when an image or a disc is made; clicking "Create ISO" flips the image
    // choice, so {1, 0} turns everything off and the label gets state 0.
    for (const Case& c : cases) {
        ProjectFileRecord record;
        record.iso = c.iso;
        record.burnDisc = c.burn;
        Burning()->Document().LoadProject(record);
        EXPECT_EQ(module->GetState(L"editDiscLabel"), c.labelState) << c.iso << c.burn;
        // A click on either box keeps the label editable while the other asks for an output.
        Burning()->OnButtonClicked(L"checkCreateISO");
        EXPECT_EQ(module->GetState(L"editDiscLabel"), c.iso == 0 || c.burn ? 1 : 0) << c.iso << c.burn;
    }
}

// The image's name, folder and folder picker can be used exactly while an image
// is made, whether the choice came from the defaults file or an opened project.
TEST_F(BurningPage, TheImagesControlsFollowTheImageChoiceHoweverItWasMade)
{
    // CreateISO=1 in the defaults file must enable all three controls at start, before any project
    // is opened.
    WriteDefaults(DefaultsFile(), "[Burn]\nCreateISO=1\n");
    Start();
    const wchar_t* const controls[] = {L"editISOFileName", L"editDestFolder", L"BtnSelectDestFolder"};
    for (const wchar_t* name : controls)
        EXPECT_EQ(module->GetState(name), 1) << "from the defaults file: " << WideToUtf8(name);
    for (int iso : {0, 1}) {
        ProjectFileRecord record;
        record.iso = iso;
        Burning()->Document().LoadProject(record);
        for (const wchar_t* name : controls)
            EXPECT_EQ(module->GetState(name), iso) << "from a project: " << WideToUtf8(name);
    }
}

TEST_F(BurningPage, FolderPickerSetsTheDestination)
{
    Start();
    fs::path chosen = home.Path() / "Picked";
    fs::create_directories(chosen);
    // The folder exists, so the picker's "Select dest folder" dialog is the only question.
    Answer({{IDOK, {PathText(chosen)}}});
    Burning()->OnButtonClicked(L"BtnSelectDestFolder");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, L"Select dest folder");
    EXPECT_EQ(Burning()->DestFolder(), PathText(chosen));
    EXPECT_EQ(RowText(L"editDestFolder"), PathText(chosen));
}

// The burners are known only when the burning module runs: they must reach the
// skinned boxes, not only the page's own lists.
TEST_F(BurningPage, TheBurnersTheModuleFindsAreShownInTheBox)
{
    builtSkin = true;
    // The burning module is put in the program folder, so burners are found and the engine box is
    // filled from the page's list.
    layout.Add(DASKENO_BIN_DIR "/Discfire.so", "Discfire.so");
    Start();
    const std::vector<std::wstring> engines = Burning()->Combos().Items(L"coboBurnEngine");
    ASSERT_FALSE(engines.empty());
    auto* box = dynamic_cast<nsSkin::CSkinComboBox*>(Burning()->FindSkinControl(L"coboBurnEngine"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetCount(), static_cast<int>(engines.size()));
    for (int i = 0; i < box->GetCount(); ++i) {
        std::wstring item;
        box->GetItemText(i, item);
        EXPECT_EQ(item, engines[static_cast<size_t>(i)]);
    }
    // The first burner is selected and shown, and the box is enabled.
    EXPECT_EQ(box->GetCurSel(), 0);
    EXPECT_EQ(box->GetWindowText(), engines[0]);
    EXPECT_NE(module->GetState(L"coboBurnEngine"), 0);
}

// This program folder has no burning module: folder and image jobs still go.
TEST_F(BurningPage, ABurnerIsNeededOnlyWhenBurning)
{
    Start();
    EXPECT_EQ(module->GetState(L"coboBurnEngine"), 0);
    EXPECT_EQ(module->GetState(L"coboBurnDrive"), 0);
    // A box is clicked only when its state differs from the wanted one, so choose works from any
    // state.
    auto choose = [this](bool iso, bool burn) {
        if (Burning()->Output().m_createIso != iso)
            Burning()->OnButtonClicked(L"checkCreateISO");
        if (Burning()->Output().m_burnToDisc != burn)
            Burning()->OnButtonClicked(L"checkBurnToDisc");
    };
    struct Case {
        bool iso, burn;
        HRESULT expected;
    } cases[] = {{false, false, E_FAIL}, {true, false, S_OK}, {false, true, E_FAIL}, {true, true, E_FAIL}};
    for (const Case& c : cases) {
        choose(c.iso, c.burn);
        CProject project;
        HRESULT hr = Burning()->FillProject(&project);
        EXPECT_EQ(SUCCEEDED(hr), SUCCEEDED(c.expected)) << c.iso << c.burn;
        if (SUCCEEDED(hr)) {
            EXPECT_TRUE(project.m_createIso);
            EXPECT_EQ(std::wstring(project.m_outputFolder.GetString()), Burning()->DestFolder());
            EXPECT_EQ(std::wstring(project.m_isoFileName.GetString()), L"My DVD.iso");
        }
    }
    // Neither: the user is told why the job cannot start.
    choose(false, false);
    struct Sink : IBurnEventSink {
        std::vector<std::wstring> messages;
        void OnMessage(const wchar_t* text, UINT) override { messages.push_back(text); }
    } sink;
    CProject project;
    EXPECT_EQ(Burning()->FillProject(&project, &sink), E_FAIL);
    EXPECT_EQ(sink.messages, std::vector<std::wstring>{
                                 L"Nothing to make: choose \"Create an ISO image\", \"Burn to a disc\" or both."});
}

TEST_F(BurningPage, AnIsoNameWithAFolderPartIsRefusedWithAMessage)
{
    Start();
    // From the defaults, which have image off and disc on, the two clicks leave image on and disc
    // off, so the job reaches the name check without needing a burner.
    Burning()->OnButtonClicked(L"checkCreateISO");
    Burning()->OnButtonClicked(L"checkBurnToDisc");
    struct Sink : IBurnEventSink {
        std::vector<std::wstring> messages;
        void OnMessage(const wchar_t* text, UINT) override { messages.push_back(text); }
    } sink;
    for (const wchar_t* name : {L"../up.iso", L"a/b.iso", L"..", L"."}) {
        Burning()->OnEditChanged(L"editISOFileName", name);
        CProject project;
        EXPECT_EQ(Burning()->FillProject(&project, &sink), E_INVALIDARG) << WideToUtf8(name);
    }
    // Each of the four names gives one message, in order; message 1 is for "a/b.iso".
    ASSERT_EQ(sink.messages.size(), 4u);
    EXPECT_EQ(sink.messages[1], L"The ISO file name \"a/b.iso\" must be a plain file name without \"/\".");
}

TEST_F(BurningPage, ProjectFileCarriesTheOutputChoices)
{
    Start();
    ProjectFileRecord record;
    record.iso = 1;
    record.isoLabel = L"trip.iso";
    record.burnDisc = 0;
    record.discLabel = L"TRIP";
    // Opening sets both boxes and the row states; the label stays enabled because the image is
    // made.
    Burning()->Document().LoadProject(record);
    EXPECT_TRUE(Burning()->Output().m_createIso);
    EXPECT_FALSE(Burning()->Output().m_burnToDisc);
    EXPECT_EQ(module->GetValue(L"checkCreateISO", 0), 4);
    EXPECT_EQ(module->GetValue(L"checkBurnToDisc", 0), 0);
    EXPECT_EQ(module->GetState(L"editDestFolder"), 1);
    EXPECT_EQ(module->GetState(L"editDiscLabel"), 1) << "the label names the image";
    EXPECT_EQ(RowText(L"editISOFileName"), L"trip.iso");
    ProjectFileRecord saved;
    // SaveOutput must give back the four values that were opened.
    Burning()->Document().SaveOutput(saved);
    EXPECT_EQ(saved.iso, 1);
    EXPECT_EQ(saved.isoLabel, L"trip.iso");
    EXPECT_EQ(saved.burnDisc, 0);
    EXPECT_EQ(saved.discLabel, L"TRIP");
}

} // namespace
