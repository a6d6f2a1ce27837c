// The progress-bar class: a sunken channel filled from the left in proportion
// to a position within a range.
#pragma once

#include "platform/window/messages.h"

inline const wchar_t* const PROGRESS_CLASS = L"msctls_progress32";

constexpr UINT PBM_SETRANGE = WM_USER + 1;    // lParam: low word min, high word max
constexpr UINT PBM_SETPOS = WM_USER + 2;      // answers the previous position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;  // wParam min, lParam max
constexpr UINT PBM_GETRANGE = WM_USER + 7;    // wParam TRUE: answers min, else max
constexpr UINT PBM_GETPOS = WM_USER + 8;

void RegisterProgressBarClass();
