// The built-in user-interface module: owns the main window, makes every page and
// view by name for the dialogs that ask, holds the outside modules' interfaces
// and the build module's, keeps the four tab pages, and is the command
// executive behind every skin control of the program.
#pragma once

#include "interfaces/appmodule.h"
#include "interfaces/burn_event_sink.h"
#include "interfaces/command_executive.h"
#include "interfaces/discwright.h"
#include "core/project_file.h"
#include "interfaces/app_config.h"
#include "interfaces/verdex_info.h"
#include "ui/dialog/ui_operation.h"
#include "ui/pages/job_document.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

class CMainAppDlg;
class CMainDlgMenu;
class CDlgSource;
class CDlgMenu;
class CDlgSetting;
class CDlgBurning;
class CSkinDialogEx;

constexpr IID IID_IZintarSoftBusPointer = MakeGuid("{E437B596-8124-4358-AF87-70C4F9ED394B}");
// Menu command ids of the language pop-up: this base plus the language id.
constexpr UINT LANGUAGE_COMMAND_BASE = 0x8500;

class CZintarAppModuleUIMain : public CAppModuleCmdExecBaseT<CZintarAppModuleUIMain>,
                               public CAppModuleUICtrlBaseT<CZintarAppModuleUIMain>,
                               public IInterface<IZintarEventSink, CZintarAppModuleBase, CZintarAppModuleUIMain,
                                                 IID_IZintarEventSink>,
                               public IUIOperation {
public:
    using Entry = ControlEntry<CZintarAppModuleUIMain>;
    // The process's control table: one fixed set of rows for the whole run.
    static std::span<Entry> ControlTable();

    CZintarAppModuleUIMain();
    ~CZintarAppModuleUIMain() override;

    // Every part answers the same; modules do not count references.
    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override;

    // IZintarAppModule
    HRESULT Init() override;
    HRESULT Uninit() override;

    // IZintarAppModuleUICtrl
    HRESULT CreateView(const wchar_t* name, HWND parent, const RECT* rect, UINT id,
                       IZintarAppModuleView** out) override;
    HRESULT DestroyView(IZintarAppModuleView* view) override;
    HRESULT AttachView(IZintarAppModuleView* view) override;
    HRESULT DetachView(IZintarAppModuleView* view) override;

    // IZintarEventSink
    int OnEvent(int code, int p1, int p2, int p3) override;

    // IUIOperation
    void UpdateControls(const wchar_t* names) override;
    void ReloadUI() override;
    int FilterMessage(const MSG*) override { return 0; }

    // The handlers of the control table.
    HRESULT OnPowerOff(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnMinimize(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnOpenProject(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnSaveProject(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnAddTitle(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnAddEmptyTitle(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnCreateTitleGroup(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnDeleteTitle(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnPlayPause(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnStopPlay(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnMute(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnPlayerVolume(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnPlayerSeek(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnTargetVolume(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnBurnOrStop(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnMenuCommand(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnUpgrade(const wchar_t* name, WPARAM kind, LPARAM params);
    HRESULT OnPrePlayTitle(const wchar_t* name, WPARAM kind, LPARAM params);

    // Shows tab 0-3 and hides the others; 0 for an index above 3.
    int SwitchTab(int index);
    // The language pop-up of a menu built from menu resource 139.
    static HMENU GetLanguageMenu(HMENU menu);
    void BuildLanguageMenu(HMENU languageMenu);
    // 0 for an id that is no language command; 1 otherwise.
    int OnLanguageCommand(UINT id);

    // Saves the project through the save dialog: true when it was saved, false
    // when the user cancelled or the save failed (the user was told why).
    bool SaveProjectInteractive();
    // Whether the program may end now: no job, load or other modal work runs.
    bool CanQuit();
    // Whether the pages hold something other than the project last opened or
    // saved; always true before the first open or save.
    bool ProjectChanged();
    // Before the pages' project is let go: a changed one is offered for saving.
    // False when the user cancelled, or the save was cancelled or failed.
    bool OfferToSaveChanges();

    CMainAppDlg* MainWindow() const { return m_mainWindow.get(); }
    CMainDlgMenu* MenuBar() const { return m_menuBar; }
    CDlgSource* SourcePage() const { return m_source; }
    CDlgMenu* MenuPage() const { return m_menuPage; }
    CDlgSetting* SettingPage() const { return m_setting; }
    CDlgBurning* BurningPage() const { return m_burning; }
    // The job the pages show and edit.
    CJobDocument& Document() const { return *m_document; }
    IDiscwright* Builder() const { return m_builder; }
    int CurrentTab() const { return m_currentTab; }
    bool Muted() const { return m_muted; }

    // How a new page is made; the program makes the real pages, tests their stand-ins.
    struct PageFactory {
        std::function<CDlgSource*()> source;
        std::function<CDlgMenu*()> menu;
        std::function<CDlgSetting*()> setting;
        std::function<CDlgBurning*()> burning;
    };
    void SetPageFactory(PageFactory factory) { m_pageFactory = std::move(factory); }
    // Ends the message loop; tests watch it instead.
    void SetQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

private:
    // A job's project from the document and the pages, on this module's thread.
    HRESULT FillJobProject(CProject* project, IBurnEventSink* sink);
    HRESULT MakePage(CSkinDialogEx* page, const wchar_t* name, HWND parent, const RECT* rect, UINT id, bool attach,
                     IZintarAppModuleView** out);
    void Quit();
    // Asked to close while a job runs: says so and, when the user agrees, stops
    // the job and closes once it is over.
    void OfferToStopJob();
    // Starts the updater; tells the user when there is none or no address for it.
    void CheckForUpgrade();
    // Fills a record from the four pages.
    void CollectProject(ProjectFileRecord& record);
    static const ControlEventParams* Params(LPARAM params)
    {
        return reinterpret_cast<const ControlEventParams*>(params);
    }

    std::unique_ptr<CMainAppDlg> m_mainWindow;
    IAppConfig* m_config = nullptr;
    ILanguageTranslater* m_translator = nullptr;
    IVerdexInfo* m_versionInfo = nullptr;
    IDiscwright* m_builder = nullptr;
    // The job the pages edit and show.
    std::shared_ptr<CJobDocument> m_document = std::make_shared<CJobDocument>();
    CDlgSource* m_source = nullptr;
    CDlgMenu* m_menuPage = nullptr;
    CDlgSetting* m_setting = nullptr;
    CDlgBurning* m_burning = nullptr;
    CMainDlgMenu* m_menuBar = nullptr;
    std::array<CSkinDialogEx*, 4> m_tabPages{};
    std::array<std::wstring, 4> m_tabNames;
    // The pages' project as last opened or saved.
    std::optional<ProjectFileRecord> m_keptProject;
    // The file the job was last opened from or saved to: the save dialog offers it.
    std::wstring m_projectPath;
    int m_currentTab = 4;
    bool m_muted = false;
    bool m_closeAfterJob = false;
    PageFactory m_pageFactory;
    std::function<void()> m_quit;
};
