// Files dropped onto a window: the drop record a WM_DROPFILES message carries,
// read with DragQueryFileW and freed with DragFinish. DropFilesOn delivers a
// drop the way the window system would (to the window under the drop that
// accepts files, or its nearest ancestor that does); drops from other X
// clients arrive the same way (x11_drop.h).
#pragma once

#include "platform/window/drop_target.h"
#include "platform/window/window.h"

#include <string>
#include <vector>

constexpr UINT WM_DROPFILES = 0x0233;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

struct DropRecord;
using HDROP = DropRecord*;

// With index 0xFFFFFFFF: the number of files. Otherwise copies file `index`
// (cut to size - 1 characters, terminated) and answers the characters copied;
// a null buffer answers the full length. 0 for a bad handle or index.
UINT DragQueryFileW(HDROP drop, UINT index, wchar_t* buffer, UINT size);
// Frees the drop record.
void DragFinish(HDROP drop);
