// The dialog's controls refreshed from the module's control table: enabled
// state, value (pictures, check, position, selection) and text, for every
// control or for a list of names; and lookups of skinned controls by name.
#include "platform/system/text.h"
#include "skin/enum_manager.h"
#include "skin/skin_combobox.h"
#include "skin/skin_edit.h"
#include "skin/skin_label.h"
#include "skin/skin_progress.h"
#include "skin/skin_slider.h"
#include "ui/dialog/extended_skin.h"
#include "ui/dialog/skin_dialog_ex.h"

#include <cwctype>

namespace {

// Drops leading and trailing characters that std::iswspace accepts; an all-space text gives an
// empty string, because first stops where last is.
std::wstring TrimSpaces(std::wstring_view text)
{
    size_t first = 0, last = text.size();
    while (first < last && std::iswspace(text[first]))
        ++first;
    while (last > first && std::iswspace(text[last - 1]))
        --last;
    return std::wstring(text.substr(first, last - first));
}

// Returns the raw pointer held by the first control whose m_strName matches, case ignored, so list
// order decides between duplicates; the null is cast so both returns deduce one type.
template <class List>
auto* FindByName(const List& list, const std::wstring& name)
{
    for (const auto& control : list)
        if (EqualNoCase(control->m_strName, name))
            return control.get();
    return static_cast<decltype(list.front().get())>(nullptr);
}

// EnableWindow runs only for a created window whose state differs; the BOOL is compared as bool,
// so any nonzero value reads as enabled.
void EnableTo(CWnd& control, bool enabled)
{
    if (control.m_hWnd && (control.IsWindowEnabled() != FALSE) != enabled)
        control.EnableWindow(enabled);
}

}  // namespace

// A null name finds nothing; otherwise the lists are searched in a fixed order and the first match
// wins, so a button hides a label of the same name.
CWnd* CSkinDialogEx::FindSkinControl(const wchar_t* name) const
{
    if (!name)
        return nullptr;
    const std::wstring wanted = name;
    if (CWnd* c = FindByName(Buttons(), wanted))
        return c;
    if (CWnd* c = FindByName(Labels(), wanted))
        return c;
    if (CWnd* c = FindByName(Edits(), wanted))
        return c;
    if (CWnd* c = FindByName(Progresses(), wanted))
        return c;
    if (CWnd* c = FindByName(Sliders(), wanted))
        return c;
    return FindByName(ComboBoxes(), wanted);
}

bool CSkinDialogEx::FillSkinCombo(const wchar_t* name, const std::vector<std::wstring>& items)
{
    // A null name, or no combo box of that name, returns false and changes nothing; an empty item
    // list still clears the box and returns true.
    nsSkin::CSkinComboBox* combo = name ? FindByName(ComboBoxes(), name) : nullptr;
    if (!combo)
        return false;
    combo->ResetContent();
    for (const std::wstring& item : items)
        combo->AddString(item.c_str());
    return true;
}

void CSkinDialogEx::HideSkinControl(const wchar_t* name)
{
    CWnd* control = FindSkinControl(name);
    if (control && control->m_hWnd) {
        control->ShowWindow(SW_HIDE);
        control->UpdateWindow();
    }
}

// A null or empty names string refreshes every control and then the embedded views; otherwise
// names is a comma list, and each name in turn is enabled, refreshed, relayed to the views and
// checked against the dialog's own section and views.
void CSkinDialogEx::UpdateControls(const wchar_t* names)
{
    if (!executive || !m_hWnd)
        return;
    if (!names || !*names) {
        // Copied first, so changes to the view list during the refresh do not disturb the final
        // relay.
        std::vector<IZintarAppModuleView*> views = m_embeddedViews;
        auto full = [&](const auto& list) {
            for (const auto& control : list) {
                const bool enabled = executive->GetState(control->m_strName.c_str()) != 0;
                EnableTo(*control, enabled);
                UpdateControlFromTable(control->m_strName.c_str());
            }
        };
        full(Buttons());
        full(Sliders());
        full(ComboBoxes());
        full(Progresses());
        full(Labels());
        for (const auto& edit : Edits()) {
            const bool enabled = executive->GetState(edit->m_strName.c_str()) != 0;
            // Edits switch read-only mode together with enabling, and only when their enabled
            // state changes.
            if (edit->m_hWnd && (edit->IsWindowEnabled() != FALSE) != enabled) {
                edit->EnableWindow(enabled);
                edit->SetReadOnly(!enabled);
            }
            UpdateControlFromTable(edit->m_strName.c_str());
        }
        for (IZintarAppModuleView* view : views)
            view->Notify(nullptr, reinterpret_cast<UINT_PTR>(names));
        return;
    }
    std::wstring rest = names;
    while (!rest.empty()) {
        size_t comma = rest.find(L',');
        std::wstring name = rest.substr(0, comma);
        // The rest after the comma is trimmed before the next pass, so "Play, Stop" yields "Play"
        // and then "Stop".
        rest = comma == std::wstring::npos ? std::wstring() : TrimSpaces(std::wstring_view(rest).substr(comma + 1));
        // An empty piece, as between two adjacent commas, is skipped; rest has already moved on,
        // so the loop still ends.
        if (name.empty())
            continue;
        const BOOL enabled = executive->GetState(name.c_str()) != 0;
        EnableButton(name, enabled);
        EnableSlider(name, enabled);
        auto force = [&](const auto& list) {
            for (const auto& control : list)
                if (control->m_hWnd && EqualNoCase(control->m_strName, name))
                    control->EnableWindow(enabled);
        };
        force(ComboBoxes());
        force(Progresses());
        force(Labels());
        // Edits of the name only have their read-only mode set; their enabled state is left alone.
        for (const auto& edit : Edits())
            if (edit->m_hWnd && EqualNoCase(edit->m_strName, name))
                edit->SetReadOnly(!enabled);
        UpdateControlFromTable(name.c_str());
        // Bounded by both the starting count and the current size, so a view removed during Notify
        // is never indexed past the end; each view gets the whole names string once per name.
        for (size_t i = 0, n = m_embeddedViews.size(); i < n && i < m_embeddedViews.size(); ++i)
            m_embeddedViews[i]->Notify(nullptr, reinterpret_cast<UINT_PTR>(names));
        UpdateNamedView(name.c_str());
    }
}

// The value picks the look from the image enumeration, else from the extended record the window
// carries, else as a check state (checked only for 1); tooltip and caption follow, and the value
// is stored so an unchanged row is skipped later.
void CSkinDialogEx::RefreshButton(nsSkin::CSkinButton& button, int value)
{
    const wchar_t* name = button.m_strName.c_str();
    if (!button.m_strImageEnum.empty()) {
        const std::wstring first = GetSkinEnumItem(button.m_strImageEnum, value);
        if (first.empty()) {
            SetButtonImages(button.m_strName, L"", L"", L"", L"");
        } else if (button.m_bGroup) {
            // A group button takes items value to value + 3: value 4 uses items 4 to 7, but if any
            // of 5, 6 or 7 is empty, item 4 goes to all four states.
            std::wstring second = GetSkinEnumItem(button.m_strImageEnum, value + 1);
            std::wstring third = GetSkinEnumItem(button.m_strImageEnum, value + 2);
            std::wstring fourth = GetSkinEnumItem(button.m_strImageEnum, value + 3);
            if (!second.empty() && !third.empty() && !fourth.empty())
                SetButtonImages(button.m_strName, first, second, third, fourth);
            else
                SetButtonImages(button.m_strName, first, first, first, first);
        } else {
            SetButtonImages(button.m_strName, first, first, first, first);
        }
    } else if (const ExtendedSkinRecord* record = ExtendedSkinOf(button.m_hWnd)) {
        // With the flag set, a value above 3 loads part value % 4, so 6 loads part 2; otherwise
        // the whole file is loaded.
        if (record->flag && value > 3)
            button.LoadImageFilePart(record->imagePath, value % 4);
        else
            button.LoadImageFile(record->imagePath);
        button.Invalidate(TRUE);
    } else {
        button.SetChecked(value == 1);
    }
    if (!button.m_strToolTipEnum.empty() && m_toolTip.GetSafeHwnd()) {
        std::wstring tip = GetSkinEnumItem(button.m_strToolTipEnum, value);
        if (!tip.empty()) {
            TranslateText(tip, nullptr);
            tip += GetToolTipText(name);
            m_toolTip.UpdateTipText(tip.c_str(), &button, 1);
        }
    }
    if (!button.m_strCaptionEnum.empty()) {
        std::wstring caption = GetSkinEnumItem(button.m_strCaptionEnum, value);
        if (!caption.empty()) {
            TranslateText(caption, nullptr);
            button.SetWindowText(caption.c_str());
        }
    }
    // Stored after every refresh, so UpdateControlFromTable skips this button until its row's
    // value differs.
    button.m_nStateValue = value;
}

// The kind-0 value is read once and shown by the first of button, slider, combo box or progress
// bar holding the name; only when none handles it is the kind-2 text applied.
void CSkinDialogEx::UpdateControlFromTable(const wchar_t* name)
{
    if (!executive || !name)
        return;
    const std::wstring wanted = name;
    const int value = static_cast<int>(executive->GetValue(name, 0));
    // A button already showing this value does not return, so the later lookups and the text of a
    // label or edit of the same name still run.
    if (nsSkin::CSkinButton* button = FindByName(Buttons(), wanted); button && button->m_nStateValue != value) {
        RefreshButton(*button, value);
        return;
    }
    if (nsSkin::CSkinSlider* slider = FindByName(Sliders(), wanted)) {
        if (slider->m_hWnd && slider->GetPos() != value) {
            slider->SetPosEx(value);
            slider->Invalidate(TRUE);
        }
        return;
    }
    if (nsSkin::CSkinComboBox* combo = FindByName(ComboBoxes(), wanted)) {
        if (combo->m_hWnd && combo->GetCurSel() != value) {
            combo->SelectItem(value);
            combo->Invalidate(TRUE);
        }
        return;
    }
    if (nsSkin::CSkinProgress* progress = FindByName(Progresses(), wanted)) {
        // The high half, when set, is a new maximum; the low half the position.
        if (int maximum = value >> 16)
            progress->SetRange(maximum);
        progress->SetLimit(static_cast<unsigned>(executive->GetValue(name, 1)));
        // A value of 0x00640032 sets the range to 100 and the position to 50; a high half of 0
        // keeps the range.
        progress->SetPos(static_cast<unsigned>(value & 0xFFFF));
        if (progress->m_hWnd)
            progress->Invalidate(TRUE);
        return;
    }
    const INT_PTR address = executive->GetValue(name, 2);
    // 0 and -1 carry no text; any other value is the address of a text, copied at once.
    if (address == 0 || address == -1)
        return;
    // Labels and edits of the name are rewritten only when their shown text differs, case ignored.
    const std::wstring text = reinterpret_cast<const wchar_t*>(address);
    for (const auto& label : Labels())
        if (label->m_hWnd && EqualNoCase(label->m_strName, wanted) && !EqualNoCase(label->GetWindowText(), text))
            label->SetText(text);
    for (const auto& edit : Edits())
        if (edit->m_hWnd && EqualNoCase(edit->m_strName, wanted) && !EqualNoCase(edit->GetWindowText(), text))
            edit->SetWindowText(text.c_str());
}

void CSkinDialogEx::UpdateNamedView(const wchar_t* name)
{
    if (!name || !*name)
        return;
    // Only a name with a row of its own may show, hide or disable the dialog: a
    // name the table does not know would read as state 0 and disable it.
    if (EqualNoCase(name, m_skinSection) && executive->FindControl(name) >= 0) {
        // The row's value is used as the ShowWindow command and its state enables the dialog; only
        // SW_SHOW also raises it.
        int show = static_cast<int>(executive->GetValue(name, 0));
        ShowWindow(show);
        EnableWindow(executive->GetState(name) != 0);
        if (show == SW_SHOW)
            SetForegroundWindow();
    }
    // Only the first embedded view whose name, read into 128 characters, matches is notified, with
    // 0 as the argument.
    for (IZintarAppModuleView* view : m_embeddedViews) {
        wchar_t viewName[128];
        if (SUCCEEDED(view->GetName(viewName, 128)) && EqualNoCase(viewName, name)) {
            view->Notify(nullptr, 0);
            break;
        }
    }
}
