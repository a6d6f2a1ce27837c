#include "ui/dialog/skin_dialog_ex.h"

#include "platform/controls/common_dialogs.h"
#include "platform/system/profile.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"
#include "skin/skin_paths.h"
#include "skin/skin_scrollbar.h"
#include "ui/dialog/skin_path.h"

#include <algorithm>
#include <cwctype>

namespace {

std::wstring TrimSpaces(std::wstring_view text)
{
    size_t first = 0, last = text.size();
    while (first < last && std::iswspace(text[first]))
        ++first;
    while (last > first && std::iswspace(text[last - 1]))
        --last;
    return std::wstring(text.substr(first, last - first));
}

// The numbers of an APPVIEWS line after the view name: a missing one counts 0.
int NextNumber(std::wstring_view& rest)
{
    size_t comma = rest.find(L',');
    std::wstring token = TrimSpaces(rest.substr(0, comma));
    rest = comma == std::wstring_view::npos ? std::wstring_view{} : rest.substr(comma + 1);
    try {
        return token.empty() ? 0 : std::stoi(token);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

CSkinDialogEx::CSkinDialogEx() = default;

CSkinDialogEx::CSkinDialogEx(UINT templateId) : nsSkin::CSkinDialog(templateId) {}

CSkinDialogEx::~CSkinDialogEx()
{
    if (viewControl)
        viewControl->DetachView(this);
    DestroyAppViews();
}

void CSkinDialogEx::SetSectionName(const wchar_t* name)
{
    if (name)
        m_skinSection = name;
}

BOOL CSkinDialogEx::CreateModeless(UINT templateId)
{
    return Create(templateId, nullptr);
}

BOOL CSkinDialogEx::CreateChild(const RECT& rect, HWND parent, UINT, UINT templateId)
{
    BOOL made = CreateFromTemplate(templateId, parent, false);
    if (!made)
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
    int kind = code == SB_ENDSCROLL ? 4 : code == SB_THUMBPOSITION ? 3 : 2;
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
    std::wstring_view full(name);
    size_t dot = full.find(L'.');
    if (dot == std::wstring_view::npos)
        return FALSE;
    std::wstring_view target = full.substr(0, dot), action = full.substr(dot + 1);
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

// --- views -------------------------------------------------------------------

void CSkinDialogEx::AttachView(IZintarAppModuleView* view)
{
    if (view && std::find(m_attachedViews.begin(), m_attachedViews.end(), view) == m_attachedViews.end())
        m_attachedViews.push_back(view);
}

void CSkinDialogEx::DetachView(IZintarAppModuleView* view)
{
    std::erase(m_attachedViews, view);
}

std::filesystem::path CSkinDialogEx::SkinFile()
{
    std::filesystem::path path = ProcessSkinPath();
    return path.empty() ? ResolveSkinIniPath(settings, language) : path;
}

void CSkinDialogEx::LoadSkinSection(const wchar_t* section)
{
    if (!settings)
        return;
    if (language && m_hWnd) {
        std::wstring caption = GetWindowText();
        if (!caption.empty()) {
            TranslateText(caption, nullptr);
            SetWindowText(caption.c_str());
        }
    }
    std::filesystem::path skin = SkinFile();
    SetSkin(PathText(skin), section ? section : m_skinSection.c_str());
    SkinSB_LoadSkin(skin.string().c_str(), "SCROLLBAR");
    LoadSkin();
    std::wstring size = GetPrivateProfileStringW(m_skinSection, L"InitSize", L"", skin);
    if (!size.empty()) {
        std::wstring_view rest = size;
        int x = NextNumber(rest), y = NextNumber(rest), w = NextNumber(rest), h = NextNumber(rest);
        m_initSize = {x, y, x + w, y + h};
        SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CreateAppViews();
}

void CSkinDialogEx::CreateAppViews()
{
    if (!viewControl)
        return;
    DestroyAppViews();
    std::filesystem::path skin = SkinFile();
    std::wstring section = m_skinSection + L"/APPVIEWS";
    for (int key = 1;; ++key) {
        std::wstring line = GetPrivateProfileStringW(section, std::to_wstring(key), L"", skin);
        if (line.empty())
            break;
        size_t comma = line.find(L',');
        std::wstring name = line.substr(0, comma);
        std::wstring_view rest = comma == std::wstring::npos ? std::wstring_view{} : std::wstring_view(line).substr(comma + 1);
        int left = NextNumber(rest), top = NextNumber(rest), width = NextNumber(rest), height = NextNumber(rest);
        RECT rect{left, top, left + width, top + height};
        IZintarAppModuleView* view = nullptr;
        HRESULT hr = viewControl->CreateView(name.c_str(), m_hWnd, &rect, 0, &view);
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

LRESULT CSkinDialogEx::OnHostMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    if (message == WM_SIZE) {
        if (anchored) {
            RECT parent{};
            ::GetWindowRect(::GetParent(m_hWnd), &parent);
            MoveWindow(m_margins[0], m_margins[1], parent.Width() - m_margins[2] - m_margins[0],
                       parent.Height() - m_margins[3] - m_margins[1], TRUE);
        }
        return 0;
    }
    if (message == VIEW_MSG_PRETRANSLATE)
        return PreTranslateMessage(reinterpret_cast<MSG*>(lParam));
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
    size_t n = std::min<size_t>(m_skinSection.size(), static_cast<size_t>(count - 1));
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
    ReadButtonsEx();
    for (IZintarAppModuleView* view : std::vector<IZintarAppModuleView*>(m_embeddedViews))
        view->Notify(this, VIEW_NOTIFY_RELOAD_SKIN);
    for (size_t i = 0; i < m_attachedViews.size(); ++i)
        m_attachedViews[i]->Notify(this, VIEW_NOTIFY_RELOAD_SKIN);
    return TRUE;
}

// --- translation and message boxes ---------------------------------------------

void CSkinDialogEx::TranslateText(std::wstring& text, const wchar_t* section)
{
    if (language)
        language->TranslateText(text, section ? section : m_skinSection.c_str());
}

std::wstring CSkinDialogEx::GetTranslatedText(const wchar_t* text, const wchar_t* section)
{
    if (!language || !text)
        return {};
    std::wstring copy = text;
    TranslateText(copy, section);
    return copy;
}

std::wstring CSkinDialogEx::Translated(const wchar_t* text, const wchar_t* section)
{
    std::wstring copy = text ? text : L"";
    TranslateText(copy, section);
    return copy;
}

int CSkinDialogEx::SkinMessageBox(const wchar_t* text, UINT type)
{
    if (!text)
        return 0;
    std::wstring caption;
    if (settings)
        settings->GetString(L"AppName", caption, 0);
    std::wstring body = text;
    TranslateText(body, nullptr);
    TranslateText(caption, nullptr);
    return MessageBox(m_hWnd, body.c_str(), caption.c_str(), type);
}

// --- window ------------------------------------------------------------------

BOOL CSkinDialogEx::OnInitDialog()
{
    nsSkin::CSkinDialog::OnInitDialog();
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    LoadSkinSection(m_skinSection.c_str());
    if (language)
        language->TranslateWindow(m_hWnd, m_skinSection.c_str());
    ReadButtonsEx();
    ReadProgressInfoEx();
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
        if (LRESULT handled = SkinSB_ParentWndProc(self, msg, wParam, lParam))
            return handled;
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
    case WM_SIZE:
        if (nsSkin::CSkinDialog::OnWndMsg(msg, wParam, lParam, result)) {
            RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            return TRUE;
        }
        RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        return FALSE;
    case WM_GETMINMAXINFO:
        if (m_windowType == 0 && lParam)
            LimitTrackingSize(*reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case WM_DESTROY: {
        if (viewControl)
            viewControl->DetachView(this);
        FreeExtendedSkins();
        BOOL handled = nsSkin::CSkinDialog::OnWndMsg(msg, wParam, lParam, result);
        DestroyAppViews();
        return handled;
    }
    default:
        break;
    }
    return nsSkin::CSkinDialog::OnWndMsg(msg, wParam, lParam, result);
}

void CSkinDialogEx::LimitTrackingSize(MINMAXINFO& info) const
{
    const nsSkin::FrameParams& frame = m_frame.Params();
    auto across = [](const std::array<int, 6>& p) { return p[0] - p[3] - (p[5] > 0 && p[1] > 0 ? p[5] : 0); };
    auto down = [](const std::array<int, 6>& p) { return p[3] && p[4] ? p[1] + p[2] + p[3] - p[4] : p[1] + p[5]; };
    info.ptMinTrackSize.x = std::max(across(frame.top), across(frame.bottom));
    info.ptMinTrackSize.y = std::max(down(frame.left), down(frame.right)) + frame.top[1] + frame.bottom[1];
}

BOOL CSkinDialogEx::PreTranslateMessage(MSG* msg)
{
    for (size_t i = 0; i < m_attachedViews.size(); ++i)
        if (m_attachedViews[i] &&
            m_attachedViews[i]->OnHostMessage(m_hWnd, VIEW_MSG_PRETRANSLATE, 0, reinterpret_cast<LPARAM>(msg)) == 1)
            return TRUE;
    return nsSkin::CSkinDialog::PreTranslateMessage(msg);
}
