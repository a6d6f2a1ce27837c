// The settings page: a view of the job document's encoding and playback
// settings, started from the job defaults.
#pragma once

#include "core/project.h"
#include "core/project_file.h"
#include "ui/dialog/dialog_glue.h"
#include "ui/pages/job_document.h"
#include "ui/pages/page_combos.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class CZintarAppModuleUIMain;
using CPageBase = CSkinDialogChildT<CSkinDialogEx, CZintarAppModuleUIMain>;

class CDlgSetting : public CPageBase {
public:
    CDlgSetting();
    ~CDlgSetting() override;

    // The volume slider's position, in percent; the volume edit shows it.
    virtual void SetAudioVolume(int volume);

    // The page edits the settings of `document` from now on, and shows them
    // anew when a whole job comes in; until then its own.
    void SetDocument(std::shared_ptr<CJobDocument> document);
    CJobDocument& Document() { return *m_document; }
    const SettingParam& Settings() const { return m_document->Settings(); }

    // The job's settings into its project (the half-width flag cleared).
    HRESULT CopySettingsToProject(CProject* project);
    // Reads the job defaults (writing back the missing ones) into the page.
    void LoadDefaultParams();
    // The document's settings in the page's controls.
    void ShowSettings();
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
    // Stores a combo's index (the thread count for the thread box) in its field.
    void StoreComboValue(const wchar_t* name, int value);
    static void StoreComboValue(SettingParam& settings, const wchar_t* name, int value);
    // Changes the job's settings through `edit`; the document tells its observers.
    void EditSettings(const std::function<void(SettingParam&)>& edit);
    void SetCheck(const wchar_t* name, bool checked);
    // The volume into the field, the slider and the edit.
    void SetVolume(int volume);
    void ShowVolumeText();
    // The slider and the field follow a volume typed into the edit.
    void FollowTypedVolume(const wchar_t* text);

    std::shared_ptr<CJobDocument> m_document = std::make_shared<CJobDocument>();
    int m_observer = -1;
    PageCombos m_combos;
    std::filesystem::path m_defaultsFile;
};
