// The four pages of the main window's tabs and what the module's commands ask
// of them. Each page is a child dialog made by the module; the work behind
// these operations belongs to the page itself.
#pragma once

#include "core/project_file.h"
#include "ui/dialog/dialog_glue.h"
#include "ui/pages/menu_page.h"
#include "ui/pages/source/source_page.h"

#include <string>
#include <vector>

class CZintarAppModuleUIMain;
using CPageBase = CSkinDialogChildT<CSkinDialogEx, CZintarAppModuleUIMain>;

// Encoding and playback settings.
class CDlgSetting : public CPageBase {
public:
    CDlgSetting() : CPageBase(132) {}

    virtual void LoadProject(const ProjectFileRecord&) {}
    virtual void SaveProject(ProjectFileRecord&) {}
    virtual void SetAudioVolume(int /*volume*/) {}
};

// Output choices and the burn job.
class CDlgBurning : public CPageBase {
public:
    CDlgBurning() : CPageBase(133) {}

    virtual void LoadProject(const ProjectFileRecord&) {}
    virtual void SaveProject(ProjectFileRecord&) {}
    // Starts the job, or stops the running one.
    virtual void BurnOrStop() {}
    // A job runs (the progress dialog is up).
    virtual bool IsBusy() { return false; }
    virtual HRESULT CreateView(const wchar_t*, HWND, const RECT*, UINT, IZintarAppModuleView**) { return E_NOTIMPL; }
};
