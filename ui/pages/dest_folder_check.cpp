/*
 * Checks the destination folder the user typed against the disk when the edit loses the focus.
 * KeepTyped only mirrors typed text into the edit, cut to its limit; Check then compares it with
 * the current folder and either takes it, asks to use the fallback, or sends the user back to the
 * edit. A flag keeps Check from asking again while its question is up.
 */
#include "ui/pages/dest_folder_check.h"

#include "platform/controls/control_codes.h"
#include "platform/system/format.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"

#include <filesystem>

namespace {

void Show(CSkinDialogEx& page, const std::wstring& folder)
{
    // Written without notification, so showing the folder does not come back as a typed change.
    page.executive->SetText(DestFolderCheck::kEdit, folder.c_str(), FALSE);
    page.UpdateControls(DestFolderCheck::kEdit);
}

} // namespace

bool IsExistingFolder(const std::wstring& path)
{
    std::error_code ec;
    // An empty path is not a folder, and a failing check through `ec` answers false.
    return !path.empty() && std::filesystem::is_directory(WidePath(path), ec);
}

bool DestFolderCheck::KeepTyped(CSkinDialogEx& page, const wchar_t* edit, const std::wstring& text)
{
    // The answer false means the edit was not the destination folder edit.
    if (!edit || !EqualNoCase(edit, kEdit))
        return false;
    if (page.executive)
        page.executive->SetText(kEdit, text.substr(0, kLimit).c_str(), FALSE);
    return true;
}

void DestFolderCheck::Check(CSkinDialogEx& page, std::wstring& folder, const std::wstring& fallback)
{
    // A call that comes while the question is up returns at once, so the user is asked once.
    if (m_asking || !page.executive)
        return;
    std::wstring typed;
    page.executive->GetText(typed, kEdit);
    if (typed == folder)
        return;
    if (IsExistingFolder(typed)) {
        folder = typed;
        Show(page, folder);
        return;
    }
    m_asking = true;
    // The pattern is translated before the folder goes in.
    std::wstring question = FormatW(
        page.Translated(L"The folder \"%s\" does't exist! Would you like to set the default folder?").c_str(),
        typed.c_str());
    int answer = page.SkinMessageBox(question.c_str(), MB_YESNOCANCEL | MB_ICONHAND);
    if (answer == IDYES) {
        folder = fallback;
        Show(page, folder);
    } else if (answer == IDCANCEL) {
        Show(page, folder);
    } else if (CWnd* edit = page.FindSkinControl(kEdit); edit && edit->m_hWnd) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
    }
    m_asking = false;
}
