// The update decision and the updater's file work: reads the installed
// program's update.log and the server's update.ini, decides whether an update
// is offered, downloads and checks the signed files, applies the INI edits and
// cleans up after the install.
#pragma once

#include "updater/update_event_sink.h"
#include "updater/update_info.h"

#include "platform/system/com.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFileDownloadHttp;
struct SwitchChange;

// One IniItem edit: [section] key=value in `file`.
struct IniEdit {
    std::filesystem::path file;
    std::wstring section;
    std::wstring key;
    std::wstring value;
};

// How long the downloads may take, however slowly a server sends: the
// information, its signatures and the page each within a time, the package at
// no less than an average rate (on top of that time).
struct DownloadDeadlines {
    long infoMs = 60000;
    std::uint64_t packageBytesPerSecond = 2048;
};

class CFileManager {
public:
    CFileManager() = default;
    CFileManager(const CFileManager&) = delete;
    CFileManager& operator=(const CFileManager&) = delete;
    virtual ~CFileManager();

    // Reads update.log afresh; null when it is missing.
    CLocalUpdateInfo* LoadLocal();
    CLocalUpdateInfo* GetLocal() const { return m_local.get(); }
    CRemoteUpdateInfo* GetRemote() const { return m_remote.get(); }

    // Downloads `url` and its signature `url`.p7s into update.ini, checks the
    // signature and the freshness of the information and reads the file; the
    // information's sequence number is kept as the last seen when it holds a
    // release for this product's client and channel. Null when a
    // download fails or is cancelled through the sink (kind 1), the signature
    // does not hold or the information is stale; nothing unchecked is left
    // behind then.
    CRemoteUpdateInfo* DownloadRemote(const std::wstring& url);

    // Reads an update information file whose signature was already checked,
    // replacing the remote information.
    CRemoteUpdateInfo* ReadRemote(const std::filesystem::path& file);

    // Whether an update is offered (see the rules in the .cpp).
    BOOL Analyse(BOOL forcePro);

    std::wstring GetUpdateText();
    std::wstring GetVersionText();
    std::wstring GetTitle();

    // The IniItem edits of the remote information, each aimed at an INI file
    // inside the host folder.
    std::vector<IniEdit> CollectIniEdits() const;
    // Writes them.
    void ApplyIniItems();

    // After the extraction: as one step, puts the extracted files into the
    // library folder, records the new version in update.log, applies the INI
    // edits and deletes what the update names (see SwitchFiles), then removes
    // the downloads. E_FAIL, with the installed version unchanged and the
    // reason in GetFailure, when that cannot be done.
    HRESULT FinishInstall();

    // Downloads the cabinet of the selected channel and its signature, with
    // progress through the sink (kind 2), and checks that it is the very
    // package the information pins (length and SHA-256). E_ABORT when
    // cancelled.
    HRESULT DownloadCab();

    // Fetches the web page `url` of the dialog (http or https, as every
    // download: never from https to http, at most a small size) into the
    // update folder, with the waits reported through the sink (kind 1). The
    // file, or empty when it could not be had (the failure is only logged).
    std::filesystem::path DownloadPage(const std::wstring& url);

    // Checks a downloaded file's detached signature against the publisher's
    // certificate beside the library.
    bool VerifySignedFile(const std::filesystem::path& file);

    // Why the last check or download was refused: one sentence for the user,
    // in their language; empty when nothing was refused.
    const std::wstring& GetFailure() const { return m_failure; }
    // What went wrong in detail (paths, the server's or the library's words),
    // for the log.
    const std::wstring& GetFailureDetails() const { return m_failureDetails; }
    void ClearFailure()
    {
        m_failure.clear();
        m_failureDetails.clear();
    }
    // Records `text` (the sentence as written; it is translated) as the
    // failure and `details` beside it, logs both and returns false.
    bool Refuse(const std::wstring& text, const std::wstring& details = {});
    // Refuses what only the computer's date refuses, naming that date.
    bool RefuseOnTheDate(const std::wstring& details);

    // Reloads the professional flag from Carepoint.ini.
    void ReadProFlag();
    bool IsPro() const { return m_pro; }

    void SetEventSink(IUpdateEventSink* sink) { m_sink = sink; }
    IUpdateEventSink* GetEventSink() const { return m_sink; }
    void SetSilent(bool silent) { m_silent = silent; }
    void SetDeadlines(const DownloadDeadlines& deadlines) { m_deadlines = deadlines; }
    const DownloadDeadlines& GetDeadlines() const { return m_deadlines; }

private:
    // Runs one download to its end; `keepGoing` is asked between waits with the
    // bytes received and may cancel it. Failures are reported to the user.
    // `quiet`: a failure is logged only.
    HRESULT Fetch(const std::wstring& url, const std::filesystem::path& destination, std::uint64_t maxBytes,
                  long deadlineMs, const std::function<bool(ULONG received)>& keepGoing, bool quiet = false);
    // Whether the information is current; its sequence into `sequence`.
    bool IsFresh(const std::filesystem::path& info, std::uint64_t* sequence);
    void RememberSequence(std::uint64_t sequence);
    // The changes of the install below `folder`; edits and removals outside it
    // are handed back to be done after the switch.
    std::optional<std::vector<SwitchChange>> PlanInstall(const std::filesystem::path& folder, std::vector<IniEdit>& laterEdits,
                                          std::vector<std::filesystem::path>& laterRemovals);

    std::unique_ptr<CLocalUpdateInfo> m_local;
    std::unique_ptr<CRemoteUpdateInfo> m_remote;
    IUpdateEventSink* m_sink = nullptr;
    bool m_pro = false;
    bool m_silent = true;
    std::wstring m_failure;
    std::wstring m_failureDetails;
    DownloadDeadlines m_deadlines;
};

// Removes a downloaded file together with its signature.
void RemoveWithSignature(const std::filesystem::path& file);
