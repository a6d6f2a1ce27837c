// The dialog shown while files are added: which load runs, "k / n" files done
// and a bar, and a cancel button. The loader starts when the dialog is up and
// reaches it only by posted messages.
#pragma once

#include "ui/dialog/dialog_glue.h"

#include <atomic>
#include <functional>

class CZintarAppModuleUIMain;

class CDlgLoadingFile : public CSkinDialogInfo<CSkinDialogEx, CZintarAppModuleUIMain> {
public:
    static constexpr UINT WM_LOADING_PROGRESS = WM_USER + 102;  // files done, files in all
    static constexpr UINT WM_LOADING_END = WM_USER + 103;
    static constexpr UINT WM_LOADING_TITLE = WM_USER + 104;     // a constant text
    // What DoModal answers.
    static constexpr int kFinished = 1;
    static constexpr int kCancelled = 2;
    static constexpr int kNotStarted = 3;

    CDlgLoadingFile();

    // Starts the work once the window exists; false ends the dialog at once
    // with kNotStarted.
    std::function<bool(HWND dialog)> onStart;
    // Set by the cancel buttons before the dialog ends with kCancelled.
    std::atomic<bool>* cancelFlag = nullptr;

    void Cancel();

    BOOL OnInitDialog() override;
    void OnButtonClicked(const wchar_t* name) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
