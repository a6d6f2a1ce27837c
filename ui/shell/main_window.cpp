/*
 * Runs the program's main window and its owner-drawn menu bar. The main window hands tab commands
 * to the switchTab callback, turns the close command into a Power_Off event and a click on the
 * title label into the About menu command, and offers Alt+letter keys to any menu bar among its
 * children. The menu bar loads a menu resource and reads its font, colours, first button rectangle
 * and spacing from the skin ini. It lays out one rectangle per top-level item and paints them
 * itself, in three states: normal, hot and open. Mouse messages and a 100 ms timer drive hovering
 * and menu mode. Pop-ups run through TrackPopupMenu in a loop that lets another item's pop-up
 * follow once the current one closes, and a chosen command leaves as a MenuID event.
 */
#include "ui/shell/main_window.h"

#include "platform/graphics/font_handle.h"
#include "platform/system/text.h"
#include "platform/window/icon.h"
#include "skin/font_manager.h"
#include "skin/ini_file.h"
#include "skin/skin_label.h"
#include "skin/skin_paths.h"
#include "skin/skin_value.h"

#include <cwctype>

namespace {

// Timer id 0 is matched in WM_TIMER and killed on WM_DESTROY.
constexpr UINT_PTR kBarTimer = 0;
// The menu bar's own message: open the pop-up of item wParam (Alt+letter).
constexpr UINT kOpenItemByKey = WM_APP + 0x3E0;

POINT PointFromLParam(LPARAM lp)
{
    return {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
}

bool PointIn(const RECT& r, int x, int y)
{
    // The right and bottom edges are excluded, so neighbouring items that share an edge are never
    // both hit.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The match ignores case. The array order gives SwitchTab's tab numbers 0 to 3.
bool IsTabName(const wchar_t* name, int* index)
{
    static const wchar_t* const tabs[] = {L"TabSource", L"TabMenu", L"TabSetting", L"TabBurning"};
    for (int i = 0; i < 4; ++i)
        if (EqualNoCase(tabs[i], name)) {
            *index = i;
            return true;
        }
    return false;
}

} // namespace

// --- the main window ---------------------------------------------------------------

CMainAppDlg::CMainAppDlg() : CSkinDialogInfo(IDD_MAIN)
{
    m_icon = LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME_ICON));
}

BOOL CMainAppDlg::OnInitDialog()
{
    SetSectionName(L"MainDlg");
    CSkinDialogInfo::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    // The small icon is loaded at the system's small-icon size instead of being shrunk from the
    // big one.
    SendMessage(WM_SETICON, ICON_SMALL,
                reinterpret_cast<LPARAM>(LoadImage(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME_ICON), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    // A non-empty AppName setting replaces the window's caption.
    if (settings) {
        std::wstring name;
        settings->GetString(L"AppName", name, 0);
        if (!name.empty())
            SetWindowText(name.c_str());
    }
    m_titleRect = {};
    // The title rectangle comes from the LabTitle label in client coordinates. Without that label
    // it stays empty, and PointIn never matches an empty rectangle.
    for (const auto& label : Labels())
        if (label->m_hWnd && EqualNoCase(label->m_strName, L"LabTitle")) {
            label->GetWindowRect(&m_titleRect);
            ScreenToClient(&m_titleRect);
            break;
        }
    if (switchTab)
        switchTab(0);
    UpdateControls(nullptr);
    return TRUE;
}

BOOL CMainAppDlg::OnSkinCommand(const wchar_t* name)
{
    int tab;
    // Tab names are handled here and never reach the base command handler.
    if (name && switchTab && IsTabName(name, &tab)) {
        switchTab(tab);
        return TRUE;
    }
    return CSkinDialogInfo::OnSkinCommand(name);
}

BOOL CMainAppDlg::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before comparing. Closing goes
        // through the Power_Off control, so its handler decides whether to quit, and the window is
        // not closed here.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            ControlEventParams none{};
            Execute(L"Power_Off", 0, &none);
            *result = 0;
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN: {
        POINT pt = PointFromLParam(lParam);
        if (PointIn(m_titleRect, pt.x, pt.y)) {
            // A click on the title sends the About command through the same MenuID path as the
            // menu bar.
            ControlEventParams about{m_hWnd, 0, 0, ID_MENU_ABOUT, 0, 0};
            Execute(L"MenuID", 0, &about);
        }
        break;
    }
    case WM_SETCURSOR: {
        POINT pt{};
        GetCursorPos(&pt);
        ScreenToClient(&pt);
        if (PointIn(m_titleRect, pt.x, pt.y)) {
            // The skin's cursor is used if it has one; otherwise the system hand.
            SetCursor(Cursor() ? Cursor() : LoadCursor(nullptr, IDC_HAND));
            *result = TRUE;
            return TRUE;
        }
        break;
    }
    case WM_PAINT:
        // Only the minimized window is painted here, with the icon centred. For a client 36 wide
        // and a 32-pixel icon, the x is (36 − 32 + 1) / 2 = 2.
        if (IsIconic()) {
            PAINTSTRUCT ps;
            BeginPaint(m_hWnd, &ps);
            Painter painter = MakePainter(*ps.target);
            RECT client{};
            GetClientRect(&client);
            painter.FillRect(client, GetSysColor(COLOR_BTNFACE));
            DrawIcon(painter, (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2,
                     (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2, m_icon);
            EndPaint(m_hWnd, &ps);
            *result = 0;
            return TRUE;
        }
        break;
    case WM_QUERYDRAGICON:
        *result = reinterpret_cast<LRESULT>(m_icon);
        return TRUE;
    default:
        break;
    }
    return CSkinDialogInfo::OnWndMsg(msg, wParam, lParam, result);
}

BOOL CMainAppDlg::PreTranslateMessage(MSG* msg)
{
    // Alt+letter or Alt+digit with Ctrl up is handled, provided it is meant for this window or one
    // of its children. Each menu bar child is asked in turn, and the first that finds a mnemonic
    // consumes the key.
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool letter = (msg->wParam >= 'A' && msg->wParam <= 'Z') || (msg->wParam >= '0' && msg->wParam <= '9');
    if (key && letter && GetKeyState(VK_MENU) < 0 && GetKeyState(VK_CONTROL) >= 0 &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)))
        for (HWND child : GetChildWindows(m_hWnd))
            if (auto* bar = dynamic_cast<CMainDlgMenu*>(CWnd::FromHandlePermanent(child)))
                if (bar->OpenByKey(static_cast<wchar_t>(msg->wParam)))
                    return TRUE;
    return CSkinDialogInfo::PreTranslateMessage(msg);
}

// --- the menu bar ---------------------------------------------------------------

CMainDlgMenu::CMainDlgMenu() : CSkinDialogEx(IDD_MENU_BAR)
{
    // The section and the menu are set in the constructor, so Menu() is valid before the window
    // exists.
    SetSectionName(L"MenuBar");
    LoadMenuBar(IDR_MENU_BAR);
}

void CMainDlgMenu::LoadMenuBar(UINT resourceId)
{
    // Loading replaces the earlier menu and resets the translated flag, so LayoutItems translates
    // the new texts once.
    m_menu = std::make_unique<CMenu>();
    m_menu->LoadMenu(resourceId);
    m_menuId = resourceId;
    m_menuTranslated = false;
}

BOOL CMainDlgMenu::OnInitDialog()
{
    CSkinDialogEx::OnInitDialog();
    // The skin is read before layout because layout needs its font, first rectangle and spacing.
    ReadMenuBarSkin();
    LayoutItems();
    SetTimer(kBarTimer, 100);
    return TRUE;
}

BOOL CMainDlgMenu::ApplySection(const wchar_t* section)
{
    CSkinDialogEx::ApplySection(section);
    ReadMenuBarSkin();
    LayoutItems();
    Repaint();
    return TRUE;
}

void CMainDlgMenu::ReadMenuBarSkin()
{
    CIniFile ini(SkinIniPath);
    auto key = [&](const wchar_t* name) { return ini.GetString(m_skinSection, name, L""); };

    // The font is taken from the skin's TextFont style, then the parent's font, then the default
    // GUI font.
    m_font = nullptr;
    if (SkinFontStyle* style = nsSkin::FontManager().GetFontStyle(TrimSkinSpace(key(L"TextFont"))))
        m_font = FontFromHandle(style->font);
    if (!m_font && GetParent())
        m_font = FontFromHandle(reinterpret_cast<HFONT>(GetParent()->SendMessage(WM_GETFONT)));
    if (!m_font)
        m_font = Font::DefaultGui();

    // An empty value keeps the earlier colours. Otherwise each of the four state slots takes one
    // ExtractColor call on the same string. Slots 0, 1 and 2 are the normal, hot and open states
    // in WM_PAINT.
    auto colors = [&](const wchar_t* name, COLORREF (&into)[4]) {
        std::wstring value = key(name);
        if (TrimSkinSpace(value).empty())
            return;
        for (COLORREF& color : into)
            color = ExtractColor(value);
    };
    colors(L"TextColor", m_textColors);
    colors(L"BackColor", m_backColors);
    colors(L"BorderColor", m_borderColors);
    std::wstring back = TrimSkinSpace(key(L"BackColor"));
    // Normal items get a background only when BackColor is non-empty and does not start with a
    // comma.
    m_drawBackground = back.empty() || back.front() == L',' ? 0 : 1;

    std::wstring first = key(L"FirstBtnRect");
    if (!TrimSkinSpace(first).empty()) {
        m_firstButton = ExtractRect(first);
    } else {
        RECT client{};
        GetClientRect(&client);
        // Without FirstBtnRect, the first rectangle has zero width at the origin. Its height is
        // the client's, or 24 while the client has none.
        m_firstButton = {0, 0, 0, client.Height() > 0 ? client.Height() : 24};
    }
    std::wstring span = TrimSkinSpace(key(L"BtnHSpan"));
    m_spacing = span.empty() ? 8 : TokenToInt(span);
}

void CMainDlgMenu::LayoutItems()
{
    m_items.clear();
    HMENU menu = Menu();
    if (!menu || !m_font)
        return;
    // Once per loaded menu: the texts are the resource's until then.
    if (language && !m_menuTranslated)
        m_menuTranslated = SUCCEEDED(language->TranslateMenu(menu, m_skinSection.c_str()));
    // The running rectangle starts with zero width, so each item begins at the previous item's
    // right edge. Example: left 10, text 30 wide and spacing 8 give 10..48, and the next item
    // starts at 48.
    RECT running{m_firstButton.left, m_firstButton.top, m_firstButton.left, m_firstButton.bottom};
    for (int i = 0;; ++i) {
        wchar_t text[1024];
        // The first position that yields no text ends the layout, whether it lies past the end or
        // is an item without text.
        if (::GetMenuString(menu, static_cast<UINT>(i), text, 1024, MF_BYPOSITION) <= 0)
            break;
        std::wstring label = text;
        int width = running.Width();
        running.left += width;
        running.right = running.left + m_font->Measure(label).cx + m_spacing;
        m_items.push_back({running, label});
    }
    RECT client{};
    GetClientRect(&client);
    // If the last item reaches beyond the client area, the window is widened to that item's right
    // edge plus 10, keeping its position and height.
    if (!m_items.empty() && m_items.back().rect.right > client.right && GetParent()) {
        RECT window{};
        GetWindowRect(&window);
        GetParent()->ScreenToClient(&window);
        MoveWindow(window.left, window.top, m_items.back().rect.right + 10, window.Height(), TRUE);
    }
}

void CMainDlgMenu::DrawItem(Painter& painter, int index, int state)
{
    const Item& item = m_items[static_cast<size_t>(index)];
    // The open item is filled, and its left, top and right edges are drawn; the bottom edge stays
    // undrawn.
    if (state == 2) {
        painter.FillRect(item.rect, m_backColors[2]);
        painter.SetPen(m_borderColors[2], 1);
        painter.MoveTo(item.rect.left, item.rect.bottom - 1);
        painter.LineTo(item.rect.left, item.rect.top);
        painter.LineTo(item.rect.right - 1, item.rect.top);
        painter.LineTo(item.rect.right - 1, item.rect.bottom);
    } else if (state == 1 || m_drawBackground) {
        painter.FillRect(item.rect, m_backColors[state]);
        painter.FrameRect(item.rect, m_borderColors[state]);
    }
    painter.SetBkMode(TRANSPARENT);
    painter.SetTextColor(m_textColors[state]);
    painter.SelectFont(m_font);
    RECT text = item.rect;
    painter.DrawText(item.text, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CMainDlgMenu::Repaint()
{
    Invalidate(TRUE);
    UpdateWindow();
}

int CMainDlgMenu::HitTest(POINT client) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (PointIn(m_items[i].rect, client.x, client.y))
            return static_cast<int>(i);
    return -1;
}

// The first pass looks for marked letters, skipping each "&&" as a literal ampersand and trying
// only an item's first real mark. The second pass matches the first letter, but only of texts with
// no ampersand at all. "&File" matches 'f'.
int CMainDlgMenu::MnemonicIndex(wchar_t letter) const
{
    const wint_t want = std::towlower(letter);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const std::wstring& t = m_items[i].text;
        for (size_t at = t.find(L'&'); at != std::wstring::npos && at + 1 < t.size(); at = t.find(L'&', at + 2))
            if (t[at + 1] != L'&') {
                if (static_cast<wint_t>(std::towlower(t[at + 1])) == want)
                    return static_cast<int>(i);
                break;
            }
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const std::wstring& t = m_items[i].text;
        if (!t.empty() && t.find(L'&') == std::wstring::npos && static_cast<wint_t>(std::towlower(t[0])) == want)
            return static_cast<int>(i);
    }
    return -1;
}

bool CMainDlgMenu::OpenByKey(wchar_t letter)
{
    const int index = MnemonicIndex(letter);
    if (index < 0 || !m_hWnd)
        return false;
    // The pop-up runs its own loop: never inside the key's pre-translation.
    PostMessage(kOpenItemByKey, static_cast<WPARAM>(index), 0);
    return true;
}

void CMainDlgMenu::HotTrack(int index)
{
    if (index == m_hotIndex)
        return;
    m_hotIndex = index;
    Repaint();
}

void CMainDlgMenu::OpenPopupAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    POINT anchor{m_items[static_cast<size_t>(index)].rect.left, m_items[static_cast<size_t>(index)].rect.bottom};
    ClientToScreen(&anchor);
    TrackPopup(index, anchor);
}

void CMainDlgMenu::TrackPopup(int index, POINT anchor)
{
    // During TrackPopupMenu's loop, mouse and timer calls arrive here. A different item is
    // recorded as pending and the loop is ended; the outer loop below then opens it.
    if (m_popupOpen) {
        // Switching items while a pop-up is tracked: that loop ends first and the
        // next pop-up opens after it, never inside it.
        if (index != m_openIndex) {
            m_pendingIndex = index;
            EndMenu();
        }
        return;
    }
    for (int next = index; next >= 0;) {
        m_pendingIndex = -1;
        HMENU popup = ::GetSubMenu(Menu(), next);
        if (!popup)
            return;
        if (next != index) {
            anchor = {m_items[static_cast<size_t>(next)].rect.left, m_items[static_cast<size_t>(next)].rect.bottom};
            ClientToScreen(&anchor);
        }
        m_popupOpen = true;
        m_openIndex = next;
        m_openPopup = popup;
        m_hotIndex = -1;
        Repaint();
        // Every item is enabled before the SetMenuBarState event passes the item index and pop-up
        // handle to its handler.
        for (int i = 0, n = ::GetMenuItemCount(popup); i < n; ++i)
            ::EnableMenuItem(popup, static_cast<UINT>(i), MF_BYPOSITION | MF_ENABLED);
        ControlEventParams state{m_hWnd, 0, 0, next, reinterpret_cast<INT_PTR>(popup), 0};
        Fire(L"SetMenuBarState", 0, &state);
        UINT id = static_cast<UINT>(
            ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, anchor.x, anchor.y, 0, m_hWnd, nullptr));
        m_popupOpen = false;
        m_openIndex = -1;
        m_openPopup = nullptr;
        // The window may have been destroyed while the pop-up was tracking.
        if (!m_hWnd)
            return;
        Repaint();
        if (id) {
            m_menuMode = false;
            Repaint();
            ControlEventParams chosen{m_hWnd, 0, 0, static_cast<INT_PTR>(id), 0, 0};
            Fire(L"MenuID", 0, &chosen);
            return;
        }
        // A pending index opens the next pop-up on the next pass, anchored under that item.
        next = m_pendingIndex;
        m_pendingIndex = -1;
        if (next < 0) {
            // Closed without a choice (Escape, a click elsewhere or on the open item).
            m_menuMode = false;
            m_hover = false;
            m_hotIndex = -1;
            Repaint();
        }
    }
}

void CMainDlgMenu::OnMouseMove(POINT pt)
{
    int index = HitTest(pt);
    // In menu mode, moving over another item switches pop-ups; outside menu mode it only
    // highlights.
    if (m_menuMode) {
        Repaint();
        OpenPopupAt(index);
    } else {
        m_hover = true;
        HotTrack(index);
    }
}

// The timer polls the cursor, because while a pop-up tracks the mouse the bar itself receives no
// mouse moves. Leaving the client area clears the highlight unless a pop-up is open.
void CMainDlgMenu::OnTimer()
{
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    RECT client{};
    GetClientRect(&client);
    if (!PointIn(client, cursor.x, cursor.y)) {
        if (!m_popupOpen && m_hover) {
            m_hover = false;
            m_hotIndex = -1;
            Repaint();
        }
        return;
    }
    int index = HitTest(cursor);
    if (m_menuMode)
        OpenPopupAt(index);
}

void CMainDlgMenu::OnLeftButtonDown(POINT pt)
{
    // A press reported at the client origin is ignored.
    if (pt.x == 0 && pt.y == 0)
        return;
    int index = HitTest(pt);
    if (index < 0) {
        m_hover = false;
        m_menuMode = false;
        Repaint();
    } else {
        m_hover = true;
        // A click on an item toggles menu mode, and a click elsewhere ends it. A pop-up opens only
        // when the mode turns on and none is already open.
        m_menuMode = !m_menuMode;
        Repaint();
    }
    if (m_popupOpen || !m_menuMode)
        HotTrack(index);
    else
        OpenPopupAt(index);
}

BOOL CMainDlgMenu::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(m_hWnd, &ps);
        Painter painter = MakePainter(*ps.target);
        RECT client{};
        GetClientRect(&client);
        if (MainImage())
            PaintBackground(painter);
        else
            painter.FillRect(client, m_backColors[0]);
        for (size_t i = 0; i < m_items.size(); ++i) {
            int index = static_cast<int>(i);
            // The open item is drawn as state 2, the hot item as 1 and all others as 0.
            DrawItem(painter, index, index == m_openIndex ? 2 : index == m_hotIndex ? 1 : 0);
        }
        EndPaint(m_hWnd, &ps);
        *result = 0;
        return TRUE;
    }
    case WM_ERASEBKGND:
        *result = TRUE;
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(PointFromLParam(lParam));
        *result = 0;
        return TRUE;
    case WM_TIMER:
        if (wParam == kBarTimer) {
            OnTimer();
            *result = 0;
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(PointFromLParam(lParam));
        // The press is also passed on to the base handler.
        break;
    case kOpenItemByKey:
        OpenPopupAt(static_cast<int>(wParam));
        *result = 0;
        return TRUE;
    case WM_DESTROY:
        KillTimer(kBarTimer);
        break;
    default:
        break;
    }
    return CSkinDialogEx::OnWndMsg(msg, wParam, lParam, result);
}
