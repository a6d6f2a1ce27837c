// The audio step: each chapter's sound as AC-3 of exactly its video's length
// (silence when it has none); the audio join.
#include "authoring/app_module_discwright.h"

#include "authoring/chapter_pool.h"
#include "authoring/title_sound.h"
#include "authoring/tool_commands.h"
#include "core/chapter_media.h"
#include "core/console_process.h"
#include "core/project.h"
#include "platform/system/format.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// One encoder run making the audio of every chapter in `batch`; S_OK only when
// each chapter's length is known and each output was made.
HRESULT RunAudioBatch(const std::vector<AudioEncodeArgs>& batch, const std::atomic<bool>& stop)
{
    if (batch.empty() ||
        !std::all_of(batch.begin(), batch.end(), [](const AudioEncodeArgs& a) { return a.durationSeconds > 0; }))
        return E_FAIL;
    auto stopped = [&stop] { return stop.load(); };
    const ConsoleCommand command = batch.size() == 1 ? AudioEncodeCommand(batch[0]) : AudioEncodeBatchCommand(batch);
    const HRESULT hr = RunToolUntil(command, {}, {.reportProgress = false}, nullptr, stopped, {});
    if (FAILED(hr))
        return hr;
    const bool made = std::all_of(batch.begin(), batch.end(), [](const AudioEncodeArgs& a) {
        std::error_code ec;
        return std::filesystem::is_regular_file(a.output, ec) && std::filesystem::file_size(a.output, ec) > 0;
    });
    return made ? S_OK : E_FAIL;
}

// Joins `parts` byte by byte into `output`; a single part is only renamed.
HRESULT JoinParts(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& output,
                  const std::function<bool()>& stopped)
{
    if (parts.size() == 1) {
        std::error_code ec;
        std::filesystem::rename(parts.front(), output, ec);
        return ec ? E_FAIL : S_OK;
    }
    return RunToolUntil(JoinCommand(CAppModuleDiscwright::GetHostToolPath(L"cat"), parts, output), output,
                        {.reportProgress = false}, nullptr, stopped, {});
}

} // namespace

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
        Status(FormatW(Pattern(L"Title: %d of %d ,chapter: %d of %d").c_str(), t + 1, titleCount, c + 1, chapterCount));
        Percent(0);
        hr = WaitForChapterAudio(item);
        if (CancelRequested() || hr == E_ABORT)
            return E_ABORT;
        if (FAILED(hr)) {
            Status(FormatW(Pattern(L" Encode title: %d ,chapter: %d failed.").c_str(), t + 1, c + 1));
            Percent(0);
            return hr;
        }
        Percent(100);
    }
    m_chapters.reset();
    m_audioAhead.reset();
    Status(L"Encode Audios has finished.");
    m_sink->OnStep(BUILD_STEP_AUDIO, TRUE);
    return hr;
}

AudioEncodeArgs CAppModuleDiscwright::ChapterAudioArgs(int titleIndex, const Chapter& chapter, int chapterIndex) const
{
    AudioEncodeArgs args;
    args.encoder = GetHostToolPath(L"ffmpeg");
    args.source = WidePath(chapter.m_sourceFile.GetString());
    args.audioStream = chapter.m_audioStream;
    args.channels = chapter.m_channels > 0 ? chapter.m_channels : 2;
    args.bitrateSetting = m_project->m_audioBitrate;
    args.volumePercent = m_project->m_volume;
    // The chapter's length in whole frames of its title, as its video is made,
    // rounded up to the millisecond: the sound may only be longer, as the
    // audio join cuts it to the title's timeline.
    const float rate = m_project->m_titles[titleIndex]->m_frameRate;
    if (rate > 0) {
        const long frames = std::lround(GetChapterDuration(chapter) * StreamFrameRate(rate));
        args.durationSeconds = std::ceil(frames * 1000.0 / StreamFrameRate(rate) - 1e-6) / 1000.0;
    } else {
        args.durationSeconds = GetChapterDuration(chapter);
    }
    if (const auto streams = m_chapterStreams.find(&chapter); streams != m_chapterStreams.end())
        args.soundDelaySeconds = streams->second.soundDelay;
    args.output = ChapterFile(titleIndex, chapterIndex + 1, L".ac3");
    return args;
}

HRESULT CAppModuleDiscwright::EncodeChapterAudio(int titleIndex, const Chapter& chapter, int chapterIndex,
                                                 const std::atomic<bool>& stop,
                                                 const std::function<void(int)>& percent) const
{
    auto stopped = [&stop] { return stop.load(); };
    AudioEncodeArgs args = ChapterAudioArgs(titleIndex, chapter, chapterIndex);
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

HRESULT CAppModuleDiscwright::EncodeGroupAudio(size_t item, const std::atomic<bool>& stop,
                                               const std::function<void(int)>& percent)
{
    const size_t first = item - item % kAudioGroupSize;
    const size_t last = std::min(m_chapterOrder.size(), first + kAudioGroupSize);
    {
        std::lock_guard lock(m_audioLock);
        if (++m_audioArrived[first / kAudioGroupSize] < last - first)
            return S_FALSE;
    }
    auto chapterOf = [this](size_t i) -> std::tuple<int, Chapter&, int> {
        const auto [t, c] = m_chapterOrder[i];
        return {t, *m_project->m_titles[t]->m_chapters[c], c};
    };
    auto settle = [this](size_t i, HRESULT result) {
        std::lock_guard lock(m_audioLock);
        m_audioResults[i] = result;
    };

    // One encoder start for the whole group; the outputs are what each
    // chapter's own run would make.
    std::vector<AudioEncodeArgs> batch;
    for (size_t i = first; i < last; ++i) {
        const auto [t, chapter, c] = chapterOf(i);
        batch.push_back(ChapterAudioArgs(t, chapter, c));
    }
    const bool madeAhead = AudioMadeAhead(first, batch, stop);
    if (!madeAhead && stop)
        return E_ABORT;
    const HRESULT group = madeAhead ? S_OK : batch.size() > 1 ? RunAudioBatch(batch, stop) : E_FAIL;
    if (group == E_ABORT)
        return E_ABORT;
    if (SUCCEEDED(group)) {
        for (size_t i = first; i < last; ++i)
            settle(i, S_OK);
        percent(100);
        return S_OK;
    }
    // A group the one run could not make: each chapter on its own, which gives
    // a source without sound its silence and tells which chapter failed.
    HRESULT hr = S_OK;
    for (size_t i = first; i < last; ++i) {
        if (SUCCEEDED(hr)) {
            const auto [t, chapter, c] = chapterOf(i);
            hr = EncodeChapterAudio(t, chapter, c, stop, percent);
            settle(i, hr);
        } else {
            settle(i, hr == E_ABORT ? E_ABORT : E_FAIL);
        }
    }
    return hr;
}

HRESULT CAppModuleDiscwright::EncodeAudioAhead(size_t group, const std::atomic<bool>& stop) const
{
    const size_t first = std::min(m_audioAheadArgs.size(), group * kAudioGroupSize);
    const size_t last = std::min(m_audioAheadArgs.size(), first + kAudioGroupSize);
    // The sound of chapters sharing an encoder run is made with their video.
    std::vector<AudioEncodeArgs> batch;
    for (size_t i = first; i < last; ++i) {
        if (m_runs[m_runOf[i]].size() == 1)
            batch.push_back(m_audioAheadArgs[i]);
    }
    return batch.empty() ? S_OK : RunAudioBatch(batch, stop);
}

bool CAppModuleDiscwright::AudioMadeAhead(size_t first, const std::vector<AudioEncodeArgs>& batch,
                                          const std::atomic<bool>& stop)
{
    if (!m_audioAhead || first + batch.size() > m_audioAheadArgs.size())
        return false;
    if (FAILED(m_audioAhead->Wait(first / kAudioGroupSize, 0, [&stop] { return stop.load(); }, {})))
        return false;
    for (size_t i = 0; i < batch.size(); ++i) {
        const size_t item = first + i;
        if (m_runs[m_runOf[item]].size() > 1 && !m_soundWithVideo[item])
            return false;
        // The same sound, at least as long as the video: the join cuts it.
        AudioEncodeArgs ahead = m_audioAheadArgs[item];
        ahead.durationSeconds = batch[i].durationSeconds;
        ahead.padLimitSeconds = batch[i].padLimitSeconds;
        if (AudioEncodeCommand(batch[i]).args != AudioEncodeCommand(ahead).args ||
            ReadAc3Layout(ahead.output).frames < Ac3FramesFor(batch[i].durationSeconds))
            return false;
    }
    return true;
}

HRESULT CAppModuleDiscwright::WaitForChapterAudio(size_t item)
{
    HRESULT hr = WaitForChapter(item, 1);
    if (hr != S_FALSE)
        return hr;
    // Made by the group's last chapter to arrive: every chapter of the group
    // has its result once all have been through the stage.
    const size_t first = item - item % kAudioGroupSize;
    const size_t last = std::min(m_chapterOrder.size(), first + kAudioGroupSize);
    for (size_t i = first; i < last; ++i) {
        if (WaitForChapter(i, 1) == E_ABORT)
            return E_ABORT;
    }
    std::lock_guard lock(m_audioLock);
    return m_audioResults[item];
}

HRESULT CAppModuleDiscwright::JoinAudio()
{
    if (CancelRequested())
        return E_ABORT;
    Status(L"It is concating the Audio...");
    Percent(0);
    for (int t = 0; t < static_cast<int>(m_project->m_titles.size()); ++t) {
        if (FAILED(FitTitleSound(t)))
            return E_FAIL;
    }
    HRESULT hr = JoinStreams(L".ac3");
    if (CancelRequested() || hr == E_ABORT)
        return E_ABORT;
    if (FAILED(hr))
        return hr;
    Percent(100);
    Status(L"Concat audio has finished.");
    return S_OK;
}

HRESULT CAppModuleDiscwright::FitTitleSound(int titleIndex)
{
    const Title* title = m_project->m_titles[titleIndex].get();
    if (!title)
        return E_FAIL;
    std::vector<ChapterSound> chapters;
    std::vector<Ac3Layout> layouts;
    for (size_t c = 0; c < title->m_chapters.size(); ++c) {
        const Chapter* chapter = title->m_chapters[c].get();
        layouts.push_back(ReadAc3Layout(ChapterFile(titleIndex, static_cast<int>(c) + 1, L".ac3")));
        if (!chapter || layouts.back().frames <= 0) {
            Status(FormatW(Pattern(L"Missing stream of title: %d ,chapter: %d.").c_str(), titleIndex + 1,
                           static_cast<int>(c) + 1));
            return E_FAIL;
        }
        chapters.push_back({std::lround(GetChapterDuration(*chapter) * StreamFrameRate(title->m_frameRate)), layouts.back().frames});
    }
    const std::vector<long> keep = TitleSoundFrames(chapters, StreamFrameRate(title->m_frameRate));
    for (size_t c = 0; c < keep.size(); ++c) {
        if (!KeepAc3Frames(ChapterFile(titleIndex, static_cast<int>(c) + 1, L".ac3"), layouts[c], keep[c]))
            return E_FAIL;
    }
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
                Status(FormatW(Pattern(L"Missing stream of title: %d ,chapter: %d.").c_str(), t + 1, static_cast<int>(c) + 1));
                return E_FAIL;
            }
            parts.push_back(part);
        }
        if (parts.empty())
            return E_FAIL;
        const HRESULT hr =
            JoinParts(parts, ChapterFile(t, 0, extension), [this] { return m_sink && m_sink->IsCancelled(); });
        m_cancelled = hr == E_ABORT;
        if (FAILED(hr))
            return hr;
        // Joined, the chapters' streams go at once: the work folder holds
        // each title's stream once, not twice.
        std::error_code ec;
        for (const auto& part : parts)
            std::filesystem::remove(part, ec);
    }
    return titleCount > 0 ? S_OK : E_FAIL;
}
