// The procedure of an edit made with ES_MULTILINE; the edit class hands every
// message of such an edit to it.
#pragma once

#include "platform/window/window.h"

constexpr UINT EM_LINESCROLL = 0x00B6;  // lParam: lines to scroll down (negative: up)

LRESULT MultiLineEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
