// The X clipboard (the CLIPBOARD selection) as the clipboard store: text copied
// in the program is offered to other X clients, and a paste takes what another
// client copied. It keeps its own X connection and a thread that answers the
// selection requests.
#pragma once

#include "platform/window/clipboard.h"

// Opens the display named by DISPLAY and makes the X clipboard the process's
// clipboard store; false when there is no display.
bool UseX11Clipboard();
// A store of its own (tests use a second one as "another client"); null
// without a display.
std::unique_ptr<ClipboardStore> OpenX11Clipboard();
