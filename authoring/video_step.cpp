// The video step: each chapter encoded to an MPEG-2 stream of its title's TV
// format (a long one in pieces); the video join: each title's chapter streams
// gathered in order, to be fed to the multiplexer as one.
#include "authoring/app_module_discwright.h"

#include "authoring/chapter_pieces.h"
#include "authoring/chapter_pool.h"
#include "authoring/title_sound.h"
#include "authoring/tool_commands.h"
#include "authoring/video_pictures.h"
#include "core/chapter_media.h"
#include "core/ordered_work.h"
#include "core/project.h"
#include "platform/system/format.h"

#include <algorithm>
#include <cmath>

namespace {
bool NonEmptyFile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

// The chapter `whole` encoded in pieces starting at output frames `starts`,
// all at once; `parts` gets the pieces' streams in order, which follow one
// another as one stream, and `frames` the frames made. A probed length a
// little longer than the video may leave the last pieces empty: they are
// left out.
HRESULT EncodeInPieces(const VideoEncodeArgs& whole, const std::vector<long>& starts, long expectedFrames,
                       const std::atomic<bool>& stop, const std::function<void(int)>& percent, long& frames,
                       std::vector<std::filesystem::path>& parts)
{
    struct Piece {
        VideoEncodeArgs args;
        long expected = 1;
        std::atomic<int> percent{0};
    };
    const size_t count = starts.size();
    const double rate = StreamFrameRate(whole.format.frameRate);
    std::vector<Piece> pieces(count);
    long expectedTotal = 0;
    for (size_t k = 0; k < count; ++k) {
        Piece& piece = pieces[k];
        piece.args = whole;
        piece.args.startFrame = starts[k];
        piece.args.frames = k + 1 < count ? starts[k + 1] - starts[k] : 0;
        piece.args.output = whole.output;
        piece.args.output += ".piece" + std::to_string(k + 1);
        piece.expected = std::max(1L, piece.args.frames > 0 ? piece.args.frames : expectedFrames - starts[k]);
        expectedTotal += piece.expected;
    }
    auto stopped = [&stop] { return stop.load(); };
    struct Made {
        HRESULT result = E_FAIL;
        long frames = 0;
    };
    const auto made = RunInOrder<Made>(count, count, [&](size_t k) {
        Piece& piece = pieces[k];
        ToolRunReport report;
        const ToolRunOptions options{.limitSeconds = piece.expected / rate};
        const HRESULT hr = RunToolUntil(VideoEncodeCommand(piece.args), {}, options, &report, stopped, [&](int p) {
            piece.percent = p;
            long done = 0;
            for (const Piece& each : pieces)
                done += each.percent * each.expected;
            percent(static_cast<int>(done / expectedTotal));
        });
        return Made{hr, report.lastFrame};
    });

    parts.clear();
    frames = 0;
    bool ended = false;
    for (size_t k = 0; k < count; ++k) {
        if (FAILED(made[k].result))
            return made[k].result;
        const bool empty = !NonEmptyFile(pieces[k].args.output);
        // Only pieces past the end of the video may come out empty.
        if (empty ? k == 0 : ended)
            return E_FAIL;
        ended = ended || empty || made[k].frames < pieces[k].args.frames;
        if (empty)
            continue;
        parts.push_back(pieces[k].args.output);
        frames += made[k].frames;
    }
    // Each piece goes once it has been fed to the multiplexer: the pieces are
    // never joined into a copy of their own.
    return S_OK;
}
TitleFormat FormatOf(const Title& title)
{
    TitleFormat f;
    f.frameRate = title.m_frameRate;
    f.height = title.m_height;
    f.width = title.m_width;
    f.gop = title.m_gopLength;
    f.standard = title.m_standard;
    f.film = title.m_film;
    return f;
}

void ApplyFormat(const CProject& project, Title& title)
{
    if (title.m_chapters.empty() || !title.m_chapters.front())
        return;
    TitleFormat f = FormatOf(title);
    const bool full = ApplyFormatRule(project.m_videoFormat, title.m_chapters.front()->m_frameRate,
                                      project.GetAutomaticRate(), project.m_film23976, project.m_halfWidth, f);
    title.m_width = f.width;
    if (!full)
        return;
    title.m_frameRate = f.frameRate;
    title.m_height = f.height;
    title.m_gopLength = f.gop;
    title.m_standard = f.standard;
    title.m_film = f.film;
}
} // namespace

HRESULT CAppModuleDiscwright::EncodeVideo()
{
    if (!m_project || !m_sink)
        return E_FAIL;
    if (CancelRequested())
        return E_ABORT;
    m_sink->OnStep(BUILD_STEP_VIDEO, FALSE);

    // Every title's format first: the chapters' encodes read it side by side.
    m_chapterOrder.clear();
    const int titleCount = static_cast<int>(m_project->m_titles.size());
    for (int t = 0; t < titleCount; ++t) {
        Title* title = m_project->m_titles[t].get();
        if (!title)
            return E_FAIL;
        ApplyFormat(*m_project, *title);
        for (int c = 0; c < static_cast<int>(title->m_chapters.size()); ++c) {
            if (!title->m_chapters[c])
                return E_FAIL;
            m_chapterOrder.emplace_back(t, c);
        }
    }
    if (m_chapterOrder.empty())
        return E_FAIL;
    if (std::string problem = StartMenu(); !problem.empty())
        return Refuse(problem);

    // Each run's audio follows its video on the same worker, so that it is
    // made while later chapters' video is still encoding.
    m_audioArrived.assign((m_chapterOrder.size() + kAudioGroupSize - 1) / kAudioGroupSize, 0);
    m_audioResults.assign(m_chapterOrder.size(), E_FAIL);
    const size_t workers = ChapterWorkers(m_project->m_encoderThreads);
    // Fewer chapters than free encoders: the long ones are cut into pieces
    // encoded side by side; more: short neighbours share an encoder run. An
    // unpacked track has no index to seek in and runs alone. A source whose
    // seeks land off its key frames is never cut, but shares runs, which
    // read it from its start as its run alone would.
    // The sources are read side by side: a transport stream tells where its
    // streams start only once its first pictures have been decoded.
    const std::vector<ChapterStreams> streams = RunInOrder<ChapterStreams>(
        m_chapterOrder.size(), ProcessorCount(), [this](size_t item) {
            const auto [t, c] = m_chapterOrder[item];
            return ReadChapterStreams(*m_project->m_titles[t]->m_chapters[c]);
        });
    m_chapterStreams.clear();
    std::vector<ChapterLength> lengths;
    for (size_t item = 0; item < m_chapterOrder.size(); ++item) {
        const auto [t, c] = m_chapterOrder[item];
        const Title& title = *m_project->m_titles[t];
        const Chapter& chapter = *title.m_chapters[c];
        m_chapterStreams[&chapter] = streams[item];
        const long frames =
            chapter.m_matroska ? 0 : std::lround(GetChapterDuration(chapter) * StreamFrameRate(title.m_frameRate));
        lengths.push_back({frames, title.m_gopLength, !streams[item].unseekable});
    }
    m_pieceStarts = ChapterPieceStarts(lengths, workers);
    m_runs = ChapterRuns(lengths, workers);
    m_runOf.assign(m_chapterOrder.size(), 0);
    m_videoResults.assign(m_chapterOrder.size(), E_FAIL);
    m_videoParts.assign(m_chapterOrder.size(), {});
    m_soundWithVideo.assign(m_chapterOrder.size(), 0);
    m_expectedFrames.clear();
    for (const ChapterLength& length : lengths)
        m_expectedFrames.push_back(length.frames);
    size_t encodes = 0;
    for (size_t run = 0; run < m_runs.size(); ++run) {
        for (size_t item : m_runs[run])
            m_runOf[item] = run;
        encodes += m_runs[run].size() == 1 ? m_pieceStarts[m_runs[run].front()].size() : 1;
    }
    m_decoderShare = DecoderThreads(std::min(workers, encodes));
    m_encoderShare = EncoderThreads(std::min(workers, encodes));
    m_audioAheadArgs.clear();
    for (const auto& [t, c] : m_chapterOrder) {
        m_audioAheadArgs.push_back(ChapterAudioArgs(t, *m_project->m_titles[t]->m_chapters[c], c));
        m_audioAheadArgs.back().padLimitSeconds = kAheadPadSeconds;
    }
    m_audioAhead = std::make_unique<ChapterPool>(
        m_audioArrived.size(), 1, 1,
        [this](size_t group, int, const std::atomic<bool>& stop, const std::function<void(int)>&) {
            return EncodeAudioAhead(group, stop);
        });
    m_chapters = std::make_unique<ChapterPool>(
        m_runs.size(), 2, workers,
        [this](size_t run, int stage, const std::atomic<bool>& stop, const std::function<void(int)>& percent) {
            return stage == 0 ? EncodeRunVideo(run, stop, percent) : EncodeRunAudio(run, stop, percent);
        });

    HRESULT hr = E_FAIL;
    for (size_t item = 0; item < m_chapterOrder.size(); ++item) {
        const auto [t, c] = m_chapterOrder[item];
        const Title* title = m_project->m_titles[t].get();
        const int chapterCount = static_cast<int>(title->m_chapters.size());
        Status(FormatW(Pattern(L"Title: %d of %d,  chapter: %d of %d ").c_str(), t + 1, titleCount, c + 1, chapterCount));
        Percent(0);
        hr = WaitForChapter(item, 0);
        if (CancelRequested() || hr == E_ABORT)
            return E_ABORT;
        if (FAILED(hr)) {
            // Counted from 1, as the progress above counts them.
            Status(FormatW(Pattern(L"Error: Encode title: %d ,chapter: %d failed.").c_str(), t + 1, c + 1));
            Percent(0);
            return hr;
        }
        Percent(100);
    }
    Status(L"Encode videos has finished.");
    m_sink->OnStep(BUILD_STEP_VIDEO, TRUE);
    return hr;
}

HRESULT CAppModuleDiscwright::WaitForChapter(size_t item, int stage)
{
    if (!m_chapters || item >= m_runOf.size())
        return E_FAIL;
    const HRESULT hr = m_chapters->Wait(
        m_runOf[item], stage, [this] { return m_sink && m_sink->IsCancelled(); }, [this](int percent) { Percent(percent); });
    return stage != 0 || hr == E_ABORT ? hr : m_videoResults[item];
}

HRESULT CAppModuleDiscwright::EncodeRunVideo(size_t run, const std::atomic<bool>& stop,
                                             const std::function<void(int)>& percent)
{
    const std::vector<size_t>& items = m_runs[run];
    HRESULT hr = items.size() > 1 ? EncodeChaptersTogether(items, stop, percent) : E_FAIL;
    if (hr == E_ABORT)
        return hr;
    if (SUCCEEDED(hr)) {
        for (size_t item : items) {
            m_videoResults[item] = S_OK;
            m_videoParts[item] = {ChapterFile(m_chapterOrder[item].first, m_chapterOrder[item].second + 1, L".m2v")};
            std::error_code ec;
            const auto& sound = m_audioAheadArgs[item];
            m_soundWithVideo[item] = sound.durationSeconds > 0 &&
                                     std::filesystem::is_regular_file(sound.output, ec) &&
                                     std::filesystem::file_size(sound.output, ec) > 0 && !ec;
        }
        return S_OK;
    }
    for (size_t item : items) {
        const auto [t, c] = m_chapterOrder[item];
        Title& title = *m_project->m_titles[t];
        hr = EncodeChapter(title, t, *title.m_chapters[c], c, item, stop, percent, m_videoParts[item]);
        m_videoResults[item] = hr;
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CAppModuleDiscwright::EncodeChaptersTogether(const std::vector<size_t>& items, const std::atomic<bool>& stop,
                                                     const std::function<void(int)>& percent) const
{
    std::vector<VideoEncodeArgs> batch;
    std::vector<AudioEncodeArgs> sound;
    double longest = 0;
    for (size_t item : items) {
        const auto [t, c] = m_chapterOrder[item];
        const Title& title = *m_project->m_titles[t];
        const Chapter& chapter = *title.m_chapters[c];
        if (chapter.m_matroska || title.m_frameRate <= 0)
            return E_FAIL;
        batch.push_back(ChapterVideoArgs(title, t, chapter, c));
        sound.push_back(m_audioAheadArgs[item]);
        if (sound.back().durationSeconds <= 0)
            sound.back().output.clear();
        if (const auto streams = m_chapterStreams.find(&chapter); streams != m_chapterStreams.end())
            sound.back().ownInput = streams->second.unseekable;
        longest = std::max(longest, GetChapterDuration(chapter));
    }
    const HRESULT hr = RunToolUntil(VideoEncodeBatchCommand(batch, sound), {}, {.limitSeconds = longest}, nullptr,
                                    [&stop] { return stop.load(); }, percent);
    if (FAILED(hr))
        return hr;
    // The progress lines count the first output's frames only.
    std::vector<long> frames;
    for (const VideoEncodeArgs& args : batch) {
        frames.push_back(CountVideoPictures(args.output));
        if (frames.back() <= 0)
            return E_FAIL;
    }
    for (size_t k = 0; k < items.size(); ++k) {
        const auto [t, c] = m_chapterOrder[items[k]];
        const Title& title = *m_project->m_titles[t];
        SetChapterDuration(*title.m_chapters[c], frames[k] / StreamFrameRate(title.m_frameRate));
    }
    return S_OK;
}

HRESULT CAppModuleDiscwright::EncodeRunAudio(size_t run, const std::atomic<bool>& stop,
                                             const std::function<void(int)>& percent)
{
    for (size_t item : m_runs[run]) {
        if (EncodeGroupAudio(item, stop, percent) == E_ABORT)
            return E_ABORT;
    }
    return S_FALSE;
}

VideoEncodeArgs CAppModuleDiscwright::ChapterVideoArgs(const Title& title, int titleIndex, const Chapter& chapter,
                                                       int chapterIndex) const
{
    VideoEncodeArgs args;
    args.encoder = GetHostToolPath(L"ffmpeg");
    args.source = WidePath(chapter.m_sourceFile.GetString());
    args.format = FormatOf(title);
    const bool wide = m_project->m_aspect == AspectRatio::Wide;
    args.geometry = ComputeFrameGeometry(title.m_height, title.m_width, wide, chapter.m_width, chapter.m_height,
                                         GetChapterDisplayAspect(chapter));
    args.wide = wide;
    args.sourceFields = chapter.m_fieldOrder;
    args.fields = KeptFieldOrder(chapter.m_fieldOrder, chapter.m_height, chapter.m_frameRate, args.format, args.geometry);
    args.bitrateSetting = m_project->m_videoBitrate;
    args.profile = m_project->m_encodingProfile;
    args.threads = m_project->m_encoderThreads > 0 ? m_project->m_encoderThreads : m_encoderShare;
    args.decoderThreads = m_decoderShare;
    args.output = ChapterFile(titleIndex, chapterIndex + 1, L".m2v");
    return args;
}

HRESULT CAppModuleDiscwright::EncodeChapter(const Title& title, int titleIndex, Chapter& chapter, int chapterIndex,
                                            size_t item, const std::atomic<bool>& stop,
                                            const std::function<void(int)>& percent,
                                            std::vector<std::filesystem::path>& parts) const
{
    auto stopped = [&stop] { return stop.load(); };
    VideoEncodeArgs args = ChapterVideoArgs(title, titleIndex, chapter, chapterIndex);
    if (chapter.m_matroska) {
        const auto track = WorkPath() / ("mkvtemp_" + std::to_string(titleIndex + 1) + "_" + std::to_string(chapterIndex + 1));
        HRESULT hr = RunToolUntil(MatroskaExtractCommand(GetHostToolPath(L"mkvextract"), args.source, chapter.m_videoStream, track),
                                  track, {.reportProgress = false}, nullptr, stopped, {});
        if (FAILED(hr))
            return hr;
        args.source = track;
        args.unpackedTrack = true;
        args.sourceRate = chapter.m_frameRate;
    }

    long frames = 0;
    HRESULT hr = S_OK;
    if (m_pieceStarts[item].size() > 1) {
        hr = EncodeInPieces(args, m_pieceStarts[item], m_expectedFrames[item], stop, percent, frames, parts);
    } else {
        parts = {args.output};
        ToolRunReport report;
        // A track unpacked from Matroska is a bare stream whose banner gives no
        // length: the chapter's own length lets the run show its progress.
        hr = RunToolUntil(VideoEncodeCommand(args), args.output, {.limitSeconds = GetChapterDuration(chapter)}, &report,
                          stopped, percent);
        frames = report.lastFrame;
    }
    if (FAILED(hr))
        return hr;
    // The chapter's audio is cut to this length, and the title's chapter marks
    // are placed by it.
    if (frames <= 0 || title.m_frameRate <= 0)
        return E_FAIL;
    SetChapterDuration(chapter, frames / StreamFrameRate(title.m_frameRate));
    return S_OK;
}

HRESULT CAppModuleDiscwright::JoinVideo()
{
    if (CancelRequested())
        return E_ABORT;
    Status(L"It is Concating Videos...");
    // A title's chapter streams are joined as they are fed to the multiplexer,
    // one after another: here they are only gathered, in order.
    m_titleVideo.assign(m_project->m_titles.size(), {});
    m_titleVideoChapters.assign(m_project->m_titles.size(), {});
    for (size_t item = 0; item < m_chapterOrder.size(); ++item) {
        const auto [t, c] = m_chapterOrder[item];
        for (const auto& part : m_videoParts[item]) {
            std::error_code ec;
            // A missing chapter would silently shorten the title.
            if (!std::filesystem::is_regular_file(part, ec) || std::filesystem::file_size(part, ec) == 0) {
                Status(FormatW(Pattern(L"Missing stream of title: %d ,chapter: %d.").c_str(), t + 1, c + 1));
                return E_FAIL;
            }
            m_titleVideo[t].push_back(part);
            m_titleVideoChapters[t].push_back(c);
        }
    }
    for (const auto& parts : m_titleVideo) {
        if (parts.empty())
            return E_FAIL;
    }
    Status(L"Concat videos Finished.");
    return S_OK;
}
