// How the updater speaks to the user: through the window layer a host plugs in
// (message boxes, the web browser), or into the debugger output when there is
// none or the updater runs silent. An error box is never shown in silent mode.
#pragma once

#include <string>

struct IUpdateUserInterface {
    virtual void ShowMessage(const std::wstring& text) = 0;
    // Opens an http or https page in the user's browser.
    virtual void OpenWebPage(const std::wstring& url) = 0;

protected:
    ~IUpdateUserInterface() = default;
};

// The process's user interface for the updater; null: messages are only logged.
void SetUpdateUserInterface(IUpdateUserInterface* ui);

// Whether failures of the transfers are shown to the user (starts true; the
// automatic check turns it off for the rest of the process).
bool UpdateErrorsReported();
void SetUpdateErrorsReported(bool report);

// A message for the user: shown, or logged when `silent` or no interface is set.
void TellUser(const std::wstring& text, bool silent);
// A transfer's failure: shown like TellUser while errors are reported, else logged.
void ReportUpdateError(const std::wstring& text, bool silent);
// Opens `url` in the browser unless silent (then it is only logged).
void OpenPageForUser(const std::wstring& url, bool silent);
