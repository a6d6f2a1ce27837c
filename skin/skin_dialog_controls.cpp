// The skinned dialog's controls: finding them by index or name, the operations
// the program calls on them by name, moving them with the frame, and retiring them.
#include "platform/controls/control_codes.h"
#include "platform/system/text.h"
#include "platform/window/registered_messages.h"
#include "skin/image_list_manager.h"
#include "skin/skin_button.h"
#include "skin/skin_combobox.h"
#include "skin/skin_dialog.h"
#include "skin/skin_edit.h"
#include "skin/skin_label.h"
#include "skin/skin_listbox.h"
#include "skin/skin_progress.h"
#include "skin/skin_slider.h"

#include <algorithm>
#include <functional>

namespace nsSkin {

namespace {

// Scans the list in order and returns the first control whose m_nIndex equals index, or null if
// none matches. With duplicate indices, the earlier control wins.
template <class T>
T* FindByIndex(const std::vector<SkinControlPtr<T>>& list, int index)
{
    for (const auto& c : list)
        if (c->m_nIndex == index)
            return c.get();
    return nullptr;
}

// The first control of the list with that name, case ignored.
template <class T>
T* FindByName(const std::vector<SkinControlPtr<T>>& list, const std::wstring& name)
{
    for (const auto& c : list)
        if (EqualNoCase(c->m_strName, name))
            return c.get();
    return nullptr;
}

// The double negation compares both values as booleans, so any nonzero enable counts as TRUE and
// EnableWindow runs only on a real change. A null pointer (a name FindByName did not find) or a
// control without a window is ignored.
void EnableIfDifferent(CWnd* control, BOOL enable)
{
    if (control && control->m_hWnd && !control->IsWindowEnabled() != !enable)
        control->EnableWindow(enable);
}

}  // namespace

// A control whose window outlived DestroyWindow. The entry holds it by raw pointer, with a deleter
// that frees it as its own type. FreeRetiredControls checks window->m_hWnd to tell when the object
// can go.
struct CSkinDialog::Retired {
    CWnd* window = nullptr;
    std::function<void()> free;
};

CSkinDialog::CSkinDialog() = default;

CSkinDialog::CSkinDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CSkinDialog::~CSkinDialog()
{
    // Runs first, so controls still in their lists are destroyed, and any that survive join
    // m_retired before the loop below frees them.
    ClearSkinControls();
    // With the dialog gone no control handler can still be running, so every
    // retired control goes now, even one whose window outlived DestroyWindow
    // (a child of a dialog window that is itself being destroyed).
    for (const auto& retired : m_retired)
        retired->free();
    m_retired.clear();
}

UINT CSkinDialog::FreeRetiredMessage()
{
    // Registered on the first call only, so every call returns the same id. ClearSkinControls
    // posts it when it has just retired something.
    static const UINT message = RegisterWindowMessageW(L"nsSkin.FreeRetiredControls");
    return message;
}

// --- moving with the frame --------------------------------------------------------

void CSkinDialog::RepositionControls()
{
    // Moves a control to where MapSkinRect places its skin rectangle for the current frame. The
    // move does not repaint (FALSE); the invalidate with erase then repaints the whole control
    // once. Controls without a window are skipped.
    auto follow = [&](CWnd& control, const RECT& skinRect) {
        if (!control.m_hWnd)
            return;
        const RECT r = MapSkinRect(skinRect);
        control.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
        control.Invalidate(TRUE);
    };
    for (const auto& c : m_buttons)
        follow(*c, c->m_rcSkin);
    for (const auto& c : m_sliders)
        follow(*c, c->m_rcSkin);
    for (const auto& c : m_edits)
        follow(*c, c->m_rcSkin);
    for (const auto& c : m_listBoxes) {
        follow(*c, c->m_rcSkin);
        // After moving, a list box also crops its background to its new client area.
        if (c->m_hWnd)
            c->CropBackgroundToClient();
    }
    for (const auto& c : m_comboBoxes)
        follow(*c, c->m_rcSkin);
    for (const auto& c : m_labels)
        follow(*c, c->m_rcSkin);
}

// The tooltip entry goes before the window, so the tooltip keeps no tool for a dead window. If
// m_hWnd is still set after DestroyWindow, ownership moves to a Retired entry. The list can then
// be cleared without deleting an object whose handler is still on the stack.
template <class T>
void CSkinDialog::RetireControls(std::vector<SkinControlPtr<T>>& list)
{
    for (auto& control : list) {
        if (control->m_hWnd) {
            if (m_toolTip.GetSafeHwnd())
                m_toolTip.DelTool(control.get(), 1);
            control->DestroyWindow();
        }
        // A window whose own handler is still running goes when that handler
        // returns; the object lives until then.
        if (control->m_hWnd) {
            // Releasing here matters: list.clear() below would otherwise delete the object.
            T* raw = control.release();
            m_retired.push_back(std::make_unique<Retired>(Retired{raw, [raw] { delete raw; }}));
        }
    }
    list.clear();
}

void CSkinDialog::ClearSkinControls()
{
    // Comparing the sizes before and after tells whether this call retired anything. The free
    // message is posted only then, and only while the dialog has a window to receive it.
    const size_t retiredBefore = m_retired.size();
    RetireControls(m_buttons);
    RetireControls(m_sliders);
    RetireControls(m_labels);
    RetireControls(m_progresses);
    RetireControls(m_edits);
    RetireControls(m_listBoxes);
    RetireControls(m_comboBoxes);
    FreeStringInfos();
    if (m_retired.size() > retiredBefore && m_hWnd)
        PostMessage(FreeRetiredMessage());
}

void CSkinDialog::FreeStringInfos()
{
    m_strings.clear();
}

void CSkinDialog::FreeRetiredControls()
{
    // Frees only entries whose window is gone and keeps the rest for a later call. free() runs
    // inside the predicate, before erase_if drops the entry.
    std::erase_if(m_retired, [](const std::unique_ptr<Retired>& r) {
        if (r->window->m_hWnd)
            return false;
        r->free();
        return true;
    });
}

// --- lookups and operations by name ---------------------------------------------

CSkinButton* CSkinDialog::ButtonByIndex(int index) const { return FindByIndex(m_buttons, index); }
CSkinSlider* CSkinDialog::SliderByIndex(int index) const { return FindByIndex(m_sliders, index); }
CSkinLabel* CSkinDialog::LabelByIndex(int index) const { return FindByIndex(m_labels, index); }
CSkinProgress* CSkinDialog::ProgressByIndex(int index) const { return FindByIndex(m_progresses, index); }
CSkinComboBox* CSkinDialog::ComboBoxByIndex(int index) const { return FindByIndex(m_comboBoxes, index); }

// Returns a pointer into the control's own name string, usable while the control stays in its
// list, or null for an unknown index.
const wchar_t* CSkinDialog::ButtonName(int index) const
{
    const CSkinButton* c = ButtonByIndex(index);
    return c ? c->m_strName.c_str() : nullptr;
}

const wchar_t* CSkinDialog::SliderName(int index) const
{
    const CSkinSlider* c = SliderByIndex(index);
    return c ? c->m_strName.c_str() : nullptr;
}

const wchar_t* CSkinDialog::LabelName(int index) const
{
    const CSkinLabel* c = LabelByIndex(index);
    return c ? c->m_strName.c_str() : nullptr;
}

bool CSkinDialog::IsLabelWindow(HWND window) const
{
    return std::any_of(m_labels.begin(), m_labels.end(), [&](const auto& c) { return c->m_hWnd == window; });
}

const wchar_t* CSkinDialog::ProgressName(int index) const
{
    const CSkinProgress* c = ProgressByIndex(index);
    return c ? c->m_strName.c_str() : nullptr;
}

bool CSkinDialog::ComboSelection(int index, std::wstring& name, int& selection, std::wstring& text) const
{
    // An unknown index returns false and leaves name, selection and text untouched.
    const CSkinComboBox* c = ComboBoxByIndex(index);
    if (!c)
        return false;
    name = c->m_strName;
    selection = c->GetCurSel();
    c->GetItemText(selection, text);
    return true;
}

CSkinButton* CSkinDialog::CancelButton() const
{
    // The Cancel suffix is tried across all buttons before Close. Example: with buttons "WinClose"
    // then "DlgCancel", DlgCancel is returned. Only live, visible, enabled buttons qualify.
    for (const wchar_t* tail : {L"Cancel", L"Close"})
        for (const auto& button : m_buttons)
            if (button->m_hWnd && button->IsWindowVisible() && button->IsWindowEnabled() &&
                EndsWithNoCase(button->m_strName, tail))
                return button.get();
    return nullptr;
}

BOOL CSkinDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The dialog keyboard's Escape names no control: skinned buttons have no ids.
    if (m_modal && LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED && !lParam)
        if (CSkinButton* button = CancelButton()) {
            button->SendMessage(BM_CLICK);
            return TRUE;
        }
    return CDialog::OnCommand(wParam, lParam);
}

void CSkinDialog::EnableButton(const std::wstring& name, BOOL enable)
{
    EnableIfDifferent(FindByName(m_buttons, name), enable);
}

void CSkinDialog::EnableSlider(const std::wstring& name, BOOL enable)
{
    EnableIfDifferent(FindByName(m_sliders, name), enable);
}

void CSkinDialog::SetButtonImages(const std::wstring& name, const std::wstring& normal, const std::wstring& disabled,
                                  const std::wstring& hover, const std::wstring& pressed)
{
    CSkinButton* button = FindByName(m_buttons, name);
    if (!button)
        return;
    // An empty normal name puts back the images the dialog gave the button.
    if (normal.empty()) {
        ButtonImagesFromDialog(*button);
    } else {
        RECT n{};
        SurfacePtr sheet = ImageListManager().GetSpriteRect(normal, n);
        // All four states start at the normal sprite's rectangle. The other three are looked up
        // only when all three names are given, so a partial set leaves every state on the normal
        // image. The sheets returned for those lookups are not kept; their rectangles are applied
        // to the normal sprite's sheet.
        RECT d = n, h = n, p = n;
        if (!disabled.empty() && !hover.empty() && !pressed.empty()) {
            ImageListManager().GetSpriteRect(disabled, d);
            ImageListManager().GetSpriteRect(hover, h);
            ImageListManager().GetSpriteRect(pressed, p);
        }
        button->SetSheetImages(sheet, n, h, p, d);
    }
    if (button->m_hWnd)
        button->Invalidate(FALSE);
}

}  // namespace nsSkin
