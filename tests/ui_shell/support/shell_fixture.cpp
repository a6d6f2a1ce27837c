/*
 * Prepares and clears each shell test. SetUp picks the X11 or headless backend, points HOME at the
 * layout's config folder, writes a skin and a German language file, routes common dialogs to a
 * queue of scripted answers, and builds the application with pages that record their calls into
 * `pages`. Tests queue answers with Answer and drive commands with Click, which pumps waiting
 * messages after each command. TearDown restores HOME, uninitializes the application and destroys
 * any top-level windows still open.
 */
#include "support/shell_fixture.h"

#include "platform/controls/controls.h"
#include "platform/window/message_queue.h"
#include "platform/window/x11_backend.h"
#include "ui/dialog/skin_path.h"
#include "ui/shell/resources.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

void ShellTest::SetUp()
{
    if (onX11) {
        // Static, so the X11 backend is opened once per process; every later test reuses the first
        // result and its error text.
        static std::string error;
        static bool opened = UseX11Backend(&error);
        ASSERT_TRUE(opened) << "no X display: " << error;
    } else {
        backend = &UseHeadlessBackend();
    }
    InitCommonControls();
    RegisterProgramResources();
    layout.AddStandardModules();
    // The burning page makes the documents folder: the test's home, not the user's.
    if (const char* home = std::getenv("HOME"))
        oldHome = home;
    setenv("HOME", layout.ConfigHome().c_str(), 1);
    fs::path skins = layout.Folder() / "Skins" / "Default";
    fs::create_directories(skins);
    // With `builtSkin` the built program's skin is copied in; otherwise a minimal skin.ini gives
    // only the main dialog's size and the rectangles of its views.
    if (builtSkin)
        fs::copy(fs::path(DASKENO_BIN_DIR) / "Skins" / "Default", skins, fs::copy_options::recursive);
    else
        std::ofstream(skins / "skin.ini") << "[MainDlg]\nInitSize=0,0,1024,700\n"
                                         "[MainDlg/APPVIEWS]\n"
                                         "1=MenuBar,228,10,380,28\n"
                                         "2=DVDSource,16,116,992,516\n"
                                         "3=DVDMenu,16,116,992,516\n"
                                         "4=DVDSetting,16,116,992,516\n"
                                         "5=DVDBurning,16,116,992,516\n"
                                         "[DVDBurning/APPVIEWS]\n"
                                         "1=BurnStateDlg,236,48,520,420\n";
    fs::create_directories(layout.Folder() / "Language");
    std::ofstream(layout.Folder() / "Language" / "German.ini") << "[LanguageInfo]\nLCID=1031\nName=Deutsch\n"
                                                                  "[MenuBar]\nFile=Datei\nHelp=Hilfe\n"
                                                                  "German (Germany)=Deutsch (Deutschland)\n"
                                                                  "Open Project(&O)=Projekt \xC3\xB6" "ffnen(&P)\n"
                                                                  "[MiscStrings]\nExit(&E)=Beenden(&B)\n"
                                                                  "About %s=\xC3\x9C" "ber %s\n"
                                                                  "[LoadingFileDlg]\nloading all file into a new title:=Alles in einen Titel:\n"
                                                                  "[DVDTreeList]\n%d chapters=%d Kapitel\n"
                                                                  "[Probe]\nPlay=Abspielen\nTitle=Titel\n"
                                                                  "Menu=Men\xC3\xBC\n";
    SetProcessSkinPath({});
    // Every request is recorded in `asked`. Answers are taken from the front of the queue in
    // order; an empty queue fails the test and answers IDCANCEL.
    SetCommonDialogHook([this](const CommonDialogRequest& r) -> std::optional<CommonDialogAnswer> {
        asked.push_back(r);
        if (answers.empty()) {
            ADD_FAILURE() << "an unexpected dialog: " << static_cast<int>(r.kind);
            return CommonDialogAnswer{IDCANCEL, {}};
        }
        CommonDialogAnswer a = answers.front();
        answers.pop_front();
        return a;
    });
    // The module is created inside the factory, so `module` is set only once Initialize runs. The
    // source page is the real CDlgSource only when `realSourcePage` is set; all other pages record
    // their calls into `pages`.
    app = std::make_unique<CApplication>([this]() -> IZintarAppModule* {
        module = new CZintarAppModuleUIMain;
        module->SetPageFactory({[this]() -> CDlgSource* {
                                    if (realSourcePage)
                                        return new CDlgSource;
                                    return new RecordingSource(pages);
                                },
                                [this] { return new RecordingMenuPage(pages); },
                                [this] { return new RecordingSettingPage(pages); },
                                [this] { return new RecordingBurningPage(pages); }});
        module->SetQuitHandler([this] { ++quits; });
        return module;
    });
    ASSERT_EQ(app->Initialize(), S_OK);
    // Pumping first lets the pages be created, so NameTheTitle finds a source page.
    Pump();
    if (!realSourcePage)
        NameTheTitle(L"Holiday");
    // Calls made during start-up are dropped, so a test sees only the calls it causes.
    pages.calls.clear();
}

void ShellTest::NameTheTitle(const std::wstring& name)
{
    CJobDocument& job = module->SourcePage()->Document();
    // A title with its Beach chapter is added only to an empty document; later calls just rename
    // title 0.
    if (job.TitleCount() == 0) {
        job.AddTitle();
        JobChapter beach;
        beach.media.m_name = L"Beach";
        beach.media.m_sourceFile = L"/videos/beach.mpg";
        job.AddChapter(0, beach);
    }
    job.RenameTitle(0, name);
}

void ShellTest::TearDown()
{
    if (oldHome.empty())
        unsetenv("HOME");
    else
        setenv("HOME", oldHome.c_str(), 1);
    // Uninitialize runs before the application is destroyed; when SetUp failed before creating it,
    // both steps are skipped.
    if (app)
        app->Uninitialize();
    app.reset();
    SetCommonDialogHook(nullptr);
    SetProcessSkinPath({});
    for (HWND h : GetTopLevelWindows())
        DestroyWindow(h);
    // Delivers the messages that the window destruction queued.
    Pump();
}

void ShellTest::Answer(std::deque<CommonDialogAnswer> next)
{
    answers = std::move(next);
}

HRESULT ShellTest::Click(const wchar_t* name, INT_PTR value, INT_PTR extra)
{
    // The parameters live on the stack and are passed by address as the LPARAM, so they are valid
    // only while Execute runs.
    ControlEventParams params{nullptr, 0, 0, value, extra, 0};
    HRESULT hr = module->Execute(name, 0, reinterpret_cast<LPARAM>(&params));
    Pump();
    return hr;
}

void ShellTest::Pump()
{
    PumpWaitingMessages();
}
