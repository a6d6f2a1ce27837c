// The dialog base the program and the snapshot module share, over either
// build of the skinned dialog: binds a dialog to a user-interface module
// (control events fire the module's commands by skin name, the module's table
// refreshes the controls), makes it a module view that a host can create,
// relay to, notify and destroy, and hosts the views its skin section lists.
// Each build says where its skin keys come from and how its buttons show a value.
#pragma once

#include "interfaces/appmodule.h"
#include "interfaces/command_executive.h"
#include "interfaces/app_config.h"
#include "platform/system/text.h"
#include "skin/skin_frame.h"
#include "ui/dialog/ui_operation.h"

#include <string>
#include <vector>

namespace nsSkin {
class CSkinButton;
}

// `Executive` is the command table's interface as the build sees it.
template <class SkinDialog, class Executive = ICommandExecutive>
class CSkinDialogBaseT : public SkinDialog, public IUIOperation, public IZintarAppModuleView {
public:
    using SkinDialog::SkinDialog;
    ~CSkinDialogBaseT() override;

    // Bindings, filled by whoever creates the dialog, before its window exists.
    Executive* executive = nullptr;
    IZintarAppModuleUICtrl* viewControl = nullptr;
    IAppSettings* settings = nullptr;
    ILanguageTranslater* language = nullptr;
    // Follows the parent's size (see OnHostMessage).
    BOOL anchored = TRUE;

    const std::vector<IZintarAppModuleView*>& EmbeddedViews() const { return m_embeddedViews; }
    const std::vector<IZintarAppModuleView*>& AttachedViews() const { return m_attachedViews; }
    const RECT& InitSize() const { return m_initSize; }
    const int* Margins() const { return m_margins; }

    virtual BOOL CreateModeless(UINT templateId);
    // A child of `parent` at `rect` (parent's client coordinates); the distances
    // to the parent's edges are kept for anchoring. The control id is not used.
    virtual BOOL CreateChild(const RECT& rect, HWND parent, UINT controlId, UINT templateId);
    // The skin of `section` (null: the dialog's own) from the build's skin file:
    // caption translated, skin, scroll bars, controls, InitSize, APPVIEWS;
    // nothing without a settings interface.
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

    // The build's re-application of the section, then every embedded and
    // attached view is told to reload its skin.
    BOOL ApplySection(const wchar_t* section) override;
    // Translates `text` in place with the language interface (section null = own).
    void TranslateText(std::wstring& text, const wchar_t* section) override;

    // Creates the views the skin section lists under "<section>/APPVIEWS";
    // DestroyAppViews hands them back.
    void CreateAppViews();
    void DestroyAppViews();

    // The first skinned control of that name (case ignored): buttons, labels,
    // edits, progress bars, sliders, combo boxes, in that order; null when none has it.
    CWnd* FindSkinControl(const wchar_t* name) const;

    // IUIOperation
    void UpdateControls(const wchar_t* names) override;
    void ReloadUI() override {}
    int FilterMessage(const MSG*) override { return 0; }

    // IZintarAppModuleView
    void Notify(IZintarAppModuleView* sender, UINT_PTR what) override;
    HWND GetHwnd() override { return this->m_hWnd; }
    HRESULT GetName(wchar_t* buffer, int count) override;
    int Destroy() override;

    // CDialog
    BOOL OnInitDialog() override;
    // Enter and Escape never close a dialog of a module.
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    // --- what each build decides
    // The skin file the dialog's sections are read from.
    virtual std::wstring SkinFilePath() = 0;
    // A value of that file (empty when missing).
    virtual std::wstring SkinKey(const std::wstring& section, const std::wstring& key) = 0;
    // Four numbers x, y, width, height of a skin value, in the build's value syntax.
    virtual RECT SkinRect(std::wstring value) const = 0;
    // The section the dialog's caption is translated with.
    virtual const wchar_t* CaptionSection() const { return this->m_skinSection.c_str(); }
    // An item of the enumerations the dialog's buttons take their pictures from.
    virtual std::wstring EnumItem(const std::wstring& name, int index) const = 0;
    // A look of the build's own for a button without a picture enumeration;
    // false when the build has none for it.
    virtual bool RefreshOwnButtonLook(nsSkin::CSkinButton&, int) { return false; }
    // Whether a refresh of that name may show, hide or disable the dialog itself.
    virtual bool MayFollowOwnRow(const wchar_t*) const { return true; }
    // The four frame keys the smallest size is measured from.
    virtual nsSkin::FrameParams TrackingFrame() const { return this->m_frame.Params(); }
    // The skinned dialog's own re-application of a section.
    virtual void ApplyOwnSection(const wchar_t* section) { SkinDialog::ApplySection(section); }

    // Fires a command through the executive; dropped while unbound.
    void Fire(const wchar_t* name, int kind, const ControlEventParams* params);
    // A view's event `code` fires the control `name` as a command; E_FAIL while
    // the dialog has no executive.
    LRESULT OnViewEvent(WPARAM code, const wchar_t* name);
    // Shows, enables and raises the dialog by its own row; a full refresh of
    // the embedded view of that name.
    void UpdateNamedView(const wchar_t* name);
    // Value and text of the controls of that name from the table.
    void UpdateControlFromTable(const wchar_t* name);
    void RefreshButton(nsSkin::CSkinButton& button, int value);
    // Keeps the distances to the parent's edges kept by CreateChild.
    void FollowParentSize();
    // The smallest size a frame skin can be drawn at.
    void LimitTrackingSize(MINMAXINFO& info) const;

    // The first control of the list with that name (case ignored); null when none.
    template <class List>
    static auto* FindByName(const List& list, const wchar_t* name)
    {
        for (const auto& control : list)
            if (name && EqualNoCase(control->m_strName, name))
                return control.get();
        return static_cast<decltype(list.front().get())>(nullptr);
    }

    std::vector<IZintarAppModuleView*> m_embeddedViews;
    std::vector<IZintarAppModuleView*> m_attachedViews;
    int m_margins[4] = {0, 0, 0, 0};
    RECT m_initSize{};
};
