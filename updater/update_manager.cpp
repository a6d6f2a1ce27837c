#include "updater/update_manager.h"

#include "updater/cabinet_check.h"
#include "updater/file_download_http.h"
#include "updater/leftovers/update_leftovers.h"
#include "updater/program_switch.h"
#include "updater/update_notices.h"
#include "updater/update_paths.h"

#include "platform/net/http_download.h"
#include "platform/net/web_address.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/program_closer.h"
#include "platform/system/utf8.h"

namespace {

// The notification's answer is one line; anything longer is not read.
constexpr std::size_t kMaxLineAnswer = 64 * 1024;
// Room kept free beside an unpacked update.
constexpr std::uint64_t kSpareBytes = 16 << 20;

void Log(const std::wstring& text)
{
    OutputDebugStringW((text + L"\n").c_str());
}

} // namespace

std::filesystem::path CabinetExtractorPath()
{
    const std::filesystem::path beside = UpdaterLibraryFolder() / "cabextract";
    std::error_code ec;
    if (std::filesystem::exists(beside, ec))
        return beside;
    return "/usr/bin/cabextract";
}

BOOL CKillProcessHelper::Kill(std::int32_t pid, const std::filesystem::path& programFolder, int graceMs)
{
    switch (CloseProgramProcess(pid, programFolder, graceMs)) {
    case CloseProgramResult::Ended: return TRUE;
    case CloseProgramResult::NotAllowed:
        Log(L"Process " + std::to_wstring(pid) + L" is not this user's program; it is left running");
        return FALSE;
    case CloseProgramResult::NotFound: return FALSE;
    case CloseProgramResult::Failed:
        Log(L"Process " + std::to_wstring(pid) + L" could not be ended");
        return FALSE;
    }
    return FALSE;
}

CUpdateManager::CUpdateManager() = default;

bool CUpdateManager::TakeUpdateFolder()
{
    if (m_lock.Held())
        return true;
    const std::filesystem::path folder = UpdateFolder();
    if (folder.empty())
        return m_fileManager.Refuse(L"The update folder " + (UpdaterLibraryFolder() / "update").wstring() +
                                    L" cannot be trusted (others may write to it); nothing is updated.");
    switch (m_lock.Acquire(folder)) {
    case FolderLock::Result::Acquired: break;
    case FolderLock::Result::HeldElsewhere:
        return m_fileManager.Refuse(L"Another updater is already at work; try again when it has finished.");
    case FolderLock::Result::Failed:
        return m_fileManager.Refuse(L"The update folder " + folder.wstring() + L" cannot be locked.");
    }
    std::wstring error;
    switch (RecoverSwitch(UpdaterLibraryFolder(), UpdateJournalPath(), &error)) {
    case SwitchRecovery::None: break;
    case SwitchRecovery::Undone: Log(L"An interrupted install was undone; the previous version stays"); break;
    case SwitchRecovery::Finished: Log(L"An interrupted install was finished"); break;
    case SwitchRecovery::Failed:
        m_lock.Release();
        return m_fileManager.Refuse(L"An interrupted install cannot be brought to an end: " + error);
    }
    RemoveUpdateLeftovers(folder);
    return true;
}
CUpdateManager::~CUpdateManager() = default;

void CUpdateManager::WaitForDownload()
{
    // Every download is followed to its end by the operation that started it.
}

std::wstring CUpdateManager::HttpGetLine(const std::wstring& url)
{
    HttpRequestOptions options;
    options.url = WideToUtf8(url);
    std::error_code ec;
    if (std::filesystem::is_regular_file(ServerAuthoritiesPath(), ec))
        options.caFile = ServerAuthoritiesPath();
    std::string body;
    const HttpResult result = HttpGetText(options, body, kMaxLineAnswer);
    if (result.outcome != HttpOutcome::Done) {
        ReportUpdateError(L"Cannot reach " + ShownUrl(url) + L": " + Utf8ToWide(result.error), m_silent);
        return {};
    }
    const std::size_t end = body.find_first_of("\r\n");
    return Utf8ToWide(body.substr(0, end));
}

HRESULT CUpdateManager::CheckForUpdate(const CCommandLineUpdate& commandLine)
{
    m_pid = commandLine.pid;
    m_silent = commandLine.silent;
    m_proOffer = false;
    m_fileManager.SetSilent(m_silent);
    m_fileManager.ClearFailure();
    if (commandLine.url.empty())
        return E_INVALIDARG;
    if (!TakeUpdateFolder())
        return E_FAIL;
    CLocalUpdateInfo* local = m_fileManager.LoadLocal();
    if (!local)
        return E_FAIL;

    // The address is taken apart: a user name or password may hold "&".
    const std::string address = WideToUtf8(commandLine.url);
    const std::optional<std::string> notification = UrlWithParametersAdded(
        address, "&version=" + UrlEncode(WideToUtf8(local->GetVersion())) + "&SP=" + std::to_string(local->GetServicePack()));
    const std::optional<std::string> infoUrl = UrlCutAtFirstAmpersand(address);
    if (!notification || !infoUrl) {
        m_fileManager.Refuse(L"The update address is not a web address: " + ShownUrl(commandLine.url));
        return E_FAIL;
    }
    HttpGetLine(Utf8ToWide(*notification));
    if (!m_fileManager.DownloadRemote(Utf8ToWide(*infoUrl)))
        return E_FAIL;
    if (m_fileManager.Analyse(FALSE))
        return S_OK;
    if (!m_fileManager.IsPro() && m_fileManager.Analyse(TRUE)) {
        m_proOffer = true;
        return S_OK;
    }
    RemoveWithSignature(UpdateIniPath());
    return E_ABORT;
}

HRESULT CUpdateManager::Install()
{
    m_extractArgs.clear();
    m_staging.clear();
    m_cabinet.clear();
    if (!m_fileManager.Analyse(FALSE))
        return 1;
    if (!TakeUpdateFolder()) {
        TellUser(m_fileManager.GetFailure(), m_silent);
        return E_FAIL;
    }
    HRESULT hr = m_fileManager.DownloadCab();
    if (FAILED(hr))
        return hr;

    const std::filesystem::path cabinet = UpdateCabPath();
    std::wstring reason;
    if (!m_fileManager.VerifySignedFile(cabinet)) {
        RemoveWithSignature(cabinet);
        TellUser(L"The downloaded update does not carry a valid signature; it is not installed.", m_silent);
        return E_FAIL;
    }
    // The package is unpacked next to the program: it must fit there, with a
    // margin for the install's own files.
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(UpdateFolder(), ec);
    const std::uint64_t available = ec || space.available < kSpareBytes ? 0 : space.available - kSpareBytes;
    if (!CheckUpdateCabinet(cabinet, available, &reason)) {
        RemoveWithSignature(cabinet);
        m_fileManager.Refuse(L"The downloaded update cannot be installed: " + reason);
        TellUser(m_fileManager.GetFailure(), m_silent);
        return E_FAIL;
    }
    // A fresh, empty staging folder: the extraction never writes over files
    // that a running program may have mapped.
    const std::filesystem::path staging = UpdateStagingFolder();
    std::filesystem::remove_all(staging, ec);
    if (staging.empty() || !std::filesystem::create_directory(staging, ec)) {
        RemoveWithSignature(cabinet);
        return E_FAIL;
    }
    std::filesystem::permissions(staging, std::filesystem::perms::owner_all, ec);

    m_staging = staging;
    m_cabinet = cabinet;
    m_extractArgs = FormatW(L"\"%s\" \"%s\"", staging.wstring().c_str(), cabinet.wstring().c_str());
    return 0;
}

HRESULT CUpdateManager::FinishInstall()
{
    m_fileManager.ClearFailure();
    if (!TakeUpdateFolder())
        return E_FAIL;
    const std::filesystem::path staging = UpdateStagingFolder();
    std::wstring reason;
    if (staging.empty() || !CheckExtractedCabinet(UpdateCabPath(), staging, &reason)) {
        std::error_code ec;
        std::filesystem::remove_all(staging, ec);
        m_fileManager.Refuse(L"The update was not unpacked as it should be (" + reason +
                             L"); the installed version is unchanged.");
        return E_FAIL;
    }
    // Only now, with the new files ready, does the host program have to go.
    if (m_pid != 0)
        CKillProcessHelper().Kill(m_pid, UpdaterLibraryFolder(), m_closeGraceMs);
    return m_fileManager.FinishInstall();
}

std::vector<std::wstring> CUpdateManager::GetExtractCommand() const
{
    if (m_extractArgs.empty())
        return {};
    return {CabinetExtractorPath().wstring(), L"-q", L"-d", m_staging.wstring(), m_cabinet.wstring()};
}
