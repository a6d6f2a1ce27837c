#include "platform/window/dialog.h"

#include "platform/controls/control_codes.h"

#include <algorithm>
#include <cwctype>
#include <set>
#include <vector>

namespace {

bool TakesTabStop(HWND h)
{
    if (GetWindowLongPtr(h, GWL_STYLE) & WS_TABSTOP)
        return true;
    return (SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_KEYBOARDSTOP) != 0;
}

// The tab stops under `parent` in z-order, depth first. A window that is no
// stop is looked into, so the controls of a page inside a window go round with
// the window's own; a hidden or disabled window is passed over with all it holds.
void CollectTabStops(HWND parent, std::vector<HWND>& stops)
{
    for (HWND c : GetChildWindows(parent)) {
        const auto style = static_cast<DWORD>(GetWindowLongPtr(c, GWL_STYLE));
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED))
            continue;
        if (TakesTabStop(c))
            stops.push_back(c);
        else
            CollectTabStops(c, stops);
    }
}

// The next (or previous) tab stop after `from` in the dialog's tree; after the
// last comes the first again.
HWND NextTabStop(HWND dialog, HWND from, bool previous)
{
    std::vector<HWND> stops;
    CollectTabStops(dialog, stops);
    if (stops.empty())
        return nullptr;
    size_t at = stops.size();
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == from || IsChild(stops[i], from))
            at = i;
    if (at == stops.size())
        return previous ? stops.back() : stops.front();
    return previous ? stops[(at + stops.size() - 1) % stops.size()] : stops[(at + 1) % stops.size()];
}

// The control a new dialog gives the focus to: its first control whose style
// makes it a tab stop. Controls that are stops without the style (skinned ones)
// wait for the keyboard, so a dialog used with the mouse draws no focus.
HWND FirstStyledTabStop(HWND dialog)
{
    for (HWND c : GetChildWindows(dialog)) {
        const auto style = static_cast<DWORD>(GetWindowLongPtr(c, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
            return c;
    }
    return nullptr;
}

// Top-level windows in which the keyboard has moved the focus. Window handles
// are never reused, so a closed window's entry only waits to be pruned.
std::set<HWND>& WindowsShowingCues()
{
    static std::set<HWND> windows;
    return windows;
}

void ShowKeyboardCues(HWND top)
{
    std::set<HWND>& windows = WindowsShowingCues();
    std::erase_if(windows, [](HWND h) { return !IsWindow(h); });
    windows.insert(top);
}

void PressButton(HWND dialog, int id)
{
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The letter a caption marks with '&' ("&No" marks n), lower case; 0 for none.
wchar_t MarkedLetter(const std::wstring& caption)
{
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&')
            continue;
        if (caption[i + 1] != L'&')
            return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(caption[i + 1])));
        ++i;
    }
    return 0;
}

// A typed letter presses the push button whose caption marks it, as Alt with
// the letter does; while a field that takes text has the focus only Alt does.
BOOL PressMarkedButton(HWND dialog, const MSG& msg, LRESULT focusCode)
{
    if ((focusCode & DLGC_WANTCHARS) && GetKeyState(VK_MENU) >= 0)
        return FALSE;
    const auto letter = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(msg.wParam)));
    if (letter < L' ')
        return FALSE;
    for (HWND c : GetChildWindows(dialog)) {
        const DWORD style = static_cast<DWORD>(GetWindowLongPtr(c, GWL_STYLE));
        if (!(style & WS_VISIBLE) || (style & WS_DISABLED) ||
            !(SendMessage(c, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            continue;
        if (MarkedLetter(GetWindowTextString(c)) == letter) {
            PressButton(dialog, GetDlgCtrlID(c));
            return TRUE;
        }
    }
    return FALSE;
}

// A skinned dialog takes its size from its skin while it initialises: centred
// at the template's size it would hang off towards the lower right, or off a
// small screen. A dialog that placed itself keeps its place.
void CentreAgainIfResized(CWnd& dialog, const RECT& placed)
{
    RECT now{};
    dialog.GetWindowRect(&now);
    const bool moved = now.left != placed.left || now.top != placed.top;
    const bool resized = now.right - now.left != placed.right - placed.left ||
                         now.bottom - now.top != placed.bottom - placed.top;
    if (resized && !moved)
        dialog.CenterWindow();
}

}  // namespace

bool KeyboardCuesShown(HWND window)
{
    HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
    return top && WindowsShowingCues().count(top) != 0;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_CHAR) || !dialog)
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    // A dialog inside a window (a page) is part of that window's keyboard:
    // Tab goes round the whole window, Enter and Escape act on the window.
    HWND top = GetAncestor(dialog, GA_ROOT);
    LRESULT code = msg->hwnd ? SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
    if (code & DLGC_WANTALLKEYS)
        return FALSE;
    if (msg->message == WM_CHAR)
        return PressMarkedButton(dialog, *msg, code);
    switch (msg->wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return FALSE;
        if (HWND next = NextTabStop(top, GetFocus(), GetKeyState(VK_SHIFT) < 0)) {
            ShowKeyboardCues(top);
            SetFocus(next);
        }
        return TRUE;
    }
    case VK_RETURN: {
        // A focused push button is pressed as a click presses it.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessage(msg->hwnd, BM_CLICK, 0, 0);
            return TRUE;
        }
        const int id = LOWORD(static_cast<std::uintptr_t>(SendMessage(top, DM_GETDEFID, 0, 0)));
        PressButton(top, id ? id : IDOK);
        return TRUE;
    }
    case VK_ESCAPE:
        PressButton(top, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

BOOL CDialog::CreateFromTemplate(UINT templateId, HWND parent, bool modal)
{
    std::optional<DialogTemplate> tmpl = FindDialogTemplate(templateId);
    if (!tmpl)
        return FALSE;
    m_nIDTemplate = templateId;
    DWORD style = tmpl->style;
    if (modal)
        style = (style & ~WS_CHILD) | WS_POPUP;
    bool visible = (style & WS_VISIBLE) && !modal;
    style &= ~WS_VISIBLE;
    HWND owner = parent;
    if (!(style & WS_CHILD) && owner)
        owner = GetAncestor(owner, GA_ROOT);
    if (!CreateEx(tmpl->exStyle, kDialogClass, tmpl->caption.c_str(), style, {0, 0, tmpl->width, tmpl->height},
                  FromHandle(owner), 0))
        return FALSE;
    HFONT font = MakeDialogFont(tmpl->fontFace, tmpl->fontSize);
    if (font)
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const DialogItemTemplate& item : tmpl->items) {
        // A control class that is not registered yet still gets its window, so
        // the dialog's ids resolve.
        const wchar_t* cls = GetClassInfo(item.className.c_str(), nullptr) ? item.className.c_str() : kPlainWindowClass;
        HWND h = ::CreateWindowEx(item.exStyle, cls, item.text.c_str(), item.style | WS_CHILD, item.rect.left, item.rect.top,
                                  item.rect.Width(), item.rect.Height(), m_hWnd, ControlId(item.id), nullptr, nullptr);
        if (h && font)
            ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    const bool centred = !(style & WS_CHILD) || (style & DS_CENTER);
    if (centred)
        CenterWindow();
    RECT placed{};
    GetWindowRect(&placed);
    HWND first = FirstStyledTabStop(m_hWnd);
    if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && ::IsWindow(m_hWnd)) {
        first = FirstStyledTabStop(m_hWnd);
        if (visible || modal)
            m_focusOnShow = first;
    }
    if (centred && ::IsWindow(m_hWnd))
        CentreAgainIfResized(*this, placed);
    if (visible && ::IsWindow(m_hWnd))
        ShowWindow(SW_SHOW);
    if (visible && m_focusOnShow)
        ::SetFocus(m_focusOnShow);
    return ::IsWindow(m_hWnd) ? TRUE : FALSE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_pParentWnd = parent;
    m_modal = false;
    return CreateFromTemplate(templateId, parent ? parent->m_hWnd : nullptr, false);
}

INT_PTR CDialog::DoModal()
{
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : GetActiveWindow();
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    bool reenable = owner && ::IsWindowEnabled(owner);
    // The control that had the focus gets it back when the dialog ends.
    HWND focusBefore = ::GetFocus();
    if (reenable)
        ::EnableWindow(owner, FALSE);
    m_modal = true;
    m_modalResult = -1;
    m_modalContinue = true;  // EndDialog inside OnInitDialog ends the run at once
    INT_PTR result = -1;
    if (CreateFromTemplate(m_nIDTemplate, owner, true)) {
        if (m_modalContinue) {
            ShowWindow(SW_SHOW);
            if (m_focusOnShow && ::IsWindow(m_focusOnShow))
                ::SetFocus(m_focusOnShow);
            RunModalLoop();
        }
        result = m_modalResult;
    }
    m_modal = false;
    m_modalContinue = false;
    if (reenable && ::IsWindow(owner)) {
        ::EnableWindow(owner, TRUE);
        if (::IsWindowVisible(owner))
            SetActiveWindow(owner);
        if (focusBefore && ::IsWindow(focusBefore) && ::IsChild(owner, focusBefore) &&
            ::IsWindowVisible(focusBefore) && ::IsWindowEnabled(focusBefore) && GetActiveWindow() == owner)
            ::SetFocus(focusBefore);
    }
    if (m_hWnd)
        DestroyWindow();
    return result;
}

void CDialog::EndDialog(int result)
{
    if (m_modal) {
        EndModalLoop(result);
        return;
    }
    m_modalResult = result;
    ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    return IsDialogMessage(m_hWnd, msg);
}

BOOL CDialog::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == WM_INITDIALOG) {
        *result = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(msg, wParam, lParam, result);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        OnOK();
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::SetDefID(UINT id)
{
    SendMessage(DM_SETDEFID, id, 0);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0));
}

void CDialog::NextDlgCtrl() const
{
    if (HWND next = NextTabStop(m_hWnd, ::GetFocus(), false))
        ::SetFocus(next);
}

void CDialog::PrevDlgCtrl() const
{
    if (HWND prev = NextTabStop(m_hWnd, ::GetFocus(), true))
        ::SetFocus(prev);
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control && control->m_hWnd)
        ::SetFocus(control->m_hWnd);
}
