// Drives the update dialog on the headless backend like a user: the test clock
// is moved past the check's delay once the dialog is up, the texts are read
// when the check is done, and buttons and links are clicked with the mouse.
// Message boxes are answered with OK and written down.
#pragma once

#include "updater/dlg_update_status.h"

#include "platform/window/headless_backend.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

class DialogDriver {
public:
    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Called on the dialog's thread when it is up (before the check) and when
    // the check is done.
    std::function<void(CDlgUpdateStatus&)> onOpened;
    std::function<void(CDlgUpdateStatus&)> onChecked;
    // Called on each report of received cabinet bytes.
    std::function<void(CDlgUpdateStatus&)> onDownloading;
    // Called when the dialog starts to wait for a program to close, and when it
    // asks the user to close one that does not answer.
    std::function<void(CDlgUpdateStatus&)> onClosingProgram;
    std::function<void(CDlgUpdateStatus&)> onProgramToBeClosed;
    // Called when an install ended without closing the dialog (the program stayed).
    std::function<void(CDlgUpdateStatus&)> onInstallCancelled;

    void Click(HWND control);
    void ClickButton(CDlgUpdateStatus& dialog, int id) { Click(::GetDlgItem(dialog.m_hWnd, id)); }
    // Clicks the first pixel of link colour in the dialog's page view.
    bool ClickLink(CDlgUpdateStatus& dialog);

    static std::wstring Text(CDlgUpdateStatus& dialog, int id) { return GetWindowTextString(::GetDlgItem(dialog.m_hWnd, id)); }

    HeadlessBackend& backend;
    int opened = 0;
    int checked = 0;
    std::vector<std::wstring> messages;
    std::vector<std::wstring> captions;

private:
    std::vector<std::thread> m_clock;
};
