// The audio step: each chapter's sound as AC-3 of exactly its video's length
// (silence when it has none); the audio join; the multiplex of each title.
#include "authoring/app_module_discwright.h"

#include "authoring/chapter_pool.h"
#include "authoring/tool_commands.h"
#include "core/chapter_media.h"
#include "core/project.h"
#include "platform/system/format.h"

HRESULT CAppModuleDiscwright::EncodeAudio()
{
    if (!m_project || !m_sink || !m_chapters)
        return E_FAIL;
    if (CancelRequested())
        return E_ABORT;
    Status(L"Begin Encode Audios...");
    m_sink->OnStep(BUILD_STEP_AUDIO, FALSE);

    // The chapter pool has been encoding the audio since each chapter's video
    // was done; the reports follow it chapter by chapter.
    HRESULT hr = E_FAIL;
    const int titleCount = static_cast<int>(m_project->m_titles.size());
    for (size_t item = 0; item < m_chapterOrder.size(); ++item) {
        const auto [t, c] = m_chapterOrder[item];
        const int chapterCount = static_cast<int>(m_project->m_titles[t]->m_chapters.size());
        Status(FormatW(L"Title: %d of %d ,chapter: %d of %d", t + 1, titleCount, c + 1, chapterCount));
        Percent(0);
        hr = WaitForChapter(item, 1);
        if (CancelRequested() || hr == E_ABORT)
            return E_ABORT;
        if (FAILED(hr)) {
            Status(FormatW(L" Encode title: %d ,chapter: %d failed.", t + 1, c + 1));
            Percent(0);
            return hr;
        }
        Percent(100);
    }
    m_chapters.reset();
    Status(L"Encode Audios has finished.");
    m_sink->OnStep(BUILD_STEP_AUDIO, TRUE);
    return hr;
}

HRESULT CAppModuleDiscwright::EncodeChapterAudio(int titleIndex, const Chapter& chapter, int chapterIndex,
                                                 const std::atomic<bool>& stop,
                                                 const std::function<void(int)>& percent) const
{
    auto stopped = [&stop] { return stop.load(); };
    AudioEncodeArgs args;
    args.encoder = GetHostToolPath(L"ffmpeg");
    args.source = WidePath(chapter.m_sourceFile.GetString());
    args.audioStream = chapter.m_audioStream;
    args.channels = chapter.m_channels > 0 ? chapter.m_channels : 2;
    args.bitrateSetting = m_project->m_audioBitrate;
    args.volumePercent = m_project->m_volume;
    args.durationSeconds = GetChapterDuration(chapter);
    args.output = ChapterFile(titleIndex, chapterIndex + 1, L".ac3");
    if (args.durationSeconds <= 0)
        return E_FAIL;

    const ToolRunOptions options{.reportProgress = true, .limitSeconds = args.durationSeconds};
    ToolRunReport report;
    HRESULT hr = RunToolUntil(AudioEncodeCommand(args), args.output, options, &report, stopped, percent);
    if (hr != E_FAIL || args.audioStream < 0)
        return hr;
    // A source without sound: the encoder names the missing stream. The chapter
    // then gets silence of its video's length.
    bool noStream = false;
    for (const auto& line : report.tail)
        noStream = noStream || line.find("matches no streams") != std::string::npos;
    if (!noStream)
        return hr;
    args.audioStream = -1;
    return RunToolUntil(AudioEncodeCommand(args), args.output, options, nullptr, stopped, percent);
}

HRESULT CAppModuleDiscwright::JoinAudio()
{
    if (CancelRequested())
        return E_ABORT;
    Status(L"It is concating the Audio...");
    Percent(0);
    HRESULT hr = JoinStreams(L".ac3");
    if (CancelRequested() || hr == E_ABORT)
        return E_ABORT;
    if (FAILED(hr))
        return hr;
    Percent(100);
    Status(L"Concat audio has finished.");
    return S_OK;
}

HRESULT CAppModuleDiscwright::Multiplex()
{
    if (!m_project || !m_sink)
        return E_FAIL;
    if (CancelRequested())
        return E_ABORT;
    Status(L"It is Muxing streams ...");
    m_sink->OnStep(BUILD_STEP_MULTIPLEX, FALSE);

    HRESULT hr = E_FAIL;
    const int titleCount = static_cast<int>(m_project->m_titles.size());
    for (int t = 0; t < titleCount; ++t) {
        Status(FormatW(L" Muxing title %d's streams", t + 1));
        Percent(0);
        hr = MultiplexTitle(t);
        if (CancelRequested() || hr == E_ABORT)
            return E_ABORT;
        if (FAILED(hr))
            return hr;
    }
    Status(L"Muxing streams has finished.");
    m_sink->OnStep(BUILD_STEP_MULTIPLEX, TRUE);
    return hr;
}

HRESULT CAppModuleDiscwright::MultiplexTitle(int titleIndex)
{
    const auto output = m_workPath / ("title_" + std::to_string(titleIndex + 1) + ".mpg");
    Percent(10);
    HRESULT hr = RunTool(MultiplexCommand(GetHostToolPath(L"mplex"), ChapterFile(titleIndex, 0, L".m2v"),
                                          ChapterFile(titleIndex, 0, L".ac3"), output),
                         output, {.reportProgress = false});
    if (SUCCEEDED(hr))
        Percent(100);
    return hr;
}
