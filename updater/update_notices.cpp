/*
 * Routes the updater's messages and page openings to the user interface that a host registered.
 * When the caller asks for silence or no interface is set, they go to the debugger output instead.
 */
#include "updater/update_notices.h"

#include "updater/file_download_http.h"

#include "platform/system/process_info.h"

#include <atomic>

namespace {

// Process-wide on purpose: the library's one user interface and error switch, set by its host.
std::atomic<IUpdateUserInterface*> g_ui{nullptr};
std::atomic<bool> g_reportErrors{true};

void Log(const std::wstring& text)
{
    OutputDebugStringW((L"Update: " + text + L"\n").c_str());
}

} // namespace

void SetUpdateUserInterface(IUpdateUserInterface* ui) { g_ui = ui; }
bool UpdateErrorsReported() { return g_reportErrors; }
void SetUpdateErrorsReported(bool report) { g_reportErrors = report; }

void TellUser(const std::wstring& text, bool silent)
{
    // The pointer is read once, so the null check and the call use the same interface even if
    // another thread replaces it.
    IUpdateUserInterface* ui = g_ui;
    if (silent || !ui) {
        Log(text);
        return;
    }
    ui->ShowMessage(text);
}

void ReportUpdateError(const std::wstring& text, bool silent)
{
    TellUser(text, silent || !UpdateErrorsReported());
}

void OpenPageForUser(const std::wstring& url, bool silent)
{
    IUpdateUserInterface* ui = g_ui;
    if (silent || !ui) {
        Log(L"page to open: " + ShownUrl(url));
        return;
    }
    ui->OpenWebPage(url);
}
