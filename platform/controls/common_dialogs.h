// The common dialogs of the layer: message box, file open and save, folder
// picker. They are plain dialogs of the window tree. A test installs a hook that
// answers them without showing anything, or one that is told when a dialog is up
// so it can drive it with input like a user.
#pragma once

#include "platform/controls/control_codes.h"
#include "platform/system/com.h"
#include "platform/window/cwnd.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// --- the hook ----------------------------------------------------------------

struct FileFilter {
    std::wstring description;
    std::vector<std::wstring> patterns;  // "*.kzv", "*.*"
};
// "Project file(*.kzv)|*.kzv|All Files|*.*||": pairs of description and
// ';'-separated patterns; '\0' separates them as well as '|'.
std::vector<FileFilter> ParseFileFilter(std::wstring_view filter);

struct CommonDialogRequest {
    enum class Kind { MessageBox, OpenFile, SaveFile, Folder };
    Kind kind = Kind::MessageBox;
    HWND owner = nullptr;
    std::wstring caption;  // message box caption or dialog title
    std::wstring text;     // message box text, folder picker instruction
    UINT flags = 0;        // MB_*, OFN_* or BIF_*
    std::wstring folder;   // file dialogs: the folder they open in
    std::wstring fileName; // file dialogs: the name they start with
    std::wstring defaultExtension;
    std::vector<FileFilter> filters;
};

struct CommonDialogAnswer {
    int result = IDCANCEL;            // the message box's ID*; IDOK or IDCANCEL for the others
    std::vector<std::wstring> paths;  // full paths chosen (several for a multiple open)
};

using CommonDialogHook = std::function<std::optional<CommonDialogAnswer>(const CommonDialogRequest&)>;
// Answers each request without a window when it gives an answer; an empty hook or
// std::nullopt shows the dialog.
void SetCommonDialogHook(CommonDialogHook hook);
// Called on the dialog's thread once the dialog is up and waiting for input.
using CommonDialogShownHook = std::function<void(const CommonDialogRequest&, HWND dialog)>;
void SetCommonDialogShownHook(CommonDialogShownHook hook);

// The dialogs' own texts (buttons, labels, complaints) are English; a program
// with languages of its own gives a translator, null for none. Answers the
// translator it replaces, for a module that installs one only for a while.
using CommonDialogTranslator = std::function<std::wstring(const std::wstring& english)>;
CommonDialogTranslator SetCommonDialogTranslator(CommonDialogTranslator translator);

// --- message box -------------------------------------------------------------

// Shows the text with the button set, icon and default button of `type`, modal
// to the owner; answers IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES or IDNO.
int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

// --- file dialogs ------------------------------------------------------------

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    const wchar_t* lpstrFilter = nullptr;  // pairs separated by '\0', ending in "\0\0"
    DWORD nFilterIndex = 1;                // 1-based; set to the filter used
    wchar_t* lpstrFile = nullptr;          // in: start name; out: the path, or for a multiple
    DWORD nMaxFile = 0;                    // open with several files: folder\0name\0name\0\0
    const wchar_t* lpstrInitialDir = nullptr;
    const wchar_t* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    const wchar_t* lpstrDefExt = nullptr;
};
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);

// The class-library file dialog: the filter written with '|'.
class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const wchar_t* defaultExtension = nullptr, const wchar_t* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const wchar_t* filter = nullptr, CWnd* parent = nullptr);

    // IDOK or IDCANCEL.
    INT_PTR DoModal();
    std::wstring GetPathName() const;  // the first chosen path
    std::wstring GetFileName() const;
    std::wstring GetFileExt() const;
    std::wstring GetFolderPath() const;
    const std::vector<std::wstring>& GetPathNames() const { return m_paths; }
    // Walks the chosen paths: a null position means there are no more.
    void* GetStartPosition() const;
    std::wstring GetNextPathName(void*& position) const;

    OPENFILENAME m_ofn;  // flags, title, initial folder and buffer size may be set before DoModal

private:
    BOOL m_open;
    std::wstring m_filter;  // '\0'-separated copy
    std::wstring m_defExt;
    std::vector<wchar_t> m_buffer;
    std::vector<std::wstring> m_paths;
};

// --- folder picker -----------------------------------------------------------

struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFO {
    HWND hwndOwner = nullptr;
    LPCITEMIDLIST pidlRoot = nullptr;
    wchar_t* pszDisplayName = nullptr;  // MAX_PATH characters: the chosen folder's name
    const wchar_t* lpszTitle = nullptr;
    UINT ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
    int iImage = 0;
};
constexpr int MAX_PATH = 260;

// Shows the picker; the callback hears BFFM_INITIALIZED and BFFM_SELCHANGED and
// may send BFFM_SETSELECTIONW (wParam TRUE, lParam the path) and
// BFFM_SETSTATUSTEXTW (lParam the text) to the picker. Answers the chosen
// folder's item list (free it with CoTaskMemFree), or null when cancelled.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info);
// Writes the item list's path (up to MAX_PATH characters) into `path`.
BOOL SHGetPathFromIDList(LPCITEMIDLIST item, wchar_t* path);
// An item list for a path (what the picker answers); free it with CoTaskMemFree.
LPITEMIDLIST ItemListFromPath(const std::wstring& path);
