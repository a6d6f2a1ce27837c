// Per-thread message queues: thread messages for workers without windows, and
// the loop functions of threads that own windows. A thread's queue is made the
// first time it asks for its id or for a message.
#pragma once

#include "platform/window/messages.h"

// A small number unique to the calling thread for the life of the process.
DWORD GetCurrentThreadId();

// FALSE when no thread with that id has a queue (it never asked for its id or
// has ended).
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// PM_NOREMOVE leaves the message in the queue; PM_REMOVE takes it. The filters
// select a window (and its descendants) and a range of message numbers; 0, 0 takes all.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits for a message; answers 0 for WM_QUIT, -1 for a bad window filter.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Waits until the calling thread's queue has something new.
BOOL WaitMessage();
DWORD GetMessageTime();
