// The update dialog: runs the update check shortly after it opens, shows what
// was found (status, update text and the local purchase or information page),
// downloads and prepares the update when the user presses OK, and reports the
// download's progress. It is also the sink through which the file manager
// reports that progress and learns of a cancel. In automatic mode it stays out
// of sight unless an update is found.
#pragma once

#include "updater/command_line_update.h"
#include "updater/update_event_sink.h"
#include "updater/update_manager.h"

#include "platform/window/dialog.h"

#include <functional>
#include <string>

struct NMPAGELINK;

constexpr UINT IDD_UPDATE_STATUS = 1012;
constexpr int IDC_UPDATE_STATUS = 1001;
constexpr int IDC_UPDATE_PAGE = 1002;
constexpr int IDC_UPDATE_TEXT = 1005;
constexpr int IDC_UPDATE_PROGRESS = 1019;
constexpr UINT IDI_UPDATE = 1001;

// The name of the message by which the user's program and the dialog ask each
// other to start the install.
inline constexpr const wchar_t* kUpgradeMessageName = L"Upgrade-{15D9F76E-2CB3-4fe5-A1AC-D81C1473E299}";
// The links of a page that start the install rather than open a page.
inline constexpr const wchar_t* kUpgradeLinkPrefix = L"http://upgrade";

class CDlgUpdateStatus : public CDialog, public IUpdateEventSink {
public:
    CDlgUpdateStatus(CUpdateManager& manager, const CCommandLineUpdate& commandLine, bool automatic,
                     CWnd* parent = nullptr);
    // The manager outlives the dialog: it must not report to a dialog that is gone.
    ~CDlgUpdateStatus() override;

    // What UpdateMain and IsAutoUpdate answer once the dialog has ended.
    HRESULT GetResult() const { return m_result; }
    bool IsAutomatic() const { return m_automatic; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnEvent(int kind, int a, int b, int c) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void SetStatusText(const std::wstring& text);
    void ShowWebPage(const std::wstring& text);

    // The stages a test follows the dialog through, on the dialog's thread.
    enum class Stage { Opened, Checked, Downloading, ClosingProgram, ProgramToBeClosed, InstallCancelled };
    using Hook = std::function<void(CDlgUpdateStatus&, Stage)>;
    static void SetHook(Hook hook);

private:
    void Check();
    void PumpMessages();
    void OnNewWindow(NMPAGELINK* link);
    std::wstring LocalText(const wchar_t* key) const;

    CUpdateManager& m_manager;
    HWND m_progress = nullptr;
    HWND m_page = nullptr;
    bool m_cancelled = false;
    bool m_ended = false;          // Cancel ended the dialog
    bool m_checking = false;
    bool m_checked = false;
    bool m_installing = false;
    int m_closingShown = -1;       // the wait for a program on show (UPDATE_CLOSE_...), -1: none
    std::wstring m_text;
    bool m_automatic;
    CCommandLineUpdate m_commandLine;
    HRESULT m_result = S_OK;
};

// Registers the dialog's template (id IDD_UPDATE_STATUS).
void RegisterUpdateDialogTemplate();
// The number of the message named kUpgradeMessageName in this process.
UINT UpgradeMessage();
