// The menu step: the menu writer's pictures and XML files turned into menu
// streams with button highlights, made while the video encodes.
#include "authoring/app_module_discwright.h"

#include "authoring/chapter_pool.h"
#include "authoring/tool_commands.h"
#include "core/build_checks.h"
#include "core/project.h"
#include "platform/system/format.h"

namespace {
// The still encoder prints its banner and a few lines per picture it reads;
// this many lines without a frame means it cannot read the picture at all.
constexpr int kStillStuckLines = 400;

std::filesystem::path PageFile(const std::filesystem::path& folder, const char* prefix, int page, const char* suffix)
{
    return folder / (prefix + std::to_string(page) + suffix);
}
} // namespace

std::string CAppModuleDiscwright::StartMenu()
{
    m_menuAhead.reset();
    m_menuFinished = false;
    m_menuResult = E_FAIL;
    m_menuFailedPage = 0;
    m_menuPages = 0;
    m_project->m_menuWidth = m_project->m_halfWidth ? 352 : 720;
    m_project->m_menuHeight = m_project->IsPalDisc() ? 576 : 480;
    // What the menu needs of the titles is taken now, before any encoder thread
    // runs: the encodes later give the titles their lengths. The files are
    // written on the menu's own thread, which may wait for title pictures.
    std::function<bool()> writeFiles = [] { return true; };
    if (m_project->m_menuWriter)
        writeFiles = m_project->m_menuWriter->PrepareMenuFiles(m_project);
    m_menuWritten = m_project->m_hasMenu || writeFiles();
    if (!m_menuWritten || !m_project->m_hasMenu)
        return {};
    if (std::string problem = MissingToolProblem(GetHostFolder(), {.menu = true}, Pattern(kMissingToolPattern).c_str()); !problem.empty())
        return problem;
    m_menuAhead = std::make_unique<ChapterPool>(
        1, 1, 1,
        [this, writeFiles = std::move(writeFiles)](size_t, int, const std::atomic<bool>& stop,
                                                   const std::function<void(int)>&) {
            if (!writeFiles())
                return E_FAIL;
            return MakeMenuStreams(stop, m_menuFailedPage, m_menuPages);
        });
    return {};
}

HRESULT CAppModuleDiscwright::FinishMenu()
{
    if (m_menuFinished)
        return m_menuResult;
    HRESULT hr = m_menuWritten ? S_OK : E_FAIL;
    m_menuFailure.clear();
    if (m_menuAhead) {
        hr = m_menuAhead->Wait(0, 0, [this] { return m_sink->IsCancelled(); }, {});
        m_menuAhead.reset();
        if (hr == E_ABORT)
            return E_ABORT;
        if (FAILED(hr) && m_menuPages == 0) {
            m_menuFailure = L"No menu pages were written.";
        } else if (FAILED(hr) && m_menuFailedPage > 0) {
            const std::wstring picture =
                m_project->m_backgroundPicture.empty()
                    ? PathText(PageFile(WorkPath(), "background_", m_menuFailedPage, ".png"))
                    : m_project->m_backgroundPicture;
            m_menuFailure = FormatW(Pattern(L"Error: menu page %d of %d, with the background picture %s, failed.").c_str(),
                                    m_menuFailedPage, m_menuPages, picture.c_str());
        }
    }
    // The chapter marks follow the lengths the video came out at.
    if (SUCCEEDED(hr) && m_project->m_menuWriter && !m_project->m_menuWriter->WriteAuthoringFile(m_project))
        hr = E_FAIL;
    m_menuFinished = true;
    m_menuResult = hr;
    return hr;
}

HRESULT CAppModuleDiscwright::MakeMenu()
{
    if (!m_project || !m_sink)
        return E_FAIL;
    if (CancelRequested())
        return E_ABORT;
    Status(L"It is generaling menu video");
    m_sink->OnStep(BUILD_STEP_MENU, FALSE);
    Percent(0);
    // Made while the video encoded and finished before the titles were
    // multiplexed, which the authoring tool reads as they are made.
    const HRESULT hr = FinishMenu();
    if (hr == E_ABORT || CancelRequested())
        return E_ABORT;
    if (!m_menuFailure.empty())
        Status(m_menuFailure);
    Percent(50);
    Status(L"General menu video finished.");
    Percent(100);
    m_sink->OnStep(BUILD_STEP_MENU, TRUE);
    if (CancelRequested())
        return E_ABORT;
    return hr;
}

HRESULT CAppModuleDiscwright::MakeMenuStreams(const std::atomic<bool>& stop, int& failedPage, int& pages) const
{
    auto stopped = [&stop] { return stop.load(); };
    // One page for every subpicture file the writer made.
    pages = 0;
    std::error_code ec;
    while (std::filesystem::is_regular_file(PageFile(WorkPath(), "menu_", pages + 1, ".xml"), ec))
        ++pages;
    if (pages == 0)
        return E_FAIL;

    std::filesystem::path audio = GetHostToolPath(L"silence.ac3");
    if (!m_project->m_backgroundMusic.empty()) {
        const auto music = WorkPath() / "background.ac3";
        HRESULT hr = RunToolUntil(MenuMusicCommand(GetHostToolPath(L"ffmpeg"), WidePath(m_project->m_backgroundMusic),
                                                   m_project->m_audioBitrate, m_project->m_volume, music),
                                  music, {}, nullptr, stopped, {});
        if (FAILED(hr))
            return hr;
        audio = music;
    }

    for (int page = 1; page <= pages; ++page) {
        HRESULT hr = MakeMenuPage(page, audio, stop);
        if (FAILED(hr)) {
            failedPage = page;
            return hr;
        }
    }
    return S_OK;
}

// One menu page's stream: the still from its background picture, the menu's
// audio under it, and the button highlights over it.
HRESULT CAppModuleDiscwright::MakeMenuPage(int page, const std::filesystem::path& audio,
                                           const std::atomic<bool>& stop) const
{
    auto stopped = [&stop] { return stop.load(); };
    MenuStillArgs still;
    still.encoder = GetHostToolPath(L"ffmpeg");
    still.picture = PageFile(WorkPath(), "background_", page, ".png");
    still.width = m_project->m_menuWidth;
    still.height = m_project->m_menuHeight;
    still.pal = m_project->IsPalDisc();
    still.wide = m_project->m_aspect == AspectRatio::Wide;
    still.output = PageFile(WorkPath(), "background_", page, ".m2v");
    HRESULT hr = RunToolUntil(MenuStillCommand(still), still.output,
                              {.reportProgress = false, .limitSeconds = kMenuStillSeconds, .stuckLines = kStillStuckLines},
                              nullptr, stopped, {});
    if (FAILED(hr))
        return hr;

    const auto stream = PageFile(WorkPath(), "Menu_", page, ".mpg");
    hr = RunToolUntil(MultiplexCommand(GetHostToolPath(L"mplex"), still.output, audio, stream), stream,
                      {.reportProgress = false}, nullptr, stopped, {});
    if (FAILED(hr))
        return hr;

    const auto withButtons = PageFile(WorkPath(), "menu_", page, "_d.mpg");
    return RunToolUntil(SubpictureCommand(GetHostToolPath(L"spumux"), PageFile(WorkPath(), "menu_", page, ".xml"),
                                          stream, withButtons),
                        withButtons, {.reportProgress = false, .errLinesFail = true}, nullptr, stopped, {});
}
