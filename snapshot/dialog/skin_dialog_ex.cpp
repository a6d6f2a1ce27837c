#include "snapshot/dialog/skin_dialog_ex.h"

#include "platform/system/library.h"
#include "platform/system/process_info.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_system.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"
#include "skin/skin_edit.h"
#include "skin/skin_value.h"
#include "snapshot/dialog/picture_thumbnail.h"
#include "snapshot/dialog/snapshot_skin_path.h"
#include "skin/skin_scrollbar.h"
#include "skin/skin_slider.h"
#include "snapshot/skin/skin_values.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace Stillgrab {

namespace {

// Room the module's callers give a translated text and a translated caption.
constexpr size_t kTextRoom = 512;
constexpr size_t kCaptionRoom = 128;

std::wstring TrimSpaces(std::wstring_view text)
{
    return TrimSkinSpace(text);
}

// The folder of the snapshot module's own file, without a trailing separator.
std::wstring ModuleFolder()
{
    static const int anchor = 0;
    return PathText(ModuleFileOfAddress(&anchor).parent_path());
}

template <class T>
T* FindIn(const std::vector<::nsSkin::SkinControlPtr<T>>& list, const wchar_t* name)
{
    if (!name)
        return nullptr;
    for (const auto& control : list)
        if (EqualNoCase(control->m_strName, name))
            return control.get();
    return nullptr;
}

}  // namespace

CSkinDialogEx::CSkinDialogEx() = default;

CSkinDialogEx::CSkinDialogEx(DefaultTemplate) : nsSkin::CSkinDialog(kDefaultTemplate, nullptr) {}

CSkinDialogEx::~CSkinDialogEx()
{
    if (viewControl)
        viewControl->DetachView(this);
    DestroyAppViews();
}

BOOL CSkinDialogEx::CreateModeless(UINT templateId)
{
    return Create(templateId, nullptr);
}

BOOL CSkinDialogEx::CreateChild(const RECT& rect, HWND parent, UINT, UINT templateId)
{
    if (!CreateFromTemplate(templateId, parent, false))
        return FALSE;
    if (!(GetStyle() & WS_CHILD)) {
        ModifyStyle(WS_POPUP, WS_CHILD);
        ::SetParent(m_hWnd, parent);
    }
    RECT parentRect{};
    ::GetWindowRect(parent, &parentRect);
    m_margins[0] = rect.left;
    m_margins[1] = rect.top;
    m_margins[2] = parentRect.Width() - rect.right;
    m_margins[3] = parentRect.Height() - rect.bottom;
    return TRUE;
}

// --- events ------------------------------------------------------------------

void CSkinDialogEx::Fire(const wchar_t* name, int kind, const ControlEventParams* params)
{
    if (executive && name)
        executive->Execute(name, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(params));
}

void CSkinDialogEx::OnButtonClicked(const wchar_t* name)
{
    if (OnSkinCommand(name))
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    ControlEventParams params{m_hWnd, cursor.x, cursor.y, 0, 0, 0};
    Fire(name, 0, &params);
}

void CSkinDialogEx::OnSliderChanged(const wchar_t* name, UINT code, int position)
{
    if (OnSliderCommand(name, code, position))
        return;
    const int kind = code == SB_ENDSCROLL ? 4 : code == SB_THUMBPOSITION ? 3 : 2;
    ControlEventParams params{m_hWnd, 0, 0, position, 0, 0};
    Fire(name, kind, &params);
}

void CSkinDialogEx::OnComboSelChanged(const wchar_t* name, int selection, const wchar_t* text)
{
    ControlEventParams params{m_hWnd, 0, 0, selection, reinterpret_cast<INT_PTR>(text), 0};
    Fire(name, 0, &params);
}

void CSkinDialogEx::OnProgressChanged(const wchar_t* name, int position)
{
    ControlEventParams params{m_hWnd, 0, 0, position, 0, 0};
    Fire(name, 0, &params);
}

void CSkinDialogEx::OnEditChanged(const wchar_t* name, const wchar_t* text)
{
    ControlEventParams params{m_hWnd, 0, 0, reinterpret_cast<INT_PTR>(text), 0, 13};
    Fire(name, 0, &params);
}

BOOL CSkinDialogEx::OnSkinCommand(const wchar_t* name)
{
    if (!name)
        return FALSE;
    const std::wstring_view full(name);
    const size_t dot = full.find(L'.');
    if (dot == std::wstring_view::npos)
        return FALSE;
    const std::wstring_view target = full.substr(0, dot), action = full.substr(dot + 1);
    if (!EqualNoCase(target, L"this") && !EqualNoCase(target, m_skinSection))
        return FALSE;
    int value;
    if (EqualNoCase(action, L"show")) {
        ShowWindow(SW_SHOW);
        SetForegroundWindow();
        value = SW_SHOW;
    } else if (EqualNoCase(action, L"showhide")) {
        if (IsWindowVisible()) {
            ShowWindow(SW_HIDE);
            value = SW_HIDE;
        } else {
            ShowWindow(SW_SHOW);
            SetForegroundWindow();
            value = SW_SHOW;
        }
    } else if (EqualNoCase(action, L"hide")) {
        ShowWindow(SW_HIDE);
        value = SW_HIDE;
    } else if (EqualNoCase(action, L"minimize")) {
        ShowWindow(SW_MINIMIZE);
        value = SW_MINIMIZE;
    } else {
        return FALSE;
    }
    ControlEventParams params{nullptr, 0, 0, value, reinterpret_cast<INT_PTR>(m_skinSection.c_str()), 0};
    Fire(L"ProcessWindowShowHide", 0, &params);
    return TRUE;
}

BOOL CSkinDialogEx::OnSliderCommand(const wchar_t*, UINT, int)
{
    return FALSE;
}

// --- lookups -----------------------------------------------------------------

CSkinButton* CSkinDialogEx::FindButton(const wchar_t* name) const
{
    return dynamic_cast<CSkinButton*>(FindIn(m_buttons, name));
}

CSkinLabel* CSkinDialogEx::FindLabel(const wchar_t* name) const
{
    return dynamic_cast<CSkinLabel*>(FindIn(m_labels, name));
}

CSkinEdit* CSkinDialogEx::FindEdit(const wchar_t* name) const
{
    return FindIn(m_edits, name);
}

CSkinProgress* CSkinDialogEx::FindProgress(const wchar_t* name) const
{
    return dynamic_cast<CSkinProgress*>(FindIn(m_progresses, name));
}

CSkinSlider* CSkinDialogEx::FindSlider(const wchar_t* name) const
{
    return FindIn(m_sliders, name);
}

CSkinComboBox* CSkinDialogEx::FindComboBox(const wchar_t* name) const
{
    return dynamic_cast<CSkinComboBox*>(FindIn(m_comboBoxes, name));
}

CWnd* CSkinDialogEx::FindSkinControl(const wchar_t* name) const
{
    if (!name)
        return nullptr;
    if (CWnd* c = FindIn(m_buttons, name))
        return c;
    if (CWnd* c = FindIn(m_labels, name))
        return c;
    if (CWnd* c = FindEdit(name))
        return c;
    if (CWnd* c = FindIn(m_progresses, name))
        return c;
    if (CWnd* c = FindSlider(name))
        return c;
    return FindIn(m_comboBoxes, name);
}

// --- refresh -----------------------------------------------------------------

void CSkinDialogEx::UpdateControls(const wchar_t* names)
{
    if (!executive || !m_hWnd)
        return;
    if (!names || !*names) {
        auto follow = [&](CWnd& control, const std::wstring& name) {
            if (!control.m_hWnd)
                return;
            const BOOL enabled = executive->GetState(name.c_str()) != 0;
            if ((control.IsWindowEnabled() != FALSE) != (enabled != FALSE))
                control.EnableWindow(enabled);
        };
        for (const auto& c : m_buttons) {
            follow(*c, c->m_strName);
            UpdateControlFromTable(c->m_strName.c_str());
        }
        for (const auto& c : m_sliders) {
            follow(*c, c->m_strName);
            UpdateControlFromTable(c->m_strName.c_str());
        }
        for (const auto& c : m_comboBoxes) {
            follow(*c, c->m_strName);
            UpdateControlFromTable(c->m_strName.c_str());
        }
        for (const auto& c : m_progresses) {
            follow(*c, c->m_strName);
            UpdateControlFromTable(c->m_strName.c_str());
        }
        for (const auto& c : m_labels) {
            follow(*c, c->m_strName);
            UpdateControlFromTable(c->m_strName.c_str());
        }
        for (const auto& c : m_edits) {
            if (c->m_hWnd) {
                const BOOL enabled = executive->GetState(c->m_strName.c_str()) != 0;
                if ((c->IsWindowEnabled() != FALSE) != (enabled != FALSE)) {
                    c->EnableWindow(enabled);
                    c->SendMessage(EM_SETREADONLY, enabled ? FALSE : TRUE, 0);
                }
            }
            UpdateControlFromTable(c->m_strName.c_str());
        }
        const std::vector<IZintarAppModuleView*> views = m_embeddedViews;
        for (IZintarAppModuleView* view : views)
            view->Notify(nullptr, reinterpret_cast<UINT_PTR>(names));
        return;
    }
    std::wstring rest = names;
    while (!rest.empty()) {
        const size_t comma = rest.find(L',');
        const std::wstring name = rest.substr(0, comma);
        rest = comma == std::wstring::npos ? std::wstring() : TrimSpaces(std::wstring_view(rest).substr(comma + 1));
        if (name.empty())
            continue;
        const int state = executive->GetState(name.c_str());
        EnableButton(name, state != 0);
        EnableSlider(name, state != 0);
        for (const auto& c : m_comboBoxes)
            if (c->m_hWnd && EqualNoCase(c->m_strName, name))
                c->EnableWindow(state != 0);
        for (const auto& c : m_progresses)
            if (c->m_hWnd && EqualNoCase(c->m_strName, name))
                c->EnableWindow(state != 0);
        for (const auto& c : m_labels)
            if (c->m_hWnd && EqualNoCase(c->m_strName, name))
                c->EnableWindow(state != 0);
        for (const auto& c : m_edits)
            if (c->m_hWnd && EqualNoCase(c->m_strName, name))
                c->SendMessage(EM_SETREADONLY, state == 0 ? TRUE : FALSE, 0);
        UpdateControlFromTable(name.c_str());
        for (size_t i = 0, n = m_embeddedViews.size(); i < n && i < m_embeddedViews.size(); ++i)
            m_embeddedViews[i]->Notify(nullptr, reinterpret_cast<UINT_PTR>(names));
        UpdateNamedView(name.c_str());
    }
}

void CSkinDialogEx::UpdateControlFromTable(const wchar_t* name)
{
    if (!executive || !name)
        return;
    const INT_PTR value = executive->GetValue(name, 0);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!EqualNoCase(m_buttons[i]->m_strName, name))
            continue;
        ::nsSkin::CSkinButton& button = *m_buttons[i];
        if (button.m_nStateValue == value)
            break;
        const int v = static_cast<int>(value);
        if (!button.m_strImageEnum.empty()) {
            const std::wstring& e = button.m_strImageEnum;
            const std::wstring first = Enums().GetItem(e, v);
            if (button.m_bGroup) {
                // Items from the value on: normal, disabled, hover, pressed.
                const std::wstring disabled = Enums().GetItem(e, v + 1);
                const std::wstring hover = Enums().GetItem(e, v + 2);
                const std::wstring pressed = Enums().GetItem(e, v + 3);
                if (!disabled.empty() && !hover.empty() && !pressed.empty())
                    SetButtonImages(button.m_strName, first, disabled, hover, pressed);
                else
                    SetButtonImages(button.m_strName, first, L"", L"", L"");
            } else {
                SetButtonImages(button.m_strName, first, L"", L"", L"");
            }
        } else if (button.m_hWnd) {
            button.SetChecked(value == 1);
        }
        if (!button.m_strToolTipEnum.empty()) {
            std::wstring tip = Enums().GetItem(button.m_strToolTipEnum, v);
            if (!tip.empty() && m_toolTip.GetSafeHwnd()) {
                TranslateText(tip, m_skinSection.c_str());
                tip += GetToolTipText(button.m_strName.c_str());
                m_toolTip.UpdateTipText(tip.c_str(), &button, 1);
            }
        }
        if (!button.m_strCaptionEnum.empty()) {
            std::wstring caption = Enums().GetItem(button.m_strCaptionEnum, v);
            if (!caption.empty() && button.m_hWnd) {
                TranslateText(caption, m_skinSection.c_str());
                button.SetWindowText(caption.c_str());
            }
        }
        button.m_nStateValue = v;
        return;
    }
    if (CSkinSlider* slider = FindIn(m_sliders, name)) {
        if (slider->m_hWnd && slider->SendMessage(TBM_GETPOS, 0, 0) != value) {
            slider->SetPosEx(static_cast<int>(value));
            slider->Invalidate(TRUE);
        }
        return;
    }
    if (::nsSkin::CSkinComboBox* combo = FindIn(m_comboBoxes, name)) {
        if (combo->m_hWnd && combo->GetCurSel() != value) {
            combo->SelectItem(static_cast<int>(value));
            combo->Invalidate(TRUE);
        }
        return;
    }
    if (::nsSkin::CSkinProgress* progress = FindIn(m_progresses, name)) {
        const int packed = static_cast<int>(value);
        const int maximum = packed >> 16;
        if (maximum != 0)
            progress->SetRange(maximum);
        progress->SetLimit(static_cast<unsigned int>(executive->GetValue(name, 1)));
        progress->SetPos(static_cast<unsigned int>(packed & 0xFFFF));
        if (progress->m_hWnd)
            progress->Invalidate(TRUE);
        return;
    }
    const INT_PTR textValue = executive->GetValue(name, 2);
    if (textValue == 0 || textValue == -1)
        return;
    const std::wstring text = reinterpret_cast<const wchar_t*>(textValue);
    for (const auto& label : m_labels)
        if (label->m_hWnd && EqualNoCase(label->m_strName, name) && !EqualNoCase(label->GetWindowText(), text))
            label->SetText(text);
    for (const auto& edit : m_edits)
        if (edit->m_hWnd && EqualNoCase(edit->m_strName, name) && !EqualNoCase(edit->GetWindowText(), text))
            edit->SetWindowText(text.c_str());
}

void CSkinDialogEx::UpdateNamedView(const wchar_t* name)
{
    if (!name || !*name || !executive)
        return;
    if (EqualNoCase(name, m_skinSection)) {
        const int show = static_cast<int>(executive->GetValue(name, 0));
        ShowWindow(show);
        EnableWindow(executive->GetState(name) != 0);
        if (show == SW_SHOW)
            SetForegroundWindow();
    }
    for (IZintarAppModuleView* view : m_embeddedViews) {
        wchar_t viewName[128];
        if (SUCCEEDED(view->GetName(viewName, 128)) && EqualNoCase(viewName, name)) {
            view->Notify(nullptr, 0);
            break;
        }
    }
}

// --- skin --------------------------------------------------------------------

void CSkinDialogEx::LoadSkinSection(const wchar_t* section)
{
    if (!settings)
        return;
    if (language && m_hWnd) {
        std::wstring caption = GetWindowText();
        if (!caption.empty()) {
            caption.reserve(kCaptionRoom);
            language->TranslateText(caption, L"MiscStrings");
            SetWindowText(caption.c_str());
        }
    }
    const std::wstring path = ResolveSnapshotSkinFile(settings, ModuleFolder());
    SetSkin(path.c_str(), section);
    SkinSB_LoadSkin(WideToUtf8(path).c_str(), "SCROLLBAR");
    LoadSkin();

    std::wstring size = nsSkin::CIniFile(path).GetString(m_skinSection, L"InitSize", L"");
    if (!size.empty()) {
        m_initSize = nsSkin::ExtractRect(size);
        if (m_hWnd)
            SetWindowPos(nullptr, 0, 0, m_initSize.Width(), m_initSize.Height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CreateAppViews();
}

// --- views -------------------------------------------------------------------

void CSkinDialogEx::CreateAppViews()
{
    if (!viewControl)
        return;
    DestroyAppViews();
    const nsSkin::CIniFile ini(m_skinIniPath);
    const std::wstring section = m_skinSection + L"/APPVIEWS";
    for (int key = 1;; ++key) {
        std::wstring line = ini.GetString(section, std::to_wstring(key), L"");
        if (line.empty())
            break;
        const size_t comma = line.find(L',');
        const std::wstring name = line.substr(0, comma);
        std::wstring rest = comma == std::wstring::npos ? std::wstring() : line.substr(comma + 1);
        const RECT rect = nsSkin::ExtractRect(rest);
        IZintarAppModuleView* view = nullptr;
        const HRESULT hr = viewControl->CreateView(name.c_str(), m_hWnd, &rect, 0, &view);
        if (SUCCEEDED(hr) && view)
            m_embeddedViews.push_back(view);
    }
}

void CSkinDialogEx::DestroyAppViews()
{
    // Emptied first, so the relay never reaches a view that is going.
    std::vector<IZintarAppModuleView*> going;
    going.swap(m_embeddedViews);
    if (viewControl)
        for (IZintarAppModuleView* view : going)
            viewControl->DestroyView(view);
    m_attachedViews.clear();
}

LRESULT CSkinDialogEx::OnHostMessage(HWND, UINT message, WPARAM, LPARAM)
{
    if (!m_hWnd)
        return 0;
    if (message == WM_SIZE && anchored && m_windowType != 1) {
        RECT parent{};
        ::GetWindowRect(::GetParent(m_hWnd), &parent);
        MoveWindow(m_margins[0], m_margins[1], parent.Width() - m_margins[2] - m_margins[0],
                   parent.Height() - m_margins[3] - m_margins[1], TRUE);
    }
    return 0;
}

void CSkinDialogEx::Notify(IZintarAppModuleView*, UINT_PTR what)
{
    if (what == VIEW_NOTIFY_RELOAD_SKIN) {
        ApplySection(m_skinSection.c_str());
        return;
    }
    UpdateControls(reinterpret_cast<const wchar_t*>(what));
}

HRESULT CSkinDialogEx::GetName(wchar_t* buffer, int count)
{
    if (!buffer)
        return E_POINTER;
    if (count <= 0)
        return S_OK;
    const size_t n = std::min<size_t>(m_skinSection.size(), static_cast<size_t>(count - 1));
    std::copy_n(m_skinSection.data(), n, buffer);
    buffer[n] = 0;
    return S_OK;
}

int CSkinDialogEx::Destroy()
{
    if (m_hWnd)
        DestroyWindow();
    delete this;
    return 0;
}

BOOL CSkinDialogEx::ApplySection(const wchar_t* section)
{
    nsSkin::CSkinDialog::ApplySection(section);
    for (IZintarAppModuleView* view : std::vector<IZintarAppModuleView*>(m_embeddedViews))
        view->Notify(this, VIEW_NOTIFY_RELOAD_SKIN);
    for (size_t i = 0; i < m_attachedViews.size(); ++i)
        m_attachedViews[i]->Notify(this, VIEW_NOTIFY_RELOAD_SKIN);
    return TRUE;
}

// --- translation -------------------------------------------------------------

std::wstring& CSkinDialogEx::TranslateBuffer(std::wstring& buffer, const wchar_t* section)
{
    if (language)
        language->TranslateText(buffer, section ? section : m_skinSection.c_str());
    return buffer;
}

void CSkinDialogEx::TranslateText(std::wstring& text, const wchar_t* section)
{
    text.reserve(kTextRoom);
    TranslateBuffer(text, section);
}

// --- pictures and message pumping ----------------------------------------------

BOOL CSkinDialogEx::SetButtonPictures(CSkinButton* button, const wchar_t* normal, const wchar_t* disabled,
                                      const wchar_t* hover, const wchar_t* pressed, BOOL keepAspect,
                                      COLORREF backColor)
{
    if (!button || !button->m_hWnd)
        return TRUE;
    RECT client{};
    button->GetClientRect(&client);
    auto make = [&](const wchar_t* path) {
        return MakeThumbnailBitmap(path, client.Width(), client.Height(), keepAspect, backColor);
    };
    SurfacePtr normalFace = make(normal);
    SurfacePtr disabledFace = make(disabled);
    SurfacePtr hoverFace = make(hover);
    SurfacePtr pressedFace = make(pressed);
    if (normalFace) {
        auto orNormal = [&](const SurfacePtr& face) { return face ? face.get() : normalFace.get(); };
        button->SetStateBitmaps(normalFace.get(), orNormal(hoverFace), orNormal(pressedFace), orNormal(disabledFace));
    }
    button->Invalidate(FALSE);
    return TRUE;
}

void CSkinDialogEx::PumpMessages()
{
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) || msg.message == WM_QUIT)
            break;
        if (!RunPreTranslate(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    Sleep(1);
}

// --- window ------------------------------------------------------------------

void CSkinDialogEx::SetMinimumTrackSize(MINMAXINFO& info) const
{
    const nsSkin::CIniFile ini(m_skinIniPath);
    auto six = [&](const wchar_t* key) {
        std::array<int, 6> v{};
        std::wstring value = ini.GetString(m_skinSection, key, L"");
        for (int& n : v)
            n = nsSkin::ExtractInt(value);
        return v;
    };
    const auto t = six(L"TopParam"), l = six(L"LeftParam"), b = six(L"BottomParam"), r = six(L"RightParam");
    // Tokens 1-6 are v[0]-v[5].
    auto width = [](const std::array<int, 6>& e) {
        const int second = e[5] > 0 && e[1] > 0 ? e[5] : 0;
        return e[0] - e[3] - second;
    };
    auto height = [](const std::array<int, 6>& e) {
        return e[3] != 0 && e[4] != 0 ? e[1] + e[2] + e[3] - e[4] : e[1] + e[5];
    };
    info.ptMinTrackSize.x = std::max(width(t), width(b));
    info.ptMinTrackSize.y = std::max(height(l), height(r)) + t[1] + b[1];
}

BOOL CSkinDialogEx::OnInitDialog()
{
    nsSkin::CSkinDialog::OnInitDialog();
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    LoadSkinSection(m_skinSection.c_str());
    if (language)
        language->TranslateWindow(m_hWnd, m_skinSection.c_str());
    return TRUE;
}

LRESULT CSkinDialogEx::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND self = m_hWnd;
    for (size_t i = 0, n = m_embeddedViews.size(); i < n && i < m_embeddedViews.size(); ++i)
        m_embeddedViews[i]->OnHostMessage(self, msg, wParam, lParam);
    for (size_t i = 0; i < m_attachedViews.size(); ++i)
        if (m_attachedViews[i])
            m_attachedViews[i]->OnHostMessage(self, msg, wParam, lParam);
    if (msg == WM_NOTIFY)
        if (LRESULT answer = SkinSB_ParentWndProc(self, msg, wParam, lParam))
            return answer;
    return nsSkin::CSkinDialog::WindowProc(msg, wParam, lParam);
}

BOOL CSkinDialogEx::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_VIEW_EVENT: {
        if (!executive) {
            *result = E_FAIL;
            return TRUE;
        }
        const auto* name = reinterpret_cast<const wchar_t*>(lParam);
        if (wParam == WM_LBUTTONUP || wParam == 6)
            Fire(name, 0, nullptr);
        else if (wParam == WM_CONTEXTMENU)
            Fire(name, 1, nullptr);
        else if (wParam == VIEW_EVENT_CODE)
            Fire(name, 5, nullptr);
        *result = 0;
        return TRUE;
    }
    case WM_LBUTTONUP: {
        ControlEventParams params{m_hWnd, 0, 0, 0, 0, 0};
        Fire(m_skinSection.c_str(), 0, &params);
        break;
    }
    case WM_GETMINMAXINFO:
        if (m_windowType == 0 && lParam)
            SetMinimumTrackSize(*reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case WM_SIZE: {
        const BOOL handled = nsSkin::CSkinDialog::OnWndMsg(msg, wParam, lParam, result);
        RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        return handled;
    }
    case WM_DESTROY:
        if (viewControl)
            viewControl->DetachView(this);
        {
            const BOOL handled = nsSkin::CSkinDialog::OnWndMsg(msg, wParam, lParam, result);
            DestroyAppViews();
            return handled;
        }
    default:
        break;
    }
    return nsSkin::CSkinDialog::OnWndMsg(msg, wParam, lParam, result);
}

}  // namespace Stillgrab
