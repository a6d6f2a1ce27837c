// The check of a destination folder typed into a page's "editDestFolder", made
// when an edit of the page loses the focus (the burning page and the source page).
#pragma once

#include "ui/dialog/skin_dialog_ex.h"

#include <string>

// Whether `path` names a folder that exists.
bool IsExistingFolder(const std::wstring& path);

class DestFolderCheck {
public:
    static constexpr const wchar_t* kEdit = L"editDestFolder";
    static constexpr size_t kLimit = 260;

    // Keeps what is typed into the folder edit in its row, cut at the limit,
    // for the check to read; false for another edit.
    static bool KeepTyped(CSkinDialogEx& page, const wchar_t* edit, const std::wstring& text);

    // `folder` is the destination kept so far. A typed folder that exists
    // becomes it; for a missing one the user is asked whether to take
    // `fallback`: Yes takes it, No gives the edit back with its text selected
    // for mending, Cancel shows `folder` again. The focus moves that the
    // question causes ask nothing again.
    void Check(CSkinDialogEx& page, std::wstring& folder, const std::wstring& fallback);

private:
    bool m_asking = false;
};
