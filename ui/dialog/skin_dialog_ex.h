// The program's build of the shared dialog base: the process-wide skin file,
// views of other modules attached to a dialog and asked before its own
// pre-translation, the extended skin sections, and message boxes.
#pragma once

#include "skin/skin_dialog.h"
#include "skin/skin_button.h"
#include "ui/dialog/extended_skin.h"
#include "ui/dialog/skin_dialog_base.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CSkinDialogEx : public CSkinDialogBaseT<nsSkin::CSkinDialog> {
public:
    CSkinDialogEx();
    explicit CSkinDialogEx(UINT templateId);
    ~CSkinDialogEx() override;

    // The dialog's skin section, which is also its view name.
    void SetSectionName(const wchar_t* name);
    const std::wstring& SectionName() const { return m_skinSection; }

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

    void HideSkinControl(const wchar_t* name);
    // Empties the skinned combo box of that name (case ignored) and adds `items`,
    // for lists known only at run time; false when the dialog has no such box.
    bool FillSkinCombo(const wchar_t* name, const std::vector<std::wstring>& items);

    // IZintarAppModuleView
    LRESULT OnHostMessage(HWND host, UINT message, WPARAM wParam, LPARAM lParam) override;

    static CSkinDialogEx* FromView(IZintarAppModuleView* view) { return static_cast<CSkinDialogEx*>(view); }

    // CDialog
    BOOL OnInitDialog() override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // The process-wide skin file, its keys and its value syntax.
    std::wstring SkinFilePath() override;
    std::wstring SkinKey(const std::wstring& section, const std::wstring& key) override;
    RECT SkinRect(std::wstring value) const override;
    // The process-wide enumerations.
    std::wstring EnumItem(const std::wstring& name, int index) const override;
    // A button with an extended skin shows the value's part of its picture file.
    bool RefreshOwnButtonLook(nsSkin::CSkinButton& button, int value) override;
    // Only a name with a row of its own: a name the table does not know would
    // read as state 0 and disable the dialog.
    bool MayFollowOwnRow(const wchar_t* name) const override;
    // The skinned dialog's re-application, then the BUTTONSEX section again.
    void ApplyOwnSection(const wchar_t* section) override;
    // The extended skin sections (BUTTONSEX, PROGRESSINFOEX) of the dialog's section.
    void ReadButtonsEx();
    void ReadProgressInfoEx();
    // The bitmap-button control of that name: buttons, labels, progress bars, combo boxes.
    nsSkin::CBitmapBtn* FindBitmapButton(const std::wstring& name) const;
    const ExtendedSkinRecord* ExtendedSkinOf(HWND control) const;
    void FreeExtendedSkins();
    // The skin file every dialog of the process reads.
    std::filesystem::path SkinFile();

    // Extended looks of controls, by control window (the window's user data points at its record).
    std::map<HWND, std::unique_ptr<ExtendedSkinRecord>> m_extendedSkins;
};
