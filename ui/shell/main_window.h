// The main window and its menu bar. The main window is the program's top-level
// dialog: it hosts the tab pages and the menu bar its skin lists, opens the
// about dialog from its title and turns the desktop's close request into the
// program's power-off command. The menu bar is drawn by itself from menu
// resource 139, with hot tracking and pop-ups, and sends every chosen command
// to the module as "MenuID".
#pragma once

#include "platform/controls/menu.h"
#include "ui/dialog/dialog_glue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CZintarAppModuleUIMain;

constexpr UINT IDR_MAINFRAME_ICON = 128;
constexpr UINT IDD_MAIN = 102;
constexpr UINT IDR_MENU_BAR = 139;
constexpr UINT IDD_MENU_BAR = 140;
// The about dialog's menu command.
constexpr int ID_MENU_ABOUT = 32782;

class CMainAppDlg : public CSkinDialogInfo<CSkinDialogEx, CZintarAppModuleUIMain> {
public:
    CMainAppDlg();

    BOOL OnInitDialog() override;
    BOOL OnSkinCommand(const wchar_t* name) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Alt+letter opens the menu bar's pop-up for that letter, wherever the focus is.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Set by the module that owns the window: it switches the tabs.
    std::function<void(int)> switchTab;
    const RECT& TitleRect() const { return m_titleRect; }

private:
    HICON m_icon = nullptr;
    RECT m_titleRect{};
};

class CMainDlgMenu : public CSkinDialogEx {
public:
    CMainDlgMenu();

    // Loads the menu resource afresh (a language switch reloads it).
    void LoadMenuBar(UINT resourceId);
    UINT MenuResourceId() const { return m_menuId; }
    HMENU Menu() const { return m_menu ? m_menu->m_hMenu : nullptr; }

    struct Item {
        RECT rect;
        std::wstring text;
    };
    const std::vector<Item>& Items() const { return m_items; }
    int HitTest(POINT client) const;
    // The item whose caption marks `letter` with "&", else the first whose
    // caption starts with it (the keyboard's way to a caption without a
    // mark); -1 for none.
    int MnemonicIndex(wchar_t letter) const;
    // Opens that item's pop-up once the running message is done; false when
    // no item answers to the letter.
    bool OpenByKey(wchar_t letter);
    int OpenIndex() const { return m_openIndex; }
    int HotIndex() const { return m_hotIndex; }
    bool MenuMode() const { return m_menuMode; }

    BOOL OnInitDialog() override;
    BOOL ApplySection(const wchar_t* section) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void ReadMenuBarSkin();
    void LayoutItems();
    void DrawItem(Painter& painter, int index, int state);
    void Repaint();
    void HotTrack(int index);
    void OpenPopupAt(int index);
    void TrackPopup(int index, POINT anchor);
    void OnMouseMove(POINT pt);
    void OnTimer();
    void OnLeftButtonDown(POINT pt);

    std::unique_ptr<CMenu> m_menu;
    HMENU m_openPopup = nullptr;
    UINT m_menuId = IDR_MENU_BAR;
    bool m_menuTranslated = false;
    std::vector<Item> m_items;
    bool m_menuMode = false;
    bool m_popupOpen = false;
    bool m_hover = false;
    int m_drawBackground = 1;
    int m_openIndex = -1;
    int m_hotIndex = -1;
    // A pop-up to open once the one being tracked has closed (switching items).
    int m_pendingIndex = -1;
    COLORREF m_textColors[4] = {RGB(40, 40, 40), RGB(0, 0, 0), RGB(0, 0, 0), RGB(128, 128, 128)};
    COLORREF m_backColors[4] = {RGB(240, 240, 240), RGB(220, 228, 240), RGB(255, 255, 255), RGB(240, 240, 240)};
    COLORREF m_borderColors[4] = {RGB(240, 240, 240), RGB(160, 180, 210), RGB(160, 160, 160), RGB(240, 240, 240)};
    RECT m_firstButton{0, 0, 0, 24};
    int m_spacing = 8;
    FontPtr m_font;
};
