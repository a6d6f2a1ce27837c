// Window styles, show commands, placement flags and the other small codes of the
// window functions, with the platform's values.
#pragma once

#include "platform/system/types.h"

// Zero, so or-ing it in changes nothing and a test of style & WS_OVERLAPPED is always false.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME; a caption test must compare (style & WS_CAPTION) ==
// WS_CAPTION, because either bit alone already makes the masked value non-zero.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// Same bit as WS_GROUP, and WS_MAXIMIZEBOX the same as WS_TABSTOP, so a bit test on its own cannot
// tell which meaning a window's style carries.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Through the minimize and maximize boxes this also holds the bits of WS_GROUP and WS_TABSTOP.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Has WS_BORDER but not WS_DLGFRAME, so it does not satisfy the full WS_CAPTION test.
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended styles are a separate set of bits, passed to CreateWindowEx as exStyle, so their values
// may equal WS_ values without conflict.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
// Required for the constant opacity that SetLayeredWindowAttributes gives a pop-up.
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_SAVEBITS = 0x0800;

// Dialog template styles.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CENTER = 0x0800;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
// Aliases: SW_NORMAL equals SW_SHOWNORMAL and SW_MAXIMIZE equals SW_SHOWMAXIMIZED, so a switch
// over show commands can list only one of each pair.
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags and insert-after values.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

// Insert-after values are handle-sized sentinels, not windows: null, 1, and the all-ones patterns
// of -1 and -2. An insertAfter argument has to be compared against these before it is used as a
// window.
inline HWND const HWND_TOP = reinterpret_cast<HWND>(0);
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

// GetWindowLongPtr / SetWindowLongPtr
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
// Zero, unlike the negative GWL and GWLP indices, so it never equals any of them.
constexpr int DWLP_MSGRESULT = 0;

// GetWindow
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// GetAncestor
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// RedrawWindow
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
// Its bit lies between RDW_NOERASE and RDW_ALLCHILDREN and is distinct from both, so nothing in
// the values stops a caller passing it together with RDW_ALLCHILDREN.
constexpr UINT RDW_NOCHILDREN = 0x0040;

// SetLayeredWindowAttributes
constexpr DWORD LWA_COLORKEY = 0x00000001;
// The two flags are separate bits and may be or-ed together in one call.
constexpr DWORD LWA_ALPHA = 0x00000002;

// GetSystemMetrics
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXMENUSIZE = 54;
constexpr int SM_CYMENUSIZE = 55;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;

// Standard cursor shapes (LoadCursor with no module).
inline const wchar_t* MAKEINTRESOURCE(int id) { return reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(id)); }
// A pointer whose value fits in 16 bits is read as a numeric id, not a string:
// MAKEINTRESOURCE(32512) gives the address 32512, and 32512 >> 16 is 0. An id above 0xFFFF would
// therefore read as a string.
inline bool IS_INTRESOURCE(const wchar_t* p) { return (reinterpret_cast<std::uintptr_t>(p) >> 16) == 0; }
// The _ID integers and the IDC_ pointers below name the same cursors; the pointer form is what
// LoadCursor's name parameter takes.
constexpr int IDC_ARROW_ID = 32512;
constexpr int IDC_IBEAM_ID = 32513;
constexpr int IDC_WAIT_ID = 32514;
constexpr int IDC_CROSS_ID = 32515;
constexpr int IDC_UPARROW_ID = 32516;
constexpr int IDC_SIZENWSE_ID = 32642;
constexpr int IDC_SIZENESW_ID = 32643;
constexpr int IDC_SIZEWE_ID = 32644;
constexpr int IDC_SIZENS_ID = 32645;
constexpr int IDC_SIZEALL_ID = 32646;
constexpr int IDC_NO_ID = 32648;
constexpr int IDC_HAND_ID = 32649;
constexpr int IDC_APPSTARTING_ID = 32650;
// Each of these is an integer carried in a pointer and must never be dereferenced; IS_INTRESOURCE
// tells it apart from a real name.
inline const wchar_t* const IDC_ARROW = MAKEINTRESOURCE(IDC_ARROW_ID);
inline const wchar_t* const IDC_IBEAM = MAKEINTRESOURCE(IDC_IBEAM_ID);
inline const wchar_t* const IDC_WAIT = MAKEINTRESOURCE(IDC_WAIT_ID);
inline const wchar_t* const IDC_CROSS = MAKEINTRESOURCE(IDC_CROSS_ID);
inline const wchar_t* const IDC_UPARROW = MAKEINTRESOURCE(IDC_UPARROW_ID);
inline const wchar_t* const IDC_SIZENWSE = MAKEINTRESOURCE(IDC_SIZENWSE_ID);
inline const wchar_t* const IDC_SIZENESW = MAKEINTRESOURCE(IDC_SIZENESW_ID);
inline const wchar_t* const IDC_SIZEWE = MAKEINTRESOURCE(IDC_SIZEWE_ID);
inline const wchar_t* const IDC_SIZENS = MAKEINTRESOURCE(IDC_SIZENS_ID);
inline const wchar_t* const IDC_SIZEALL = MAKEINTRESOURCE(IDC_SIZEALL_ID);
inline const wchar_t* const IDC_NO = MAKEINTRESOURCE(IDC_NO_ID);
inline const wchar_t* const IDC_HAND = MAKEINTRESOURCE(IDC_HAND_ID);
inline const wchar_t* const IDC_APPSTARTING = MAKEINTRESOURCE(IDC_APPSTARTING_ID);

// A class background of this value is not erased.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
