// The four pages of the main window's tabs and what the module's commands ask
// of them. Each page is a child dialog made by the module; the work behind
// these operations belongs to the page itself.
#pragma once

#include "core/project_file.h"
#include "ui/dialog/dialog_glue.h"
#include "ui/pages/menu_page.h"

#include <string>
#include <vector>

class CZintarAppModuleUIMain;
using CPageBase = CSkinDialogChildT<CSkinDialogEx, CZintarAppModuleUIMain>;

// Titles and chapters, the file loader and the preview player.
class CDlgSource : public CPageBase {
public:
    CDlgSource() : CPageBase(136) {}

    // True when the title tree holds a project worth saving.
    virtual bool HasProject() { return false; }
    virtual void LoadProject(const ProjectFileRecord&) {}
    virtual void SaveProject(ProjectFileRecord&) {}
    // Loader modes: 0 one new title for the chosen files, 1 a title per file.
    virtual void StartLoader(int /*mode*/) {}
    virtual void AddEmptyTitle() {}
    virtual void DeleteSelection() {}
    virtual void PlayPause(bool /*toggle*/) {}
    // Stops the player and resets the player controls.
    virtual void StopPlay() {}
    virtual bool IsPlaying() { return false; }
    virtual void MutePlayer(bool /*mute*/, int /*volume*/) {}
    virtual void SetPlayerVolume(int /*volume*/) {}
    virtual void SeekPlayer(int /*percent*/) {}
    // The files of the chapters of title number `title`.
    virtual std::vector<std::wstring> TitleFiles(int /*title*/) { return {}; }
    // Busy with work a close must not cut short (the loader).
    virtual bool IsBusy() { return false; }
    // Views of the page itself ("DVDTreeList", "LoadingFileDlg", "PlayWnd").
    virtual HRESULT CreateView(const wchar_t*, HWND, const RECT*, UINT, IZintarAppModuleView**) { return E_NOTIMPL; }
};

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
