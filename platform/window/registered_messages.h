// Window messages registered by name, so that two modules (or a module and its
// host) agree on a number without sharing a header. Numbers run from 0xC000.
#pragma once

#include "platform/system/types.h"

constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;

// The number of the message named `name` (compared without regard to case):
// the same number for the same name for the rest of the process. 0 for a null
// or empty name, or when every number is taken.
UINT RegisterWindowMessageW(const wchar_t* name);
