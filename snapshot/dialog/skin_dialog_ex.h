// The snapshot module's build of the shared dialog base: over the module's
// skinned dialog, it loads each dialog's own skin file from the settings'
// current skin folder, and adds the typed finders, picture-file faces for
// buttons and the message pump the module's dialogs use. The snapshot dialog,
// the preview strip and its video boxes are built on it.
#pragma once

#include "snapshot/skin/skin_dialog.h"
#include "snapshot/snapshot_executive.h"
#include "ui/dialog/skin_dialog_base.h"

#include <string>

namespace Stillgrab {

using nsSkin::CSkinButton;
using nsSkin::CSkinComboBox;
using nsSkin::CSkinEdit;
using nsSkin::CSkinLabel;
using nsSkin::CSkinProgress;
using nsSkin::CSkinSlider;

class CSkinDialogEx : public CSkinDialogBaseT<nsSkin::CSkinDialog, ICommandExecutive> {
public:
    // The template every dialog made by the template constructor uses.
    static constexpr UINT kDefaultTemplate = 8000;
    struct DefaultTemplate {};

    // No template: the window comes later from CreateModeless or CreateChild.
    CSkinDialogEx();
    // Dialog template 8000, no parent.
    explicit CSkinDialogEx(DefaultTemplate);
    ~CSkinDialogEx() override;

    // Through the language interface, with room for 512 characters.
    void TranslateText(std::wstring& text, const wchar_t* section) override;
    // The language interface translates `buffer` in place (section null: the
    // dialog's own); unchanged without one.
    virtual std::wstring& TranslateBuffer(std::wstring& buffer, const wchar_t* section);

    // The first control of that skin name and kind (case ignored); null when none.
    CSkinButton* FindButton(const wchar_t* name) const;
    CSkinLabel* FindLabel(const wchar_t* name) const;
    CSkinEdit* FindEdit(const wchar_t* name) const;
    CSkinProgress* FindProgress(const wchar_t* name) const;
    CSkinSlider* FindSlider(const wchar_t* name) const;
    CSkinComboBox* FindComboBox(const wchar_t* name) const;

    // The button's four faces made from picture files, each scaled to the
    // button's client size (kept in aspect on `backColor` when asked); a face
    // that cannot be made shows the normal one. Always TRUE.
    static BOOL SetButtonPictures(CSkinButton* button, const wchar_t* normal, const wchar_t* disabled,
                                  const wchar_t* hover, const wchar_t* pressed, BOOL keepAspect,
                                  COLORREF backColor);
    // Lets the thread handle the messages waiting for it (from inside a long
    // operation), then sleeps 1 ms. Stops after taking a quit message.
    static void PumpMessages();

    // IZintarAppModuleView: follows the parent's size (not a mask skin);
    // never pre-translates for a host.
    LRESULT OnHostMessage(HWND host, UINT message, WPARAM wParam, LPARAM lParam) override;

    static CSkinDialogEx* FromView(IZintarAppModuleView* view) { return static_cast<CSkinDialogEx*>(view); }

protected:
    // skin.ini of the settings' current skin folder, read one key at a time
    // in the module's value syntax.
    std::wstring SkinFilePath() override;
    std::wstring SkinKey(const std::wstring& section, const std::wstring& key) override;
    RECT SkinRect(std::wstring value) const override;
    // A caption is translated with the shared texts.
    const wchar_t* CaptionSection() const override { return L"MiscStrings"; }
    // The dialog's own enumerations.
    std::wstring EnumItem(const std::wstring& name, int index) const override;
    // The frame keys as the skin file holds them now.
    ::nsSkin::FrameParams TrackingFrame() const override;
};

}  // namespace Stillgrab
