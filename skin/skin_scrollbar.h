// The skinned scroll bars: a window's own scroll bars (WS_HSCROLL, WS_VSCROLL)
// drawn from the pictures of a skin file's scroll-bar section, over the plain
// bars the window layer draws and drives. The section's keys:
//   Image                 picture file in the skin folder holding every part
//   UpArrow, DownArrow,   x,y,w,h of the normal state; the hover, pressed and
//   LeftArrow, RightArrow,  disabled states follow to the right, w pixels apart
//   VThumb, HThumb
//   VTrack, HTrack        x,y,w,h of the track; with TrackStates=2 a pressed
//                           copy follows to the right
//   VGrip, HGrip          optional grip centred on the thumb
//   Corner                the box where both bars meet
//   ThumbEnds, TrackEnds  pixels at both ends of a thumb or track never stretched
// A missing part is left plain. UI thread only.
#pragma once

#include "platform/window/window.h"

// Start and stop for the process; stopping gives every skinned window its own
// procedure back.
BOOL SkinSB_InitializeApp();
BOOL SkinSB_UninitializeApp();
// Reads the section of the skin file (UTF-8 path) and redraws every skinned
// bar; FALSE, with the bars left plain, when the section has no usable picture.
BOOL SkinSB_LoadSkin(const char* skinIniPath, const char* section);
// Offered every WM_NOTIFY of a dialog; the bars need none of them: answers 0.
LRESULT SkinSB_ParentWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Makes the window's own scroll bars skinned, or plain again.
BOOL SkinSB_InitializeScrollBar(HWND hwnd);
BOOL SkinSB_UnInitializeScrollBar(HWND hwnd);
