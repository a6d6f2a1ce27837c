// The burning page: a view of the job document's output choices (ISO image and
// its name, disc, erase, disc label, destination folder) with the burning engine
// and drive. It makes the disc ready, owns the progress dialog and starts the
// job, and is the page the disc job works for.
#pragma once

#include "core/burner.h"
#include "core/disc_output.h"
#include "core/project.h"
#include "core/project_file.h"
#include "ui/dialog/dialog_glue.h"
#include "ui/pages/burn_state_dialog.h"
#include "ui/pages/burn_worker.h"
#include "ui/pages/dest_folder_check.h"
#include "ui/pages/job_document.h"
#include "ui/pages/page_combos.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CZintarAppModuleUIMain;
using CPageBase = CSkinDialogChildT<CSkinDialogEx, CZintarAppModuleUIMain>;

class CDlgBurning : public CPageBase, public IOutputJobPage {
public:
    static constexpr int kLabelLimit = JobOutput::kLabelLimit;
    static constexpr int kFolderLimit = 260;

    CDlgBurning();
    ~CDlgBurning() override;

    // Runs one job with the progress dialog; a job already running is left alone.
    virtual void BurnOrStop();
    // A job runs (the progress dialog is up).
    virtual bool IsBusy();
    // "BurnStateDlg": the progress dialog, made once and kept.
    virtual HRESULT CreateView(const wchar_t* name, HWND parent, const RECT* rect, UINT id,
                               IZintarAppModuleView** out);

    // The page edits the outputs of `document` from now on; until then its own.
    // A disc title typed into it becomes the disc's label (cut to the limit);
    // a whole job that comes in is shown anew.
    void SetDocument(std::shared_ptr<CJobDocument> document);
    CJobDocument& Document() { return *m_document; }
    const JobOutput& Output() const { return m_document->Output(); }

    // The job's outputs into its project, as CJobDocument::FillOutput, then
    // LoadBurnerFor.
    HRESULT FillProject(CProject* project, IBurnEventSink* sink = nullptr);
    // The burning module's load result for a disc job; S_OK for any other.
    HRESULT LoadBurnerFor(const CProject& project);
    // Waits for a disc in the chosen drive and makes it ready, asking the user
    // through the progress dialog; FALSE when no disc was made ready.
    BOOL PrepareDisc(BOOL eraseSetting);
    // Starts the disc job, which owns the project from then on.
    int StartOutputJob(CProject* project);

    // What a job takes from the rest of the program, given by the module: the
    // project filled from the job document and the pages, asked on this page's
    // thread, and the build module.
    JobProjectFiller fillJobProject;
    std::function<IDiscwright*()> jobBuilder;

    // IOutputJobPage
    IBurnEventSink* GetJobSink() override { return m_progress.get(); }
    CBurner* GetJobBurner() override { return &m_burner; }
    void SetBurningMark(bool burning) override;
    std::wstring TranslatedPattern(const wchar_t* english) override { return Translated(english); }

    CDlgBurnState* ProgressDialog() const { return m_progress.get(); }
    const std::wstring& DestFolder() const { return Output().folder; }
    const std::wstring& DefaultFolder() const { return m_defaultFolder; }
    const PageCombos& Combos() const { return m_combos; }
    // Where the job defaults are read; DefaultParamFile() unless a test says otherwise.
    void SetDefaultsFile(std::filesystem::path file) { m_defaultsFile = std::move(file); }

    BOOL OnInitDialog() override;
    BOOL OnSkinCommand(const wchar_t* name) override;
    void OnEditChanged(const wchar_t* name, const wchar_t* text) override;
    void OnComboSelChanged(const wchar_t* name, int selection, const wchar_t* text) override;
    // An edit lost the focus: the image name gets its extension, the label and
    // the destination folder are taken from their edits.
    void OnEditKillFocus() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void LoadBurnParams();
    HRESULT FillEngines();
    HRESULT FillDrives();
    void LoadDestFolder();
    void SelectDestFolder();

protected:
    // The progress dialog made for the view "BurnStateDlg".
    virtual std::unique_ptr<CDlgBurnState> NewProgressDialog() { return std::make_unique<CDlgBurnState>(); }

private:
    // The document's image and disc choices and names in the page's controls.
    void ShowOutput();
    void SetCheck(const wchar_t* name, bool checked);
    void ShowText(const wchar_t* name, const std::wstring& text);
    // Flips a check box row between 0 and 4 (with notification); answers whether
    // it was clear before.
    bool FlipCheck(const wchar_t* name);
    void SetDestFolder(const std::wstring& folder);
    // A folder the user chose: the destination now and at the next start.
    void ChooseDestFolder(const std::wstring& folder);
    // Asks whether to make a missing folder the user picked, and makes it.
    bool OfferToMakeFolder(const std::wstring& folder);
    void EnableOutputControls();
    // Changes the job's outputs through `edit`; the document tells its observers.
    void EditOutput(const std::function<void(JobOutput&)>& edit);
    void TakeDiscTitle(const std::wstring& title);

    std::shared_ptr<CJobDocument> m_document = std::make_shared<CJobDocument>();
    int m_observer = -1;
    CBurner m_burner;
    PageCombos m_combos;
    std::map<std::wstring, int> m_engines;
    std::map<std::wstring, int> m_drives;
    std::unique_ptr<CDlgBurnState> m_progress;
    int m_engine = -1;
    int m_drive = -1;
    std::wstring m_defaultFolder;
    DestFolderCheck m_folderCheck;
    std::filesystem::path m_defaultsFile;
};
