// The program started with the real settings and burning pages, on the headless
// backend: a program folder of its own (or the build's, for real jobs), the
// user's configuration and home folders private to the test, and the common
// dialogs answered in order by the test.
#pragma once

#include "tests/support/program_folder.h"

#include "core/application.h"
#include "platform/controls/common_dialogs.h"
#include "platform/window/headless_backend.h"
#include "ui/pages/pages.h"
#include "ui/shell/ui_module.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A progress dialog that writes down what the job reports, in order, and lets
// a test act when a report arrives (on the reporting thread).
class RecordingBurnState : public CDlgBurnState {
public:
    std::vector<std::string> Lines();
    std::function<void(const std::string& line)> onReport;

    void OnStep(int step, BOOL finished) override;
    void OnStatusText(const wchar_t* text) override;
    void OnFinished(HRESULT result) override;
    void OnMessage(const wchar_t* text, UINT style) override;

private:
    void Add(const std::string& line);
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

class TestBurningPage : public CDlgBurning {
public:
    RecordingBurnState* Recorder() const { return static_cast<RecordingBurnState*>(ProgressDialog()); }

protected:
    std::unique_ptr<CDlgBurnState> NewProgressDialog() override { return std::make_unique<RecordingBurnState>(); }
};

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program. With `realJobs` the test program's own folder is the
    // program folder: it links the build's modules, tools, templates and skin.
    void Start(bool realJobs = false);
    // Set before Start: the built default skin instead of the small test skin.
    bool builtSkin = false;
    // Set before Start: lines appended to the built skin's skin.ini.
    std::string skinLines;
    void Answer(std::deque<CommonDialogAnswer> answers);
    HRESULT Click(const wchar_t* name, INT_PTR value = 0, INT_PTR extra = 0);
    void Pump();
    // Input as a person gives it (headless backend): a click in the middle of a
    // control; keys typed into an edit after selecting all of its text. Both
    // are taken when the UI thread next reads its messages.
    void ClickOn(CWnd* control);
    void TypeInto(CWnd* edit, const std::wstring& keys);
    // Moves the headless clock on from a thread of its own while `work` runs
    // (modal loops wait for timers); on an X display the clock runs by itself.
    void WithClock(const std::function<void()>& work);

    std::filesystem::path DefaultsFile() const;
    std::string DefaultsText() const;
    CDlgSetting* Setting() const { return module->SettingPage(); }
    TestBurningPage* Burning() const { return static_cast<TestBurningPage*>(module->BurningPage()); }
    std::wstring RowText(const wchar_t* name);

    // Set before SetUp: an X display instead of the headless backend.
    bool onX11 = false;

    ProgramFolderLayout layout;
    ScratchFolder home;
    std::string oldHome;
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<CApplication> app;
    CZintarAppModuleUIMain* module = nullptr;
    std::vector<CommonDialogRequest> asked;
    std::deque<CommonDialogAnswer> answers;
    std::mutex answersLock;
};
