// The settings page: the encoding and playback settings of the next job, started
// from the job defaults, exchanged with the project file and copied into the
// job's project when a job starts.
#pragma once

#include "core/project.h"
#include "core/project_file.h"
#include "ui/dialog/dialog_glue.h"
#include "ui/pages/page_combos.h"

#include <filesystem>
#include <functional>
#include <string>

class CZintarAppModuleUIMain;
using CPageBase = CSkinDialogChildT<CSkinDialogEx, CZintarAppModuleUIMain>;

class CDlgSetting : public CPageBase, public SettingParam {
public:
    CDlgSetting();

    // Project open and save.
    virtual void LoadProject(const ProjectFileRecord& record);
    virtual void SaveProject(ProjectFileRecord& record);
    // The volume slider's position, in percent; the volume edit shows it.
    virtual void SetAudioVolume(int volume);
    // Told each disc title the user types: it names the disc.
    std::function<void(const std::wstring&)> onDiscTitleChanged;

    // The page's settings into the job's project (the half-width flag cleared).
    HRESULT CopySettingsToProject(CProject* project);
    // Reads the job defaults (writing back the missing ones) into the page.
    void LoadDefaultParams();
    // Where the job defaults are read; DefaultParamFile() unless a test says otherwise.
    void SetDefaultsFile(std::filesystem::path file) { m_defaultsFile = std::move(file); }

    const PageCombos& Combos() const { return m_combos; }

    BOOL OnInitDialog() override;
    BOOL OnSkinCommand(const wchar_t* name) override;
    void OnComboSelChanged(const wchar_t* name, int selection, const wchar_t* text) override;
    void OnEditChanged(const wchar_t* name, const wchar_t* text) override;
    // An edit lost the focus: the volume edit shows the volume again.
    void OnEditKillFocus() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void FillCombo(const wchar_t* name, int selection);
    void SelectCombo(const wchar_t* name, int value);
    // Stores a combo's index (the thread count for the thread box) in its field.
    void StoreComboValue(const wchar_t* name, int value);
    void SetCheck(const wchar_t* name, bool checked);
    // The volume into the field, the slider and the edit.
    void SetVolume(int volume);
    void ShowVolumeText();
    // The slider and the field follow a volume typed into the edit.
    void FollowTypedVolume(const wchar_t* text);

    PageCombos m_combos;
    std::filesystem::path m_defaultsFile;
};
