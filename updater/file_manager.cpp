#include "updater/file_manager.h"

#include "updater/checked_number.h"
#include "updater/file_download_http.h"
#include "updater/path_inside.h"
#include "updater/update_notices.h"
#include "updater/update_paths.h"
#include "updater/version.h"

#include "platform/crypto/detached_signature.h"
#include "platform/net/http_download.h"
#include "platform/system/file_placement.h"
#include "platform/system/process_info.h"
#include "platform/system/profile.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"

#include <climits>
#include <vector>

namespace {

// How often a running download's caller is asked whether to go on.
constexpr int kPollMs = 50;

void Log(const std::wstring& text)
{
    OutputDebugStringW((text + L"\n").c_str());
}

std::wstring Trim(const std::wstring& text)
{
    const wchar_t* blanks = L" \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::wstring> SplitNonEmpty(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::wstring::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

int ClampToInt(ULONG value)
{
    return value > static_cast<ULONG>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

} // namespace

void RemoveWithSignature(const std::filesystem::path& file)
{
    if (file.empty())
        return;
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(SignatureFileOf(file), ec);
}

CFileManager::~CFileManager() = default;

CLocalUpdateInfo* CFileManager::LoadLocal()
{
    auto local = std::make_unique<CLocalUpdateInfo>();
    const std::filesystem::path log = UpdateLogPath();
    if (log.empty() || !local->Load(log)) {
        m_local.reset();
        return nullptr;
    }
    m_local = std::move(local);
    return m_local.get();
}

HRESULT CFileManager::Fetch(const std::wstring& url, const std::filesystem::path& destination,
                            const std::function<bool(ULONG received)>& keepGoing)
{
    CFileDownloadHttp download;
    std::error_code ec;
    if (std::filesystem::is_regular_file(ServerAuthoritiesPath(), ec))
        download.SetTrustedAuthorities(ServerAuthoritiesPath());
    if (FAILED(download.Start(url, destination))) {
        ReportUpdateError(L"Cannot download " + url, m_silent);
        return E_FAIL;
    }
    while (!download.WaitForEnd(kPollMs)) {
        if (keepGoing && !keepGoing(download.Received())) {
            download.Cancel();
            download.WaitForEnd(INT_MAX);
            return E_ABORT;
        }
    }
    switch (download.State()) {
    case DownloadState::Done: return S_OK;
    case DownloadState::Cancelled: return E_ABORT;
    default:
        ReportUpdateError(L"Cannot download " + url + L": " + download.Error(), m_silent);
        return E_FAIL;
    }
}

bool CFileManager::VerifySignedFile(const std::filesystem::path& file)
{
    const std::filesystem::path certificate = PublisherCertificatePath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(certificate, ec)) {
        Log(L"No publisher certificate at " + certificate.wstring() + L": no update is installed");
        return false;
    }
    std::string reason;
    if (!VerifyDetachedSignature(file, SignatureFileOf(file), certificate, &reason)) {
        Log(L"The signature of " + file.wstring() + L" does not hold: " + Utf8ToWide(reason));
        return false;
    }
    return true;
}

CRemoteUpdateInfo* CFileManager::DownloadRemote(const std::wstring& url)
{
    const std::filesystem::path ini = UpdateIniPath();
    if (ini.empty()) {
        Log(L"The update folder cannot be trusted: " + (UpdaterLibraryFolder() / "update").wstring());
        return nullptr;
    }
    auto keepGoing = [this](ULONG) { return !m_sink || !m_sink->OnEvent(UPDATE_EVENT_WAITING_FOR_INFO, 0, 0, 0); };
    const bool fetched = SUCCEEDED(Fetch(url, ini, keepGoing)) &&
                         SUCCEEDED(Fetch(url + L".p7s", SignatureFileOf(ini), keepGoing));
    m_remote.reset();
    if (!fetched || !VerifySignedFile(ini)) {
        RemoveWithSignature(ini);
        return nullptr;
    }
    return ReadRemote(ini);
}

CRemoteUpdateInfo* CFileManager::ReadRemote(const std::filesystem::path& file)
{
    m_remote = std::make_unique<CRemoteUpdateInfo>(file);
    return m_remote.get();
}

void CFileManager::ReadProFlag()
{
    m_pro = ParseInt32(GetPrivateProfileStringW(L"Config", L"IsProUpdate", L"0", CarepointIniPath())).value_or(0) != 0;
}

// The rules: no update without both descriptions and a client name; none when
// the texts are equal and the installed service pack is not lower; none when
// the installed version is newer; when it is older, only with a higher service
// pack and when the updater may install it (else the server's tips and page);
// then the oldest valid version decides.
BOOL CFileManager::Analyse(BOOL forcePro)
{
    if (!m_local || !m_remote || m_local->GetClientName().empty())
        return FALSE;
    Log(L"CFileManager::Analyse()");
    m_remote->SelectClient(m_local->GetClientName());
    ReadProFlag();
    const bool pro = m_pro || forcePro;
    const int installedPack = pro ? m_local->GetProServicePack() : m_local->GetServicePack();
    const int offeredPack = pro ? m_remote->GetProServicePack() : m_remote->GetServicePack();

    if (m_local->GetVersion() == m_remote->GetVersion() && installedPack >= offeredPack)
        return FALSE;
    const CVersion local = CVersion::Parse(m_local->GetVersion());
    const CVersion remote = CVersion::Parse(m_remote->GetVersion());
    const CVersion valid = CVersion::Parse(m_remote->GetValidVersion());
    if (!local.IsValid() || !remote.IsValid() || !valid.IsValid()) {
        Log(L"A version number is out of range: no update");
        return FALSE;
    }
    if (local > remote)
        return FALSE;
    if (local < remote) {
        if (installedPack >= offeredPack)
            return FALSE;
        if (m_remote->GetCanUpdate() == 0) {
            const std::wstring tips = m_remote->GetText(L"Tips");
            if (!tips.empty()) {
                TellUser(tips, m_silent);
                const std::wstring page = m_remote->GetDownloadUrl();
                if (!page.empty() && IsWebAddress(WideToUtf8(page)))
                    OpenPageForUser(page, m_silent);
            }
            return FALSE;
        }
    }
    if (valid.IsZero() || !(local < valid)) {
        WritePrivateProfileStringW(L"Update", L"Version", m_remote->GetVersion(), m_local->GetFile());
        // The text keeps its "+" line breaks: a line break would end the INI value.
        WritePrivateProfileStringW(L"Update", L"Info", m_remote->GetText(L"UpdateInfo"), m_local->GetFile());
        return TRUE;
    }
    TellUser(m_remote->GetText(L"Tips"), m_silent);
    return FALSE;
}

std::wstring CFileManager::GetUpdateText()
{
    if (m_remote) {
        if (!m_remote->GetUpdateText().empty())
            return m_remote->GetUpdateText();
        return m_remote->GetText(L"ShortDesc") + L"\r\n" + m_remote->GetText(L"LongDesc");
    }
    if (!m_local)
        LoadLocal();
    return m_local ? PlusToLineBreaks(m_local->GetText(L"Update", L"Info")) : std::wstring{};
}

std::wstring CFileManager::GetVersionText()
{
    if (m_remote)
        return m_remote->GetVersion();
    if (!m_local)
        LoadLocal();
    return m_local ? m_local->GetText(L"Update", L"Version") : std::wstring{};
}

std::wstring CFileManager::GetTitle()
{
    if (!m_local)
        LoadLocal();
    return m_local ? m_local->GetText(L"Dialog", L"UpdateTitle") : std::wstring{};
}

void CFileManager::ApplyIniItems()
{
    if (!m_remote)
        return;
    const std::filesystem::path host = UpdaterHostFolder();
    for (const std::wstring& item : m_remote->GetList(L"IniItemCount", L"IniItem", 0)) {
        const std::vector<std::wstring> pieces = SplitNonEmpty(item, L',');
        if (pieces.size() != 4)
            continue;
        std::wstring file, section, key, value;
        for (const std::wstring& piece : pieces) {
            const std::vector<std::wstring> halves = SplitNonEmpty(piece, L':');
            if (halves.size() != 2)
                break;
            const std::wstring name = Trim(halves[0]);
            const std::wstring text = Trim(halves[1]);
            if (EqualNoCase(name, L"Filename"))
                file = text;
            else if (EqualNoCase(name, L"Section"))
                section = text;
            else if (EqualNoCase(name, L"Keyname"))
                key = text;
            else if (EqualNoCase(name, L"Value"))
                value = text;
        }
        if (file.empty() || section.empty() || key.empty())
            continue;
        const std::optional<std::filesystem::path> target = AppPathInsideFolder(host, file);
        if (!target) {
            Log(L"INI edit outside the program folder skipped: " + file);
            continue;
        }
        WritePrivateProfileStringW(section, key, value, *target);
    }
}

bool CFileManager::PlaceStagedFiles()
{
    const std::filesystem::path staging = UpdateStagingFolder();
    std::error_code ec;
    if (staging.empty() || !std::filesystem::is_directory(staging, ec))
        return true;
    const std::filesystem::path target = UpdaterLibraryFolder();
    bool placed = true;
    for (auto it = std::filesystem::recursive_directory_iterator(staging, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::filesystem::file_status status = it->symlink_status(ec);
        if (ec || std::filesystem::is_directory(status))
            continue;
        const std::filesystem::path relative = it->path().lexically_relative(staging);
        std::string error;
        if (!std::filesystem::is_regular_file(status)) {
            Log(L"Not a plain file in the extracted update, skipped: " + relative.wstring());
            placed = false;
        } else if (!PlaceFileInto(it->path(), target, relative, &error)) {
            Log(L"Cannot install " + relative.wstring() + L": " + Utf8ToWide(error));
            placed = false;
        }
    }
    return placed && !ec;
}

void CFileManager::DeleteNamedFiles()
{
    const std::filesystem::path host = UpdaterHostFolder();
    std::error_code ec;
    for (const std::wstring& name : m_remote->GetList(L"DelFileCount", L"DelFile", 1)) {
        const std::optional<std::filesystem::path> file = PathInsideFolder(host, name);
        if (!file) {
            Log(L"Deletion outside the program folder skipped: " + name);
            continue;
        }
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(*file, ec)))
            std::filesystem::remove(*file, ec);
    }
    for (const std::wstring& name : m_remote->GetList(L"DelDirCount", L"DelDirName", 1)) {
        const std::optional<std::filesystem::path> folder = PathInsideFolder(host, name);
        if (!folder) {
            Log(L"Deletion outside the program folder skipped: " + name);
            continue;
        }
        if (std::filesystem::is_directory(std::filesystem::symlink_status(*folder, ec)))
            std::filesystem::remove_all(*folder, ec);
    }
}

HRESULT CFileManager::FinishInstall()
{
    const std::filesystem::path ini = UpdateIniPath();
    m_remote.reset();
    if (!LoadLocal() || ini.empty() || !VerifySignedFile(ini))
        return E_FAIL;
    ReadRemote(ini);
    if (m_local->GetClientName().empty())
        return E_INVALIDARG;
    m_remote->SelectClient(m_local->GetClientName());
    ReadProFlag();

    // The new files first: the version is recorded only once they are in place.
    if (!PlaceStagedFiles())
        return E_FAIL;

    const std::filesystem::path& log = m_local->GetFile();
    const wchar_t* packKey = m_pro ? L"ServiceProPack" : L"ServicePack";
    WritePrivateProfileStringW(L"Files", L"Version", m_remote->GetVersion(), log);
    WritePrivateProfileStringW(L"Files", packKey, std::to_wstring(m_remote->GetCount(packKey)), log);
    WritePrivateProfileStringW(L"Update", L"Version", m_remote->GetVersion(), log);
    WritePrivateProfileStringW(L"Update", L"Info", m_remote->GetText(L"UpdateInfo"), log);

    DeleteNamedFiles();

    std::error_code ec;
    RemoveWithSignature(ini);
    RemoveWithSignature(UpdateCabPath());
    std::filesystem::remove_all(UpdateStagingFolder(), ec);
    m_remote.reset();
    m_local.reset();
    return S_OK;
}

HRESULT CFileManager::DownloadCab()
{
    if (!m_remote)
        return E_FAIL;
    const std::filesystem::path cab = UpdateCabPath();
    if (cab.empty())
        return E_FAIL;
    const std::wstring url = m_remote->GetText(m_pro ? L"URL_PRO" : L"URL");
    const int size = m_remote->GetCount(m_pro ? L"ProCABFileSize" : L"CABFileSize");
    if (url.empty())
        return E_INVALIDARG;
    if (m_sink)
        m_sink->OnEvent(UPDATE_EVENT_CABINET, -1, 0, size);
    auto progress = [this, size](ULONG received) {
        return !m_sink || !m_sink->OnEvent(UPDATE_EVENT_CABINET, ClampToInt(received), size, 0);
    };
    HRESULT hr = Fetch(url, cab, progress);
    if (SUCCEEDED(hr))
        hr = Fetch(url + L".p7s", SignatureFileOf(cab), [&progress, size](ULONG) { return progress(size); });
    if (FAILED(hr))
        RemoveWithSignature(cab);
    return hr;
}
