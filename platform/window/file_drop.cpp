/*
 * A dropped file list travels from DropFilesOn to the window's WM_DROPFILES handler as a heap
 * DropRecord whose pointer rides in wParam; the handler reads it with DragQueryFileW and must free
 * it with DragFinish.
 */
#include "platform/window/file_drop.h"

#include "platform/window/styles.h"

#include <algorithm>

struct DropRecord {
    std::vector<std::wstring> files;
};

UINT DragQueryFileW(HDROP drop, UINT index, wchar_t* buffer, UINT size)
{
    if (!drop)
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size())
        return 0;
    const std::wstring& file = drop->files[index];
    if (!buffer)
        return static_cast<UINT>(file.size());
    if (size == 0)
        return 0;
    // One slot is kept for the terminator: a 10-character name into a buffer of size 4 copies 3
    // characters and answers 3.
    const size_t n = std::min<size_t>(file.size(), size - 1);
    std::copy_n(file.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<UINT>(n);
}

void DragFinish(HDROP drop)
{
    delete drop;
}

namespace {

HWND DropTargetOf(HWND window)
{
    while (window && !(GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        window = GetParent(window);
    return window;
}

}  // namespace

HWND DropTargetAt(HWND site, POINT screen)
{
    HWND under = WindowFromPoint(screen);
    // The enabled test is on the window under the point itself, made before climbing to the
    // ancestor that accepts files.
    if (!under || !site || GetAncestor(under, GA_ROOT) != site || !IsWindowEnabled(under))
        return nullptr;
    return DropTargetOf(under);
}

BOOL DropFilesOn(HWND target, const std::vector<std::wstring>& files)
{
    HWND window = DropTargetOf(target);
    if (!window)
        return FALSE;
    auto* drop = new DropRecord{files};
    if (!PostMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
        // No handler will receive this record, so nothing else would call DragFinish on it.
        delete drop;
        return FALSE;
    }
    return TRUE;
}
