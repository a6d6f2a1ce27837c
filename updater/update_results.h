// The updater's own results beyond the system's codes, as UpdateMain answers
// them to the updater program.
#pragma once

#include "platform/system/com.h"

// The release offers no package for this installation's edition.
constexpr HRESULT UPDATE_E_NO_PACKAGE = static_cast<HRESULT>(0x80040201u);
