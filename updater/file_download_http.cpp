#include "updater/file_download_http.h"

#include "platform/net/http_download.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <chrono>
#include <climits>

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
    if (!m_worker.joinable())
        return;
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
    if (m_worker.joinable() && !HasEnded())
        return E_FAIL;
    Join();
    if (!IsWebAddress(UrlBytes(url))) {
        OutputDebugStringW((L"not an http or https address: " + ShownUrl(url) + L"\n").c_str());
        return E_FAIL;
    }
    m_url = url;
    m_destination = destination;
    m_received = 0;
    m_cancel = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_state = DownloadState::Running;
        m_error.clear();
    }
    OutputDebugStringW((L"start TRY TO Download..." + ShownUrl(url) + L"\n").c_str());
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
    const HttpResult result = HttpDownloadFile(options, m_destination, [this](std::uint64_t received, std::uint64_t) {
        m_received = received;
        return !m_cancel.load();
    });
    m_received = result.received;
    switch (result.outcome) {
    case HttpOutcome::Done: Finish(DownloadState::Done, {}); break;
    case HttpOutcome::Cancelled: Finish(DownloadState::Cancelled, result.error); break;
    case HttpOutcome::Failed: Finish(DownloadState::Failed, result.error); break;
    }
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
    return received > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(received);
}

void CFileDownloadHttp::Cancel()
{
    m_cancel = true;
}

bool CFileDownloadHttp::WaitForEnd(int milliseconds)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_ended.wait_for(guard, std::chrono::milliseconds(milliseconds),
                            [this] { return m_state != DownloadState::Running; });
}

std::wstring CFileDownloadHttp::Error() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return Utf8ToWide(m_error);
}
