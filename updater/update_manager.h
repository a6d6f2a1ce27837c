// The updater's workflow: the update check (a notification to the server, the
// signed update information and the decision), the install (the signed
// cabinet, closing the host program, the extraction command) and the clean-up
// after the install.
#pragma once

#include "updater/command_line_update.h"
#include "updater/file_manager.h"

#include "platform/net/http_download.h"
#include "platform/system/folder_lock.h"
#include "platform/system/program_closer.h"
#include "platform/system/program_use_lock.h"
#include "platform/system/types.h"

#include <string>
#include <vector>

// Closes the host program for the install.
class CKillProcessHelper {
public:
    // Asks process `pid`, when it is this user's and runs from `programFolder`,
    // to close as its own close does; a program that said it closes and then
    // stays for `answerMs` is killed, a silent one is left alone. TRUE once it
    // has ended.
    BOOL Kill(std::int32_t pid, const std::filesystem::path& programFolder, int answerMs);
    // The same with the outcome in full.
    CloseProgramResult Close(std::int32_t pid, const std::filesystem::path& programFolder,
                             const CloseProgramOptions& options);
};

class CUpdateManager {
public:
    CUpdateManager();
    CUpdateManager(const CUpdateManager&) = delete;
    CUpdateManager& operator=(const CUpdateManager&) = delete;
    virtual ~CUpdateManager();

    // Downloads and checks the package, then asks the host program to close
    // (it may ask its user to save first). 0 when the update is ready for the
    // extraction command, 1 when there is nothing to install, else the failure
    // (E_ABORT: cancelled, or the program stayed open, with the reason in
    // GetFailure; UPDATE_E_NO_PACKAGE: none for this edition).
    virtual HRESULT Install();
    // Returns at once: the manager runs no thread of its own.
    virtual void WaitForDownload();
    // The first line of the answer to `url`; empty on failure or cancel (the
    // failure is reported to the user).
    virtual std::wstring HttpGetLine(const std::wstring& url);

    // S_OK: an update (or the professional offer); E_ABORT: none; E_FAIL: no
    // local information or the update information could not be had;
    // E_INVALIDARG: no address.
    HRESULT CheckForUpdate(const CCommandLineUpdate& commandLine);

    // After the extraction: checks the unpacked files against the package,
    // closes the host program should it run again, and installs them as one
    // step (see CFileManager::FinishInstall). A failure leaves the old version.
    HRESULT FinishInstall();
    std::wstring GetTitle() { return m_fileManager.GetTitle(); }
    std::wstring GetVersionText() { return m_fileManager.GetVersionText(); }
    std::wstring GetUpdateText() { return m_fileManager.GetUpdateText(); }
    CLocalUpdateInfo* GetLocalInfo() { return m_fileManager.GetLocal(); }
    CFileManager& GetFileManager() { return m_fileManager; }

    // "\"<staging folder>\" \"<cabinet>\"", set by a successful Install.
    const std::wstring& GetExtractArgs() const { return m_extractArgs; }
    // The extraction as an argument vector (the program by absolute path); empty
    // until a successful Install.
    std::vector<std::wstring> GetExtractCommand() const;

    std::int32_t GetPid() const { return m_pid; }
    bool IsSilent() const { return m_silent; }
    bool HasProOffer() const { return m_proOffer; }
    void SetHostWindow(HWND window) { m_hostWindow = window; }
    HWND GetHostWindow() const { return m_hostWindow; }
    // How long the host program may stay silent when asked to close before its
    // user is asked to close it (it is never killed while it may ask its user).
    void SetCloseAnswerMs(int milliseconds) { m_closeAnswerMs = milliseconds; }

    // Why the last step failed, for the user; empty when it did not.
    const std::wstring& GetFailure() const { return m_fileManager.GetFailure(); }
    const std::wstring& GetFailureDetails() const { return m_fileManager.GetFailureDetails(); }

private:
    // Takes the update folder for this updater alone and brings an install
    // that an earlier updater left unfinished to its end, with no program of
    // the folder running (a silent check closes none for it). False, with the
    // failure set, when another updater works there or it cannot be ended.
    bool TakeUpdateFolder();
    // Asks program `pid` to close, with the waits reported through the sink.
    // S_OK once it is gone, S_FALSE when it is not ours to close; E_ABORT,
    // with the reason in GetFailure when the program stays, or when the user
    // stopped waiting.
    HRESULT CloseHostProgram(std::int32_t pid);
    // Holds the program folder for this updater alone: every program of the
    // folder is asked to close first, and one that cannot be asked is waited
    // for, its user told. Results as CloseHostProgram's, E_FAIL when the folder
    // cannot be held.
    HRESULT HoldProgramFolder();
    // Waits a moment for the programs `running` while telling the user that
    // they must be closed; false when the user cancelled or nobody can be told.
    bool WaitForProgramsToClose(const std::vector<pid_t>& running);
    // Fetches the first line of `url` on a worker, asking the sink between
    // waits whether to go on. Cancelled, Failed (the reason in `error`) or Done.
    HttpOutcome GetLine(const std::wstring& url, std::wstring& line, std::wstring& error);

    FolderLock m_lock;
    // Held from before the unpacking until the switch is done: no program of
    // the folder runs meanwhile.
    ProgramUseLock m_programLock;
    CFileManager m_fileManager;
    std::wstring m_extractArgs;
    std::filesystem::path m_staging;
    std::filesystem::path m_cabinet;
    std::int32_t m_pid = 0;
    bool m_silent = true;
    HWND m_hostWindow = nullptr;
    bool m_proOffer = false;
    int m_closeAnswerMs = 60000;
};

// The extraction program the command runs: the program folder's link when there
// is one, else the system's.
std::filesystem::path CabinetExtractorPath();
