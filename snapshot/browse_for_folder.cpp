/*
 * Wraps the shell folder picker. The constructor points the picker's info at the object's buffer
 * and callback, and SelectFolder runs the modal picker while the callback records its window and
 * routes the init and selection-change notices to the overridable handlers.
 */
#include "snapshot/browse_for_folder.h"

#include <algorithm>

CBrowseForFolder::CBrowseForFolder(const wchar_t* title)
{
    m_info.pszDisplayName = m_pathBuffer;
    m_info.lpfn = &CBrowseForFolder::BrowseCallbackProc;
    // The callback gets the object back through this value.
    m_info.lParam = reinterpret_cast<LPARAM>(this);
    SetTitle(title);
}

void CBrowseForFolder::SetTitle(const wchar_t* title)
{
    if (m_picker)
        return;
    std::wstring_view text = title ? title : L"";
    auto copy = std::make_unique<wchar_t[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), copy.get());
    copy[text.size()] = 0;
    m_title = std::move(copy);
    m_info.lpszTitle = m_title.get();
}

void CBrowseForFolder::SetFlags(UINT flags)
{
    if (!m_picker)
        m_info.ulFlags = flags;
}

void CBrowseForFolder::SetStartFolder(const std::wstring& folder)
{
    if (!m_picker)
        m_startFolder = folder;
}

bool CBrowseForFolder::SelectFolder()
{
    // Blocks until the user closes the picker, and the callback runs in the meantime.
    LPITEMIDLIST item = SHBrowseForFolder(&m_info);
    m_picker = nullptr;
    if (!item)
        return false;
    m_selectedPath.clear();
    // The chosen item becomes a path in the buffer the getter returns, and the item is then freed.
    SHGetPathFromIDList(item, m_pathBuffer);
    m_selectedPath = m_pathBuffer;
    CoTaskMemFree(item);
    return true;
}

void CBrowseForFolder::OnInitialized()
{
    if (!m_picker)
        return;
    ::SendMessage(m_picker, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(m_startFolder.c_str()));
    ::SendMessage(m_picker, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(m_startFolder.c_str()));
}

void CBrowseForFolder::OnSelChanged(LPCITEMIDLIST item)
{
    wchar_t path[MAX_PATH] = {};
    // An item with no file-system path shows an empty status line.
    if (!item || !SHGetPathFromIDList(item, path))
        path[0] = 0;
    if (m_picker)
        ::SendMessage(m_picker, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
}

int CBrowseForFolder::BrowseCallbackProc(HWND window, UINT message, LPARAM parameter, LPARAM data)
{
    auto* self = reinterpret_cast<CBrowseForFolder*>(data);
    if (!self)
        return 0;
    // Recorded on every notice, so from the first one on the setters ignore changes.
    self->m_picker = window;
    if (message == BFFM_INITIALIZED)
        self->OnInitialized();
    else if (message == BFFM_SELCHANGED)
        self->OnSelChanged(reinterpret_cast<LPCITEMIDLIST>(parameter));
    return 0;
}
