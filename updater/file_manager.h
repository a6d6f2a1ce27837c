// The update decision and the updater's file work: reads the installed
// program's update.log and the server's update.ini, decides whether an update
// is offered, downloads and checks the signed files, applies the INI edits and
// cleans up after the install.
#pragma once

#include "updater/update_event_sink.h"
#include "updater/update_info.h"

#include "platform/system/com.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class CFileDownloadHttp;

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
    // signature and reads the file. Null when a download fails or is cancelled
    // through the sink (kind 1), or the signature does not hold; nothing
    // unchecked is left behind then.
    CRemoteUpdateInfo* DownloadRemote(const std::wstring& url);

    // Reads an update information file whose signature was already checked,
    // replacing the remote information.
    CRemoteUpdateInfo* ReadRemote(const std::filesystem::path& file);

    // Whether an update is offered (see the rules in the .cpp).
    BOOL Analyse(BOOL forcePro);

    std::wstring GetUpdateText();
    std::wstring GetVersionText();
    std::wstring GetTitle();

    // Writes the IniItem edits of the remote information into INI files inside
    // the host folder.
    void ApplyIniItems();

    // After the install: moves the extracted files into the library folder,
    // records the new version in update.log, deletes what the update names and
    // removes the downloads.
    HRESULT FinishInstall();

    // Downloads the cabinet of the selected channel and its signature, with
    // progress through the sink (kind 2). E_ABORT when cancelled.
    HRESULT DownloadCab();

    // Checks a downloaded file's detached signature against the publisher's
    // certificate beside the library.
    bool VerifySignedFile(const std::filesystem::path& file);

    // Reloads the professional flag from Carepoint.ini.
    void ReadProFlag();
    bool IsPro() const { return m_pro; }

    void SetEventSink(IUpdateEventSink* sink) { m_sink = sink; }
    IUpdateEventSink* GetEventSink() const { return m_sink; }
    void SetSilent(bool silent) { m_silent = silent; }

private:
    // Runs one download to its end; `keepGoing` is asked between waits with the
    // bytes received and may cancel it. Failures are reported to the user.
    HRESULT Fetch(const std::wstring& url, const std::filesystem::path& destination,
                  const std::function<bool(ULONG received)>& keepGoing);
    bool PlaceStagedFiles();
    void DeleteNamedFiles();

    std::unique_ptr<CLocalUpdateInfo> m_local;
    std::unique_ptr<CRemoteUpdateInfo> m_remote;
    IUpdateEventSink* m_sink = nullptr;
    bool m_pro = false;
    bool m_silent = true;
};

// Removes a downloaded file together with its signature.
void RemoveWithSignature(const std::filesystem::path& file);
