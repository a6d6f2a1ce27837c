// Disc output: after the DVD-Video folder is built, a job thread makes its ISO
// image through Imgpress and/or burns it through Discfire, reporting steps 5
// and 6 to the job's sink; the job owns the project and frees it at its end.
#pragma once

#include "interfaces/burn_event_sink.h"
#include "core/burner.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class CProject;
struct IOutputJobPage;

// The size of the files directly in `path` in MiB (rounded down); 0 unless the
// path is an existing VIDEO_TS folder (the name compared without letter case).
unsigned FolderSizeMB(const std::filesystem::path& path);
// The same in bytes.
std::uint64_t FolderSizeBytes(const std::filesystem::path& path);
// Makes `path` its VIDEO_TS folder: FALSE unless it is an existing folder;
// "VIDEO_TS" is joined to it unless it already is one; TRUE when that is an
// existing folder.
BOOL ToVideoTsFolder(std::filesystem::path& path);

// Burns `folder` (the DVD-Video folder) with `label` on the burner's current
// drive. A disc that is not blank is erased only when `eraseDisc` is on or the
// user agrees. E_OUTOFMEMORY when the folder is larger than the disc, E_ABORT
// when the user cancelled inside Discfire. `page`, when given, translates the
// reports' patterns.
HRESULT Burn(const std::string& label, const std::string& folder, CBurner* burner, IBurnEventSink* sink,
             BOOL eraseDisc, IOutputJobPage* page = nullptr);

// Makes the ISO image of `folder` at `isoPath` (given the ISO extension) with
// `label`. The image appears only when it is whole.
HRESULT MakeIso(IBurnEventSink* sink, const std::string& folder, const std::filesystem::path& isoPath,
                const std::string& label);

// Whether `name` may name the image file: a plain name in the output folder,
// no folder parts, not "." or "..".
bool IsPlainFileName(const std::wstring& name);

// Where the disc job's logs go: the user's own temporary folder, created
// private to the user; empty when it cannot be made safe.
std::filesystem::path DiscLogFolder();

// What the job needs of the burning page that starts it.
struct IOutputJobPage {
    virtual IBurnEventSink* GetJobSink() = 0;
    virtual CBurner* GetJobBurner() = 0;
    // The progress dialog's burning mark, set while the disc burns.
    virtual void SetBurningMark(bool burning) = 0;
    // A report's pattern in the user's language, to be filled in after: the
    // progress dialog translates only whole texts. As written by default.
    virtual std::wstring TranslatedPattern(const wchar_t* english) { return english; }

protected:
    ~IOutputJobPage() = default;
};

// Starts the job thread with {page, project} and returns 0 at once; the job owns
// the project from then on. When the thread cannot start, the sink hears
// OnFinished with the failure and the project is deleted here. The page must
// stay until the job is over: WaitForOutputJobs before it goes.
int StartOutputJob(IOutputJobPage* page, CProject* project);

// Waits for every job thread StartOutputJob started to end (also done when the
// program exits, so that no job outlives what it was lent).
void WaitForOutputJobs();

// The same with the thread start given: `start` runs the job on a new thread
// and answers false when it cannot (StartOutputJob passes std::thread).
using OutputJobStarter = std::function<bool(std::function<void()> job)>;
int StartOutputJobWith(IOutputJobPage* page, CProject* project, const OutputJobStarter& start);

// The job itself, on the calling thread (the job thread runs it); frees the
// project and answers the result given to OnFinished.
HRESULT RunOutputJob(IOutputJobPage* page, std::unique_ptr<CProject> project);
// The same for a project handed over as a plain pointer.
HRESULT RunOutputJob(IOutputJobPage* page, CProject* project);
