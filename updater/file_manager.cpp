/*
 * Fetches the signed update information and the update package, checks them and installs the
 * update. DownloadRemote fetches the information and its detached signature through Fetch,
 * verifies the signature and the release's freshness, and keeps the result as the remote
 * description. Analyse compares that description with the local record loaded by LoadLocal.
 * DownloadCab fetches the package, which is pinned by length and SHA-256. FinishInstall verifies
 * the information again, plans the file switch with PlanInstall and applies it. Refuse and
 * RefuseOnTheDate record failures in m_failure and m_failureDetails, and the optional sink hears
 * progress and can cancel a fetch.
 */
#include "updater/file_manager.h"

#include "updater/checked_number.h"
#include "updater/file_download_http.h"
#include "updater/path_inside.h"
#include "updater/program_switch.h"
#include "updater/release_freshness.h"
#include "updater/update_notices.h"
#include "updater/update_paths.h"
#include "updater/update_strings.h"
#include "updater/version.h"

#include "platform/crypto/detached_signature.h"
#include "platform/crypto/file_digest.h"
#include "platform/net/http_download.h"
#include "platform/system/file_placement.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/profile.h"
#include "platform/system/text.h"
#include "platform/system/user_folders.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <vector>

namespace {

// How often a running download's caller is asked whether to go on.
constexpr int kPollMs = 50;
// INI edits name files of the user's application data (the configuration
// folder) by this.
constexpr const wchar_t* kAppDataPlaceholder = L"<appdata>";
// Real update information and signatures are a few kilobytes; nothing larger
// is stored before its signature can be checked.
constexpr std::uint64_t kMaxInfoBytes = 1 << 20;
// 64 << 10 is 64 KiB, the cap on a detached signature file.
constexpr std::uint64_t kMaxSignatureBytes = 64 << 10;
// The dialog's web page: the page view reads no more of a page than this.
constexpr std::uint64_t kMaxPageBytes = 1 << 20;
constexpr const wchar_t* kCannotDownload = L"The update could not be downloaded. Check the connection and try again later.";
// What the user is told when a server answers with an empty file.
constexpr const wchar_t* kFileError = L"文件错误";

void Log(const std::wstring& text)
{
    OutputDebugStringW((text + L"\n").c_str());
}

// Leading and trailing blanks go, so "  Key \r\n" gives "Key"; text of blanks only gives an empty
// string.
std::wstring Trim(const std::wstring& text)
{
    const wchar_t* blanks = L" \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Empty pieces are dropped: "a,,b" gives a and b, while "" or "," give nothing. The loop runs
// while start <= size so that the last piece, which reaches the end, is taken too.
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

// ULONG byte counts above INT_MAX reach the sink as INT_MAX.
int ClampToInt(ULONG value)
{
    return value > static_cast<ULONG>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

} // namespace

void RemoveWithSignature(const std::filesystem::path& file)
{
    // An empty path names no file. Removal errors are ignored, so a missing file or signature is
    // not a failure.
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
    // A missing folder or a record that does not load also drops any earlier record, so the
    // getters that rely on it then answer with empty text.
    if (log.empty() || !local->Load(log)) {
        m_local.reset();
        return nullptr;
    }
    m_local = std::move(local);
    return m_local.get();
}

bool CFileManager::Refuse(const std::wstring& text, const std::wstring& details)
{
    // The user sees the translated text, while the log keeps the untranslated text with its
    // details. The function returns false unconditionally, so a check can return its result
    // directly.
    m_failure = TranslateUpdateText(text);
    m_failureDetails = details;
    Log(details.empty() ? text : text + L" (" + details + L")");
    return false;
}

HRESULT CFileManager::Fetch(const std::wstring& url, const std::filesystem::path& destination,
                            std::uint64_t maxBytes, long deadlineMs,
                            const std::function<bool(ULONG received)>& keepGoing, bool quiet)
{
    // Each fetch gets a fresh download object, with its own worker and state.
    CFileDownloadHttp download;
    download.SetDeadline(deadlineMs);
    std::error_code ec;
    // The bundled authorities are used only when that file exists; otherwise the download falls
    // back to its default trust.
    if (std::filesystem::is_regular_file(ServerAuthoritiesPath(), ec))
        download.SetTrustedAuthorities(ServerAuthoritiesPath());
    download.SetMaxBytes(maxBytes);
    // Holding at an empty answer lets the user be told before anything is stored.
    download.SetHoldAtEmptyAnswer(true);
    if (FAILED(download.Start(url, destination))) {
        Log(L"Cannot download " + ShownUrl(url));
        ReportUpdateError(TranslateUpdateText(kCannotDownload), m_silent || quiet);
        return E_FAIL;
    }
    // The loop polls every kPollMs (50 ms). Each round either handles an empty answer or asks
    // keepGoing with the byte count so far. A false answer cancels the download, waits for the
    // worker to stop and gives E_ABORT.
    while (!download.WaitForEnd(kPollMs)) {
        if (download.IsWaitingAtEmptyAnswer()) {
            // The server answered with nothing: said at once, before the
            // download goes on; the check of what came decides.
            Log(L"The server's answer is empty: " + ShownUrl(url));
            ReportUpdateError(TranslateUpdateText(kFileError), m_silent || quiet);
            // The continue statement returns to the wait without asking keepGoing in this round.
            download.ContinueAfterEmptyAnswer();
            continue;
        }
        if (keepGoing && !keepGoing(download.Received())) {
            download.Cancel();
            download.WaitForEnd(INT_MAX);
            return E_ABORT;
        }
    }
    switch (download.State()) {
    case DownloadState::Done: return S_OK;
    case DownloadState::Cancelled: return E_ABORT;
    default: {
        const std::wstring details = ShownUrl(url) + L": " + download.Error();
        // Quiet fetches only log the failure and leave m_failure untouched. The others record it
        // through Refuse and report it, silently when m_silent is set.
        if (quiet) {
            Log(L"Cannot download " + details);
            return E_FAIL;
        }
        Refuse(kCannotDownload, details);
        ReportUpdateError(m_failure, m_silent);
        return E_FAIL;
    }
    }
}

bool CFileManager::VerifySignedFile(const std::filesystem::path& file)
{
    const std::filesystem::path certificate = PublisherCertificatePath();
    std::error_code ec;
    // Without the certificate nothing can be verified, so every signed file is refused.
    if (!std::filesystem::is_regular_file(certificate, ec))
        return Refuse(L"No publisher certificate is installed, so no update can be trusted.",
                      L"expected at " + certificate.wstring());
    std::string reason;
    bool outsideDates = false;
    if (VerifyDetachedSignature(file, SignatureFileOf(file), certificate, &reason, &outsideDates))
        return true;
    const std::wstring details = file.filename().wstring() + L": " + Utf8ToWide(reason);
    // When the signature fails only because today falls outside its validity, the user gets the
    // date message and can correct the clock.
    if (outsideDates)
        return RefuseOnTheDate(details);
    return Refuse(L"The update is not signed by its publisher and is not used.", details);
}

bool CFileManager::RefuseOnTheDate(const std::wstring& details)
{
    // The message shows today's UTC date, as the system clock gives it.
    const std::wstring date = UtcDateText(static_cast<std::int64_t>(std::time(nullptr)));
    m_failure = FormatW(TranslateUpdateText(L"The computer's date, %s, looks wrong: the update is not valid on it. "
                                            L"Set the right date and try again.")
                            .c_str(),
                        date.c_str());
    m_failureDetails = details;
    Log(m_failure + L" (" + details + L")");
    return false;
}

bool CFileManager::IsFresh(const std::filesystem::path& info, std::uint64_t* sequence)
{
    std::uint64_t lastSeen = 0;
    // Without a local record, or without a readable Update/Sequence value, the new sequence is
    // compared against 0.
    if (m_local)
        lastSeen = ParseSequence(m_local->GetText(L"Update", L"Sequence")).value_or(0);
    const ReleaseCheck check = CheckReleaseFreshness(info, lastSeen, static_cast<std::int64_t>(std::time(nullptr)));
    // A release judged stale by its dates alone gets the clock message rather than the message
    // about out-of-date information.
    if (!check.fresh && check.datesDecided)
        return RefuseOnTheDate(check.reason);
    if (!check.fresh)
        return Refuse(L"The update information is out of date or not genuine and is not used.", check.reason);
    *sequence = check.sequence;
    return true;
}

void CFileManager::RememberSequence(std::uint64_t sequence)
{
    if (!m_local || !m_remote || m_local->GetClientName().empty())
        return;
    // The sequence is this product's: information without a release for its
    // client and channel (another product's, signed by the same publisher)
    // must not make this product's own releases look old.
    m_remote->SelectClient(m_local->GetClientName());
    ReadProFlag();
    // A release counts as this product's when it has a version and, unless CanUpdate is 0, a
    // download address for the flavour in use (URL_PRO for pro).
    const bool ours = !m_remote->GetVersion().empty() &&
                      (m_remote->GetCanUpdate() == 0 || !m_remote->GetText(m_pro ? L"URL_PRO" : L"URL").empty());
    if (!ours) {
        Log(L"The update information holds no release for " + m_remote->GetSection() + L"; its sequence is not kept");
        return;
    }
    WritePrivateProfileStringW(L"Update", L"Sequence", std::to_wstring(sequence), m_local->GetFile());
}

std::filesystem::path CFileManager::DownloadPage(const std::wstring& url)
{
    const std::filesystem::path folder = UpdateFolder();
    if (folder.empty() || !IsWebAddress(UrlBytes(url)))
        return {};
    const std::filesystem::path page = folder / "page.html";
    // A sink that answers true to UPDATE_EVENT_WAITING_FOR_INFO cancels the fetch. Because the
    // fetch is quiet, a failure gives an empty path and only a log line.
    auto keepGoing = [this](ULONG) { return !m_sink || !m_sink->OnEvent(UPDATE_EVENT_WAITING_FOR_INFO, 0, 0, 0); };
    if (FAILED(Fetch(url, page, kMaxPageBytes, m_deadlines.infoMs, keepGoing, true)))
        return {};
    return page;
}

CRemoteUpdateInfo* CFileManager::DownloadRemote(const std::wstring& url)
{
    const std::filesystem::path ini = UpdateIniPath();
    if (ini.empty()) {
        Log(L"The update folder cannot be trusted: " + (UpdaterLibraryFolder() / "update").wstring());
        return nullptr;
    }
    // Cleared so that the m_failure check after the signature fetch sees only this attempt's
    // failure.
    ClearFailure();
    auto keepGoing = [this](ULONG) { return !m_sink || !m_sink->OnEvent(UPDATE_EVENT_WAITING_FOR_INFO, 0, 0, 0); };
    bool fetched = SUCCEEDED(Fetch(url, ini, kMaxInfoBytes, m_deadlines.infoMs, keepGoing));
    // The signature is fetched from the same address with ".p7s" appended and is stored beside the
    // information.
    if (fetched && FAILED(Fetch(url + L".p7s", SignatureFileOf(ini), kMaxSignatureBytes, m_deadlines.infoMs, keepGoing))) {
        fetched = false;
        // Only a signature fetch that recorded a failure, rather than a quiet cancel, is restated
        // as an unsigned update; the fetch's details are kept.
        if (!m_failure.empty())
            Refuse(L"The update is not signed by its publisher and is not used.", L"no signature: " + m_failureDetails);
    }
    // The old description is dropped before the checks, so a refused file leaves nothing behind
    // for Analyse or DownloadCab.
    m_remote.reset();
    std::uint64_t sequence = 0;
    // Freshness is judged only once the signature holds. A refused file is deleted with its
    // signature, so FinishInstall cannot pick it up later.
    if (!fetched || !VerifySignedFile(ini) || !IsFresh(ini, &sequence)) {
        RemoveWithSignature(ini);
        return nullptr;
    }
    ReadRemote(ini);
    // This runs after ReadRemote so that RememberSequence looks for this product's release in the
    // new description.
    RememberSequence(sequence);
    return m_remote.get();
}

CRemoteUpdateInfo* CFileManager::ReadRemote(const std::filesystem::path& file)
{
    m_remote = std::make_unique<CRemoteUpdateInfo>(file);
    return m_remote.get();
}

void CFileManager::ReadProFlag()
{
    // A missing, non-numeric or zero IsProUpdate means the standard flavour.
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

    // Equal version texts, with an installed pack that is not below the offered one, mean the
    // product is up to date.
    if (m_local->GetVersion() == m_remote->GetVersion() && installedPack >= offeredPack)
        return FALSE;
    const CVersion local = CVersion::Parse(m_local->GetVersion());
    const CVersion remote = CVersion::Parse(m_remote->GetVersion());
    const CVersion valid = CVersion::Parse(m_remote->GetValidVersion());
    // A version that does not parse ends the analysis instead of being compared.
    if (!local.IsValid() || !remote.IsValid() || !valid.IsValid()) {
        Log(L"A version number is out of range: no update");
        return FALSE;
    }
    if (local > remote)
        return FALSE;
    if (local < remote) {
        if (installedPack >= offeredPack)
            return FALSE;
        // With CanUpdate 0 the release is not installed here. The user gets the tips, and the
        // download page opens only when it is a web address.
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
    // Example: installed 2.1 and offered 2.3, installed pack 1 against offered 2, updating
    // allowed, valid version 2.0. Since 2.1 is not below 2.0, the version and info are written to
    // the local record and TRUE is returned; with a valid version of 2.2 the user would get the
    // tips instead.
    if (valid.IsZero() || !(local < valid)) {
        // Storing the version in the local file lets GetVersionText and GetUpdateText answer once
        // the remote description is gone.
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
    // The remote UpdateText wins, then the remote short and long descriptions joined by a line
    // break. Without a remote description, the local record's stored info is used, with "+" turned
    // back into line breaks.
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

std::vector<IniEdit> CFileManager::CollectIniEdits() const
{
    std::vector<IniEdit> edits;
    if (!m_remote)
        return edits;
    const std::filesystem::path host = UpdaterHostFolder();
    // An item reads like "Filename:a.ini,Section:S,Keyname:K,Value:V": exactly four comma pieces,
    // each split at ':'. The names are compared without regard to case.
    for (const std::wstring& item : m_remote->GetList(L"IniItemCount", L"IniItem", 0)) {
        const std::vector<std::wstring> pieces = SplitNonEmpty(item, L',');
        if (pieces.size() != 4)
            continue;
        std::wstring file, section, key, value;
        for (const std::wstring& piece : pieces) {
            const std::vector<std::wstring> halves = SplitNonEmpty(piece, L':');
            // A piece that does not split into exactly two non-empty halves ends the reading of
            // its item. The item is still kept when file, section and key were set before that
            // piece.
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
        // The value may stay empty, but file, section and key are required.
        if (file.empty() || section.empty() || key.empty())
            continue;
        // The name is first resolved inside the program host folder; failing that, a name that
        // begins with <appdata> resolves in the user's configuration folder.
        std::optional<std::filesystem::path> target = AppPathInsideFolder(host, file);
        if (!target && file.rfind(kAppDataPlaceholder, 0) == 0) {
            // Made when missing, as the system's common folder always exists.
            const std::filesystem::path appData = UserConfigFolder();
            std::error_code ec;
            if (!appData.empty())
                std::filesystem::create_directories(appData, ec);
            if (!appData.empty() && std::filesystem::is_directory(appData, ec))
                target = AppPathInsideFolder(appData, file, kAppDataPlaceholder);
        }
        if (!target) {
            Log(L"INI edit outside the program and application-data folders skipped: " + file);
            continue;
        }
        edits.push_back({*target, section, key, value});
    }
    return edits;
}

void CFileManager::ApplyIniItems()
{
    // These edits are written directly, with no switch or journal.
    for (const IniEdit& edit : CollectIniEdits())
        WritePrivateProfileStringW(edit.section, edit.key, edit.value, edit.file);
}

std::optional<std::vector<SwitchChange>> CFileManager::PlanInstall(const std::filesystem::path& folder,
                                                    std::vector<IniEdit>& laterEdits,
                                                    std::vector<std::filesystem::path>& laterRemovals)
{
    std::vector<SwitchChange> changes;
    const std::filesystem::path staging = UpdateStagingFolder();
    std::error_code ec;
    // Every regular file under the staging folder becomes a change to its relative path.
    // symlink_status keeps links out, and the walk stops at its first error.
    for (auto it = std::filesystem::recursive_directory_iterator(staging, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (std::filesystem::is_regular_file(it->symlink_status(ec)))
            changes.push_back({it->path().lexically_relative(staging), it->path()});

    // A path inside the program folder changes with the switch; anything else
    // after it.
    const std::filesystem::path root = std::filesystem::weakly_canonical(folder, ec);
    auto inside = [&root](const std::filesystem::path& path) -> std::optional<std::filesystem::path> {
        std::error_code failed;
        const std::filesystem::path where = std::filesystem::weakly_canonical(path.parent_path(), failed);
        const std::filesystem::path relative = (where / path.filename()).lexically_relative(root);
        // Example with root C:\P: C:\P\cfg\a.ini gives cfg\a.ini, while C:\Data\a.ini gives
        // ..\Data\a.ini, which starts with ".." and so counts as outside.
        if (relative.empty() || *relative.begin() == "..")
            return std::nullopt;
        return relative;
    };

    // The new version's record: a copy of update.log with its keys set.
    const std::filesystem::path& log = m_local->GetFile();
    const std::filesystem::path nextLog = UpdateFileIn(folder, L"update.log.next");
    // Without the new record nothing is planned, and FinishInstall passes these details on to the
    // user.
    if (!std::filesystem::copy_file(log, nextLog, std::filesystem::copy_options::overwrite_existing, ec)) {
        Refuse(L"The update could not be installed; the installed version is unchanged.",
               L"cannot copy " + log.wstring() + L": " + Utf8ToWide(ec.message()));
        return std::nullopt;
    }
    const wchar_t* packKey = m_pro ? L"ServiceProPack" : L"ServicePack";
    WritePrivateProfileStringW(L"Files", L"Version", m_remote->GetVersion(), nextLog);
    // The service pack written is the remote count stored under the flavour's key.
    WritePrivateProfileStringW(L"Files", packKey, std::to_wstring(m_remote->GetCount(packKey)), nextLog);
    WritePrivateProfileStringW(L"Update", L"Version", m_remote->GetVersion(), nextLog);
    WritePrivateProfileStringW(L"Update", L"Info", m_remote->GetText(L"UpdateInfo"), nextLog);
    // The record switches with the program only when it lives inside the folder.
    if (const auto relative = inside(log))
        changes.push_back({*relative, nextLog});

    // INI edits of one file go into one new copy of it.
    std::vector<std::filesystem::path> edited;
    for (const IniEdit& edit : CollectIniEdits()) {
        const auto relative = inside(edit.file);
        if (!relative) {
            laterEdits.push_back(edit);
            continue;
        }
        // The copy's name carries the file's index in edited. For a file not yet seen, that index
        // equals edited.size(), the position the file takes next, so all edits of the first file
        // land in ini-0.next and those of the next file in ini-1.next.
        const std::filesystem::path copy =
            UpdateFileIn(folder, L"ini-" + std::to_wstring(std::find(edited.begin(), edited.end(), *relative) -
                                                            edited.begin()) + L".next");
        if (std::find(edited.begin(), edited.end(), *relative) == edited.end()) {
            edited.push_back(*relative);
            std::filesystem::remove(copy, ec);
            // The first edit of a file starts its copy from the current file, or from nothing when
            // the file does not exist; later edits of that file add to the same copy.
            if (std::filesystem::is_regular_file(edit.file, ec))
                std::filesystem::copy_file(edit.file, copy, ec);
            changes.push_back({*relative, copy});
        }
        WritePrivateProfileStringW(edit.section, edit.key, edit.value, copy);
    }

    const std::filesystem::path host = UpdaterHostFolder();
    // The deletions run in two passes: files from the DelFile entries, then folders from the
    // DelDirName entries.
    for (const auto& [countKey, itemKey] : {std::pair{L"DelFileCount", L"DelFile"}, {L"DelDirCount", L"DelDirName"}}) {
        const bool folders = std::wstring(itemKey) == L"DelDirName";
        for (const std::wstring& name : m_remote->GetList(countKey, itemKey, 1)) {
            const std::optional<std::filesystem::path> path = PathInsideFolder(host, name);
            if (!path) {
                Log(L"Deletion outside the program folder skipped: " + name);
                continue;
            }
            // An entry is skipped when its being a folder on disk does not match the pass, so a
            // missing path is dropped in the folder pass only.
            if (std::filesystem::is_directory(std::filesystem::symlink_status(*path, ec)) != folders)
                continue;
            const auto relative = inside(*path);
            // A removal outside the program folder waits for a successful switch. Inside it, an
            // empty new file makes the switch remove the path, unless a staged file already
            // changes that path.
            if (!relative) {
                laterRemovals.push_back(*path);
                continue;
            }
            // A file the update brings is not removed again.
            if (std::none_of(changes.begin(), changes.end(), [&](const SwitchChange& c) { return c.relative == *relative; }))
                changes.push_back({*relative, {}});
        }
    }
    return changes;
}

HRESULT CFileManager::FinishInstall()
{
    ClearFailure();
    const std::filesystem::path ini = UpdateIniPath();
    // The remote description is rebuilt from the file on disk, which must verify again before
    // anything is installed.
    m_remote.reset();
    if (!LoadLocal() || ini.empty() || !VerifySignedFile(ini))
        return E_FAIL;
    ReadRemote(ini);
    if (m_local->GetClientName().empty())
        return E_INVALIDARG;
    m_remote->SelectClient(m_local->GetClientName());
    ReadProFlag();

    const std::filesystem::path folder = UpdaterLibraryFolder();
    std::vector<IniEdit> laterEdits;
    std::vector<std::filesystem::path> laterRemovals;
    const std::optional<std::vector<SwitchChange>> planned = PlanInstall(folder, laterEdits, laterRemovals);
    const std::vector<SwitchChange> changes = planned.value_or(std::vector<SwitchChange>{});
    // The error starts with the plan's details, so a failed plan's reason reaches the refusal
    // below; SwitchFiles may replace it.
    std::wstring error = m_failureDetails;
    const bool switched = planned && SwitchFiles(folder, changes, UpdateJournalPath(), &error);

    std::error_code ec;
    // The staging folder and the prepared copies are removed whether or not the switch succeeded.
    std::filesystem::remove_all(UpdateStagingFolder(), ec);
    for (const SwitchChange& change : changes)
        if (!change.newFile.empty())
            std::filesystem::remove(change.newFile, ec);
    if (!switched) {
        Refuse(L"The update could not be installed; the installed version is unchanged.", error);
        return E_FAIL;
    }
    // Only after a successful switch are the INI edits and removals outside the program folder
    // applied.
    for (const IniEdit& edit : laterEdits)
        WritePrivateProfileStringW(edit.section, edit.key, edit.value, edit.file);
    for (const std::filesystem::path& path : laterRemovals)
        std::filesystem::remove_all(path, ec);
    // Deleting the information and the package ends this update, and dropping both descriptions
    // makes the next query reload them.
    RemoveWithSignature(ini);
    RemoveWithSignature(UpdateCabPath());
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
    ClearFailure();
    const std::wstring url = m_remote->GetText(m_pro ? L"URL_PRO" : L"URL");
    const int size = m_remote->GetCount(m_pro ? L"ProCABFileSize" : L"CABFileSize");
    const std::wstring pinnedDigest = m_remote->GetText(m_pro ? L"ProCABFileSHA256" : L"CABFileSHA256");
    if (url.empty())
        return E_INVALIDARG;
    // 64 characters is the hex length of a SHA-256 digest. Without a positive size and such a
    // digest, nothing is fetched.
    if (size <= 0 || pinnedDigest.size() != 64) {
        Refuse(L"The update information does not name its package exactly; nothing is downloaded.",
               L"no length and SHA-256 for " + url);
        TellUser(m_failure, m_silent);
        return E_FAIL;
    }
    // The first event, with received -1 and the size as its last argument, announces the package
    // before any byte arrives.
    if (m_sink)
        m_sink->OnEvent(UPDATE_EVENT_CABINET, -1, 0, size);
    auto progress = [this, size](ULONG received) {
        return !m_sink || !m_sink->OnEvent(UPDATE_EVENT_CABINET, ClampToInt(received), size, 0);
    };
    // Example: 10 000 000 bytes at 1 000 000 bytes per second give 10 000 ms on top of infoMs. A
    // zero rate counts as 1, and the product is capped at LONG_MAX / 2 so that the sum fits in a
    // long.
    const std::uint64_t rate = std::max<std::uint64_t>(1, m_deadlines.packageBytesPerSecond);
    const long packageMs = m_deadlines.infoMs + static_cast<long>(std::min<std::uint64_t>(
                                                    static_cast<std::uint64_t>(size) * 1000 / rate, LONG_MAX / 2));
    // The announced size is the fetch's byte limit, so a longer answer fails.
    HRESULT hr = Fetch(url, cab, static_cast<std::uint64_t>(size), packageMs, progress);
    // During the signature fetch the sink sees the package as complete.
    if (SUCCEEDED(hr))
        hr = Fetch(url + L".p7s", SignatureFileOf(cab), kMaxSignatureBytes, m_deadlines.infoMs,
                   [&progress, size](ULONG) { return progress(size); });
    if (SUCCEEDED(hr)) {
        std::error_code ec;
        const std::optional<std::string> digest = Sha256OfFile(cab);
        // The length and the SHA-256 must both match, with the digest compared without regard to
        // case; a digest that cannot be computed also refuses the package.
        if (std::filesystem::file_size(cab, ec) != static_cast<std::uintmax_t>(size) || !digest ||
            !EqualNoCase(Utf8ToWide(*digest), pinnedDigest)) {
            Refuse(L"The downloaded update is not the one announced and is not installed.", ShownUrl(url));
            TellUser(m_failure, m_silent);
            hr = E_FAIL;
        }
    }
    // Any failure, a cancel included, deletes the package and its signature so that no partial
    // file stays.
    if (FAILED(hr))
        RemoveWithSignature(cab);
    return hr;
}
