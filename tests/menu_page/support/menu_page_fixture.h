// The program started on the headless backend with the real menu page, the
// shipped templates, a skin that places the page's views and a player
// stand-in; the source page hands out one file per title.
#pragma once

#include "tests/support/program_folder.h"

#include "core/application.h"
#include "platform/controls/common_dialogs.h"
#include "platform/graphics/surface.h"
#include "platform/window/headless_backend.h"
#include "ui/pages/menu_page.h"
#include "ui/pages/menu_preview.h"
#include "ui/pages/pages.h"
#include "ui/pages/pre_player.h"
#include "ui/pages/template_list.h"
#include "ui/shell/ui_module.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Answers CollectTitleFiles with one file per title and notes which titles were asked for.
class TitleFilesSource : public CDlgSource {
public:
    explicit TitleFilesSource(std::vector<int>& asked, std::filesystem::path file) : m_asked(asked), m_file(std::move(file)) {}
    std::vector<std::wstring> CollectTitleFiles(int title) override
    {
        m_asked.push_back(title);
        return {m_file.wstring()};
    }

private:
    std::vector<int>& m_asked;
    std::filesystem::path m_file;
};

class MenuPageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The window backend and the player program; the headless backend and a
    // player stand-in that ends at once unless a test says otherwise.
    virtual bool UseBackend();
    virtual void AddPlayer();

    // Answers the next common dialogs in order; an unexpected one fails the test.
    void Answer(std::deque<CommonDialogAnswer> next) { answers = std::move(next); }
    // A click on one of the page's skin buttons.
    void ClickButton(const wchar_t* name);
    void Pump();
    // A left click at a client point of a window.
    void ClickAt(HWND window, POINT client);
    // The client point of the preview over a template point.
    POINT PreviewPoint(POINT canvas) const;
    POINT Centre(const RECT& r) const { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // The window's client area as the screen shows it.
    SurfacePtr Capture(HWND window);
    // Titles with the given thumbnail.
    std::vector<TitleEntry> Titles(int count, const std::wstring& thumbnail) const;
    // A one-colour PNG in the test's folder.
    std::wstring SolidPicture(const std::string& name, std::uint32_t argb, int width = 64, int height = 48) const;

    std::wstring Text(const wchar_t* name);
    INT_PTR Value(const wchar_t* name) { return module->GetValue(name, 0); }
    int State(const wchar_t* name) { return module->GetState(name); }

    // Set before SetUp: the built default skin instead of one that only places
    // the page's views.
    bool builtSkin = false;

    ProgramFolderLayout layout;
    std::filesystem::path folder;  // the test's own files
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<CApplication> app;
    CZintarAppModuleUIMain* module = nullptr;
    CDlgMenu* page = nullptr;
    CDlgMenuPreview* preview = nullptr;
    CDlgTemplateList* list = nullptr;
    DlgPrePlayer* prePlayer = nullptr;
    std::vector<int> titlesAsked;
    std::vector<CommonDialogRequest> asked;
    std::deque<CommonDialogAnswer> answers;
};
