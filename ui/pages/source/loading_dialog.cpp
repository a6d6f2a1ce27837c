/*
 * Runs the modal loading dialog. OnInitDialog clears the progress and hands the window handle to
 * onStart. The loader then posts title, progress and end messages, which OnWndMsg turns into the
 * label, the bar and the dialog's end. The cancel buttons and closing the window all set the
 * shared flag and end the dialog with kCancelled, while the end message gives kFinished.
 */
#include "ui/pages/source/loading_dialog.h"

#include "platform/system/format.h"
#include "platform/system/text.h"

#include <string_view>

CDlgLoadingFile::CDlgLoadingFile() : CSkinDialogInfo(137) {}

BOOL CDlgLoadingFile::OnInitDialog()
{
    CSkinDialogInfo::OnInitDialog();
    SetText(L"LDLabProgress", L"");
    SetValue(L"LDSliderProgress", 0);
    UpdateControls(L"LDLabProgress,LDSliderProgress");
    // The loader starts only now, so its first and last reports find the window.
    if (!onStart || !onStart(m_hWnd))
        EndDialog(kNotStarted);
    return TRUE;
}

void CDlgLoadingFile::Cancel()
{
    if (cancelFlag)
        *cancelFlag = true;
    EndDialog(kCancelled);
}

void CDlgLoadingFile::OnButtonClicked(const wchar_t* name)
{
    // A null name is compared as empty text.
    std::wstring_view button = name ? name : L"";
    if (EqualNoCase(button, L"LDBtnCancel") || EqualNoCase(button, L"LDBtnClose")) {
        Cancel();
        return;
    }
    CSkinDialogInfo::OnButtonClicked(name);
}

BOOL CDlgLoadingFile::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_LOADING_PROGRESS: {
        int done = static_cast<int>(wParam), all = static_cast<int>(lParam);
        SetText(L"LDLabProgress", FormatW(L"%d / %d\n", done, all).c_str());
        // Example: 3 of 4 files gives 75. When the total is zero the bar shows 0 rather than
        // dividing.
        SetValue(L"LDSliderProgress", all > 0 ? done * 100 / all : 0);
        UpdateControls(L"LDLabProgress,LDSliderProgress");
        *result = 1;
        return TRUE;
    }
    case WM_LOADING_END:
        EndDialog(kFinished);
        *result = 1;
        return TRUE;
    case WM_LOADING_TITLE:
        // wParam carries a pointer to constant text, which stays valid after the post; the text is
        // translated before it is shown.
        SetText(L"LDLabTitle", Translated(reinterpret_cast<const wchar_t*>(wParam)).c_str());
        UpdateControls(L"LDLabTitle");
        *result = 1;
        return TRUE;
    case WM_CLOSE:
        // Returning TRUE keeps the base class from closing the window as well, so Cancel sets the
        // flag first.
        Cancel();
        *result = 0;
        return TRUE;
    default:
        return CSkinDialogInfo::OnWndMsg(msg, wParam, lParam, result);
    }
}
