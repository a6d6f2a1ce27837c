/*
 * Turns a built DVD-Video folder into an ISO image, a burned disc, or both, and runs that as a job
 * on its own thread. RunOutputJob drives the steps: it checks cancellation and the output folder,
 * holds the folder lock, calls MakeIso and then Burn, and reports each step to the page's sink.
 * Every return after the sink and project are known calls OnFinished exactly once.
 * StartOutputJobWith hands the project to the job, or frees it and reports E_FAIL when no thread
 * starts. JobThreads keeps each started thread so that WaitForOutputJobs, and the program's exit,
 * can join it.
 */
#include "core/disc_output.h"

#include "core/build_checks.h"
#include "core/iso_file.h"
#include "core/project.h"
#include "core/utilities.h"
#include "interfaces/iso_maker.h"
#include "platform/system/format.h"
#include "platform/system/private_folder.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <cwctype>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMegabyte = 1048576;
constexpr UINT kSizeMessageStyle = 0x40040;

// A path ending in a separator has an empty filename, so the name of its parent is compared
// instead: "out/VIDEO_TS/" is checked as "VIDEO_TS". Upper-casing each character makes "video_ts"
// match too.
bool IsVideoTsName(const fs::path& path)
{
    std::wstring name = PathText(path.filename());
    if (name.empty())
        name = PathText(path.parent_path().filename());
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(std::towupper(c));
    return name == L"VIDEO_TS";
}

// The page's translation of a report's pattern; as written without a page.
std::wstring TranslatedPattern(IOutputJobPage* page, const wchar_t* english)
{
    return page ? page->TranslatedPattern(english) : std::wstring(english);
}

// The image's log: its file name with ".log" in place of the ISO extension.
std::wstring LogNameFor(const std::wstring& isoName)
{
    std::wstring name = WithIsoExtension(isoName);
    return name.substr(0, name.size() - 4) + L".log";
}

} // namespace

// Counts only regular files directly inside the folder, without descending into subfolders. A path
// that is not a VIDEO_TS folder answers 0 before anything is listed.
std::uint64_t FolderSizeBytes(const fs::path& path)
{
    std::error_code ec;
    if (!IsVideoTsName(path) || !fs::is_directory(path, ec))
        return 0;
    std::uint64_t total = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, ec)) {
        std::error_code sizeError;
        if (entry.is_regular_file(sizeError))
            total += entry.file_size(sizeError);
    }
    return total;
}

unsigned FolderSizeMB(const fs::path& path)
{
    return static_cast<unsigned>(FolderSizeBytes(path) / kMegabyte);
}

BOOL ToVideoTsFolder(fs::path& path)
{
    std::error_code ec;
    // An empty or missing path fails without being changed. An existing folder not named VIDEO_TS
    // gets the name joined to it, and keeps it even when the joined folder does not exist.
    if (path.empty() || !fs::is_directory(path, ec))
        return FALSE;
    if (!IsVideoTsName(path))
        path /= "VIDEO_TS";
    return fs::is_directory(path, ec) ? TRUE : FALSE;
}

bool IsPlainFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    // The search set is built with an explicit length of 3 so that the NUL character is searched
    // for too; a plain literal would end at the NUL.
    return name.find_first_of(std::wstring(L"/\\\0", 3)) == std::wstring::npos;
}

fs::path DiscLogFolder()
{
    fs::path folder = UserTempFolder();
    // An empty path tells callers that no private log folder could be had: Burn then passes an
    // empty log file name, and MakeIso gives up with E_ACCESSDENIED.
    return EnsurePrivateFolder(folder) ? folder : fs::path();
}

HRESULT Burn(const std::string& label, const std::string& folder, CBurner* burner, IBurnEventSink* sink,
             BOOL eraseDisc, IOutputJobPage* page)
{
    // Every pointer and the burner's loaded state, drive and current burner are checked before
    // PrepareDisc, which may erase the disc.
    if (folder.empty() || !sink || !burner || !burner->IsLoaded() || !burner->GetCurrentDrive() ||
        !burner->GetCurrentBurner())
        return E_FAIL;
    if (!burner->PrepareDisc(eraseDisc, sink))
        return E_FAIL;

    fs::path videoTs = folder;
    // The result is ignored. When no VIDEO_TS folder exists, FolderSizeBytes answers 0 and the
    // size check lets the burn go on.
    ToVideoTsFolder(videoTs);
    std::uint64_t size = FolderSizeBytes(videoTs);
    DiscInformation info;
    if (burner->ReadDiscInformation(info)) {
        // Blocks are counted as 2048 bytes. For example, 2295104 blocks give 4700372992 bytes,
        // shown rounded to the nearest MiB as 4483, while the movie's size is rounded down. The
        // check is skipped when the disc information cannot be read.
        std::uint64_t capacity = static_cast<std::uint64_t>(info.blocks) * 2048;
        if (size > capacity) {
            int sizeMB = static_cast<int>(size / kMegabyte);
            int capacityMB = static_cast<int>((capacity + kMegabyte / 2) / kMegabyte);
            sink->OnMessage(FormatW(TranslatedPattern(page, L"Current movie size %d exceeds your specified target "
                                                            L"size %d, \nplease remove some unecessary content.\n")
                                        .c_str(),
                                    sizeMB, capacityMB)
                                .c_str(),
                            kSizeMessageStyle);
            return E_OUTOFMEMORY;
        }
    }

    std::string discLabel = label.empty() ? "Zintarmeda" : label;
    fs::path logFolder = DiscLogFolder();
    std::string logFile = logFolder.empty() ? std::string() : (logFolder / "ZntBurn.log").string();
    // The parameters hold pointers into discLabel, logFile and folder, which stay alive until the
    // burner's Burn returns.
    BurnParameters parameters;
    parameters.folder = folder.c_str();
    parameters.label = discLabel.c_str();
    parameters.logFile = logFile.c_str();
    int result = burner->GetCurrentBurner()->Burn(0, &parameters, 0, sink);
    // Only kBurnDone counts as success and sends the final 100 percent progress event.
    // kBurnCancelled becomes E_ABORT, and any other result becomes E_FAIL.
    if (result == kBurnDone) {
        sink->OnEvent(EVT_PROGRESS, 100, 0, 0);
        return S_OK;
    }
    return result == kBurnCancelled ? E_ABORT : E_FAIL;
}

HRESULT MakeIso(IBurnEventSink* sink, const std::string& folder, const fs::path& isoPath, const std::string& label)
{
    if (!sink || folder.empty() || isoPath.empty() || isoPath.filename().empty())
        return E_FAIL;
    CModuleInterface<IIsoMaker> imgpress;
    // A failed load answers its own HRESULT, before any log or image file is made.
    HRESULT hr = imgpress.Load(GetAppFilePath(L"Imgpress.dll").c_str());
    if (FAILED(hr))
        return hr;
    if (!imgpress.GetInterface())
        return E_FAIL;

    fs::path logFolder = DiscLogFolder();
    if (logFolder.empty())
        return E_ACCESSDENIED;
    std::string logFile = (logFolder / WidePath(LogNameFor(PathText(isoPath.filename())))).string();
    std::string source = folder + "/.";
    std::string volumeLabel = label.empty() ? "Zintar DVD Video" : label;
    // The seven entries match the count given to SetArguments. The log file and label strings must
    // outlive the WriteImage call.
    const char* arguments[] = {" ", "-dvd-video", "-log-file", logFile.c_str(), "-V", volumeLabel.c_str(),
                               source.c_str()};
    hr = imgpress->SetArguments(7, arguments);
    if (FAILED(hr))
        return hr;

    {
        CIsoFile image(isoPath);
        hr = image.OpenResult();
        if (SUCCEEDED(hr)) {
            hr = imgpress->WriteImage(&image, sink);
            if (SUCCEEDED(hr))
                hr = image.Commit();
            else
                image.Discard();
        }
    }
    std::error_code ec;
    // The log is removed whatever the result was.
    fs::remove(logFile, ec);
    imgpress.Unload();
    return hr;
}

HRESULT RunOutputJob(IOutputJobPage* page, CProject* project)
{
    // Wrapping the pointer makes the job own the project, so it is deleted on every return, even
    // when the page is null.
    return RunOutputJob(page, std::unique_ptr<CProject>(project));
}

HRESULT RunOutputJob(IOutputJobPage* page, std::unique_ptr<CProject> project)
{
    // Without a sink nothing can be told, so this is the only failure that does not call
    // OnFinished.
    IBurnEventSink* sink = page ? page->GetJobSink() : nullptr;
    if (!sink || !project)
        return E_FAIL;

    // A cancel that came before the job started ends it at once and clears the flag for the next
    // job.
    if (sink->IsCancelled()) {
        sink->OnFinished(E_ABORT);
        sink->ResetCancel();
        return E_ABORT;
    }

    if (project->m_outputFolder.IsEmpty() && (project->m_createIso || project->m_burnToDisc)) {
        sink->OnFinished(E_INVALIDARG);
        return E_INVALIDARG;
    }
    // The image is made from, and written into, the folder the build locked,
    // and the disc burned from it, by that folder's own path (absolute, so
    // that no folder name can pass for an option of the tools): an output
    // folder that is a link is not followed again, so a link changed meanwhile
    // leads nowhere else. A project that comes without the lock has it taken
    // here, the same way.
    if ((project->m_createIso || project->m_burnToDisc) && !project->m_outputLock.Held()) {
        std::error_code ec;
        const fs::path requested = fs::absolute(WidePath(project->m_outputFolder.GetString()), ec);
        if (ec || project->m_outputLock.AcquireThroughLink(requested) != FolderLock::Result::Acquired) {
            sink->OnFinished(E_ACCESSDENIED);
            return E_ACCESSDENIED;
        }
    }
    // From here on the paths come from the locked folder, not from the project's text. When
    // neither an image nor a disc was asked for, no lock is taken and the job goes straight to the
    // final step with S_OK.
    const fs::path output = project->m_outputLock.Folder();
    const fs::path folder = output / "dvd";
    std::string label = WideToUtf8(project->m_discLabel.GetString());

    HRESULT result = S_OK;
    if (project->m_createIso) {
        sink->OnStep(BUILD_STEP_ISO, FALSE);
        sink->OnStatusText(L"Begin to Create ISO Image.");
        sink->OnPercent(0);
        std::wstring name = project->m_isoFileName.GetString();
        // A name that is not plain never reaches MakeIso and is reported as a failed image, with
        // E_INVALIDARG.
        result = IsPlainFileName(name) ? MakeIso(sink, folder.string(), output / WidePath(name), label) : E_INVALIDARG;
        // A cancel flagged while the image was being made wins even over a successful result.
        if (result == E_ABORT || sink->IsCancelled()) {
            sink->OnFinished(E_ABORT);
            sink->ResetCancel();
            return E_ABORT;
        }
        if (FAILED(result)) {
            sink->OnMessage(L"Create ISO image file failed.", 0);
            // CIsoFile::Commit answers this code when the rename runs out of space, and the extra
            // message names the output folder.
            if (result == HRESULT_FROM_WIN32(ERROR_DISK_FULL))
                sink->OnMessage(Utf8ToWide(FullDiskMessage(output)).c_str(), 0);
            sink->OnFinished(result);
            return result;
        }
        sink->OnStep(BUILD_STEP_ISO, TRUE);
        sink->OnStatusText(L"ISO Image has finished Creating.");
    }

    if (project->m_burnToDisc) {
        sink->OnStep(BUILD_STEP_BURN, FALSE);
        sink->OnStatusText(L"Begin to burn dvd disc.");
        sink->OnPercent(0);
        // The page is not null here, because the sink came from it. The mark is cleared whatever
        // Burn answers.
        page->SetBurningMark(true);
        result = Burn(label, folder.string(), page->GetJobBurner(), sink, project->m_eraseDisc ? TRUE : FALSE, page);
        page->SetBurningMark(false);
        if (FAILED(result)) {
            if (result == E_ABORT)
                sink->ResetCancel();
            sink->OnFinished(result);
            return result;
        }
        sink->OnStatusText(L"packaging dvd disc finished.");
    }

    // Every output is made: the last step, finishing, is done too.
    sink->OnStep(BUILD_STEP_PACKAGING, TRUE);
    sink->OnFinished(result);
    return result;
}

namespace {
// The job threads, joined before the program ends: a job holds the page lent
// to it and must never run past it.
class JobThreads {
public:
    ~JobThreads() { JoinAll(); }
    // std::thread throws std::system_error when it cannot start a thread. That error becomes
    // false, so the caller can report it.
    bool Start(std::function<void()> job)
    {
        std::lock_guard lock(m_lock);
        try {
            m_threads.emplace_back(std::move(job));
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }
    void JoinAll()
    {
        // The list is swapped out under the lock and joined outside it, so Start is not blocked
        // while threads are joined. Threads started meanwhile stay listed for the next JoinAll.
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_lock);
            threads.swap(m_threads);
        }
        for (std::thread& thread : threads)
            thread.join();
    }

private:
    std::mutex m_lock;
    std::vector<std::thread> m_threads;
};

JobThreads& Jobs()
{
    // Created on first use and destroyed at program exit, when its destructor joins every thread
    // still listed.
    static JobThreads jobs;
    return jobs;
}
} // namespace

int StartOutputJob(IOutputJobPage* page, CProject* project)
{
    // Always answers 0. Failure is reported only through the sink.
    return StartOutputJobWith(page, project, [](std::function<void()> job) { return Jobs().Start(std::move(job)); });
}

void WaitForOutputJobs()
{
    Jobs().JoinAll();
}

int StartOutputJobWith(IOutputJobPage* page, CProject* project, const OutputJobStarter& start)
{
    // Shared between the job and this frame until the start is known: a job
    // that did not start still has its project freed here.
    auto owned = std::make_shared<std::unique_ptr<CProject>>(project);
    // On success the job moves the project out of the shared holder into RunOutputJob. On failure
    // the holder's last reference is this frame's, and it deletes the project on return.
    if (start([page, owned] { RunOutputJob(page, std::move(*owned)); }))
        return 0;
    // No thread, no job: the progress dialog still needs its one result.
    if (IBurnEventSink* sink = page ? page->GetJobSink() : nullptr)
        sink->OnFinished(E_FAIL);
    return 0;
}
