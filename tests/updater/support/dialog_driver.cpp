/*
 * Drives the update dialog through two hooks set in the constructor. Every message box is answered
 * with IDOK and has its text and caption recorded. Each dialog stage is counted or passed to the
 * callback the test set for it. Each opening starts a thread that moves the headless clock, and
 * the destructor removes both hooks before joining those threads.
 */
#include "support/dialog_driver.h"

#include "platform/controls/common_dialogs.h"
#include "platform/controls/controls.h"
#include "platform/controls/page_view.h"
#include "platform/graphics/surface.h"

DialogDriver::DialogDriver() : backend(UseHeadlessBackend())
{
    InitCommonControls();
    SetCommonDialogHook([this](const CommonDialogRequest& request) -> std::optional<CommonDialogAnswer> {
        messages.push_back(request.text);
        captions.push_back(request.caption);
        return CommonDialogAnswer{IDOK, {}};
    });
    CDlgUpdateStatus::SetHook([this](CDlgUpdateStatus& dialog, CDlgUpdateStatus::Stage stage) {
        if (stage == CDlgUpdateStatus::Stage::Opened) {
            ++opened;
            // Each opening adds one clock thread; all of them are joined only in the destructor.
            if (onOpened)
                onOpened(dialog);
            // The check is due 200 ms of the test clock after the dialog opened.
            m_clock.emplace_back([this] { backend.Advance(250); });
        } else if (stage == CDlgUpdateStatus::Stage::Checked) {
            ++checked;
            if (onChecked)
                onChecked(dialog);
        } else if (stage == CDlgUpdateStatus::Stage::Downloading) {
            if (onDownloading)
                onDownloading(dialog);
        } else if (stage == CDlgUpdateStatus::Stage::ClosingProgram) {
            if (onClosingProgram)
                onClosingProgram(dialog);
        } else if (stage == CDlgUpdateStatus::Stage::ProgramToBeClosed) {
            if (onProgramToBeClosed)
                onProgramToBeClosed(dialog);
        } else if (stage == CDlgUpdateStatus::Stage::InstallCancelled) {
            if (onInstallCancelled)
                onInstallCancelled(dialog);
        }
    });
}

DialogDriver::~DialogDriver()
{
    // Hooks are cleared before the threads are joined, so no later stage or message box reaches a
    // driver that is being destroyed. Messages still queued are pumped last.
    CDlgUpdateStatus::SetHook(nullptr);
    SetCommonDialogHook(nullptr);
    for (std::thread& t : m_clock)
        t.join();
    PumpWaitingMessages();
}

void DialogDriver::Click(HWND control)
{
    RECT r;
    GetClientRect(control, &r);
    // The centre of the client area, e.g. (50, 12) for a 100 × 24 control, is turned into screen
    // coordinates for the backend.
    POINT centre{r.right / 2, r.bottom / 2};
    ClientToScreen(control, &centre);
    backend.Click(centre);
}

bool DialogDriver::ClickLink(CDlgUpdateStatus& dialog)
{
    HWND page = ::GetDlgItem(dialog.m_hWnd, IDC_UPDATE_PAGE);
    SurfacePtr frame = CaptureWindowFrame(dialog.m_hWnd);
    RECT window, view;
    GetWindowRect(dialog.m_hWnd, &window);
    GetWindowRect(page, &view);
    for (int y = view.top; y < view.bottom; ++y)
        for (int x = view.left; x < view.right; ++x)
            if ((frame->Row(y - window.top)[x - window.left] & 0xFFFFFF) == 0x0000CC) {
                backend.Click({x, y});
                return true;
            }
    return false;
}
