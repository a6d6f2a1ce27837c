/*
 * Records the burn dialog's reports as text lines and drives the application under test for the
 * page tests. SetUp picks a display backend, points HOME at a scratch folder and routes every
 * common dialog through a queue of answers. Start then lays out modules and a skin and builds the
 * application with its page factory. Tests call Answer before any step that shows a dialog.
 * TearDown undoes all of this after the test.
 */
#include "support/pages_fixture.h"

#include "platform/controls/controls.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "platform/window/message_queue.h"
#include "platform/window/x11_backend.h"
#include "ui/dialog/skin_path.h"
#include "ui/shell/resources.h"

#include <chrono>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Returns a copy taken under the lock, so the caller can read it while the job thread keeps adding
// lines.
std::vector<std::string> RecordingBurnState::Lines()
{
    std::lock_guard lock(m_lock);
    return m_lines;
}

void RecordingBurnState::Add(const std::string& line)
{
    {
        std::lock_guard lock(m_lock);
        m_lines.push_back(line);
    }
    // onReport runs after the lock is released, so a callback may call Lines without blocking on
    // the same mutex.
    if (onReport)
        onReport(line);
}

void RecordingBurnState::OnStep(int step, BOOL finished)
{
    Add("step " + std::to_string(step) + (finished ? " done" : ""));
    CDlgBurnState::OnStep(step, finished);
}

void RecordingBurnState::OnStatusText(const wchar_t* text)
{
    Add("status " + WideToUtf8(text ? text : L""));
    CDlgBurnState::OnStatusText(text);
}

void RecordingBurnState::OnFinished(HRESULT result)
{
    // Any result other than S_OK or E_ABORT, for example E_FAIL, becomes "finished failed".
    Add(result == S_OK ? "finished ok" : result == E_ABORT ? "finished abort" : "finished failed");
    CDlgBurnState::OnFinished(result);
}

void RecordingBurnState::OnMessage(const wchar_t* text, UINT style)
{
    Add("message " + WideToUtf8(text ? text : L""));
    CDlgBurnState::OnMessage(text, style);
}

void PagesTest::SetUp()
{
    if (onX11) {
        static std::string error;
        // The statics open the X backend once per process; later tests reuse both the result and
        // the error text.
        static bool opened = UseX11Backend(&error);
        ASSERT_TRUE(opened) << "no X display: " << error;
    } else {
        backend = &UseHeadlessBackend();
    }
    InitCommonControls();
    RegisterProgramResources();
    if (const char* old = std::getenv("HOME"))
        oldHome = old;
    // HOME points at a fresh scratch folder, so any settings the program writes stay inside it.
    setenv("HOME", home.Path().c_str(), 1);
    SetProcessSkinPath({});
    SetCommonDialogHook([this](const CommonDialogRequest& r) -> std::optional<CommonDialogAnswer> {
        std::lock_guard lock(answersLock);
        asked.push_back(r);
        // An empty queue means the test did not expect this dialog: the failure is recorded and
        // the box is cancelled.
        if (answers.empty()) {
            ADD_FAILURE() << "an unexpected dialog: " << WideToUtf8(r.text);
            return CommonDialogAnswer{IDCANCEL, {}};
        }
        CommonDialogAnswer a = answers.front();
        answers.pop_front();
        return a;
    });
}

void PagesTest::Start(bool realJobs)
{
    if (realJobs) {
        // The folder this program runs from, which the build module also uses.
        SetProgramFolder({});
    } else {
        layout.AddStandardModules();
        fs::path skins = layout.Folder() / "Skins" / "Default";
        fs::create_directories(skins);
        if (builtSkin) {
            fs::copy(fs::path(DASKENO_BIN_DIR) / "Skins" / "Default", skins, fs::copy_options::recursive);
            // Appended rather than replacing the file, so a test's skinLines add to or override
            // the shipped skin's sections.
            std::ofstream(skins / "skin.ini", std::ios::app) << skinLines;
        } else
            std::ofstream(skins / "skin.ini") << "[MainDlg]\nInitSize=0,0,1024,700\n"
                                                 "[MainDlg/APPVIEWS]\n"
                                                 "1=DVDSource,16,116,992,516\n"
                                                 "2=DVDMenu,16,116,992,516\n"
                                                 "3=DVDSetting,16,116,992,516\n"
                                                 "4=DVDBurning,16,116,992,516\n"
                                                 "[DVDBurning/APPVIEWS]\n"
                                                 "1=BurnStateDlg,236,48,520,420\n";
    }
    // The factory order sets the tab numbers the tests use: index 2 is the settings page and index
    // 3 the burning page.
    app = std::make_unique<CApplication>([this]() -> IZintarAppModule* {
        module = new CZintarAppModuleUIMain;
        module->SetPageFactory({[] { return new CDlgSource; }, [] { return new CDlgMenu; },
                                [] { return new CDlgSetting; }, [] { return new TestBurningPage; }});
        module->SetQuitHandler([] {});
        return module;
    });
    ASSERT_EQ(app->Initialize(), S_OK);
    // Creation messages are handled first, so the settings and burning pages exist before they are
    // looked up.
    Pump();
    ASSERT_NE(Setting(), nullptr);
    ASSERT_NE(Burning(), nullptr);
}

void PagesTest::TearDown()
{
    if (app)
        app->Uninitialize();
    app.reset();
    SetCommonDialogHook(nullptr);
    SetProcessSkinPath({});
    // Windows that outlived the application are destroyed, and the pump then handles their closing
    // messages.
    for (HWND h : GetTopLevelWindows())
        DestroyWindow(h);
    Pump();
    SetProgramFolder({});
    // HOME is unset when there was no earlier value, or when that value was empty.
    if (oldHome.empty())
        unsetenv("HOME");
    else
        setenv("HOME", oldHome.c_str(), 1);
}

void PagesTest::Answer(std::deque<CommonDialogAnswer> next)
{
    std::lock_guard lock(answersLock);
    answers = std::move(next);
}

HRESULT PagesTest::Click(const wchar_t* name, INT_PTR value, INT_PTR extra)
{
    // value and extra fill the fourth and fifth fields. The pump lets the command's effects run
    // before the result is returned.
    ControlEventParams params{nullptr, 0, 0, value, extra, 0};
    HRESULT hr = module->Execute(name, 0, reinterpret_cast<LPARAM>(&params));
    Pump();
    return hr;
}

void PagesTest::Pump()
{
    PumpWaitingMessages();
}

void PagesTest::ClickOn(CWnd* control)
{
    RECT r{};
    ::GetWindowRect(control->m_hWnd, &r);
    // The click lands at the window's centre: a rectangle of 10,20,110,60 gives the point 60,40.
    backend->Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void PagesTest::TypeInto(CWnd* edit, const std::wstring& keys)
{
    edit->SetFocus();
    // Select-all and then Delete empty the edit. Each character is then sent with its upper-case
    // key code.
    backend->Key('A', 0x01);  // Ctrl+A
    backend->Key(VK_DELETE);
    for (wchar_t key : keys)
        backend->Key(std::towupper(key), key);
}

void PagesTest::WithClock(const std::function<void()>& work)
{
    if (!backend) {
        work();
        return;
    }
    std::atomic<bool> done{false};
    // The clock thread advances the backend by 20 every 5 ms until the work returns, so timers can
    // fire during blocking work.
    std::thread clock([&] {
        while (!done.load()) {
            backend->Advance(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    work();
    done.store(true);
    clock.join();
}

fs::path PagesTest::DefaultsFile() const
{
    return layout.ConfigHome() / "Daskeno" / "DefaultParam.ini";
}

std::string PagesTest::DefaultsText() const
{
    std::ifstream in(DefaultsFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::wstring PagesTest::RowText(const wchar_t* name)
{
    std::wstring text;
    module->GetText(text, name);
    return text;
}
