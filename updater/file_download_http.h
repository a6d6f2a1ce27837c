// One file fetched over HTTP or HTTPS on a worker thread, so that the caller
// can follow the progress, keep its window alive and cancel. The file arrives
// under its destination name only when it came whole.
#pragma once

#include "platform/system/com.h"
#include "platform/system/types.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

enum class DownloadState { Idle, Running, Done, Failed, Cancelled };

class CFileDownloadHttp {
public:
    CFileDownloadHttp() = default;
    CFileDownloadHttp(const CFileDownloadHttp&) = delete;
    CFileDownloadHttp& operator=(const CFileDownloadHttp&) = delete;
    // Waits for the worker, cancelling it when it does not end within 2 s.
    virtual ~CFileDownloadHttp();

    // Starts fetching `url` (http or https only) into `destination`. E_FAIL when
    // the address is not one or a download already runs.
    HRESULT Start(const std::wstring& url, const std::filesystem::path& destination);

    // The certificate authorities trusted for https; empty: the system's store.
    void SetTrustedAuthorities(const std::filesystem::path& caFile) { m_caFile = caFile; }
    // The largest file accepted; a longer answer fails the download. 0: no limit.
    void SetMaxBytes(std::uint64_t bytes) { m_maxBytes = bytes; }
    // The time the whole download may take; 0: no limit.
    void SetDeadline(long milliseconds) { m_deadlineMs = milliseconds; }

    // 1 once the file is in place.
    BOOL IsDone() const { return State() == DownloadState::Done; }
    DownloadState State() const;
    bool HasEnded() const;
    // Bytes written so far.
    ULONG Received() const;
    // Asks the worker to stop; the request stays until the next Start, so a
    // cancel that comes before the worker looks is never lost.
    void Cancel();
    // Waits up to `milliseconds` for the download to end (or to wait at an
    // empty answer); true once it has ended.
    bool WaitForEnd(int milliseconds);

    // Set before Start by an owner that tells the user when the server's
    // answer holds no bytes: the download then waits at that point, before
    // anything is stored, until ContinueAfterEmptyAnswer (or a cancel).
    void SetHoldAtEmptyAnswer(bool hold) { m_holdAtEmptyAnswer = hold; }
    bool IsWaitingAtEmptyAnswer() const;
    void ContinueAfterEmptyAnswer();
    // Why the download failed.
    std::wstring Error() const;

protected:
    virtual void DownloadProc();

private:
    enum class EmptyAnswer { None, Waiting, Seen };
    // On the worker: true to go on.
    bool OnAnswer(bool hasBytes);
    void Finish(DownloadState state, const std::string& error);
    void Join();

    std::wstring m_url;
    std::filesystem::path m_destination;
    std::filesystem::path m_caFile;
    std::uint64_t m_maxBytes = 0;
    long m_deadlineMs = 0;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<std::uint64_t> m_received{0};
    mutable std::mutex m_lock;
    std::condition_variable m_ended;
    DownloadState m_state = DownloadState::Idle;
    std::string m_error;
    bool m_holdAtEmptyAnswer = false;
    EmptyAnswer m_emptyAnswer = EmptyAnswer::None;
};

// Wide text to the UTF-8 form transfers use.
std::string UrlBytes(const std::wstring& url);
// The address as logs and messages show it: never with a user name or password.
std::wstring ShownUrl(const std::wstring& url);
