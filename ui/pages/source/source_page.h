// The source page, the first tab: the user gathers video files into DVD titles
// and chapters in the title list, previews a chapter in the page's video
// window and sees the processor load. The page runs the file loader on a
// thread of its own behind the modal loading dialog and puts what it found into
// the job document, whose titles a build and a project file take.
#pragma once

#include "interfaces/burn_event_sink.h"
#include "core/handoff.h"
#include "core/player/mplayer.h"
#include "core/project.h"
#include "core/project_file.h"
#include "ui/dialog/dialog_glue.h"
#include "ui/pages/dest_folder_check.h"
#include "ui/pages/source/cpu_info.h"
#include "ui/pages/job_document.h"
#include "ui/pages/source/file_loader.h"
#include "ui/pages/source/loading_sink.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CZintarAppModuleUIMain;
class CTreeListCtrl;
class CDlgLoadingFile;
using CPageBase = CSkinDialogChildT<CSkinDialogEx, CZintarAppModuleUIMain>;

class CDlgSource : public CPageBase {
public:
    // Posted by the loader thread when it has handed over load steps.
    static constexpr UINT WM_SOURCE_LOADED = WM_USER + 151;

    CDlgSource();
    ~CDlgSource() override;

    // The job document the page edits; before the page's window is made. A page
    // given none edits a document of its own.
    void SetDocument(std::shared_ptr<CJobDocument> document) { m_document = std::move(document); }
    CJobDocument& Document() { return *m_document; }

    // --- what the module's commands ask -----------------------------------------------
    // True when the title list holds a title.
    virtual bool HasProject();
    // Replaces the list with the record's titles, names included.
    virtual void ImportTitles(const ProjectFileRecord& record);
    virtual void ExportTitles(ProjectFileRecord& record);
    // Loader modes: 0 one new title for the chosen files, 1 a title per file.
    virtual void StartLoader(int mode);
    virtual void AddEmptyTitle();
    // Removes every title.
    virtual void DeleteSelection();
    virtual void PlayPause(bool toggle);
    // Stops the player and resets the player controls.
    virtual void StopPlay();
    virtual bool IsPlaying();
    virtual void SetMute(bool mute);
    virtual void SetVolume(int volume);
    virtual void SeekPercent(int percent);
    // The files of the chapters of the `title`-th title that has chapters (the
    // numbering of the menu's title list).
    virtual std::vector<std::wstring> CollectTitleFiles(int title);
    // A load runs: a close must not cut it short.
    virtual bool IsBusy();
    // Views of the page itself ("DVDTreeList", "LoadingFileDlg", "PlayWnd").
    virtual HRESULT CreateView(const wchar_t* name, HWND parent, const RECT* rect, UINT id,
                               IZintarAppModuleView** out);

    // --- adding files (1 when done or cancelled by the user, 0 on failure) ------------
    int AddFilesAsOneTitle();
    int AddFilesAsTitles();
    int AddFilesToTitle(int titleId);

    // The titles of a build, in list order, numbered by position; titles without
    // chapters are left out (and reported). S_OK, E_FAIL for no title, E_ABORT
    // when `sink` reports cancel.
    HRESULT FillProject(CProject* project, IBurnEventSink* sink);
    // One entry per title with chapters: what the menu shows.
    std::vector<TitleEntry> MenuTitles();

    CTreeListCtrl* TreeList() const { return m_tree; }
    CDlgLoadingFile* LoadingDialog() const { return m_loading; }
    CSkinDialogEx* PlayWindow() const { return m_playWnd; }
    CMPlayer& Player() { return m_player; }
    const CCpuInfo& CpuMeter() const { return m_cpu; }
    // Where the processor load is read from (tests give a fixture file).
    void SetCpuSource(std::filesystem::path statFile) { m_cpu = CCpuInfo(std::move(statFile)); }
    void SampleCpu();

    BOOL OnInitDialog() override;
    BOOL OnSkinCommand(const wchar_t* name) override;
    void OnEditChanged(const wchar_t* name, const wchar_t* text) override;
    void OnEditKillFocus() override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // Reports of the loader thread, posted to the loading dialog.
    class LoadingReports : public ILoadingEventSink {
    public:
        void OnProgress(int current, int total) override;
        void OnFinished(int result) override;
        void OnTitle(const wchar_t* text) override;
        std::atomic<HWND> dialog{nullptr};
    };

    std::vector<std::wstring> ChooseSourceFiles();
    int AddFiles(LoadMode mode, int titleId);
    // The loader's steps that have arrived go into the document.
    void TakeLoadSteps();
    // Hands a step from the loader thread to this page's thread.
    LoadSteps StepsToPage();
    // Runs `work` on the loader thread behind the modal loading dialog; the
    // dialog's answer (1 finished, 2 cancelled, 3 not started).
    int RunLoad(std::function<void()> work);
    void JoinLoader();
    // Ends the playback and drops its reports that are still queued.
    void StopPlayer();
    void OnPlayerLength(double seconds);
    void OnPlayerPosition(double seconds, int percent);
    void OnPlayerEnd();
    void PaintCurve();

    LoadingReports m_reports;
    std::shared_ptr<CJobDocument> m_document = std::make_shared<CJobDocument>();
    Handoff<LoadStep> m_loadSteps;
    int m_loadTarget = -1;  // the title the load's chapter steps go to
    CTreeListCtrl* m_tree = nullptr;       // owned by the view list
    CDlgLoadingFile* m_loading = nullptr;  // owned by the view list
    CSkinDialogEx* m_playWnd = nullptr;    // owned by the view list
    CCpuInfo m_cpu;
    std::wstring m_destFolder;
    std::wstring m_defaultDestFolder;
    DestFolderCheck m_folderCheck;
    CMPlayer m_player;
    std::wstring m_lengthText = L"00:00:00";
    std::thread m_loader;
};
