// Helpers of the build module's tests: a sink that records what the build
// reports, and a small menu writer that lays out the menu and authoring files
// the way the program's own writer does.
#pragma once

#include "interfaces/burn_event_sink.h"
#include "interfaces/menu_writer.h"
#include "core/project.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/shell_commands.h"
#include "tests/support/text_files.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class RecordingSink : public IBurnEventSink {
public:
    void OnPercent(int percent) override;
    void OnMessage(const wchar_t* text, UINT style) override;
    void OnStep(int step, BOOL finished) override;
    void OnStatusText(const wchar_t* text) override;

    // Cancels as soon as a step starts (OnStep(step, FALSE)).
    int cancelAtStep = -1;
    // Cancels once the running tool has reported this percentage (in the
    // step `cancelInStep` when set).
    int cancelAtPercent = -1;
    int cancelInStep = -1;
    // Told each status text and each percentage with its step as they come,
    // on the build's thread.
    std::function<void(const std::wstring&)> onStatus;
    std::function<void(int step, int percent)> onPercent;

    std::vector<std::wstring> messages;
    std::vector<std::wstring> statusTexts;
    std::vector<std::pair<int, bool>> steps;
    std::vector<int> percents;
    // Each percentage with the step that was last started when it came.
    std::vector<std::pair<int, int>> stepPercents;

private:
    int m_step = -1;
};

// Writes dvdauthor.xml (and, with pages, the subpicture files and pictures) in
// the work folder for the project, as the program's menu writer does.
class TestMenuWriter : public IMenuWriter {
public:
    // pictures: a background and a highlight picture to copy for every page.
    TestMenuWriter(int titlesPerPage, fs::path background, fs::path highlight);
    // No menu: only the authoring file.
    TestMenuWriter() = default;

    bool GenerateMenuFiles(CProject* project) override;
    // As the program's writer: the project's menu flag and the authoring file
    // now, the pages by the work handed back, which first runs `beforePages`.
    std::function<bool()> PrepareMenuFiles(CProject* project) override;
    bool WriteAuthoringFile(CProject* project) override;
    int calls = 0;
    int authoringWrites = 0;
    fs::path workFolder; // the project's when the writer was last called
    std::function<void()> beforePages;

private:
    bool WriteAuthoring(const CProject& project) const;
    void WritePages(const fs::path& work, int titles, bool pal) const;
    int m_titlesPerPage = 0;
    fs::path m_background;
    fs::path m_highlight;
};

// Writes an executable script.
void WriteScript(const fs::path& path, const std::string& text);
// A clip made once with `ffmpeg -v error -y ARGS FILE` into the test folder and
// shared by every test, written under a temporary name first so that parallel
// tests never read a half-made one.
fs::path Clip(const std::string& name, const std::string& ffmpegArgs);
