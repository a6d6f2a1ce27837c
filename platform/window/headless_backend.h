// The backend for tests: windows live only in memory, input is injected, time is
// a clock the test drives, and what would reach the screen is recorded.
#pragma once

#include "platform/window/backend.h"
#include "platform/window/window.h"

#include <map>
#include <mutex>

class HeadlessBackend : public WindowBackend {
public:
    DWORD Now() override;
    SIZE ScreenSize() override { return {1280, 1024}; }

    void CreateTopLevel(HWND, const TopLevelInfo& info) override;
    void ShowTopLevel(HWND, bool show, bool activate) override;
    void SetTopLevelStyle(HWND, DWORD style, DWORD exStyle) override;
    void SetTopLevelOpacity(HWND, BYTE alpha) override;
    void Present(HWND, const Surface&, const RECT&) override;
    void SetCursorShape(HWND, const CursorData*) override;
    void GrabPointer(HWND topLevel) override;
    std::uintptr_t CreateNativeChild(HWND topLevel, const RECT& inTopLevel, bool visible) override;
    void UpdateNativeChild(std::uintptr_t id, HWND topLevel, const RECT& inTopLevel, bool visible) override;
    void DestroyNativeChild(std::uintptr_t id) override;

    // Input, in screen coordinates; it is routed when the UI thread next reads messages.
    void MoveMouse(POINT pt);
    void Press(POINT pt, int button = 0);
    void Release(POINT pt, int button = 0);
    void Click(POINT pt, int button = 0);
    void KeyDown(UINT vk, wchar_t ch = 0);
    void KeyUp(UINT vk);
    void Key(UINT vk, wchar_t ch = 0);
    void Wheel(POINT pt, int delta);
    void Close(HWND hwnd);

    // Moves the clock on. Called on the UI thread it stops at every timer and
    // hover deadline on the way and handles the messages due there; from another
    // thread it only moves the clock and wakes the UI thread.
    void Advance(DWORD ms);

    struct NativeChild {
        HWND topLevel = nullptr;
        RECT rect;
        bool visible = false;
    };
    bool FindNativeChild(std::uintptr_t id, NativeChild* out);
    int PresentCount(HWND hwnd);
    int CursorShape();  // standard id of the last cursor set, 0 for a picture, -1 none
    int CursorShapeOf(HWND topLevel);  // the same, of the last cursor set on that window
    HWND GrabbedWindow();
    bool IsShown(HWND hwnd);
    BYTE Opacity(HWND hwnd);
    // The style the screen was last told of (what decides a title bar).
    DWORD TopLevelStyle(HWND hwnd);

private:
    std::mutex m_lock;
    DWORD m_clock = 1000;
    std::map<std::uintptr_t, NativeChild> m_natives;
    std::uintptr_t m_nextNative = 0x500001;
    std::map<HWND, int> m_presents;
    std::map<HWND, bool> m_shown;
    std::map<HWND, BYTE> m_opacity;
    std::map<HWND, DWORD> m_styles;
    int m_cursor = -1;
    std::map<HWND, int> m_cursors;
    HWND m_grab = nullptr;
};

// Installs the headless backend once for the process and answers it.
HeadlessBackend& UseHeadlessBackend();
