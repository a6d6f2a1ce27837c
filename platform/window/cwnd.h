// The class-library window: an object bound to a window handle whose virtual
// WindowProc sees every message. A derived class handles messages in OnWndMsg
// (answering TRUE with a result) and leaves the rest to its base and finally to
// the default processing of the window's class; notifications of a child
// control are first offered back to the control (reflection).
#pragma once

#include "platform/window/message_queue.h"
#include "platform/window/window.h"

#include <string>
#include <vector>

class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys a window still bound to this object.
    virtual ~CWnd();

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object bound to a window, or null.
    static CWnd* FromHandlePermanent(HWND hwnd);
    // The bound object, or a stand-in object of this thread that lives as long as the window.
    static CWnd* FromHandle(HWND hwnd);

    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Binds the object to an existing window and routes its messages through
    // WindowProc; the window's former procedure becomes the default processing.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual BOOL CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style,
                          const RECT& rect, CWnd* parent, UINT id, void* param = nullptr);
    virtual BOOL Create(const wchar_t* className, const wchar_t* windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();

    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;

    BOOL ShowWindow(int command);
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ClientToScreen(POINT* pt) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* pt) const;
    void ScreenToClient(RECT* rect) const;
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL BringWindowToTop();
    BOOL SetForegroundWindow();

    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void ValidateRect(const RECT* rect);
    void UpdateWindow();
    BOOL RedrawWindow(const RECT* rect = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    void SetWindowText(const wchar_t* text);
    std::wstring GetWindowText() const;
    int GetWindowTextLength() const;
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const;

    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    // Window shape (rectangles in window coordinates; empty = none).
    int SetWindowRgn(const std::vector<RECT>& rects, BOOL redraw);
    BOOL SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags);

    // A nested message loop that runs until EndModalLoop.
    virtual int RunModalLoop();
    virtual void EndModalLoop(int result);
    BOOL ContinueModal() const { return m_modalContinue; }

    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A control's chance to handle its own notification; the default offers it
    // to OnWndMsg as WM_REFLECT_BASE + the message.
    virtual BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(HWND child, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Sees a message before it is dispatched; TRUE consumes it.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual void PreSubclassWindow() {}
    virtual BOOL PreCreateWindow(CREATESTRUCT&) { return TRUE; }
    // Called after the last message (WM_NCDESTROY); an object that owns itself deletes itself here.
    virtual void PostNcDestroy() {}

    WNDPROC m_pfnSuper = nullptr;

protected:
    int m_modalResult = -1;
    bool m_modalContinue = false;

private:
    friend LRESULT ClassLibraryWndProc(HWND, UINT, WPARAM, LPARAM);
    static void AttachOnCreate(HWND hwnd, void* object);
};

// The procedure of every window bound to a CWnd.
LRESULT ClassLibraryWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Offers a message to the PreTranslateMessage of its window and of each parent
// up to the top-level window; TRUE when one consumed it.
BOOL WalkPreTranslateTree(MSG* msg);
