/*
 * Runs one download on a worker thread. Start resets the state and launches DownloadProc, whose
 * progress callback stores the byte count and reads the cancel flag; Finish records the outcome
 * and wakes all waiters. The state, the error text and the empty-answer stage share one mutex and
 * condition variable with WaitForEnd, OnAnswer's hold and Cancel. The byte count and the cancel
 * flag are atomics that are also read without the lock.
 */
#include "updater/file_download_http.h"

#include "platform/net/http_download.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <chrono>
#include <climits>

namespace {

void Log(const std::wstring& text)
{
    OutputDebugStringW((text + L"\n").c_str());
}

} // namespace

std::string UrlBytes(const std::wstring& url)
{
    return WideToUtf8(url);
}

std::wstring ShownUrl(const std::wstring& url)
{
    return Utf8ToWide(UrlWithoutCredentials(UrlBytes(url)));
}

CFileDownloadHttp::~CFileDownloadHttp()
{
    // There is nothing to wait for when no worker was started or it was already joined.
    if (!m_worker.joinable())
        return;
    // WaitForEnd also returns false while the worker holds at an empty answer, so a held download
    // is cancelled here and Join does not wait on a worker parked there.
    if (!WaitForEnd(2000))
        Cancel();
    Join();
}

void CFileDownloadHttp::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

HRESULT CFileDownloadHttp::Start(const std::wstring& url, const std::filesystem::path& destination)
{
    // A worker that has ended must still be joined before m_worker can take a new thread; a
    // running one makes Start fail.
    if (m_worker.joinable() && !HasEnded())
        return E_FAIL;
    Join();
    if (!IsWebAddress(UrlBytes(url))) {
        Log(L"AfxParseURL FALSE!");
        Log(L"not an http or https address: " + ShownUrl(url));
        return E_FAIL;
    }
    m_url = url;
    m_destination = destination;
    // The counter and the cancel flag are reset before the new thread exists, so a Cancel left
    // from an earlier download does not stop this one.
    m_received = 0;
    m_cancel = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_state = DownloadState::Running;
        m_error.clear();
        m_emptyAnswer = EmptyAnswer::None;
    }
    // The session's options (time-outs, retries) are those of every transfer.
    Log(L"m_pInternetSession->SetOption()!");
    Log(L"start TRY TO Download..." + ShownUrl(url));
    m_worker = std::thread([this] { DownloadProc(); });
    return S_OK;
}

void CFileDownloadHttp::DownloadProc()
{
    HttpRequestOptions options;
    options.url = UrlBytes(m_url);
    options.caFile = m_caFile;
    options.maxBytes = m_maxBytes;
    options.totalTimeoutMs = m_deadlineMs;
    // The connection and the answer are made here, off the caller's thread;
    // the body is read from "Begin DownloadImpl Thread!!!" on.
    options.onConnection = [](bool made) { Log(made ? L"Get Connection Success" : L"Get Connection False"); };
    options.onAnswer = [this](bool hasBytes) { return OnAnswer(hasBytes); };
    // Returning false from the progress callback asks HttpDownloadFile to stop; the cancel flag is
    // read on each report.
    const HttpResult result = HttpDownloadFile(options, m_destination, [this](std::uint64_t received, std::uint64_t) {
        m_received = received;
        return !m_cancel.load();
    });
    // The final count comes from the result and replaces the last progress report.
    m_received = result.received;
    switch (result.outcome) {
    case HttpOutcome::Done: Finish(DownloadState::Done, {}); break;
    case HttpOutcome::Cancelled: Finish(DownloadState::Cancelled, result.error); break;
    case HttpOutcome::Failed: Finish(DownloadState::Failed, result.error); break;
    }
}

bool CFileDownloadHttp::OnAnswer(bool hasBytes)
{
    if (hasBytes) {
        Log(L"file right");
    } else {
        // The worker parks here, and wait releases the lock while it sleeps. The first notify_all
        // wakes a WaitForEnd caller so it sees the Waiting stage. The worker resumes once
        // ContinueAfterEmptyAnswer moves the stage to Seen or a cancel arrives.
        std::unique_lock<std::mutex> guard(m_lock);
        if (m_holdAtEmptyAnswer) {
            m_emptyAnswer = EmptyAnswer::Waiting;
            m_ended.notify_all();
            m_ended.wait(guard, [this] { return m_emptyAnswer != EmptyAnswer::Waiting || m_cancel; });
        }
    }
    // This is checked for non-empty answers too, so a cancel that came before the answer stops the
    // download before its body is read.
    if (m_cancel)
        return false;
    Log(L"Begin DownloadImpl Thread!!!");
    return true;
}

bool CFileDownloadHttp::IsWaitingAtEmptyAnswer() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_emptyAnswer == EmptyAnswer::Waiting;
}

void CFileDownloadHttp::ContinueAfterEmptyAnswer()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Only a waiting stage moves to Seen; at any other time the call changes nothing but wakes
        // waiters.
        if (m_emptyAnswer == EmptyAnswer::Waiting)
            m_emptyAnswer = EmptyAnswer::Seen;
    }
    m_ended.notify_all();
}

void CFileDownloadHttp::Finish(DownloadState state, const std::string& error)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_state = state;
        m_error = error;
    }
    m_ended.notify_all();
}

DownloadState CFileDownloadHttp::State() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state;
}

bool CFileDownloadHttp::HasEnded() const
{
    const DownloadState state = State();
    return state != DownloadState::Running;
}

ULONG CFileDownloadHttp::Received() const
{
    const std::uint64_t received = m_received;
    // Above ULONG_MAX bytes the count stays at ULONG_MAX instead of wrapping.
    return received > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(received);
}

void CFileDownloadHttp::Cancel()
{
    {
        // Under the lock, so that a worker waiting at an empty answer cannot miss it.
        std::lock_guard<std::mutex> guard(m_lock);
        m_cancel = true;
    }
    m_ended.notify_all();
}

bool CFileDownloadHttp::WaitForEnd(int milliseconds)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // Waking also on the Waiting stage lets a polling owner react to an empty answer; the return
    // value still tells only whether the download ended.
    m_ended.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] {
        return m_state != DownloadState::Running || m_emptyAnswer == EmptyAnswer::Waiting;
    });
    return m_state != DownloadState::Running;
}

std::wstring CFileDownloadHttp::Error() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return Utf8ToWide(m_error);
}
