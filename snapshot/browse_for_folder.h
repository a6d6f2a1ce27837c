// CBrowseForFolder: the folder picker with a start folder preselected and the
// current choice shown in its status line; the snapshot dialog asks with it
// where pictures are saved.
#pragma once

#include "platform/controls/common_dialogs.h"

#include <memory>
#include <string>

class CBrowseForFolder {
public:
    explicit CBrowseForFolder(const wchar_t* title = nullptr);
    virtual ~CBrowseForFolder() = default;
    CBrowseForFolder(const CBrowseForFolder&) = delete;
    CBrowseForFolder& operator=(const CBrowseForFolder&) = delete;

    // Ignored while the picker is shown, like the flags and the start folder.
    void SetTitle(const wchar_t* title);
    void SetFlags(UINT flags);
    void SetStartFolder(const std::wstring& folder);

    // Shows the picker: false when the user cancels (the selected path stays).
    bool SelectFolder();
    std::wstring GetSelectedPath() const { return m_pathBuffer; }

    virtual void OnInitialized();
    virtual void OnSelChanged(LPCITEMIDLIST item);

    // The picker's window while it is shown, else null.
    HWND PickerWindow() const { return m_picker; }

private:
    static int BrowseCallbackProc(HWND window, UINT message, LPARAM parameter, LPARAM data);

    std::unique_ptr<wchar_t[]> m_title;
    BROWSEINFO m_info;
    wchar_t m_pathBuffer[MAX_PATH] = {};
    std::wstring m_selectedPath;
    HWND m_picker = nullptr;
    std::wstring m_startFolder;
};
