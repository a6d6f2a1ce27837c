// CAppModuleDiscwright: the build module object. It answers IDiscwright, runs a
// build step by step on the caller's thread and reports to the sink set by
// SetSink. The steps live in their own files (video, audio, menu, driver).
#pragma once

#include "authoring/chapter_streams.h"
#include "authoring/tool_commands.h"
#include "interfaces/appmodule.h"
#include "interfaces/burn_event_sink.h"
#include "interfaces/discwright.h"
#include "core/zntstring.h"
#include "platform/system/pipe_end.h"
#include "platform/system/utf8.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class CProject;
class Title;
class Chapter;

// How one tool run is watched and judged.
struct ToolRunOptions {
    // Show the encoder's running percentage (off for still pictures).
    bool reportProgress = true;
    // The run's own time limit in seconds (0: none); progress counts against it.
    double limitSeconds = 0;
    // The tool reports failure by printing "ERR:" lines (spumux, dvdauthor).
    bool errLinesFail = false;
    // A tool that prints more lines than this, progress lines aside, without
    // making a new frame is stuck, however slow or fast the machine: an encoder
    // looping over a picture it cannot read complains on every try and never
    // makes one. It is ended and the run fails. 0: no such bound.
    int stuckLines = 0;
    // Given the write end of the tool's standard input once it runs, for a
    // feeder of its own; the tool reads to its end once that end is closed.
    std::function<void(PipeEnd)> takeInput = {};
    // Every line the tool prints, as it comes.
    std::function<void(std::string_view)> onLine = {};
};

// What a finished tool run printed that the steps look at.
struct ToolRunReport {
    long lastFrame = 0;
    long exitCode = 0; // 128 + the signal that ended it; -1 when it was ended here
    std::vector<std::string> tail; // the last lines of its output
};

// The tool runner without a module: runs `command` as RunTool does, asking
// `stop` instead of a sink whether to end it, and handing its percentages to
// `percent`. Safe on any thread.
HRESULT RunToolUntil(const ConsoleCommand& command, const std::filesystem::path& outputPath,
                     const ToolRunOptions& options, ToolRunReport* report, const std::function<bool()>& stop,
                     const std::function<void(int)>& percent);

// Why the first tool that could not be started since the last call failed to
// start, in `pattern` (the tool's name, then the system's reason: "cannot start
// ffmpeg: pipe: Too many open files"), then forgotten; empty when every tool
// started.
inline constexpr const wchar_t* kToolStartPattern = L"cannot start %s: %s";
std::string TakeToolStartFailure(const std::wstring& pattern = kToolStartPattern);
// The same for the first tool a signal ended that the build had not ended
// itself ("dvdauthor was ended by signal 9 (SIGKILL)"). A tool whose reader
// went away (SIGPIPE) only shares another's failure and is not told.
inline constexpr const wchar_t* kToolSignalPattern = L"%s was ended by %s";
std::string TakeToolSignal(const std::wstring& pattern = kToolSignalPattern);

class AuthoringRun;
class ChapterPool;
class ChapterFileStamps;

class CAppModuleDiscwright
    : public IInterface<IDiscwright, CZintarAppModuleBaseEx, CAppModuleDiscwright, IID_IDiscwright> {
public:
    CAppModuleDiscwright();
    ~CAppModuleDiscwright() override;

    HRESULT QueryInterface(const IID& iid, void** out) override;

    HRESULT Build(CProject* project) override;
    void SetSink(IBurnEventSink* sink) override { m_sink = sink; }

    // The tool runner: runs `command`, reads its output for progress and ERR
    // lines, polls the sink for a cancel (ending the tool), and decides success:
    // exit code 0 and, when `outputPath` is not empty, that file existing and not
    // empty. S_OK, E_ABORT on cancel, E_FAIL otherwise.
    HRESULT RunTool(const ConsoleCommand& command, const std::filesystem::path& outputPath,
                    const ToolRunOptions& options = {}, ToolRunReport* report = nullptr);

    // The program folder where the tools lie, and a tool's full path there.
    static std::filesystem::path GetHostFolder();
    static std::filesystem::path GetHostToolPath(const std::wstring& name);

    // The steps, in build order.
    HRESULT EncodeVideo();
    HRESULT JoinVideo();
    HRESULT EncodeAudio();
    HRESULT JoinAudio();
    HRESULT Multiplex();
    HRESULT MakeMenu();
    HRESULT Author();

    bool LastCancelSeen() const { return m_cancelled; }

private:
    // A cancel the user asked for: clears it and answers true.
    bool CancelRequested();
    HRESULT BuildProject(CProject* project);
    // The steps in order; after a failure, a full disk among the folders the
    // build writes to is named, or else a chapter file changed meanwhile.
    HRESULT RunSteps(const std::vector<std::filesystem::path>& writtenFolders, const ChapterFileStamps& sources);
    // Reports a problem found before any tool ran: E_INVALIDARG.
    HRESULT Refuse(const std::string& problem);
    // One chapter's video and audio; they run on the chapter pool's threads
    // and touch nothing of the module but what is constant during a build.
    // `parts` gets the chapter's stream: its file, or its pieces' in order.
    HRESULT EncodeChapter(const Title& title, int titleIndex, Chapter& chapter, int chapterIndex, size_t item,
                          const std::atomic<bool>& stop, const std::function<void(int)>& percent,
                          std::vector<std::filesystem::path>& parts) const;
    VideoEncodeArgs ChapterVideoArgs(const Title& title, int titleIndex, const Chapter& chapter, int chapterIndex) const;
    // The video of the pool's run `run`: its chapters in one encoder run, with
    // their sound at the probed lengths, or, when that fails, each on its own,
    // which tells which chapter failed. Each chapter's result goes to
    // m_videoResults, and whether its sound was made to m_soundWithVideo.
    HRESULT EncodeRunVideo(size_t run, const std::atomic<bool>& stop, const std::function<void(int)>& percent);
    HRESULT EncodeChaptersTogether(const std::vector<size_t>& items, const std::atomic<bool>& stop,
                                   const std::function<void(int)>& percent) const;
    // The audio stage of each chapter of the pool's run `run`; S_FALSE: the
    // results are the chapters' own, in m_audioResults.
    HRESULT EncodeRunAudio(size_t run, const std::atomic<bool>& stop, const std::function<void(int)>& percent);
    HRESULT EncodeChapterAudio(int titleIndex, const Chapter& chapter, int chapterIndex, const std::atomic<bool>& stop,
                               const std::function<void(int)>& percent) const;
    AudioEncodeArgs ChapterAudioArgs(int titleIndex, const Chapter& chapter, int chapterIndex) const;
    // The audio stage of the pool's chapter `item`. The audio of a group of
    // chapters is made in one encoder run by the group's last chapter to get
    // here; the others answer S_FALSE at once.
    HRESULT EncodeGroupAudio(size_t item, const std::atomic<bool>& stop, const std::function<void(int)>& percent);
    // Waits for the audio of the pool's chapter `item`, made alone or with its group.
    HRESULT WaitForChapterAudio(size_t item);
    // The audio of group `group` made ahead, while the video encodes, at the
    // lengths the sources were probed with.
    HRESULT EncodeAudioAhead(size_t group, const std::atomic<bool>& stop) const;
    // Whether the run ahead, and for chapters sharing an encoder run their
    // video's run, made exactly what `batch` (the group from chapter `first`
    // on, at its videos' lengths) asks for; waits for the run ahead.
    bool AudioMadeAhead(size_t first, const std::vector<AudioEncodeArgs>& batch, const std::atomic<bool>& stop);
    // Waits for one stage of the pool's chapter `item` (of its run), reporting
    // its progress; the video stage answers the chapter's own result.
    HRESULT WaitForChapter(size_t item, int stage);
    HRESULT JoinStreams(const wchar_t* extension);
    // Cuts each chapter's sound of the title to end where its video ends in
    // the title's timeline, before the join.
    HRESULT FitTitleSound(int titleIndex);
    // The authoring tool started on the titles' named pipes, and each title
    // multiplexed into its pipe as the tool reaches it.
    HRESULT StreamTitles();
    // One title's chapter streams fed through the multiplexer, with its
    // sound, into `stream`, the named pipe the authoring tool reads.
    HRESULT MultiplexTitle(size_t titleIndex, const std::filesystem::path& stream);
    // Waits for the menu's streams made meanwhile and writes the authoring
    // file; the result is kept for the menu step, with what to tell of a failure.
    HRESULT FinishMenu();
    // The menu's files written and its streams started while the video
    // encodes: they need nothing of it. Why not, when a tool the menu needs
    // is missing.
    std::string StartMenu();
    // The menu streams of every page; `failedPage` gets the page that failed.
    HRESULT MakeMenuStreams(const std::atomic<bool>& stop, int& failedPage, int& pages) const;
    HRESULT MakeMenuPage(int page, const std::filesystem::path& audio, const std::atomic<bool>& stop) const;
    void Status(const std::wstring& text);
    // A report's pattern in the user's language, for the values to go into;
    // the pattern itself when no translator is on the bus.
    std::wstring Pattern(const wchar_t* english);
    void Percent(int percent);

    // The running build's work folder, as its project names it.
    const std::filesystem::path& WorkPath() const;
    std::filesystem::path ChapterFile(int titleIndex, int chapterNumber, const wchar_t* extension) const;

    CProject* m_project = nullptr;
    int m_titleCount = 0;
    IBurnEventSink* m_sink = nullptr;
    bool m_cancelled = false;
    std::filesystem::path m_dvdPath;  // the new DVD-Video folder, beside the output's "dvd"
    // The chapters being encoded, in title order, and the pool encoding them
    // from the video step to the end of the audio step, one encoder run of
    // chapters (a run) per pool item.
    std::vector<std::pair<int, int>> m_chapterOrder;
    std::vector<std::vector<size_t>> m_runs; // per run: its chapters, in pool order
    std::vector<size_t> m_runOf;             // per chapter: its run
    std::vector<HRESULT> m_videoResults;     // per chapter, set by its run
    std::vector<std::vector<std::filesystem::path>> m_videoParts; // per chapter, set by its run
    // Per title: its chapters' stream files in order, and the chapter (index)
    // of each.
    std::vector<std::vector<std::filesystem::path>> m_titleVideo;
    std::vector<std::vector<int>> m_titleVideoChapters;
    // Per chapter, set by its run before its audio stage: its sound was made
    // at the probed length with its video (bytes, not bits: runs on other
    // threads set their own chapters').
    std::vector<unsigned char> m_soundWithVideo;
    std::unique_ptr<ChapterPool> m_chapters;
    // Each encode's share of the processors when several run side by side (0
    // when one runs alone): for decoding its source, and for encoding when the
    // project leaves the thread count to the encoder, which would otherwise
    // start a thread per processor in every encode.
    int m_decoderShare = 0;
    int m_encoderShare = 0;
    // Per chapter (in pool order): the output frames its pieces start at, one
    // start for a chapter encoded whole, and the frames its probe promises.
    std::vector<std::vector<long>> m_pieceStarts;
    std::vector<long> m_expectedFrames;
    // Chapters (in pool order) whose audio one encoder run makes.
    static constexpr size_t kAudioGroupSize = 8;
    std::mutex m_audioLock;
    std::vector<size_t> m_audioArrived; // per group: chapters through the audio stage
    std::vector<HRESULT> m_audioResults; // per chapter, set by its group's run
    // A chapter's audio must reach its video's length, known once the video is
    // made. Most sources' probed length is that length already: their audio is
    // made ahead at it, one group at a time, and kept when it reaches the
    // video's end. Silence pads it only a little past the source's own sound,
    // as a probed length may be the container's, hours past the media's end.
    static constexpr double kAheadPadSeconds = 5;
    std::vector<AudioEncodeArgs> m_audioAheadArgs; // per chapter, at the probed length
    // What each chapter's source tells of its streams, read once a build.
    std::map<const Chapter*, ChapterStreams> m_chapterStreams;
    std::unique_ptr<ChapterPool> m_audioAhead;
    // Whether the menu writer wrote its files, and the run making the menu
    // streams meanwhile, with the page that failed and the page count.
    bool m_menuWritten = false;
    std::unique_ptr<ChapterPool> m_menuAhead;
    bool m_menuFinished = false;
    HRESULT m_menuResult = E_FAIL;
    std::wstring m_menuFailure;
    // The authoring tool, from the multiplex step to the end of its own.
    std::unique_ptr<AuthoringRun> m_authoring;
    // Set by a step whose failure is another step's: a tool of the chain of
    // the multiplex and authoring steps failed, or the feeding of the video.
    HRESULT (CAppModuleDiscwright::*m_failedStep)() = nullptr;
    int m_menuFailedPage = 0;
    int m_menuPages = 0;
};
