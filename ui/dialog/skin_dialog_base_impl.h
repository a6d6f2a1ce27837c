// The shared dialog base's operations; included only where a build of the
// skinned dialog instantiates it.
#pragma once

#include "platform/system/utf8.h"
#include "platform/window/window_system.h"
#include "skin/skin_button.h"
#include "skin/skin_combobox.h"
#include "skin/skin_edit.h"
#include "skin/skin_label.h"
#include "skin/skin_progress.h"
#include "skin/skin_scrollbar.h"
#include "skin/skin_slider.h"
#include "skin/skin_value.h"
#include "ui/dialog/skin_dialog_base.h"

#include <algorithm>
#include <array>

// Detaches from a bound view control and hands back the embedded views, as WM_DESTROY also does;
// an empty view list only clears the attached views.
template <class SkinDialog, class Executive>
CSkinDialogBaseT<SkinDialog, Executive>::~CSkinDialogBaseT()
{
    if (viewControl)
        viewControl->DetachView(this);
    DestroyAppViews();
}

template <class SkinDialog, class Executive>
BOOL CSkinDialogBaseT<SkinDialog, Executive>::CreateModeless(UINT templateId)
{
    return this->Create(templateId, nullptr);
}

template <class SkinDialog, class Executive>
BOOL CSkinDialogBaseT<SkinDialog, Executive>::CreateChild(const RECT& rect, HWND parent, UINT, UINT templateId)
{
    // A template without WS_CHILD is turned from a popup into a child and reparented to parent.
    if (!this->CreateFromTemplate(templateId, parent, false))
        return FALSE;
    if (!(this->GetStyle() & WS_CHILD)) {
        this->ModifyStyle(WS_POPUP, WS_CHILD);
        ::SetParent(this->m_hWnd, parent);
    }
    RECT parentRect{};
    ::GetWindowRect(parent, &parentRect);
    // Margins are left, top, right, bottom; right and bottom are measured from the parent's width
    // and height, so a parent 800 wide and rect.right 780 give a right margin of 20.
    m_margins[0] = rect.left;
    m_margins[1] = rect.top;
    m_margins[2] = parentRect.Width() - rect.right;
    m_margins[3] = parentRect.Height() - rect.bottom;
    return TRUE;
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::FollowParentSize()
{
    RECT parent{};
    ::GetWindowRect(::GetParent(this->m_hWnd), &parent);
    // With left and right margins 10 and 20 and a parent now 600 wide, the dialog moves to x 10
    // with width 600 − 20 − 10 = 570.
    this->MoveWindow(m_margins[0], m_margins[1], parent.Width() - m_margins[2] - m_margins[0],
                     parent.Height() - m_margins[3] - m_margins[1], TRUE);
}

// --- events ------------------------------------------------------------------

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::Fire(const wchar_t* name, int kind, const ControlEventParams* params)
{
    // Without an executive or a name the event is dropped; Execute's result is not used.
    if (executive && name)
        executive->Execute(name, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(params));
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::OnButtonClicked(const wchar_t* name)
{
    // A name of the form target.action that the dialog handles itself is not fired as a command.
    if (OnSkinCommand(name))
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    // The click carries the cursor's screen position at the time the notification is handled.
    ControlEventParams params{this->m_hWnd, cursor.x, cursor.y, 0, 0, 0};
    Fire(name, 0, &params);
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::OnSliderChanged(const wchar_t* name, UINT code, int position)
{
    if (OnSliderCommand(name, code, position))
        return;
    // SB_ENDSCROLL gives kind 4, SB_THUMBPOSITION kind 3, every other code kind 2; the position
    // travels in the params.
    const int kind = code == SB_ENDSCROLL ? 4 : code == SB_THUMBPOSITION ? 3 : 2;
    ControlEventParams params{this->m_hWnd, 0, 0, position, 0, 0};
    Fire(name, kind, &params);
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::OnComboSelChanged(const wchar_t* name, int selection, const wchar_t* text)
{
    ControlEventParams params{this->m_hWnd, 0, 0, selection, reinterpret_cast<INT_PTR>(text), 0};
    Fire(name, 0, &params);
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::OnProgressChanged(const wchar_t* name, int position)
{
    ControlEventParams params{this->m_hWnd, 0, 0, position, 0, 0};
    Fire(name, 0, &params);
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::OnEditChanged(const wchar_t* name, const wchar_t* text)
{
    // Unlike the other events, the text's address goes in the fourth field, with 13 in the last.
    ControlEventParams params{this->m_hWnd, 0, 0, reinterpret_cast<INT_PTR>(text), 0, 13};
    Fire(name, 0, &params);
}

template <class SkinDialog, class Executive>
BOOL CSkinDialogBaseT<SkinDialog, Executive>::OnSkinCommand(const wchar_t* name)
{
    // Only a name with a dot whose part before it is "this" or the dialog's section, case ignored,
    // is handled: "this.hide" hides any dialog, "Player.hide" only the dialog whose section is
    // Player.
    if (!name)
        return FALSE;
    const std::wstring_view full(name);
    const size_t dot = full.find(L'.');
    if (dot == std::wstring_view::npos)
        return FALSE;
    const std::wstring_view target = full.substr(0, dot), action = full.substr(dot + 1);
    if (!EqualNoCase(target, L"this") && !EqualNoCase(target, this->m_skinSection))
        return FALSE;
    int value;
    // showhide shows a hidden dialog and otherwise falls to the hide branch; showing also brings
    // the dialog to the front.
    if (EqualNoCase(action, L"show") || (EqualNoCase(action, L"showhide") && !this->IsWindowVisible())) {
        this->ShowWindow(SW_SHOW);
        this->SetForegroundWindow();
        value = SW_SHOW;
    } else if (EqualNoCase(action, L"showhide") || EqualNoCase(action, L"hide")) {
        this->ShowWindow(SW_HIDE);
        value = SW_HIDE;
    } else if (EqualNoCase(action, L"minimize")) {
        this->ShowWindow(SW_MINIMIZE);
        value = SW_MINIMIZE;
    } else {
        // An unknown action returns FALSE, so the click is fired as an ordinary command.
        return FALSE;
    }
    // Every handled action is reported through the ProcessWindowShowHide command, with the show
    // command as value and the section name's address.
    ControlEventParams params{nullptr, 0, 0, value, reinterpret_cast<INT_PTR>(this->m_skinSection.c_str()), 0};
    Fire(L"ProcessWindowShowHide", 0, &params);
    return TRUE;
}

template <class SkinDialog, class Executive>
BOOL CSkinDialogBaseT<SkinDialog, Executive>::OnSliderCommand(const wchar_t*, UINT, int)
{
    return FALSE;
}

// --- skin and views ------------------------------------------------------------

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::LoadSkinSection(const wchar_t* section)
{
    if (!settings)
        return;
    if (language && this->m_hWnd) {
        // The caption is translated with the build's caption section before the skin loads; an
        // empty caption is left alone.
        std::wstring caption = this->GetWindowText();
        if (!caption.empty()) {
            language->TranslateText(caption, CaptionSection());
            this->SetWindowText(caption.c_str());
        }
    }
    const std::wstring path = SkinFilePath();
    // A null section loads the dialog's own; the scroll bars always take the SCROLLBAR section of
    // the same file, whose path is passed as UTF-8.
    this->SetSkin(path.c_str(), section ? section : this->m_skinSection.c_str());
    SkinSB_LoadSkin(WideToUtf8(path).c_str(), "SCROLLBAR");
    this->LoadSkin();
    // InitSize is read from the dialog's own section even when another was loaded; only width and
    // height are applied.
    const std::wstring size = SkinKey(this->m_skinSection, L"InitSize");
    if (!size.empty()) {
        m_initSize = SkinRect(size);
        if (this->m_hWnd)
            this->SetWindowPos(nullptr, 0, 0, m_initSize.Width(), m_initSize.Height(),
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The views listed for the section are recreated last, replacing any created before.
    CreateAppViews();
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::CreateAppViews()
{
    if (!viewControl)
        return;
    DestroyAppViews();
    const std::wstring section = this->m_skinSection + L"/APPVIEWS";
    // Keys 1, 2, 3 and on are read until the first missing one, so a gap ends the list; text
    // before the first comma names the view, and text after it goes to SkinRect (empty without a
    // comma).
    for (int key = 1;; ++key) {
        const std::wstring line = SkinKey(section, std::to_wstring(key));
        if (line.empty())
            break;
        const size_t comma = line.find(L',');
        const std::wstring name = line.substr(0, comma);
        const RECT rect = SkinRect(comma == std::wstring::npos ? std::wstring() : line.substr(comma + 1));
        IZintarAppModuleView* view = nullptr;
        const HRESULT hr = viewControl->CreateView(name.c_str(), this->m_hWnd, &rect, 0, &view);
        // A view that fails to create is skipped, and the next key is still read.
        if (SUCCEEDED(hr) && view)
            m_embeddedViews.push_back(view);
    }
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::DestroyAppViews()
{
    // Emptied first, so the relay never reaches a view that is going.
    std::vector<IZintarAppModuleView*> going;
    going.swap(m_embeddedViews);
    if (viewControl)
        for (IZintarAppModuleView* view : going)
            viewControl->DestroyView(view);
    // Attached views are only forgotten, not destroyed.
    m_attachedViews.clear();
}

template <class SkinDialog, class Executive>
BOOL CSkinDialogBaseT<SkinDialog, Executive>::ApplySection(const wchar_t* section)
{
    // Embedded views are walked over a copy; attached views by index, re-reading the size each
    // step, so changes during Notify do not disturb either walk.
    ApplyOwnSection(section);
    for (IZintarAppModuleView* view : std::vector<IZintarAppModuleView*>(m_embeddedViews))
        view->Notify(this, VIEW_NOTIFY_RELOAD_SKIN);
    for (size_t i = 0; i < m_attachedViews.size(); ++i)
        m_attachedViews[i]->Notify(this, VIEW_NOTIFY_RELOAD_SKIN);
    return TRUE;
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::TranslateText(std::wstring& text, const wchar_t* section)
{
    if (language)
        language->TranslateText(text, section ? section : this->m_skinSection.c_str());
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::Notify(IZintarAppModuleView*, UINT_PTR what)
{
    // what is either the reload code or the address of a names string for UpdateControls, so 0
    // asks for a full refresh.
    if (what == VIEW_NOTIFY_RELOAD_SKIN) {
        ApplySection(this->m_skinSection.c_str());
        return;
    }
    UpdateControls(reinterpret_cast<const wchar_t*>(what));
}

template <class SkinDialog, class Executive>
HRESULT CSkinDialogBaseT<SkinDialog, Executive>::GetName(wchar_t* buffer, int count)
{
    if (!buffer)
        return E_POINTER;
    // A count of zero or less writes nothing yet succeeds; otherwise the section is cut to count −
    // 1 characters and terminated, so count 5 turns "Player" into "Play".
    if (count <= 0)
        return S_OK;
    const std::wstring& name = this->m_skinSection;
    const size_t n = std::min<size_t>(name.size(), static_cast<size_t>(count - 1));
    std::copy_n(name.data(), n, buffer);
    buffer[n] = 0;
    return S_OK;
}

template <class SkinDialog, class Executive>
int CSkinDialogBaseT<SkinDialog, Executive>::Destroy()
{
    // The object deletes itself after its window goes; no member may be used after Destroy
    // returns.
    if (this->m_hWnd)
        this->DestroyWindow();
    delete this;
    return 0;
}

// --- refresh -----------------------------------------------------------------

template <class SkinDialog, class Executive>
CWnd* CSkinDialogBaseT<SkinDialog, Executive>::FindSkinControl(const wchar_t* name) const
{
    if (!name)
        return nullptr;
    if (CWnd* c = FindByName(this->m_buttons, name))
        return c;
    if (CWnd* c = FindByName(this->m_labels, name))
        return c;
    if (CWnd* c = FindByName(this->m_edits, name))
        return c;
    if (CWnd* c = FindByName(this->m_progresses, name))
        return c;
    if (CWnd* c = FindByName(this->m_sliders, name))
        return c;
    return FindByName(this->m_comboBoxes, name);
}

// Needs an executive and a window; an empty list refreshes every list and relays to a copy of the
// views, otherwise each comma-separated name is enabled, refreshed, relayed and checked against
// the dialog's own row.
template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::UpdateControls(const wchar_t* names)
{
    if (!executive || !this->m_hWnd)
        return;
    if (!names || !*names) {
        const std::vector<IZintarAppModuleView*> views = m_embeddedViews;
        auto full = [&](const auto& list) {
            for (const auto& control : list) {
                const bool enabled = executive->GetState(control->m_strName.c_str()) != 0;
                if (control->m_hWnd && (control->IsWindowEnabled() != FALSE) != enabled)
                    control->EnableWindow(enabled);
                UpdateControlFromTable(control->m_strName.c_str());
            }
        };
        full(this->m_buttons);
        full(this->m_sliders);
        full(this->m_comboBoxes);
        full(this->m_progresses);
        full(this->m_labels);
        for (const auto& edit : this->m_edits) {
            const bool enabled = executive->GetState(edit->m_strName.c_str()) != 0;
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
        const size_t comma = rest.find(L',');
        const std::wstring name = rest.substr(0, comma);
        rest = comma == std::wstring::npos ? std::wstring() : TrimSkinSpace(std::wstring_view(rest).substr(comma + 1));
        if (name.empty())
            continue;
        const BOOL enabled = executive->GetState(name.c_str()) != 0;
        this->EnableButton(name, enabled);
        this->EnableSlider(name, enabled);
        auto force = [&](const auto& list) {
            for (const auto& control : list)
                if (control->m_hWnd && EqualNoCase(control->m_strName, name))
                    control->EnableWindow(enabled);
        };
        // Combo boxes, progress bars and labels of the name are enabled or disabled without
        // comparing states; edits only switch read-only mode.
        force(this->m_comboBoxes);
        force(this->m_progresses);
        force(this->m_labels);
        for (const auto& edit : this->m_edits)
            if (edit->m_hWnd && EqualNoCase(edit->m_strName, name))
                edit->SetReadOnly(!enabled);
        UpdateControlFromTable(name.c_str());
        // Bounded by both the starting count and the current size, so a view removed during Notify
        // is never indexed past the end.
        for (size_t i = 0, n = m_embeddedViews.size(); i < n && i < m_embeddedViews.size(); ++i)
            m_embeddedViews[i]->Notify(nullptr, reinterpret_cast<UINT_PTR>(names));
        UpdateNamedView(name.c_str());
    }
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::RefreshButton(nsSkin::CSkinButton& button, int value)
{
    if (const std::wstring& pictures = button.m_strImageEnum; !pictures.empty()) {
        // Items from the value on: normal, disabled, hover, pressed for a group
        // button that has all four; else the value's item in every state.
        const std::wstring first = EnumItem(pictures, value);
        // For a group button at value 4 with items 5, 6, 7 all present, items 4 to 7 fill the four
        // states; if any is empty, item 4 fills all four, and an empty item 4 passes empty
        // pictures.
        std::wstring faces[3] = {first, first, first};
        if (button.m_bGroup) {
            const std::wstring more[3] = {EnumItem(pictures, value + 1), EnumItem(pictures, value + 2),
                                          EnumItem(pictures, value + 3)};
            if (!more[0].empty() && !more[1].empty() && !more[2].empty())
                std::copy(std::begin(more), std::end(more), std::begin(faces));
        }
        this->SetButtonImages(button.m_strName, first, faces[0], faces[1], faces[2]);
    } else if (!RefreshOwnButtonLook(button, value) && button.m_hWnd) {
        button.SetChecked(value == 1);
    }
    if (!button.m_strToolTipEnum.empty() && this->m_toolTip.GetSafeHwnd()) {
        std::wstring tip = EnumItem(button.m_strToolTipEnum, value);
        if (!tip.empty()) {
            TranslateText(tip, nullptr);
            tip += this->GetToolTipText(button.m_strName.c_str());
            this->m_toolTip.UpdateTipText(tip.c_str(), &button, 1);
        }
    }
    if (!button.m_strCaptionEnum.empty()) {
        std::wstring caption = EnumItem(button.m_strCaptionEnum, value);
        if (!caption.empty() && button.m_hWnd) {
            TranslateText(caption, nullptr);
            button.SetWindowText(caption.c_str());
        }
    }
    button.m_nStateValue = value;
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::UpdateControlFromTable(const wchar_t* name)
{
    if (!executive || !name)
        return;
    // The first of buttons, sliders, combo boxes and progress bars holding the name decides how
    // this value is shown.
    const int value = static_cast<int>(executive->GetValue(name, 0));
    // A button already showing this value does not return, so the later lists and the kind-2 text
    // are still tried.
    if (nsSkin::CSkinButton* button = FindByName(this->m_buttons, name); button && button->m_nStateValue != value) {
        RefreshButton(*button, value);
        return;
    }
    if (nsSkin::CSkinSlider* slider = FindByName(this->m_sliders, name)) {
        if (slider->m_hWnd && slider->GetPos() != value) {
            slider->SetPosEx(value);
            slider->Invalidate(TRUE);
        }
        return;
    }
    if (nsSkin::CSkinComboBox* combo = FindByName(this->m_comboBoxes, name)) {
        if (combo->m_hWnd && combo->GetCurSel() != value) {
            combo->SelectItem(value);
            combo->Invalidate(TRUE);
        }
        return;
    }
    if (nsSkin::CSkinProgress* progress = FindByName(this->m_progresses, name)) {
        // The high half, when set, is a new maximum; the low half the position.
        if (const int maximum = value >> 16)
            progress->SetRange(maximum);
        // A table that keeps no limit of its own answers the position again:
        // taken as a limit, it would refuse every click or drag ahead of it.
        const INT_PTR limit = executive->GetValue(name, 1);
        // A value of 7 with a limit of 7 sets limit 0; a limit of 9 is passed as 9.
        progress->SetLimit(limit == value ? 0 : static_cast<unsigned>(limit));
        // A value of 0x00640032 has set the range to 100 and now sets the position to 50; a high
        // half of 0 kept the range.
        progress->SetPos(static_cast<unsigned>(value & 0xFFFF));
        if (progress->m_hWnd)
            progress->Invalidate(TRUE);
        return;
    }
    const INT_PTR address = executive->GetValue(name, 2);
    // 0 and -1 carry no text; any other value is the address of a text, copied at once.
    if (address == 0 || address == -1)
        return;
    const std::wstring text = reinterpret_cast<const wchar_t*>(address);
    // Labels and edits of the name are rewritten only when their shown text differs, case ignored.
    for (const auto& label : this->m_labels)
        if (label->m_hWnd && EqualNoCase(label->m_strName, name) && !EqualNoCase(label->GetWindowText(), text))
            label->SetText(text);
    for (const auto& edit : this->m_edits)
        if (edit->m_hWnd && EqualNoCase(edit->m_strName, name) && !EqualNoCase(edit->GetWindowText(), text))
            edit->SetWindowText(text.c_str());
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::UpdateNamedView(const wchar_t* name)
{
    if (!name || !*name || !executive)
        return;
    // The row's value is used as the ShowWindow command, and only SW_SHOW also raises the dialog.
    if (EqualNoCase(name, this->m_skinSection) && MayFollowOwnRow(name)) {
        const int show = static_cast<int>(executive->GetValue(name, 0));
        this->ShowWindow(show);
        this->EnableWindow(executive->GetState(name) != 0);
        if (show == SW_SHOW)
            this->SetForegroundWindow();
    }
    // Only the first view whose name, read into 128 characters, matches gets 0, which for a view
    // of this base means a full refresh.
    for (IZintarAppModuleView* view : m_embeddedViews) {
        wchar_t viewName[128];
        if (SUCCEEDED(view->GetName(viewName, 128)) && EqualNoCase(viewName, name)) {
            view->Notify(nullptr, 0);
            break;
        }
    }
}

// --- window ------------------------------------------------------------------

template <class SkinDialog, class Executive>
BOOL CSkinDialogBaseT<SkinDialog, Executive>::OnInitDialog()
{
    // Base initialisation first, then child clipping, then the skin section, and the window's
    // texts are translated last.
    SkinDialog::OnInitDialog();
    this->ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    LoadSkinSection(this->m_skinSection.c_str());
    if (language)
        language->TranslateWindow(this->m_hWnd, this->m_skinSection.c_str());
    return TRUE;
}

template <class SkinDialog, class Executive>
LRESULT CSkinDialogBaseT<SkinDialog, Executive>::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND self = this->m_hWnd;
    // Every message reaches the embedded views, bounded by both counts, and the non-null attached
    // views before the dialog handles it.
    for (size_t i = 0, n = m_embeddedViews.size(); i < n && i < m_embeddedViews.size(); ++i)
        m_embeddedViews[i]->OnHostMessage(self, msg, wParam, lParam);
    for (size_t i = 0; i < m_attachedViews.size(); ++i)
        if (m_attachedViews[i])
            m_attachedViews[i]->OnHostMessage(self, msg, wParam, lParam);
    // WM_NOTIFY goes to the scroll bar skin first; a nonzero result ends the message there.
    if (msg == WM_NOTIFY)
        if (LRESULT handled = SkinSB_ParentWndProc(self, msg, wParam, lParam))
            return handled;
    return SkinDialog::WindowProc(msg, wParam, lParam);
}

template <class SkinDialog, class Executive>
BOOL CSkinDialogBaseT<SkinDialog, Executive>::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    // lParam carries the control name and wParam the event code; the message always counts as
    // handled.
    case WM_VIEW_EVENT:
        *result = OnViewEvent(wParam, reinterpret_cast<const wchar_t*>(lParam));
        return TRUE;
    case WM_LBUTTONUP: {
        // A left button release on the dialog itself fires a command named after its section; the
        // base still handles the message.
        ControlEventParams params{this->m_hWnd, 0, 0, 0, 0, 0};
        Fire(this->m_skinSection.c_str(), 0, &params);
        break;
    }
    case WM_SIZE: {
        const BOOL handled = SkinDialog::OnWndMsg(msg, wParam, lParam, result);
        this->RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        return handled;
    }
    case WM_GETMINMAXINFO:
        // Only a dialog of window type 0 limits its tracking size.
        if (this->m_windowType == 0 && lParam)
            LimitTrackingSize(*reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case WM_DESTROY: {
        // Detached before the base handles destruction; the views are handed back only after it.
        if (viewControl)
            viewControl->DetachView(this);
        const BOOL handled = SkinDialog::OnWndMsg(msg, wParam, lParam, result);
        DestroyAppViews();
        return handled;
    }
    default:
        break;
    }
    return SkinDialog::OnWndMsg(msg, wParam, lParam, result);
}

template <class SkinDialog, class Executive>
LRESULT CSkinDialogBaseT<SkinDialog, Executive>::OnViewEvent(WPARAM code, const wchar_t* name)
{
    if (!executive)
        return E_FAIL;
    // WM_LBUTTONUP and 6 give kind 0, WM_CONTEXTMENU kind 1, VIEW_EVENT_CODE kind 5; any other
    // code fires nothing but still returns 0.
    if (code == WM_LBUTTONUP || code == 6)
        Fire(name, 0, nullptr);
    else if (code == WM_CONTEXTMENU)
        Fire(name, 1, nullptr);
    else if (code == VIEW_EVENT_CODE)
        Fire(name, 5, nullptr);
    return 0;
}

template <class SkinDialog, class Executive>
void CSkinDialogBaseT<SkinDialog, Executive>::LimitTrackingSize(MINMAXINFO& info) const
{
    const nsSkin::FrameParams frame = TrackingFrame();
    // With p = {200, 10, 5, 30, 0, 20}, across gives 200 − 30 − 20 = 150, and down, since p[4] is
    // 0, gives 10 + 20 = 30; the minimum height also adds top[1] and bottom[1].
    auto across = [](const std::array<int, 6>& p) { return p[0] - p[3] - (p[5] > 0 && p[1] > 0 ? p[5] : 0); };
    auto down = [](const std::array<int, 6>& p) { return p[3] && p[4] ? p[1] + p[2] + p[3] - p[4] : p[1] + p[5]; };
    info.ptMinTrackSize.x = std::max(across(frame.top), across(frame.bottom));
    info.ptMinTrackSize.y = std::max(down(frame.left), down(frame.right)) + frame.top[1] + frame.bottom[1];
}
