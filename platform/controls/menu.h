// Menus: pop-up and bar menus as item lists, and TrackPopupMenu, which shows a
// pop-up menu (with its sub-menus) at a point, follows the mouse and the keys in
// a loop of its own and answers the chosen command.
#pragma once

#include "platform/controls/control_codes.h"
#include "platform/window/cwnd.h"

#include <functional>
#include <string>

HMENU CreatePopupMenu();
HMENU CreateMenu();
// Destroys the menu and its sub-menus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `idOrSub` is the command id, or the sub-menu's HMENU with MF_POPUP; the
// menu then owns the sub-menu.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSub, const wchar_t* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, const wchar_t* text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, const wchar_t* text);
// Passes the text of every item, those of sub-menus included, through
// `retext`; ids, sub-menus, checks and grey states stay.
void RetextMenu(HMENU menu, const std::function<void(std::wstring&)>& retext);
// DeleteMenu destroys a sub-menu it takes out; RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // -1 for a sub-menu or a bad position
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, wchar_t* buffer, int count, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // -1 when there is no such item
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);

// Shows the menu with its top-left corner (by the alignment flags) at the screen
// point. With TPM_RETURNCMD answers the chosen command (0 for none); otherwise
// posts WM_COMMAND to the owner and answers whether a command was chosen.
// FALSE at once while the calling thread already tracks a menu.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// Closes the menu the calling thread tracks, as if nothing was chosen; the
// tracking loop ends when the message being handled returns. FALSE when none is tracked.
BOOL EndMenu();
BOOL IsMenuTracking();

// Menus by resource id: a module registers how to build each of its menus;
// LoadMenu builds a fresh copy (null for an unknown id).
using MenuResourceMaker = std::function<HMENU()>;
void RegisterMenuResource(UINT id, MenuResourceMaker maker);
HMENU LoadMenu(HMODULE module, const wchar_t* name);

// The class-library menu: owns its HMENU unless detached.
class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    ~CMenu();

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // A menu object for a handle, kept until the handle is destroyed (then it is
    // deleted: do not use it afterwards); never owns the handle.
    static CMenu* FromHandle(HMENU menu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // The registered menu resource `id`; FALSE when the object holds a menu already.
    BOOL LoadMenu(UINT id);
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR idOrSub = 0, const wchar_t* text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrSub = 0, const wchar_t* text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrSub = 0, const wchar_t* text = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    int GetMenuString(UINT item, std::wstring& text, UINT flags) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

private:
    bool m_owned = true;
};
