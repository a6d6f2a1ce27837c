#include "updater/update_manager.h"

#include "updater/cabinet_check.h"
#include "updater/file_download_http.h"
#include "updater/leftovers/update_leftovers.h"
#include "updater/program_switch.h"
#include "updater/update_notices.h"
#include "updater/update_paths.h"
#include "updater/update_results.h"
#include "updater/update_strings.h"

#include "platform/net/http_download.h"
#include "platform/net/web_address.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The notification's answer is one line; anything longer is not read.
constexpr std::size_t kMaxLineAnswer = 64 * 1024;
// How often a running request's caller is asked whether to go on.
constexpr int kPollMs = 50;
constexpr const wchar_t* kServerUnreachable = L"The update server cannot be reached. Check the connection and try again later.";
// Room kept free beside an unpacked update.
constexpr std::uint64_t kSpareBytes = 16 << 20;

void Log(const std::wstring& text)
{
    OutputDebugStringW((text + L"\n").c_str());
}

// Lets go of the program folder when the step that held it ends, on every path.
struct ReleaseAtEnd {
    ProgramUseLock& lock;
    ~ReleaseAtEnd() { lock.Release(); }
};

} // namespace

std::filesystem::path CabinetExtractorPath()
{
    const std::filesystem::path beside = UpdaterLibraryFolder() / "cabextract";
    std::error_code ec;
    if (std::filesystem::exists(beside, ec))
        return beside;
    return "/usr/bin/cabextract";
}

CloseProgramResult CKillProcessHelper::Close(std::int32_t pid, const std::filesystem::path& programFolder,
                                             const CloseProgramOptions& options)
{
    const CloseProgramResult result = CloseProgramProcess(pid, programFolder, options);
    switch (result) {
    case CloseProgramResult::NotAllowed:
        Log(L"Process " + std::to_wstring(pid) + L" is not this user's program; it is left running");
        break;
    case CloseProgramResult::EndedByForce:
        Log(L"Process " + std::to_wstring(pid) + L" said it closes but did not end, and was ended");
        break;
    case CloseProgramResult::NoAnswer: Log(L"Process " + std::to_wstring(pid) + L" does not answer; it is left running"); break;
    case CloseProgramResult::Refused: Log(L"Process " + std::to_wstring(pid) + L" stays open"); break;
    case CloseProgramResult::Failed: Log(L"Process " + std::to_wstring(pid) + L" could not be ended"); break;
    default: break;
    }
    return result;
}

BOOL CKillProcessHelper::Kill(std::int32_t pid, const std::filesystem::path& programFolder, int answerMs)
{
    CloseProgramOptions options;
    options.answerMs = answerMs;
    const CloseProgramResult result = Close(pid, programFolder, options);
    return result == CloseProgramResult::Ended || result == CloseProgramResult::EndedByForce;
}

CUpdateManager::CUpdateManager() = default;

bool CUpdateManager::TakeUpdateFolder()
{
    if (m_lock.Held())
        return true;
    const std::filesystem::path folder = UpdateFolder();
    if (folder.empty())
        return m_fileManager.Refuse(L"The update folder cannot be trusted (others may write to it); nothing is updated.",
                                    (UpdaterLibraryFolder() / "update").wstring());
    switch (m_lock.Acquire(folder)) {
    case FolderLock::Result::Acquired: break;
    case FolderLock::Result::HeldElsewhere:
        return m_fileManager.Refuse(L"Another updater is already at work; try again when it has finished.");
    case FolderLock::Result::Failed:
        return m_fileManager.Refuse(L"The update folder cannot be locked; nothing is updated.", folder.wstring());
    }
    SwitchRecovery recovery = SwitchRecovery::None;
    std::wstring error;
    std::error_code ec;
    if (std::filesystem::exists(UpdateJournalPath(), ec)) {
        // An interrupted switch is brought to its end only with no program of
        // the folder running, as the switch itself. A check nobody asked for
        // (silent) closes no program for it: it does so only when none runs.
        const ReleaseAtEnd release{m_programLock};
        const bool held = m_silent ? m_programLock.Take(UpdaterLibraryFolder()) == ProgramUseLock::Result::Acquired
                                   : HoldProgramFolder() == S_OK;
        if (!held) {
            m_lock.Release();
            return m_fileManager.Refuse(L"An interrupted install can only be brought to an end once the program is closed.",
                                        m_fileManager.GetFailure());
        }
        recovery = RecoverSwitch(UpdaterLibraryFolder(), UpdateJournalPath(), &error);
    }
    switch (recovery) {
    case SwitchRecovery::None: break;
    case SwitchRecovery::Undone: Log(L"An interrupted install was undone; the previous version stays"); break;
    case SwitchRecovery::Finished: Log(L"An interrupted install was finished"); break;
    case SwitchRecovery::Failed:
        m_lock.Release();
        return m_fileManager.Refuse(L"An interrupted install cannot be brought to an end.", error);
    }
    RemoveUpdateLeftovers(folder);
    return true;
}
CUpdateManager::~CUpdateManager() = default;

void CUpdateManager::WaitForDownload()
{
    // Every download is followed to its end by the operation that started it.
}

HttpOutcome CUpdateManager::GetLine(const std::wstring& url, std::wstring& line, std::wstring& error)
{
    HttpRequestOptions options;
    options.url = WideToUtf8(url);
    options.totalTimeoutMs = m_fileManager.GetDeadlines().infoMs;
    std::error_code ec;
    if (std::filesystem::is_regular_file(ServerAuthoritiesPath(), ec))
        options.caFile = ServerAuthoritiesPath();
    // On a worker: the dialog stays alive, and its Cancel is heard, however
    // slowly the server answers.
    std::atomic<bool> cancel{false};
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::string body;
    HttpResult result;
    std::thread worker([&] {
        HttpResult got = HttpGetText(options, body, kMaxLineAnswer, [&cancel](std::uint64_t, std::uint64_t) {
            return !cancel.load();
        });
        std::lock_guard guard(lock);
        result = std::move(got);
        done = true;
        ended.notify_all();
    });
    for (;;) {
        std::unique_lock guard(lock);
        if (ended.wait_for(guard, std::chrono::milliseconds(kPollMs), [&done] { return done; }))
            break;
        guard.unlock();
        IUpdateEventSink* sink = m_fileManager.GetEventSink();
        if (!cancel && sink && sink->OnEvent(UPDATE_EVENT_WAITING_FOR_INFO, 0, 0, 0))
            cancel = true;
    }
    worker.join();
    if (result.outcome == HttpOutcome::Done)
        line = Utf8ToWide(body.substr(0, body.find_first_of("\r\n")));
    else
        error = Utf8ToWide(result.error);
    return result.outcome;
}

std::wstring CUpdateManager::HttpGetLine(const std::wstring& url)
{
    std::wstring line, error;
    if (GetLine(url, line, error) == HttpOutcome::Failed) {
        Log(L"Cannot reach " + ShownUrl(url) + L": " + error);
        ReportUpdateError(TranslateUpdateText(kServerUnreachable), m_silent);
    }
    return line;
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
        m_fileManager.Refuse(L"The update address is not a web address.", ShownUrl(commandLine.url));
        return E_FAIL;
    }
    std::wstring answer, error;
    const HttpOutcome notified = GetLine(Utf8ToWide(*notification), answer, error);
    // Cancelled while waiting: as a cancel during the information's download.
    if (notified == HttpOutcome::Cancelled)
        return E_FAIL;
    if (notified == HttpOutcome::Failed)
        Log(L"Cannot reach " + ShownUrl(Utf8ToWide(*notification)) + L": " + error);

    if (!m_fileManager.DownloadRemote(Utf8ToWide(*infoUrl)))
        return E_FAIL;
    // One failure, one message: a server that cannot be reached at all was
    // reported by the download just now.
    if (notified == HttpOutcome::Failed)
        ReportUpdateError(TranslateUpdateText(kServerUnreachable), m_silent);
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
    if (hr == E_INVALIDARG) {
        // Not the caller's fault: the release has no package for this edition.
        m_fileManager.Refuse(m_fileManager.IsPro() ? L"This update has no package for the professional edition."
                                                   : L"This update has no package to install.");
        TellUser(m_fileManager.GetFailure(), m_silent);
        return UPDATE_E_NO_PACKAGE;
    }
    if (FAILED(hr))
        return hr;

    const std::filesystem::path cabinet = UpdateCabPath();
    std::wstring reason;
    if (!m_fileManager.VerifySignedFile(cabinet)) {
        RemoveWithSignature(cabinet);
        TellUser(m_fileManager.GetFailure(), m_silent);
        return E_FAIL;
    }
    // The package is unpacked next to the program: it must fit there, with a
    // margin for the install's own files.
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(UpdateFolder(), ec);
    const std::uint64_t available = ec || space.available < kSpareBytes ? 0 : space.available - kSpareBytes;
    if (!CheckUpdateCabinet(cabinet, available, &reason)) {
        RemoveWithSignature(cabinet);
        m_fileManager.Refuse(L"The downloaded update cannot be installed.", reason);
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

    // The program goes last, when nothing but the unpacking is left: it asks its
    // user about unsaved work, and a "no" there keeps it and cancels the install.
    // Any other program of the folder goes too, and none starts until the switch.
    if ((m_pid != 0 && FAILED(hr = CloseHostProgram(m_pid))) || (hr = HoldProgramFolder()) != S_OK) {
        std::filesystem::remove_all(staging, ec);
        RemoveWithSignature(cabinet);
        return FAILED(hr) ? hr : E_FAIL;
    }
    m_staging = staging;
    m_cabinet = cabinet;
    m_extractArgs = FormatW(L"\"%s\" \"%s\"", staging.wstring().c_str(), cabinet.wstring().c_str());
    return 0;
}

HRESULT CUpdateManager::FinishInstall()
{
    // However the install ends, the folder is the programs' again before the
    // user is told how it went: a program started at the box runs.
    const ReleaseAtEnd release{m_programLock};
    m_fileManager.ClearFailure();
    if (!TakeUpdateFolder())
        return E_FAIL;
    const std::filesystem::path staging = UpdateStagingFolder();
    std::wstring reason;
    if (staging.empty() || !CheckExtractedCabinet(UpdateCabPath(), staging, &reason)) {
        std::error_code ec;
        std::filesystem::remove_all(staging, ec);
        m_fileManager.Refuse(L"The update was not unpacked as it should be; the installed version is unchanged.",
                             reason);
        return E_FAIL;
    }
    // The program was closed for the install and none started since while the
    // folder was held; an updater that did not hold it closes them now.
    if ((m_pid != 0 && FAILED(CloseHostProgram(m_pid))) || HoldProgramFolder() != S_OK) {
        std::error_code ec;
        std::filesystem::remove_all(staging, ec);
        m_fileManager.Refuse(L"The program could not be closed; the installed version is unchanged.",
                             m_fileManager.GetFailure());
        return E_FAIL;
    }
    return m_fileManager.FinishInstall();
}

HRESULT CUpdateManager::CloseHostProgram(std::int32_t pid)
{
    std::wstring program = ProcessBaseName(pid);
    if (program.empty())
        program = L"The program";
    // Once the user was asked to close the program, the dialog keeps saying
    // so; a Cancel heard while asking stops the waiting.
    struct Wait {
        int how = UPDATE_CLOSE_ASKED;
        bool cancelled = false;
    };
    auto wait = std::make_shared<Wait>();
    const auto tell = [this, pid, wait] {
        IUpdateEventSink* sink = m_fileManager.GetEventSink();
        if (sink && sink->OnEvent(UPDATE_EVENT_CLOSING_PROGRAM, wait->how, pid, 0))
            wait->cancelled = true;
        return !wait->cancelled;
    };
    CloseProgramOptions options;
    options.answerMs = m_closeAnswerMs;
    options.keepWaiting = tell;
    // Someone to tell: the user is asked to close a program that does not answer.
    if (m_fileManager.GetEventSink())
        options.askUserToClose = [wait, tell] {
            wait->how = UPDATE_CLOSE_BY_USER;
            tell();
        };
    switch (CKillProcessHelper().Close(pid, UpdaterLibraryFolder(), options)) {
    case CloseProgramResult::Ended:
    case CloseProgramResult::NotFound: return S_OK;
    case CloseProgramResult::NotAllowed: return S_FALSE;
    case CloseProgramResult::EndedByForce:
        TellUser(FormatW(TranslateUpdateText(L"%s said it closes but did not end within %d seconds, and was ended.").c_str(),
                         program.c_str(), m_closeAnswerMs / 1000),
                 m_silent);
        return S_OK;
    case CloseProgramResult::Refused:
        m_fileManager.Refuse(L"The install was cancelled; the program stays open.", program);
        return E_ABORT;
    case CloseProgramResult::NoAnswer:
        m_fileManager.Refuse(L"The program does not answer; close it and try again. Nothing is installed.", program);
        return E_ABORT;
    case CloseProgramResult::StoppedWaiting: return E_ABORT;
    case CloseProgramResult::Failed: break;
    }
    m_fileManager.Refuse(L"The program could not be closed; nothing is installed.", program);
    return E_FAIL;
}

HRESULT CUpdateManager::HoldProgramFolder()
{
    if (m_programLock.Held())
        return S_OK;
    const std::filesystem::path folder = UpdaterLibraryFolder();
    for (;;) {
        switch (m_programLock.Take(folder)) {
        case ProgramUseLock::Result::Acquired: return S_OK;
        case ProgramUseLock::Result::Failed:
            m_fileManager.Refuse(L"The program folder cannot be held for the install; nothing is installed.",
                                 folder.wstring());
            return E_FAIL;
        case ProgramUseLock::Result::HeldElsewhere: break;
        }
        const std::vector<pid_t> running = ProgramUseLock::Holders(folder);
        std::vector<pid_t> notOurs;
        for (pid_t pid : running) {
            const HRESULT hr = CloseHostProgram(pid);
            if (FAILED(hr))
                return hr;
            if (hr == S_FALSE)
                notOurs.push_back(pid);
        }
        // Programs of another user, or ones that ended just now: their users
        // close them, or they are gone at the next look.
        if ((!notOurs.empty() || running.empty()) && !WaitForProgramsToClose(notOurs)) {
            m_fileManager.Refuse(L"The program runs; close it and try again. Nothing is installed.");
            return E_ABORT;
        }
    }
}

bool CUpdateManager::WaitForProgramsToClose(const std::vector<pid_t>& running)
{
    IUpdateEventSink* sink = m_fileManager.GetEventSink();
    if (!sink || sink->OnEvent(UPDATE_EVENT_CLOSING_PROGRAM, UPDATE_CLOSE_BY_USER, running.empty() ? 0 : running.front(), 0))
        return false;
    constexpr int kSliceMs = 100;
    WaitForAnyProcessEnd(running, kSliceMs);
    return true;
}

std::vector<std::wstring> CUpdateManager::GetExtractCommand() const
{
    if (m_extractArgs.empty())
        return {};
    return {CabinetExtractorPath().wstring(), L"-q", L"-d", m_staging.wstring(), m_cabinet.wstring()};
}
