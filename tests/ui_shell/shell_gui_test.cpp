// The user-interface module on the headless backend: its control table, the
// views it makes, tabs, exit, project open and save, and the language switch.
#include "support/shell_fixture.h"

#include "platform/controls/menu.h"
#include "platform/window/icon.h"
#include "platform/window/winapp.h"
#include "platform/system/utf8.h"
#include "platform/window/message_queue.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <fstream>

namespace fs = std::filesystem;

namespace {

using M = CZintarAppModuleUIMain;

TEST(ControlTable, EveryRowHasItsNameStateValueAndHandler)
{
    const wchar_t* const names[] = {
        L"Power_off", L"Minimize", L"TabSource", L"TabMenu", L"TabSetting", L"TabBurning", L"labAuthor",
        L"labDescription", L"labCopyrights", L"BtnOpenProject", L"BtnCreateTitleTree", L"BtnAddEmptyTitle",
        L"BtnAddTitle", L"BtnCreateTitleGroup", L"BtnSaveProject", L"BtnPlayPause", L"BtnStopPlay", L"BtnMute",
        L"BtnDelTitle", L"Progress_Volume", L"PlayProgress", L"MediaTime", L"LDLabTitle", L"LDLabProgress",
        L"LDSliderProgress", L"LDBtnClose", L"LDBtnCancel", L"coboTargetSizeG", L"coboEncoderPrioritieG",
        L"coboEncoderThreadG", L"coboVideoEncoderFormatV", L"coboVideoEncodeProfileV", L"coboVideoBitrateV",
        L"coboVideoAspectV", L"coboPlayTitleFinished", L"coboAudioChannelsA", L"coboAudioBitrateA",
        L"checkLogPSNRValueG", L"checkCopyMpeg2VideoV", L"checkLoopToFirstTitlePB", L"editVolumnModificationA",
        L"sliderTragetVolumn", L"checkCreateISO", L"checkBurnToDisc", L"checkAutoEarseDisc", L"coboBurnEngine",
        L"coboBurnDrive", L"editDiscLabel", L"BtnBurnOrStop", L"editProjectTitle", L"BtnVolumnAdd", L"BtnVolumnDec",
        L"editDestFolder", L"labCupUsage", L"BtnSelectDestFolder", L"BSDBtnClose", L"BSDBtnAbort",
        L"BSDSliderProgress", L"BSDBtnEncodeVideo", L"BSDBtnEncodeAudio", L"BSDBtnMuxStream", L"BSDBtnGeneralMenu",
        L"BSDBtnDiscwright", L"BSDBtnCreateISO", L"BSDBtnBurnDisc", L"BSDBtnPackageDisc", L"BSDLabCurWorking",
        L"BSDLabProgress", L"editISOFileName", L"labTitleEx", L"MenuID", L"Upgrade", L"checkBackgroundMusic",
        L"checkBackgroundImage", L"BtnBackgroundMusic", L"BtnBackgroundImage", L"editBackgroundMusic",
        L"editBackgroundImage", L"BtnPlayer", L"BtnRetPreview", L"BtnPreTitle", L"BtnNextTitle", L"BtnTopTitle",
        L"BtnBottomTitle", L"PrePlayTitle"};
    struct Special {
        const wchar_t* name;
        int state;
        int value;
        M::Entry::Handler handler;
    };
    const Special special[] = {
        {L"Power_off", 1, 0, &M::OnPowerOff},          {L"Minimize", 1, 0, &M::OnMinimize},
        {L"BtnOpenProject", 1, 0, &M::OnOpenProject},  {L"BtnCreateTitleTree", 1, 0, &M::OnAddTitle},
        {L"BtnAddTitle", 1, 0, &M::OnAddTitle},        {L"BtnAddEmptyTitle", 1, 0, &M::OnAddEmptyTitle},
        {L"BtnCreateTitleGroup", 1, 0, &M::OnCreateTitleGroup}, {L"BtnSaveProject", 1, 0, &M::OnSaveProject},
        {L"BtnPlayPause", 1, 0, &M::OnPlayPause},      {L"BtnStopPlay", 0, 0, &M::OnStopPlay},
        {L"BtnMute", 1, 1, &M::OnMute},                {L"BtnDelTitle", 1, 0, &M::OnDeleteTitle},
        {L"Progress_Volume", 0, 100, &M::OnPlayerVolume}, {L"PlayProgress", 0, 0, &M::OnPlayerSeek},
        {L"MediaTime", 0, 0, nullptr},                 {L"LDLabTitle", 0, 0, nullptr},
        {L"LDLabProgress", 0, 0, nullptr},             {L"LDSliderProgress", 0, 0, nullptr},
        {L"editDestFolder", 0, 0, nullptr},            {L"BtnSelectDestFolder", 0, 0, nullptr},
        {L"BSDSliderProgress", 0, 0, nullptr},         {L"labTitleEx", 0, 0, nullptr},
        {L"sliderTragetVolumn", 1, 100, &M::OnTargetVolume}, {L"BtnBurnOrStop", 1, 0, &M::OnBurnOrStop},
        {L"MenuID", 0, 0, &M::OnMenuCommand},          {L"Upgrade", 1, 0, &M::OnUpgrade},
        {L"PrePlayTitle", 1, 0, &M::OnPrePlayTitle},
    };
    std::span<M::Entry> table = M::ControlTable();
    ASSERT_EQ(table.size(), std::size(names));
    for (size_t i = 0; i < table.size(); ++i) {
        const M::Entry& row = table[i];
        ASSERT_EQ(std::wstring(row.name), names[i]) << i;
        EXPECT_TRUE(row.text.empty());
        const Special* s = std::find_if(std::begin(special), std::end(special),
                                        [&](const Special& sp) { return std::wstring(sp.name) == row.name; });
        int state = s != std::end(special) ? s->state : 1;
        int value = s != std::end(special) ? s->value : 0;
        M::Entry::Handler handler = s != std::end(special) ? s->handler : nullptr;
        EXPECT_EQ(row.state, state) << i;
        EXPECT_EQ(row.value, value) << i;
        EXPECT_TRUE(row.handler == handler) << i;
        bool altF4 = row.shortcutKey == static_cast<int>(VK_F4) && row.shortcutModifier == static_cast<int>(VK_MENU);
        EXPECT_EQ(altF4, i == 0) << i;
    }
}

// Checks the main window's section, its size of 1024 by 700, its five embedded views (the menu bar
// and the four pages), its three attached views, that tab 0 shows the source page, the large icon,
// and the English top-level menu labels.
TEST_F(ShellTest, TheMainWindowHostsTheMenuBarAndFourPagesWithTheSourceTabShown)
{
    CMainAppDlg* main = module->MainWindow();
    ASSERT_TRUE(main && IsWindow(main->GetHwnd()));
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_EQ(main->SectionName(), L"MainDlg");
    RECT r{};
    main->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 1024);
    EXPECT_EQ(r.Height(), 700);
    // ASSERT rather than EXPECT, because the lines below call through every page pointer and would
    // crash if a view were missing.
    ASSERT_EQ(main->EmbeddedViews().size(), 5u);
    ASSERT_TRUE(module->MenuBar() && module->SourcePage() && module->MenuPage() && module->SettingPage() &&
                module->BurningPage());
    EXPECT_EQ(main->AttachedViews().size(), 3u) << "the menu, settings and burning pages hear the main window";
    EXPECT_EQ(module->CurrentTab(), 0);
    EXPECT_TRUE(module->SourcePage()->IsWindowVisible());
    EXPECT_FALSE(module->MenuPage()->IsWindowVisible());
    // WM_GETICON with ICON_BIG must give back the same handle that LoadIcon returns for the main
    // frame's icon resource.
    EXPECT_EQ(reinterpret_cast<HICON>(main->SendMessage(WM_GETICON, ICON_BIG)),
              LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME_ICON)));
    EXPECT_EQ(main->GetWindowText(), L"Daskeno");
    // No application object is made in this test, so the framework's main-window lookup gives null
    // even though the module's main window exists.
    EXPECT_EQ(AfxGetMainWnd(), nullptr) << "no application object in this test";
    std::vector<std::wstring> items;
    for (const auto& item : module->MenuBar()->Items())
        items.push_back(item.text);
    // These are read before any language switch, so they are the untranslated captions.
    EXPECT_EQ(items, (std::vector<std::wstring>{L"File", L"Edit", L"Tools", L"Help"}));
}

// Each case runs one action and then checks three things: which tab is current, that only that
// tab's page is visible, and what the pages were asked to do in between.
TEST_F(ShellTest, TabsSwitchByTheMainWindowsButtonsAndTheMenu)
{
    struct Case {
        const char* how;
        std::function<void()> act;
        int tab;
    };
    // The cases run in order, so each starts from the tab the one before left. The third writes
    // the button name in lower case to show names match whatever their case. The last one returns
    // to tab 0.
    const Case cases[] = {
        {"tab button", [&] { module->MainWindow()->OnButtonClicked(L"TabMenu"); }, 1},
        {"menu command", [&] { Click(L"MenuID", 32776); }, 2},
        {"tab button in other case", [&] { module->MainWindow()->OnButtonClicked(L"tabburning"); }, 3},
        {"menu command back", [&] { Click(L"MenuID", 32774); }, 0},
    };
    // Indexed by tab number, so pagesByTab[t] and tabNames[t] both belong to tab t.
    CSkinDialogEx* pagesByTab[] = {module->SourcePage(), module->MenuPage(), module->SettingPage(),
                                   module->BurningPage()};
    const wchar_t* tabNames[] = {L"TabSource", L"TabMenu", L"TabSetting", L"TabBurning"};
    for (const Case& c : cases) {
        // The call log is emptied so that front() and back() below describe only this switch.
        pages.calls.clear();
        c.act();
        EXPECT_EQ(module->CurrentTab(), c.tab) << c.how;
        for (int t = 0; t < 4; ++t) {
            // IsWindowVisible returns a BOOL, so it is compared with FALSE before being matched
            // against the bool.
            EXPECT_EQ(pagesByTab[t]->IsWindowVisible() != FALSE, t == c.tab) << c.how << " page " << t;
            // The button of the selected tab is held at state 0 and every other tab button at
            // state 1.
            EXPECT_EQ(module->GetState(tabNames[t]), t == c.tab ? 0 : 1) << c.how << " tab " << t;
        }
        // Every switch first stops the menu page's pre-player. A refresh of the menu page is the
        // last call only when the menu tab (1) is the one shown.
        EXPECT_EQ(pages.calls.front(), "menu.stopPrePlayer") << c.how;
        EXPECT_EQ(pages.calls.back() == "menu.refresh", c.tab == 1) << c.how;
    }
    pages.calls.clear();
    // SwitchTab returns 1 for the tab already shown and changes nothing visible, but the stop call
    // shows it still ran its first step.
    EXPECT_EQ(module->SwitchTab(0), 1) << "the current tab changes nothing";
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"menu.stopPrePlayer"})) << "but the pre-player still stops";
    // 4 is past the last tab, and SwitchTab turns it down by returning 0.
    EXPECT_EQ(module->SwitchTab(4), 0);
}

// Each case sets whether the pages hold a project and queues the dialog answers. It then checks
// how many quits were asked for, whether the project file was written, and how many dialogs were
// shown.
TEST_F(ShellTest, PowerOffQuitsOnlyWhenNothingIsLost)
{
    // `saved` can be written; `unwritable` cannot, because its parent folder "missing" is never
    // made, so a save to it fails.
    fs::path saved = layout.Folder() / "project.kzv";
    fs::path unwritable = layout.Folder() / "missing" / "project.kzv";
    // An answer to a message box: only the button matters, and no file comes with it.
    auto box = [](int result) { return CommonDialogAnswer{result, {}}; };
    // An answer to the save dialog: OK with the chosen path.
    auto save = [](const fs::path& p) { return CommonDialogAnswer{IDOK, {p.wstring()}}; };
    struct Case {
        const char* name;
        bool hasProject;
        std::deque<CommonDialogAnswer> answers;
        int quits;
        bool fileSaved;
        size_t dialogs;
    };
    // Worked case: "Yes and a failed save" answers Yes to the question, gives the unwritable path
    // to the save dialog, and then OKs the error box. That makes three dialogs and no quit.
    const Case cases[] = {
        {"empty tree quits without a question", false, {}, 1, false, 0},
        {"No quits", true, {box(IDNO)}, 1, false, 1},
        {"Cancel keeps the program", true, {box(IDCANCEL)}, 0, false, 1},
        {"Yes and a save that worked quits", true, {box(IDYES), save(saved)}, 1, true, 2},
        {"Yes and a cancelled save keeps the program", true, {box(IDYES), CommonDialogAnswer{IDCANCEL, {}}}, 0, false, 2},
        {"Yes and a failed save says why and keeps the program", true, {box(IDYES), save(unwritable), box(IDOK)}, 0,
         false, 3},
    };
    // quits, asked and the saved file are reset at the top of each case, so every case stands on
    // its own.
    for (const Case& c : cases) {
        quits = 0;
        asked.clear();
        fs::remove(saved);
        // hasProject false stands for an empty title tree, and then exit does not ask at all.
        pages.hasProject = c.hasProject;
        // Each case's project is another than the one the case before saved.
        NameTheTitle(Utf8ToWide(c.name));
        Answer(c.answers);
        // The click reports S_OK even when the user cancels and the program keeps running.
        EXPECT_EQ(Click(L"Power_off"), S_OK) << c.name;
        EXPECT_EQ(quits, c.quits) << c.name;
        EXPECT_EQ(fs::exists(saved), c.fileSaved) << c.name;
        ASSERT_EQ(asked.size(), c.dialogs) << c.name;
        if (c.dialogs > 0) {
            EXPECT_EQ(asked[0].text, L"The project was changed and not saved. Do you want to save it now?");
            EXPECT_EQ(asked[0].caption, L"Daskeno");
            // The low four bits of the message-box flags hold the button set.
            EXPECT_EQ(asked[0].flags & 0xF, static_cast<UINT>(MB_YESNOCANCEL));
        }
        if (c.dialogs == 3) {
            // The third dialog is the error box, and its text must contain the path that could not
            // be written.
            EXPECT_NE(asked[2].text.find(unwritable.wstring()), std::wstring::npos) << "names the path";
        }
    }
}

// Opening while the pages hold a changed project asks the save question first. The answer decides
// whether the open goes on and whether the current project is saved on the way.
TEST_F(ShellTest, OpeningAProjectOffersToSaveTheChangedOneFirst)
{
    fs::path other = layout.Folder() / "other.kzv";
    ProjectFileRecord record;
    record.titles.push_back({L"Other", {{L"c", L"/v/c.mpg"}}});
    // A second project on disk with one title named "Other", so a successful open can be told
    // apart by the last title's name.
    ASSERT_TRUE(WriteProjectFile(other, record));
    fs::path saved = layout.Folder() / "mine.kzv";
    auto box = [](int result) { return CommonDialogAnswer{result, {}}; };
    auto file = [](const fs::path& p) { return CommonDialogAnswer{IDOK, {p.wstring()}}; };
    const CommonDialogAnswer cancel{IDCANCEL, {}};
    struct Case {
        const char* name;
        std::deque<CommonDialogAnswer> answers;
        bool opened;
        bool mineSaved;
    };
    // With Yes, the save dialog comes first and then the open dialog, which is why that case
    // queues two file answers after the box.
    const Case cases[] = {
        {"No opens the other project", {box(IDNO), file(other)}, true, false},
        {"Cancel keeps the pages' project", {box(IDCANCEL)}, false, false},
        {"Yes saves, then opens", {box(IDYES), file(saved), file(other)}, true, true},
        {"Yes and a cancelled save keeps the pages' project", {box(IDYES), cancel}, false, false},
    };
    // The pages are said to hold a project for every case, so each open must ask.
    pages.hasProject = true;
    for (const Case& c : cases) {
        fs::remove(saved);
        // The title is renamed with each case's name, so the project differs from whatever was
        // last opened or saved and the question is asked.
        NameTheTitle(Utf8ToWide(c.name));
        asked.clear();
        Answer(c.answers);
        EXPECT_EQ(Click(L"BtnOpenProject"), S_OK) << c.name;
        // An empty queue means every queued answer was used, so no dialog the case expected was
        // skipped.
        EXPECT_TRUE(answers.empty()) << c.name << ": every dialog was asked";
        ASSERT_FALSE(asked.empty()) << c.name;
        EXPECT_EQ(asked[0].text, L"The project was changed and not saved. Do you want to save it now?") << c.name;
        EXPECT_EQ(asked[0].flags & 0xF, static_cast<UINT>(MB_YESNOCANCEL)) << c.name;
        const std::vector<JobTitle>& titles = module->Document().Titles();
        ASSERT_FALSE(titles.empty()) << c.name;
        // After an open the last title is "Other". Otherwise the document still holds the title
        // NameTheTitle gave it.
        EXPECT_EQ(titles.back().name, c.opened ? L"Other" : Utf8ToWide(c.name)) << c.name;
        EXPECT_EQ(fs::exists(saved), c.mineSaved) << c.name;
        // The document is cleared so the next case's title check does not see titles left by this
        // one.
        module->Document().Clear();
    }
    asked.clear();

    // An empty tree, and a project only opened, are opened over without a question.
    pages.hasProject = false;
    // First an open over an empty tree, then a second open right after it while nothing changed.
    // Neither asks, so asked holds only the two open dialogs.
    Answer({file(other)});
    Click(L"BtnOpenProject");
    pages.hasProject = true;
    Answer({file(other)});
    Click(L"BtnOpenProject");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, CommonDialogRequest::Kind::OpenFile);
    EXPECT_EQ(asked[1].kind, CommonDialogRequest::Kind::OpenFile);
}

// The steps share state in order. Each one runs its command, names the title, and then tries to
// exit to see whether the project counts as changed since the last open or save.
TEST_F(ShellTest, OnlyARealChangeSinceTheLastOpenOrSaveAsksToSave)
{
    fs::path file = layout.Folder() / "kept.kzv";
    ProjectFileRecord record;
    record.titles.push_back({L"One", {{L"c", L"/v/c.mpg"}}});
    ASSERT_TRUE(WriteProjectFile(file, record));
    pages.hasProject = true;
    const CommonDialogAnswer open{IDOK, {file.wstring()}};
    const CommonDialogAnswer cancel{IDCANCEL, {}};
    struct Step {
        const char* name;
        std::deque<CommonDialogAnswer> before;  // answers to what the step's command asks
        const wchar_t* command;
        const wchar_t* titleName;  // the pages' title after the command
        bool asked;                // the exit that follows asks to save
    };
    // In the last step the open of a missing file fails and its error box is OKed. Because the
    // failed open is not taken as an open, the new title "Other" differs from the saved "Renamed"
    // and the exit still asks.
    const Step steps[] = {
        {"a project not yet saved", {}, nullptr, L"Holiday", true},
        {"opened and only looked at", {CommonDialogAnswer{IDNO, {}}, open}, L"BtnOpenProject", L"One", false},
        {"changed after the open", {}, nullptr, L"Renamed", true},
        {"saved", {open}, L"BtnSaveProject", L"Renamed", false},
        {"a failed open keeps the state", {CommonDialogAnswer{IDOK, {(layout.Folder() / "none.kzv").wstring()}},
                                           CommonDialogAnswer{IDOK, {}}},
         L"BtnOpenProject", L"Other", true},
    };
    for (const Step& step : steps) {
        // These answers are for the dialogs the step's command brings up. Steps with no command
        // queue none.
        Answer(step.before);
        if (step.command)
            Click(step.command);
        // The title is set after the command, so what the exit compares is the title left at the
        // end of the step.
        NameTheTitle(step.titleName);
        asked.clear();
        quits = 0;
        // Cancel is queued so that, if the exit asks, the program stays and the next step goes on
        // from the same state.
        Answer({cancel});
        Click(L"Power_off");
        if (step.asked) {
            ASSERT_EQ(asked.size(), 1u) << step.name;
            EXPECT_EQ(asked[0].text, L"The project was changed and not saved. Do you want to save it now?");
            EXPECT_EQ(quits, 0) << step.name;
        } else {
            // When no question came, the queued cancel is still unused and is dropped, so the next
            // step's command does not take it.
            answers.clear();
            EXPECT_TRUE(asked.empty()) << step.name;
            EXPECT_EQ(quits, 1) << step.name;
        }
    }
}

// A close request from the desktop while a job runs asks before stopping it. The program quits
// only after the job has ended.
TEST_F(ShellTest, TheDesktopsCloseRequestIsThePowerOffCommandAndIsRefusedWhileBusy)
{
    HWND main = module->MainWindow()->GetHwnd();
    CDlgBurnState* progress = module->BurningPage()->ProgressDialog();
    ASSERT_NE(progress, nullptr);
    pages.busy = true;
    // The first answer to the busy question is No.
    Answer({{IDNO, {}}});
    // The backend posts the desktop's close request for the main window; Pump lets the module
    // handle it.
    backend->Close(main);
    Pump();
    EXPECT_EQ(quits, 0) << "a running job or load is never cut short";
    ASSERT_EQ(asked.size(), 1u) << "the user is told why";
    EXPECT_EQ(asked[0].text, L"A DVD is being made. Do you want to stop it and close the program?");
    // A Yes/No box with the second button as default, so pressing Enter does not stop the job.
    EXPECT_EQ(asked[0].flags & (MB_TYPEMASK | MB_DEFMASK), static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
    EXPECT_FALSE(progress->IsCancelled()) << "No lets the job go on";

    // Yes stops the job; the program closes once the job is over.
    Answer({{IDYES, {}}});
    backend->Close(main);
    Pump();
    EXPECT_TRUE(progress->IsCancelled());
    EXPECT_EQ(quits, 0);
    pages.busy = false;
    // With the job over, the burn-or-stop click finishes it, and the close asked for earlier now
    // quits.
    Click(L"BtnBurnOrStop");
    EXPECT_EQ(quits, 1);
    // The cancel flag is reset so the next close is judged afresh.
    progress->ResetCancel();

    quits = 0;
    // Not busy and no project: a close request quits at once without a question.
    backend->Close(main);
    Pump();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(IsWindow(main)) << "the window stays until the program ends";
}

// Enter and Escape sent to the focused main window must not hide or destroy it, and must not count
// a quit.
TEST_F(ShellTest, EnterAndEscapeLeaveTheMainWindowOpen)
{
    HWND main = module->MainWindow()->GetHwnd();
    SetFocus(main);
    backend->Key(VK_RETURN, L'\r');
    backend->Key(VK_ESCAPE);
    Pump();
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(quits, 0);
}

// A good project file loads into the document and the pages. A file that cannot be parsed, or a
// cancelled dialog, leaves both as they were.
TEST_F(ShellTest, AProjectIsOpenedIntoEveryPageButAnUnreadableOneChangesNothing)
{
    fs::path good = layout.Folder() / "good.kzv";
    ProjectFileRecord record;
    record.titles.push_back({L"One", {{L"c", L"/v/c.mpg"}}});
    // Besides the title, the file holds a project title and an ISO setting, so the checks below
    // can see those values reach the document's settings and output.
    record.project = L"Holiday";
    record.iso = 1;
    record.isoLabel = L"holiday.iso";
    ASSERT_TRUE(WriteProjectFile(good, record));
    fs::path bad = layout.Folder() / "bad.kzv";
    std::ofstream(bad) << "<not xml";
    std::vector<JobPart> told;
    CJobDocument& document = module->Document();
    // The observer records each part the document announces. It is removed at the end so the
    // lambda, which refers to `told`, is not called after the test.
    const int observer = document.Observe([&](JobPart part) { told.push_back(part); });
    Answer({CommonDialogAnswer{IDOK, {good.wstring()}}});
    Click(L"BtnOpenProject");
    // The document takes the job whole, the source page's loader the titles' files,
    // and what the pages made of the file is read back at once as the project kept.
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"source.load 1", "menu.save"}));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), JobPart::Job);
    // The document announces the whole job exactly once, not once per part.
    EXPECT_EQ(std::count(told.begin(), told.end(), JobPart::Job), 1);
    EXPECT_EQ(std::wstring(document.Settings().m_projectTitle.GetString()), L"Holiday");
    EXPECT_EQ(std::wstring(document.Output().m_isoFileName.GetString()), L"holiday.iso");
    EXPECT_EQ(asked[0].caption, L"Open File");

    pages.calls.clear();
    asked.clear();
    // The bad file is chosen, and then the error box that follows is OKed.
    Answer({CommonDialogAnswer{IDOK, {bad.wstring()}}, CommonDialogAnswer{IDOK, {}}});
    told.clear();
    Click(L"BtnOpenProject");
    EXPECT_TRUE(pages.calls.empty()) << "the pages keep what they hold";
    EXPECT_TRUE(told.empty()) << "and so does the document";
    ASSERT_EQ(asked.size(), 2u);
    // The error box names the path that could not be read.
    EXPECT_NE(asked[1].text.find(bad.wstring()), std::wstring::npos);

    pages.calls.clear();
    // A cancelled open dialog also leaves the pages and the document untouched.
    Answer({CommonDialogAnswer{IDCANCEL, {}}});
    Click(L"BtnOpenProject");
    EXPECT_TRUE(pages.calls.empty());
    EXPECT_TRUE(told.empty());
    document.Forget(observer);
}

// Saving asks the menu page for its part, shows a save dialog, and writes a file that can be read
// back.
TEST_F(ShellTest, ASavedProjectHoldsWhatThePagesGave)
{
    fs::path file = layout.Folder() / "saved.kzv";
    Answer({CommonDialogAnswer{IDOK, {file.wstring()}}});
    Click(L"BtnSaveProject");
    // All but the menu's part comes from the job document.
    EXPECT_EQ(pages.calls, std::vector<std::string>{"menu.save"});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, L"Save File");
    // The default extension is given without a leading dot.
    EXPECT_EQ(asked[0].defaultExtension, L"kzv");
    ProjectFileRecord back = ReadProjectFile(file);
    ASSERT_EQ(back.titles.size(), 1u);
    // The one title read back from the file carries the alias "Holiday".
    EXPECT_EQ(back.titles[0].alias, L"Holiday");
}

// The save dialog starts in the folder and with the name of the file last opened or saved, and
// with an empty name before either has happened.
TEST_F(ShellTest, TheSaveDialogOffersTheFileLastOpenedOrSaved)
{
    asked.clear();
    fs::path first = layout.Folder() / "first.kzv";
    Answer({CommonDialogAnswer{IDOK, {first.wstring()}}});
    Click(L"BtnSaveProject");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].fileName, L"") << "nothing opened or saved yet";

    // The saved file is copied into a subfolder, so the folder recorded by opening it differs from
    // the layout folder.
    fs::path opened = layout.Folder() / "projects" / "holiday.kzv";
    fs::create_directories(opened.parent_path());
    fs::copy_file(first, opened);
    // The dialogs so far are: 0 the first save, 1 the open, 2 the save dialog, which is then
    // cancelled. Index 2 therefore shows what an open leaves behind.
    Answer({CommonDialogAnswer{IDOK, {opened.wstring()}}, CommonDialogAnswer{IDCANCEL, {}}});
    Click(L"BtnOpenProject");
    Click(L"BtnSaveProject");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].folder, opened.parent_path().wstring());
    EXPECT_EQ(asked[2].fileName, L"holiday.kzv");

    fs::path renamed = layout.Folder() / "renamed.kzv";
    // 3 is a save that writes renamed.kzv and 4 is a cancelled save, so index 4 shows what a save
    // leaves behind.
    Answer({CommonDialogAnswer{IDOK, {renamed.wstring()}}, CommonDialogAnswer{IDCANCEL, {}}});
    Click(L"BtnSaveProject");
    Click(L"BtnSaveProject");
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[4].folder, layout.Folder().wstring());
    EXPECT_EQ(asked[4].fileName, L"renamed.kzv");
}

TEST_F(ShellTest, TheUpgradeButtonAndMenuSayWhyNoUpdateIsLookedFor)
{
    // The settings module of the program folder has no update address.
    struct Case {
        const wchar_t* command;
        INT_PTR value;
    } cases[] = {{L"Upgrade", 0}, {L"MenuID", 32781}};
    for (const Case& c : cases) {
        asked.clear();
        Answer({{IDOK, {}}});
        Click(c.command, c.value);
        ASSERT_EQ(asked.size(), 1u) << WideToUtf8(c.command);
        EXPECT_EQ(asked[0].text, L"No update address is set, so no update can be looked for.");
        // The message box is owned by the main window.
        EXPECT_EQ(asked[0].owner, module->MainWindow()->GetHwnd());
    }
}

// Each click must end up in exactly one page call, logged in order.
TEST_F(ShellTest, CommandsReachTheirPages)
{
    Click(L"BtnCreateTitleTree");
    Click(L"BtnCreateTitleGroup");
    Click(L"BtnPlayPause");
    // The same button with these other arguments reaches play instead of toggle, as the expected
    // log shows.
    Click(L"BtnPlayPause", 0, 100);
    Click(L"sliderTragetVolumn", 70);
    Click(L"BtnBurnOrStop");
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"source.loader 0", "source.loader 1", "source.toggle",
                                                     "source.play", "setting.volume 70", "burning.burnOrStop"}));
    // The button shows the sound's state from the start: the first click mutes and shows it.
    EXPECT_FALSE(module->Muted());
    // Before any click the mute button's value is 1 while the sound is on. The value is the
    // opposite of Muted().
    EXPECT_EQ(module->GetValue(L"BtnMute", 0), 1);
    Click(L"BtnMute");
    EXPECT_TRUE(module->Muted());
    EXPECT_EQ(module->GetValue(L"BtnMute", 0), 0);
    Click(L"BtnMute");
    EXPECT_FALSE(module->Muted());
    EXPECT_EQ(module->GetValue(L"BtnMute", 0), 1);
    // A name with no row in the control table gives E_NOTIMPL.
    EXPECT_EQ(Click(L"SetMenuBarState"), E_NOTIMPL);
}

// The source page is notified once for each non-empty name in the list, and once more for each
// name that matches its view, whatever the case.
TEST_F(ShellTest, RefreshListsReachTheNamedViewsAndNeverHideTheDialogForANameWithoutARow)
{
    CMainAppDlg* main = module->MainWindow();
    struct Case {
        const wchar_t* list;
        size_t sourceRefreshes;
    };
    // Worked count: "MainDlg,dvdsource," has two non-empty names, giving two notices, plus one for
    // dvdsource matching the view, which makes 3.
    const Case cases[] = {
        {L"DVDSource", 2},            // the list once, then the named view in full
        {L"A, DVDSource", 3},         // two names: the list twice, then the view
        {L"A ,B", 2},                 // "A " matches nothing
        {L"A,,B", 2},                 // the empty name is skipped
        {L"MainDlg", 1},              // the dialog's own section, which has no row
        {L"MainDlg,dvdsource,", 3},
    };
    for (const Case& c : cases) {
        pages.notified.clear();
        main->UpdateControls(c.list);
        EXPECT_EQ(pages.notified.size(), c.sourceRefreshes) << WideToUtf8(c.list);
        // Even for the main dialog's own section, which has no row, the dialog stays visible and
        // enabled.
        EXPECT_TRUE(main->IsWindowVisible());
        EXPECT_TRUE(main->IsWindowEnabled());
    }
}

TEST_F(ShellTest, TheLanguageMenuListsTheLanguagesAndASwitchRetranslatesWithoutTouchingOtherFiles)
{
    // Two other settings files in the folder. The switch below must leave them exactly as written
    // here.
    std::ofstream(layout.Folder() / "Other.cfg") << "[LanguageInfo]\nLCID=1033\n";
    std::ofstream(layout.Folder() / "FileAssocator.ini") << "[Common]\nLanguageFile=none\n";
    HMENU popup = M::GetLanguageMenu(module->MenuBar()->Menu());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(GetMenuItemCount(popup), 2) << "the placeholder item is gone";
    // Item ids are LANGUAGE_COMMAND_BASE plus the language id. The entry for the current language
    // is checked.
    EXPECT_EQ(GetMenuItemID(popup, 0), LANGUAGE_COMMAND_BASE + 1033);
    EXPECT_EQ(GetMenuItemID(popup, 1), LANGUAGE_COMMAND_BASE + 1031);
    EXPECT_TRUE(GetMenuState(popup, LANGUAGE_COMMAND_BASE + 1033, MF_BYCOMMAND) & MF_CHECKED);

    // Commands below the language range return 0, and the language already in use returns 1 and
    // leaves the captions as they are.
    EXPECT_EQ(module->OnLanguageCommand(32779), 0) << "below the language ids";
    EXPECT_EQ(module->OnLanguageCommand(LANGUAGE_COMMAND_BASE + 1033), 1) << "the current language";
    EXPECT_EQ(module->MenuBar()->Items()[0].text, L"File");

    // The switch goes through the menu-bar command, just as a user's choice would.
    Click(L"MenuID", LANGUAGE_COMMAND_BASE + 1031);
    LCID current = 0;
    ILanguageTranslater* translator = nullptr;
    // The translator is asked directly so the test can confirm the language it now holds.
    ASSERT_EQ(app->QueryModuleInterface(&CLSID_Prefhub, &IID_ILanguageTranslater, reinterpret_cast<void**>(&translator)),
              S_OK);
    translator->GetCurrentLanguage(&current, 0);
    EXPECT_EQ(current, 1031u);
    EXPECT_EQ(module->MenuBar()->Items()[0].text, L"Datei");
    EXPECT_EQ(module->MenuBar()->Items()[3].text, L"Hilfe");
    popup = M::GetLanguageMenu(module->MenuBar()->Menu());
    EXPECT_TRUE(GetMenuState(popup, LANGUAGE_COMMAND_BASE + 1031, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(popup, LANGUAGE_COMMAND_BASE + 1033, MF_BYCOMMAND) & MF_CHECKED);
    std::wstring text(64, L'\0');
    // GetMenuString returns the number of characters copied, so the resize cuts the 64-character
    // buffer down to the text.
    text.resize(static_cast<size_t>(GetMenuString(popup, 1, text.data(), 64, MF_BYPOSITION)));
    EXPECT_EQ(text, L"Deutsch (Deutschland)");
    // The pop-ups' entries too, from the menu bar's section or the shared one;
    // each keeps its command.
    auto fileEntry = [&](int position) {
        HMENU file = GetSubMenu(module->MenuBar()->Menu(), 0);
        std::wstring entry(64, L'\0');
        entry.resize(static_cast<size_t>(GetMenuString(file, static_cast<UINT>(position), entry.data(), 64, MF_BYPOSITION)));
        return std::make_pair(entry, GetMenuItemID(file, position));
    };
    // The text is translated but the command id stays the same.
    EXPECT_EQ(fileEntry(0), std::make_pair(std::wstring(L"Projekt öffnen(&P)"), 32771u));
    EXPECT_EQ(fileEntry(3), std::make_pair(std::wstring(L"Beenden(&B)"), 32773u));
    // The about box's caption: the pattern translated, then the name put in.
    asked.clear();
    Answer({{IDOK, {}}});
    // This command opens the about box, whose caption is built after translation.
    Click(L"MenuID", 32782);
    ASSERT_EQ(asked.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks that the caption begins with
    // the translated word.
    EXPECT_EQ(asked[0].caption.rfind(L"\u00dcber ", 0), 0u) << WideToUtf8(asked[0].caption);
    EXPECT_EQ(asked[0].caption.find(L"%s"), std::wstring::npos);
    // Switching back restores the English entries with the same ids.
    Click(L"MenuID", LANGUAGE_COMMAND_BASE + 1033);
    EXPECT_EQ(fileEntry(0), std::make_pair(std::wstring(L"Open Project(&O)"), 32771u));

    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The switch did not write to the unrelated files.
    EXPECT_EQ(read(layout.Folder() / "Other.cfg"), "[LanguageInfo]\nLCID=1033\n");
    EXPECT_EQ(read(layout.Folder() / "FileAssocator.ini"), "[Common]\nLanguageFile=none\n");
}

// Translating a window changes its own caption and the text of button and static children found in
// the section. Edit and list-box text and strings not in the file stay as they are.
TEST_F(ShellTest, TheTranslatorRetextsCaptionsButtonsLabelsAndMenusButNeverAValue)
{
    ILanguageTranslater* translator = nullptr;
    ASSERT_EQ(app->QueryModuleInterface(&CLSID_Prefhub, &IID_ILanguageTranslater, reinterpret_cast<void**>(&translator)),
              S_OK);
    // The language is set directly, without going through the menu.
    ASSERT_EQ(translator->SetLanguage(1031), S_OK);

    // A plain top-level static window serves as the parent whose caption and children get
    // translated.
    HWND window = CreateWindowEx(0, WC_STATIC, L"Title", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    struct Child {
        const wchar_t* kind;
        const wchar_t* text;
        const wchar_t* expected;
    };
    const Child children[] = {
        {WC_BUTTON, L"Play", L"Abspielen"},
        {WC_STATIC, L"Menu", L"Men\u00fc"},
        {WC_STATIC, L"Not in the file", L"Not in the file"},
        {WC_EDIT, L"Menu", L"Menu"},  // what the user typed
        {WC_LISTBOX, L"Play", L"Play"},
    };
    std::vector<HWND> made;
    for (const Child& c : children)
        made.push_back(CreateWindowEx(0, c.kind, c.text, WS_CHILD, 0, 0, 80, 20, window, nullptr, nullptr, nullptr));
    EXPECT_EQ(translator->TranslateWindow(window, L"Probe"), S_OK);
    EXPECT_EQ(GetWindowTextString(window), L"Titel");
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(GetWindowTextString(made[i]), children[i].expected) << WideToUtf8(children[i].kind);
    DestroyWindow(window);
    // Once the window is destroyed, the handle is turned down with E_INVALIDARG.
    EXPECT_EQ(translator->TranslateWindow(window, L"Probe"), E_INVALIDARG);

    // A menu: every level, each entry keeping its command.
    HMENU menu = CreatePopupMenu();
    // A sub-menu inside a menu, so the test shows that translation reaches every level.
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 7, L"Play");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Menu");
    AppendMenu(menu, MF_STRING, 8, L"Not in the file");
    EXPECT_EQ(translator->TranslateMenu(menu, L"Probe"), S_OK);
    auto entry = [](HMENU m, int position) {
        std::wstring text(64, L'\0');
        text.resize(static_cast<size_t>(GetMenuString(m, static_cast<UINT>(position), text.data(), 64, MF_BYPOSITION)));
        return text;
    };
    EXPECT_EQ(entry(menu, 0), L"Men\u00fc");
    EXPECT_EQ(entry(menu, 1), L"Not in the file");
    EXPECT_EQ(entry(sub, 0), L"Abspielen");
    // Translated entries keep their command ids.
    EXPECT_EQ(GetMenuItemID(sub, 0), 7u);
    EXPECT_EQ(GetMenuItemID(menu, 1), 8u);
    DestroyMenu(menu);
    // A destroyed menu handle is turned down with E_INVALIDARG.
    EXPECT_EQ(translator->TranslateMenu(menu, L"Probe"), E_INVALIDARG);
}

// Moving the pointer to the next bar item while a pop-up is open switches to that item's pop-up.
// Afterwards the bar must be fully out of menu mode.
TEST_F(ShellTest, TheMenuBarSwitchesPopUpsWithoutASecondMenuLoop)
{
    CMainDlgMenu* bar = module->MenuBar();
    ASSERT_GE(bar->Items().size(), 2u);
    // Which pop-ups opened: the tracking loop tells its owner, the bar, which
    // relays every message to the views attached to it.
    struct PopupWatch : IZintarAppModuleView {
        std::vector<HMENU> opened;
        HeadlessBackend* keys = nullptr;
        // Only WM_INITMENUPOPUP is recorded; its wParam is the pop-up that is about to open.
        LRESULT OnHostMessage(HWND, UINT msg, WPARAM wParam, LPARAM) override
        {
            if (msg != WM_INITMENUPOPUP)
                return 0;
            opened.push_back(reinterpret_cast<HMENU>(wParam));
            // The second pop-up is closed with Escape once it is up.
            if (opened.size() == 2)
                keys->Key(VK_ESCAPE);
            return 0;
        }
        void Notify(IZintarAppModuleView*, UINT_PTR) override {}
        HWND GetHwnd() override { return nullptr; }
        HRESULT GetName(wchar_t*, int) override { return E_NOTIMPL; }
        int Destroy() override { return 0; }
    } watch;
    // The watcher presses Escape through this backend, so it must be set before the first pop-up
    // opens.
    watch.keys = backend;
    bar->AttachView(&watch);
    // Gives the screen point at the centre of bar item i's rectangle.
    auto centre = [&](int i) {
        RECT r = bar->Items()[static_cast<size_t>(i)].rect;
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        bar->ClientToScreen(&p);
        return p;
    };
    backend->MoveMouse(centre(0));
    backend->Click(centre(0));
    // While the first pop-up is tracked the pointer moves to the next item; the
    // bar's timer sees it there.
    backend->MoveMouse(centre(1));
    std::atomic<bool> stop{false};
    // While the main thread sits inside the menu loop, this thread moves the backend clock forward
    // 50 at a time, up to 200 times, so the bar's timer can fire and see the pointer over the next
    // item.
    std::thread clock([&] {
        for (int i = 0; i < 200 && !stop; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            backend->Advance(50);
        }
    });
    Pump();
    // Pumps until both pop-ups have opened and tracking has ended, for at most 100 more rounds so
    // a stuck loop cannot hang the test.
    for (int i = 0; i < 100 && (watch.opened.size() < 2 || IsMenuTracking()); ++i)
        Pump();
    // The clock thread is stopped and joined before anything is checked, so it no longer touches
    // the backend.
    stop = true;
    clock.join();
    // The watcher is detached before it goes out of scope, so the bar keeps no pointer to it.
    bar->DetachView(&watch);
    ASSERT_EQ(watch.opened.size(), 2u);
    EXPECT_EQ(watch.opened[0], GetSubMenu(bar->Menu(), 0));
    EXPECT_EQ(watch.opened[1], GetSubMenu(bar->Menu(), 1));
    // After the Escape, tracking has ended, menu mode is off and no item is open (-1).
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_FALSE(bar->MenuMode());
    EXPECT_EQ(bar->OpenIndex(), -1);
}

}  // namespace

namespace {

// Sets the fixture's builtSkin flag in its constructor. gtest constructs the fixture before it
// calls SetUp.
class BuiltSkinShell : public ShellTest {
protected:
    BuiltSkinShell() { builtSkin = true; }
};

}  // namespace

// A press on a page's background and a move leave the main window where it is;
// the same on the main window's own background or the menu bar's drags it.
TEST_F(BuiltSkinShell, APageDoesNotDragTheMainWindowItsOwnBackgroundDoes)
{
    CMainAppDlg* main = module->MainWindow();
    ASSERT_TRUE(main);
    // `at` is measured from the main window's top-left corner. `moves` says whether a
    // press-and-drag there must move the window.
    struct Case {
        const char* where;
        const wchar_t* tab;  // shown first
        POINT at;            // in the main window
        bool moves;
    } cases[] = {
        {"the source page's background", L"TabSource", {816, 136}, false},
        {"the main window between the tabs and the page", L"TabSource", {800, 108}, true},
        {"the menu bar beside its items", L"TabSource", {580, 24}, true},
        {"the settings page's background", L"TabSetting", {800, 600}, false},
    };
    for (const Case& c : cases) {
        // The tab is shown and pumped first, so the page under the point is the one the case
        // names.
        main->OnButtonClicked(c.tab);
        Pump();
        RECT before{};
        main->GetWindowRect(&before);
        // The drag always moves by (40, 30). A spot that drags the window must shift it by exactly
        // that, and any other spot by nothing.
        const POINT from{before.left + c.at.x, before.top + c.at.y}, to{from.x + 40, from.y + 30};
        // All of the drag is queued before it is read: a drag runs a loop of its own.
        backend->Press(from);
        backend->MoveMouse(to);
        backend->Release(to);
        Pump();
        RECT after{};
        main->GetWindowRect(&after);
        // The window's movement is compared with the drag offset, not with fixed screen positions.
        EXPECT_EQ(after.left - before.left, c.moves ? 40 : 0) << c.where;
        EXPECT_EQ(after.top - before.top, c.moves ? 30 : 0) << c.where;
    }
}
