// Where files dropped at a point of the screen go: what a backend's drop
// protocol asks of the window tree, without the window headers.
#pragma once

#include "platform/system/types.h"

#include <string>
#include <vector>

// The window that takes files dropped at `screen` onto the top-level window
// `site`: the enabled window of that top-level under the point, or its
// nearest ancestor, with WS_EX_ACCEPTFILES; null when none does.
HWND DropTargetAt(HWND site, POINT screen);
// Posts WM_DROPFILES with a new drop record of `files` to `target` or its
// nearest ancestor with WS_EX_ACCEPTFILES; FALSE (nothing posted) when none accepts.
BOOL DropFilesOn(HWND target, const std::vector<std::wstring>& files);
