// Window procedures as tables: a class's procedure names the messages it
// handles, one small handler each, and hands every other message to its fallback.
#pragma once

#include "platform/window/window.h"

#include <iterator>

// One message as a window procedure receives it.
struct WindowMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;

    LRESULT Default() const { return DefWindowProc(hwnd, msg, wParam, lParam); }
};

// A row of a procedure's table: the message and its handler, which also gets
// the window's own state (none for a window without any).
template <class... State>
struct MessageRoute {
    UINT msg;
    LRESULT (*handle)(const WindowMessage&, State&...);
};

// The handler `table` names for `msg`, or null.
template <class Table>
auto FindRoute(const Table& table, UINT msg) -> decltype(std::begin(table)->handle)
{
    for (const auto& route : table)
        if (route.msg == msg)
            return route.handle;
    return nullptr;
}
