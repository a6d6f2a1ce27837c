// The sink through which the updater reports a running download and learns
// whether the user cancelled it.
#pragma once

#include "platform/system/types.h"

// OnEvent kinds.
constexpr int UPDATE_EVENT_WAITING_FOR_INFO = 1; // a, b and c are 0
constexpr int UPDATE_EVENT_CABINET = 2;          // a = -1: range 0..c; else a received of b
constexpr int UPDATE_EVENT_CLOSING_PROGRAM = 3;  // waiting for a program to close; a: how (below), b: its process id or 0

// How a program is waited for.
constexpr int UPDATE_CLOSE_ASKED = 0;    // it was asked to close
constexpr int UPDATE_CLOSE_BY_USER = 1;  // it does not answer: the user is to close it

struct IUpdateEventSink {
    // Returns non-zero when the user cancelled.
    virtual BOOL OnEvent(int kind, int a, int b, int c) = 0;

protected:
    ~IUpdateEventSink() = default;
};
