// The program's dialog base: binds a dialog to a user-interface module (control
// events fire the module's commands by skin name, the module's control table
// refreshes the controls), makes it a module view that a host can create, relay
// to, notify and destroy, and lets it host the views its skin section lists.
#pragma once

#include "core/appmodule.h"
#include "core/command_executive.h"
#include "outside/app_config.h"
#include "skin/skin_dialog.h"
#include "skin/skin_button.h"
#include "ui/dialog/extended_skin.h"
#include "ui/dialog/ui_operation.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CSkinDialogEx : public nsSkin::CSkinDialog, public IUIOperation, public IZintarAppModuleView {
public:
    CSkinDialogEx();
    explicit CSkinDialogEx(UINT templateId);
    ~CSkinDialogEx() override;

    // Bindings, filled by whoever creates the dialog, before its window exists.
    ICommandExecutive* executive = nullptr;
    IZintarAppModuleUICtrl* viewControl = nullptr;
    IAppSettings* settings = nullptr;
    ILanguageTranslater* language = nullptr;
    // Follows the parent's size (see OnHostMessage).
    BOOL anchored = TRUE;

    // The dialog's skin section, which is also its view name.
    void SetSectionName(const wchar_t* name);
    const std::wstring& SectionName() const { return m_skinSection; }

    virtual BOOL CreateModeless(UINT templateId);
    // A child of `parent` at `rect` (parent's client coordinates); the distances
    // to the parent's edges are kept for anchoring.
    virtual BOOL CreateChild(const RECT& rect, HWND parent, UINT controlId, UINT templateId);

    // Loads the skin of `section` from the process-wide skin file, with its
    // views; nothing without a settings interface.
    virtual void LoadSkinSection(const wchar_t* section);

    // Control notifications of the skinned controls, by skin name: fired as commands.
    void OnButtonClicked(const wchar_t* name) override;
    void OnSliderChanged(const wchar_t* name, UINT code, int position) override;
    void OnComboSelChanged(const wchar_t* name, int selection, const wchar_t* text) override;
    void OnProgressChanged(const wchar_t* name, int position) override;
    void OnEditChanged(const wchar_t* name, const wchar_t* text) override;
    // Names of the form target.action that act on the dialog itself; TRUE when handled.
    virtual BOOL OnSkinCommand(const wchar_t* name);
    virtual BOOL OnSliderCommand(const wchar_t* name, UINT code, int position);

    // Re-applies the skin section (skin or language change) down the tree of views.
    BOOL ApplySection(const wchar_t* section) override;
    // Translates `text` in place with the language interface (section null = own).
    void TranslateText(std::wstring& text, const wchar_t* section) override;
    // A translated copy; empty without a language interface.
    virtual std::wstring GetTranslatedText(const wchar_t* text, const wchar_t* section);
    // A copy in the user's language (section null = own, then the shared
    // texts); the text itself without a language interface. A pattern is
    // translated before its values go in.
    std::wstring Translated(const wchar_t* text, const wchar_t* section = nullptr);
    // A message box owned by the dialog, captioned with the program's name.
    int SkinMessageBox(const wchar_t* text, UINT type);

    // Views of other modules attached to this dialog (not owned).
    void AttachView(IZintarAppModuleView* view);
    void DetachView(IZintarAppModuleView* view);
    const std::vector<IZintarAppModuleView*>& EmbeddedViews() const { return m_embeddedViews; }
    const std::vector<IZintarAppModuleView*>& AttachedViews() const { return m_attachedViews; }
    // Creates the views the skin section lists under "<section>/APPVIEWS".
    void CreateAppViews();
    void DestroyAppViews();

    // The first skinned control of that name (case ignored): buttons, labels,
    // edits, progress bars, sliders, combo boxes, in that order; null when none has it.
    CWnd* FindSkinControl(const wchar_t* name) const;
    void HideSkinControl(const wchar_t* name);
    // Empties the skinned combo box of that name (case ignored) and adds `items`,
    // for lists known only at run time; false when the dialog has no such box.
    bool FillSkinCombo(const wchar_t* name, const std::vector<std::wstring>& items);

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
    // Enter and Escape never close a program dialog.
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // Fires a command through the executive; dropped while unbound.
    void Fire(const wchar_t* name, int kind, const ControlEventParams* params);
    // Shows, enables and raises the dialog by its own row (refresh of its own name).
    void UpdateNamedView(const wchar_t* name);
    // Value and text of the controls of that name from the table.
    void UpdateControlFromTable(const wchar_t* name);
    void RefreshButton(nsSkin::CSkinButton& button, int value);
    // The extended skin sections (BUTTONSEX, PROGRESSINFOEX) of the dialog's section.
    void ReadButtonsEx();
    void ReadProgressInfoEx();
    // The bitmap-button control of that name: buttons, labels, progress bars, combo boxes.
    nsSkin::CBitmapBtn* FindBitmapButton(const std::wstring& name) const;
    const ExtendedSkinRecord* ExtendedSkinOf(HWND control) const;
    void FreeExtendedSkins();
    // The smallest size a frame skin can be drawn at.
    void LimitTrackingSize(MINMAXINFO& info) const;
    // The skin file every dialog of the process reads.
    std::filesystem::path SkinFile();

    std::vector<IZintarAppModuleView*> m_embeddedViews;
    std::vector<IZintarAppModuleView*> m_attachedViews;
    int m_margins[4] = {0, 0, 0, 0};
    // Extended looks of controls, by control window (the window's user data points at its record).
    std::map<HWND, std::unique_ptr<ExtendedSkinRecord>> m_extendedSkins;
    RECT m_initSize{};
};
