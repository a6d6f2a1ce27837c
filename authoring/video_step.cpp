// The video step: each chapter encoded to an MPEG-2 stream of its title's TV
// format; the video join: each title's chapter streams joined into one.
#include "authoring/app_module_discwright.h"

#include "authoring/chapter_pool.h"
#include "authoring/tool_commands.h"
#include "core/chapter_media.h"
#include "core/project.h"
#include "platform/system/format.h"

#include <algorithm>

namespace {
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
                                      project.m_film23976, project.m_halfWidth, f);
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

    // Each chapter's audio follows its video on the same worker, so that it is
    // made while later chapters' video is still encoding.
    m_audioArrived.assign((m_chapterOrder.size() + kAudioGroupSize - 1) / kAudioGroupSize, 0);
    m_audioResults.assign(m_chapterOrder.size(), E_FAIL);
    const size_t workers = ChapterWorkers(m_project->m_encoderThreads);
    m_decoderThreads = DecoderThreads(std::min(workers, m_chapterOrder.size()));
    m_audioAheadArgs.clear();
    for (const auto& [t, c] : m_chapterOrder)
        m_audioAheadArgs.push_back(ChapterAudioArgs(t, *m_project->m_titles[t]->m_chapters[c], c));
    m_audioAhead = std::make_unique<ChapterPool>(
        m_audioArrived.size(), 1, 1,
        [this](size_t group, int, const std::atomic<bool>& stop, const std::function<void(int)>&) {
            return EncodeAudioAhead(group, stop);
        });
    m_chapters = std::make_unique<ChapterPool>(
        m_chapterOrder.size(), 2, workers,
        [this](size_t item, int stage, const std::atomic<bool>& stop, const std::function<void(int)>& percent) {
            const auto [t, c] = m_chapterOrder[item];
            Title& title = *m_project->m_titles[t];
            Chapter& chapter = *title.m_chapters[c];
            return stage == 0 ? EncodeChapter(title, t, chapter, c, stop, percent)
                              : EncodeGroupAudio(item, stop, percent);
        });

    HRESULT hr = E_FAIL;
    for (size_t item = 0; item < m_chapterOrder.size(); ++item) {
        const auto [t, c] = m_chapterOrder[item];
        const Title* title = m_project->m_titles[t].get();
        const int chapterCount = static_cast<int>(title->m_chapters.size());
        Status(FormatW(L"Title: %d of %d,  chapter: %d of %d ", t + 1, titleCount, c + 1, chapterCount));
        Percent(0);
        hr = WaitForChapter(item, 0);
        if (CancelRequested() || hr == E_ABORT)
            return E_ABORT;
        if (FAILED(hr)) {
            Status(FormatW(L"Error: Encode title: %d ,chapter: %d failed.", title->m_id, title->m_chapters[c]->m_id));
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
    if (!m_chapters)
        return E_FAIL;
    return m_chapters->Wait(
        item, stage, [this] { return m_sink && m_sink->IsCancelled(); }, [this](int percent) { Percent(percent); });
}

HRESULT CAppModuleDiscwright::EncodeChapter(const Title& title, int titleIndex, Chapter& chapter, int chapterIndex,
                                            const std::atomic<bool>& stop,
                                            const std::function<void(int)>& percent) const
{
    auto stopped = [&stop] { return stop.load(); };
    VideoEncodeArgs args;
    args.encoder = GetHostToolPath(L"ffmpeg");
    args.source = WidePath(chapter.m_sourceFile.GetString());
    if (chapter.m_matroska) {
        const auto track = m_workPath / ("mkvtemp_" + std::to_string(titleIndex + 1) + "_" + std::to_string(chapterIndex + 1));
        HRESULT hr = RunToolUntil(MatroskaExtractCommand(GetHostToolPath(L"mkvextract"), args.source, chapter.m_videoStream, track),
                                  track, {.reportProgress = false}, nullptr, stopped, {});
        if (FAILED(hr))
            return hr;
        args.source = track;
        args.unpackedTrack = true;
        args.sourceRate = chapter.m_frameRate;
    }
    args.format = FormatOf(title);
    const bool wide = m_project->m_aspect == AspectRatio::Wide;
    args.geometry = ComputeFrameGeometry(title.m_height, title.m_width, wide, chapter.m_width, chapter.m_height,
                                         GetChapterDisplayAspect(chapter));
    args.wide = wide;
    args.bitrateSetting = m_project->m_videoBitrate;
    args.profile = m_project->m_encodingProfile;
    args.threads = std::max(0, m_project->m_encoderThreads);
    args.decoderThreads = m_decoderThreads;
    args.output = ChapterFile(titleIndex, chapterIndex + 1, L".m2v");

    ToolRunReport report;
    HRESULT hr = RunToolUntil(VideoEncodeCommand(args), args.output, {}, &report, stopped, percent);
    if (FAILED(hr))
        return hr;
    // The chapter's audio is cut to this length, and the title's chapter marks
    // are placed by it.
    if (report.lastFrame <= 0 || title.m_frameRate <= 0)
        return E_FAIL;
    SetChapterDuration(chapter, report.lastFrame / static_cast<double>(title.m_frameRate));
    return S_OK;
}

HRESULT CAppModuleDiscwright::JoinVideo()
{
    if (CancelRequested())
        return E_ABORT;
    Status(L"It is Concating Videos...");
    HRESULT hr = JoinStreams(L".m2v");
    if (CancelRequested() || hr == E_ABORT)
        return E_ABORT;
    if (FAILED(hr))
        return hr;
    Status(L"Concat videos Finished.");
    return S_OK;
}

HRESULT CAppModuleDiscwright::JoinStreams(const wchar_t* extension)
{
    const int titleCount = static_cast<int>(m_project->m_titles.size());
    for (int t = 0; t < titleCount; ++t) {
        const Title* title = m_project->m_titles[t].get();
        if (!title)
            return E_FAIL;
        std::vector<std::filesystem::path> parts;
        for (size_t c = 0; c < title->m_chapters.size(); ++c) {
            auto part = ChapterFile(t, static_cast<int>(c) + 1, extension);
            std::error_code ec;
            // A missing chapter would silently shorten the title.
            if (!std::filesystem::is_regular_file(part, ec) || std::filesystem::file_size(part, ec) == 0) {
                Status(FormatW(L"Missing stream of title: %d ,chapter: %d.", t + 1, static_cast<int>(c) + 1));
                return E_FAIL;
            }
            parts.push_back(part);
        }
        if (parts.empty())
            return E_FAIL;
        // One chapter is the title's stream as it stands: no join to run.
        if (parts.size() == 1) {
            std::error_code ec;
            std::filesystem::rename(parts.front(), ChapterFile(t, 0, extension), ec);
            if (ec)
                return E_FAIL;
            continue;
        }
        HRESULT hr = RunTool(JoinCommand(GetHostToolPath(L"cat"), parts, ChapterFile(t, 0, extension)),
                             ChapterFile(t, 0, extension), {.reportProgress = false});
        if (FAILED(hr))
            return hr;
    }
    return titleCount > 0 ? S_OK : E_FAIL;
}
