// A started program on the headless backend: a program folder with the real
// settings and version modules, the build module's stand-in, a small skin file
// and a language file; the user-interface module with recording stand-ins for
// the four pages; and the common dialogs answered by the test.
#pragma once

#include "tests/support/program_folder.h"

#include "core/application.h"
#include "platform/controls/common_dialogs.h"
#include "platform/window/headless_backend.h"
#include "ui/pages/pages.h"
#include "ui/shell/main_window.h"
#include "ui/shell/ui_module.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

// Pages that write down what the module asks of them.
struct PageLog {
    std::vector<std::string> calls;
    bool hasProject = false;
    bool busy = false;
    std::vector<std::wstring> notified;  // name lists the source page was told to refresh
};

class RecordingSource : public CDlgSource {
public:
    explicit RecordingSource(PageLog& log) : m_log(log) {}
    bool HasProject() override { return m_log.hasProject; }
    bool IsBusy() override { return m_log.busy; }
    // The file's titles into the document as the loader puts them, unprobed.
    void ImportTitles(const ProjectFileRecord& r) override
    {
        m_log.calls.push_back("source.load " + std::to_string(r.titles.size()));
        for (const ProjectFileTitle& saved : r.titles) {
            const int title = Document().AddTitle();
            Document().RenameTitle(title, saved.alias);
            for (const ProjectFileChapter& entry : saved.chapters) {
                JobChapter chapter;
                chapter.media.m_name = entry.label.c_str();
                chapter.media.m_sourceFile = entry.filePath.c_str();
                Document().AddChapter(title, chapter);
            }
        }
    }
    void StartLoader(int mode) override { m_log.calls.push_back("source.loader " + std::to_string(mode)); }
    void PlayPause(bool toggle) override { m_log.calls.push_back(toggle ? "source.toggle" : "source.play"); }
    void Notify(IZintarAppModuleView* sender, UINT_PTR what) override
    {
        if (what != VIEW_NOTIFY_RELOAD_SKIN)
            m_log.notified.push_back(what ? reinterpret_cast<const wchar_t*>(what) : L"<all>");
        CDlgSource::Notify(sender, what);
    }

private:
    PageLog& m_log;
};

class RecordingMenuPage : public CDlgMenu {
public:
    explicit RecordingMenuPage(PageLog& log) : m_log(log) {}
    void SaveProject(ProjectFileRecord&) override { m_log.calls.push_back("menu.save"); }
    void StopPrePlayer() override { m_log.calls.push_back("menu.stopPrePlayer"); }
    void RefreshPreview() override { m_log.calls.push_back("menu.refresh"); }

private:
    PageLog& m_log;
};

class RecordingSettingPage : public CDlgSetting {
public:
    explicit RecordingSettingPage(PageLog& log) : m_log(log) {}
    void SetAudioVolume(int v) override { m_log.calls.push_back("setting.volume " + std::to_string(v)); }

private:
    PageLog& m_log;
};

class RecordingBurningPage : public CDlgBurning {
public:
    explicit RecordingBurningPage(PageLog& log) : m_log(log) {}
    void BurnOrStop() override { m_log.calls.push_back("burning.burnOrStop"); }
    bool IsBusy() override { return m_log.busy; }

private:
    PageLog& m_log;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Answers the next common dialogs in order; an unexpected one fails the test.
    void Answer(std::deque<CommonDialogAnswer> answers);
    // The job's one title, of one chapter, gets `name` (made when there is none).
    void NameTheTitle(const std::wstring& name);
    // Runs a command of the module as a skin click would.
    HRESULT Click(const wchar_t* name, INT_PTR value = 0, INT_PTR extra = 0);
    void Pump();

    // Set before SetUp: the program's own source page instead of its stand-in,
    // and the built default skin instead of the small test skin.
    bool realSourcePage = false;
    bool builtSkin = false;
    // The X display instead of the headless backend (`backend` stays null).
    bool onX11 = false;

    ProgramFolderLayout layout;
    std::string oldHome;
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<CApplication> app;
    CZintarAppModuleUIMain* module = nullptr;
    PageLog pages;
    int quits = 0;
    std::vector<CommonDialogRequest> asked;
    std::deque<CommonDialogAnswer> answers;
};
