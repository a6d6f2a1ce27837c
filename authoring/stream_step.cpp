// The multiplex and authoring steps, run together: the authoring tool reads
// each title's program stream from a named pipe as the multiplexer makes it,
// and the multiplexer reads the title's chapter streams from its standard
// input as a thread feeds them, each removed once fed. No title's stream is
// ever written to the disk whole beside another copy of it.
#include "authoring/app_module_discwright.h"

#include "authoring/authoring_run.h"
#include "authoring/tool_commands.h"
#include "core/project.h"
#include "platform/system/file_feed.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"

#include <algorithm>
#include <csignal>
#include <thread>

namespace {
// The multiplexer names its video input; it reads the fed stream as this file.
const std::filesystem::path kStandardInput = "/dev/stdin";
} // namespace

HRESULT CAppModuleDiscwright::Multiplex()
{
    if (!m_project || !m_sink)
        return E_FAIL;
    if (CancelRequested())
        return E_ABORT;
    Status(L"It is Muxing streams ...");
    m_sink->OnStep(BUILD_STEP_MULTIPLEX, FALSE);

    // The authoring file and the menu's streams come first: the authoring
    // tool starts now. Without them nothing can be authored, which the menu
    // step reports.
    HRESULT hr = FinishMenu();
    if (hr == E_ABORT || CancelRequested())
        return E_ABORT;
    if (SUCCEEDED(hr)) {
        hr = StreamTitles();
        if (FAILED(hr))
            m_authoring.reset();
        if (CancelRequested() || hr == E_ABORT)
            return E_ABORT;
        if (FAILED(hr))
            return hr;
        Status(L"Muxing streams has finished.");
    }
    m_sink->OnStep(BUILD_STEP_MULTIPLEX, TRUE);
    return S_OK;
}

HRESULT CAppModuleDiscwright::StreamTitles()
{
    const size_t titleCount = m_project->m_titles.size();
    std::vector<std::filesystem::path> streams;
    for (size_t t = 0; t < titleCount; ++t) {
        streams.push_back(WorkPath() / ("title_" + std::to_string(t + 1) + ".mpg"));
        std::error_code ec;
        std::filesystem::remove(streams.back(), ec);
        if (!MakeNamedPipe(streams.back()))
            return E_FAIL;
    }
    m_authoring = std::make_unique<AuthoringRun>(
        AuthoringCommand(GetHostToolPath(L"dvdauthor"), WorkPath() / "dvdauthor.xml", m_dvdPath), streams);
    auto cancelled = [this] { return m_sink->IsCancelled(); };
    for (size_t t = 0; t < titleCount; ++t) {
        Status(FormatW(Pattern(L" Muxing title %d's streams").c_str(), static_cast<int>(t) + 1));
        Percent(0);
        HRESULT hr = m_authoring->WaitForTitle(t, cancelled);
        if (hr == E_ABORT)
            return E_ABORT;
        if (FAILED(hr)) {
            m_failedStep = &CAppModuleDiscwright::Author;
            return hr;
        }
        hr = MultiplexTitle(t, streams[t]);
        if (FAILED(hr))
            return hr;
        Percent(100);
    }
    return S_OK;
}

HRESULT CAppModuleDiscwright::MultiplexTitle(size_t titleIndex, const std::filesystem::path& stream)
{
    const int t = static_cast<int>(titleIndex);
    const std::vector<std::filesystem::path>& parts = m_titleVideo[titleIndex];
    std::uint64_t total = 0;
    for (const auto& part : parts) {
        std::error_code ec;
        total += std::filesystem::file_size(part, ec);
    }

    std::atomic<bool> stopFeed{false};
    std::atomic<std::uint64_t> fed{0};
    std::atomic<bool> feedEnded{false};
    FileFeedResult feed;
    std::thread feeder;
    ToolRunOptions options{.reportProgress = false};
    options.takeInput = [&](PipeEnd input) {
        feeder = std::thread([&, input = std::move(input)]() mutable {
            feed = FeedFiles(parts, std::move(input), stopFeed, fed);
            feedEnded = true;
        });
    };
    // Asked at least every quarter second while the multiplexer runs: the
    // feeding's progress is the title's, and the multiplexer is ended when
    // the user cancels, the feeding fails or the authoring tool failed.
    int shown = -1;
    auto watch = [&] {
        const int percent = total > 0 ? static_cast<int>(std::min<std::uint64_t>(99, fed * 100 / total)) : 0;
        if (percent != shown)
            Percent(shown = percent);
        return m_sink->IsCancelled() || (feedEnded && feed.outcome == FileFeedResult::ReadFailed) ||
               m_authoring->Failed();
    };
    ToolRunReport report;
    HRESULT hr = RunToolUntil(MultiplexCommand(GetHostToolPath(L"mplex"), kStandardInput, ChapterFile(t, 0, L".ac3"), stream),
                              {}, options, &report, watch, {});
    // The feeder ends at its next block, or at once as the multiplexer's end
    // of its pipe is gone.
    stopFeed = true;
    if (feeder.joinable())
        feeder.join();

    if (m_sink->IsCancelled())
        return E_ABORT;
    if (feedEnded && feed.outcome == FileFeedResult::ReadFailed) {
        const int chapter = m_titleVideoChapters[titleIndex][std::min(feed.file, parts.size() - 1)];
        OutputDebugStringW(Utf8ToWide("Discwright: " + feed.error + "\n").c_str());
        Status(FormatW(Pattern(L"Missing stream of title: %d ,chapter: %d.").c_str(), t + 1, chapter + 1));
        m_failedStep = &CAppModuleDiscwright::JoinVideo;
        return E_FAIL;
    }
    // Ended here as the authoring tool failed; or its reader went away, which
    // is the authoring tool's failure when that tool ends failing.
    if (hr == E_ABORT ||
        (FAILED(hr) && report.exitCode == 128 + SIGPIPE &&
         m_authoring->Wait([this] { return m_sink->IsCancelled(); }, {}) != E_ABORT && m_authoring->Failed())) {
        m_failedStep = &CAppModuleDiscwright::Author;
        return E_FAIL;
    }
    if (FAILED(hr))
        return hr;
    // The multiplexer ended without reading all it was fed.
    if (feed.outcome != FileFeedResult::Done)
        return E_FAIL;
    // The title's streams are in the program stream the authoring tool read.
    std::error_code ec;
    std::filesystem::remove(ChapterFile(t, 0, L".ac3"), ec);
    std::filesystem::remove(stream, ec);
    return S_OK;
}

HRESULT CAppModuleDiscwright::Author()
{
    if (!m_project || !m_sink)
        return E_FAIL;
    if (CancelRequested())
        return E_ABORT;
    Status(L"It is generaling dvd files");
    Percent(0);
    m_sink->OnStep(BUILD_STEP_AUTHORING, FALSE);

    // The tool has read every title; its last pass over the new folder remains.
    HRESULT hr = m_authoring ? m_authoring->Wait([this] { return m_sink->IsCancelled(); },
                                                 [this](int percent) { Percent(percent); })
                             : E_FAIL;
    m_authoring.reset();
    std::error_code ec;
    if (SUCCEEDED(hr) && !std::filesystem::is_regular_file(m_dvdPath / "VIDEO_TS" / "VIDEO_TS.IFO", ec)) {
        Status(L"The DVD-Video folder was not made.");
        hr = E_FAIL;
    }
    Percent(100);
    Status(L"General dvd files finished.");
    m_sink->OnStep(BUILD_STEP_AUTHORING, TRUE);
    if (CancelRequested() || hr == E_ABORT)
        return E_ABORT;
    return hr;
}
