// The snapshot module's dialog base. It binds a skinned dialog of the module
// to the module's command table (control events fire the module's commands by
// skin name; the table refreshes the controls), makes it a module view, lets
// it host the views its skin section lists, and loads the dialog's own skin
// file from the settings' current skin folder. The snapshot dialog, the preview
// strip and its video boxes are built on it.
#pragma once

#include "core/appmodule.h"
#include "core/command_executive.h"
#include "outside/app_config.h"
#include "snapshot/skin/skin_dialog.h"
#include "snapshot/snapshot_executive.h"
#include "ui/dialog/ui_operation.h"

#include <string>
#include <vector>

namespace Stillgrab {

using nsSkin::CSkinButton;
using nsSkin::CSkinComboBox;
using nsSkin::CSkinEdit;
using nsSkin::CSkinLabel;
using nsSkin::CSkinProgress;
using nsSkin::CSkinSlider;

class CSkinDialogEx : public nsSkin::CSkinDialog, public IUIOperation, public IZintarAppModuleView {
public:
    // The template every dialog made by the template constructor uses.
    static constexpr UINT kDefaultTemplate = 8000;
    struct DefaultTemplate {};

    // No template: the window comes later from CreateModeless or CreateChild.
    CSkinDialogEx();
    // Dialog template 8000, no parent.
    explicit CSkinDialogEx(DefaultTemplate);
    ~CSkinDialogEx() override;

    // Bindings, filled by whoever creates the dialog, before its window exists.
    ICommandExecutive* executive = nullptr;
    IZintarAppModuleUICtrl* viewControl = nullptr;
    IAppSettings* settings = nullptr;
    ILanguageTranslater* language = nullptr;
    // Follows the parent's size (see OnHostMessage).
    BOOL anchored = TRUE;

    const std::vector<IZintarAppModuleView*>& EmbeddedViews() const { return m_embeddedViews; }
    const std::vector<IZintarAppModuleView*>& AttachedViews() const { return m_attachedViews; }
    const RECT& InitSize() const { return m_initSize; }
    const int* Margins() const { return m_margins; }

    // --- notifications of the skinned controls, fired as commands
    void OnProgressChanged(const wchar_t* name, int position) override;
    void OnButtonClicked(const wchar_t* name) override;
    void OnSliderChanged(const wchar_t* name, UINT code, int position) override;
    void OnComboSelChanged(const wchar_t* name, int selection, const wchar_t* text) override;
    void OnEditChanged(const wchar_t* name, const wchar_t* text) override;
    // The skinned dialog's re-application, then every embedded and attached
    // view is told to reload its skin.
    BOOL ApplySection(const wchar_t* section) override;
    // Through the language interface, with room for 512 characters.
    void TranslateText(std::wstring& text, const wchar_t* section) override;

    virtual BOOL CreateModeless(UINT templateId);
    // A child of `parent` at `rect` (parent's client coordinates); the distances
    // to the parent's edges are kept for anchoring. The control id is not used.
    virtual BOOL CreateChild(const RECT& rect, HWND parent, UINT controlId, UINT templateId);
    // The skin of `section` from skin.ini of the settings' current skin folder:
    // caption translated, managers, scroll bars, controls, InitSize, APPVIEWS.
    virtual void LoadSkinSection(const wchar_t* section);
    // Names of the form target.action that act on the dialog itself; TRUE when handled.
    virtual BOOL OnSkinCommand(const wchar_t* name);
    virtual BOOL OnSliderCommand(const wchar_t* name, UINT code, int position);
    // The language interface translates `buffer` in place (section null: the
    // dialog's own); unchanged without one.
    virtual std::wstring& TranslateBuffer(std::wstring& buffer, const wchar_t* section);

    // The first control of that skin name (case ignored): buttons, labels,
    // edits, progress bars, sliders, combo boxes; null when none.
    CWnd* FindSkinControl(const wchar_t* name) const;
    CSkinButton* FindButton(const wchar_t* name) const;
    CSkinLabel* FindLabel(const wchar_t* name) const;
    CSkinEdit* FindEdit(const wchar_t* name) const;
    CSkinProgress* FindProgress(const wchar_t* name) const;
    CSkinSlider* FindSlider(const wchar_t* name) const;
    CSkinComboBox* FindComboBox(const wchar_t* name) const;

    // Creates the views the section lists under "<section>/APPVIEWS" of the
    // dialog's own skin file; DestroyAppViews hands them back.
    void CreateAppViews();
    void DestroyAppViews();

    // The button's four faces made from picture files, each scaled to the
    // button's client size (kept in aspect on `backColor` when asked); a face
    // that cannot be made shows the normal one. Always TRUE.
    static BOOL SetButtonPictures(CSkinButton* button, const wchar_t* normal, const wchar_t* disabled,
                                  const wchar_t* hover, const wchar_t* pressed, BOOL keepAspect,
                                  COLORREF backColor);
    // Lets the thread handle the messages waiting for it (from inside a long
    // operation), then sleeps 1 ms. Stops after taking a quit message.
    static void PumpMessages();

    // IUIOperation
    void UpdateControls(const wchar_t* names) override;
    void ReloadUI() override {}
    int FilterMessage(const MSG*) override { return 0; }

    // IZintarAppModuleView
    LRESULT OnHostMessage(HWND host, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Notify(IZintarAppModuleView* sender, UINT_PTR what) override;
    HWND GetHwnd() override { return m_hWnd; }
    HRESULT GetName(wchar_t* buffer, int count) override;
    int Destroy() override;

    static CSkinDialogEx* FromView(IZintarAppModuleView* view) { return static_cast<CSkinDialogEx*>(view); }

    // CDialog
    BOOL OnInitDialog() override;
    // Enter and Escape never close a dialog of the module.
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    // Fires a command through the executive; dropped while unbound.
    void Fire(const wchar_t* name, int kind, const ControlEventParams* params);
    // Refreshes the control of that name from its row (value, text, images).
    void UpdateControlFromTable(const wchar_t* name);
    // Shows, enables and raises the dialog by its own row; a full refresh of
    // the embedded view of that name.
    void UpdateNamedView(const wchar_t* name);
    // A frame skin's smallest size, from its four frame keys.
    void SetMinimumTrackSize(MINMAXINFO& info) const;

    std::vector<IZintarAppModuleView*> m_embeddedViews;
    std::vector<IZintarAppModuleView*> m_attachedViews;
    int m_margins[4] = {0, 0, 0, 0};
    RECT m_initSize{};
};

}  // namespace Stillgrab
