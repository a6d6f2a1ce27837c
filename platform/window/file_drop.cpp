#include "platform/window/file_drop.h"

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
    const size_t n = std::min<size_t>(file.size(), size - 1);
    std::copy_n(file.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<UINT>(n);
}

void DragFinish(HDROP drop)
{
    delete drop;
}

BOOL DropFilesOn(HWND target, const std::vector<std::wstring>& files)
{
    HWND window = target;
    while (window && !(GetWindowLongPtr(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        window = GetParent(window);
    if (!window)
        return FALSE;
    auto* drop = new DropRecord{files};
    if (!PostMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
        delete drop;
        return FALSE;
    }
    return TRUE;
}
