// The menu step: the menu writer's pictures and XML files turned into menu
// streams with button highlights; the authoring step: the DVD-Video folder.
#include "authoring/app_module_discwright.h"

#include "authoring/tool_commands.h"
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

HRESULT CAppModuleDiscwright::MakeMenu()
{
    if (!m_project || !m_sink)
        return E_FAIL;
    if (CancelRequested())
        return E_ABORT;
    Status(L"It is generaling menu video");
    m_sink->OnStep(BUILD_STEP_MENU, FALSE);
    Percent(0);

    m_project->m_menuWidth = m_project->m_halfWidth ? 352 : 720;
    m_project->m_menuHeight = m_project->m_videoFormat == VideoFormat::Pal ? 576 : 480;
    // A writer that could not write its files fails the step at once, rather
    // than leaving the tools below to trip over what is missing.
    const bool written = !m_project->m_menuWriter || m_project->m_menuWriter->GenerateMenuFiles(m_project);
    if (CancelRequested())
        return E_ABORT;
    Percent(50);

    HRESULT hr = !written ? E_FAIL : m_project->m_hasMenu ? MakeMenuStreams() : S_OK;
    Status(L"General menu video finished.");
    Percent(100);
    m_sink->OnStep(BUILD_STEP_MENU, TRUE);
    if (CancelRequested() || hr == E_ABORT)
        return E_ABORT;
    return hr;
}

HRESULT CAppModuleDiscwright::MakeMenuStreams()
{
    std::filesystem::path audio = GetHostToolPath(L"silence.ac3");
    if (!m_project->m_backgroundMusic.empty()) {
        const auto music = m_workPath / "background.ac3";
        if (CancelRequested())
            return E_ABORT;
        HRESULT hr = RunTool(MenuMusicCommand(GetHostToolPath(L"ffmpeg"), WidePath(m_project->m_backgroundMusic),
                                              m_project->m_audioBitrate, m_project->m_volume, music),
                             music);
        if (FAILED(hr))
            return hr;
        audio = music;
    }
    m_project->m_menuWidth = m_project->m_halfWidth ? 352 : 720;
    m_project->m_menuHeight = m_project->m_videoFormat == VideoFormat::Pal ? 576 : 480;

    // One page for every subpicture file the writer made.
    int pages = 0;
    std::error_code ec;
    while (std::filesystem::is_regular_file(PageFile(m_workPath, "menu_", pages + 1, ".xml"), ec))
        ++pages;
    if (pages == 0) {
        Status(L"No menu pages were written.");
        return E_FAIL;
    }

    for (int page = 1; page <= pages; ++page) {
        HRESULT hr = MakeMenuPage(page, audio);
        if (FAILED(hr) && hr != E_ABORT) {
            const std::wstring picture = m_project->m_backgroundPicture.empty()
                                             ? PathText(PageFile(m_workPath, "background_", page, ".png"))
                                             : m_project->m_backgroundPicture;
            Status(FormatW(L"Error: menu page %d of %d, with the background picture %s, failed.", page, pages,
                           picture.c_str()));
        }
        if (FAILED(hr))
            return hr;
        Percent(50 + 50 * page / pages);
    }
    return S_OK;
}

// One menu page's stream: the still from its background picture, the menu's
// audio under it, and the button highlights over it.
HRESULT CAppModuleDiscwright::MakeMenuPage(int page, const std::filesystem::path& audio)
{
    MenuStillArgs still;
    still.encoder = GetHostToolPath(L"ffmpeg");
    still.picture = PageFile(m_workPath, "background_", page, ".png");
    still.width = m_project->m_menuWidth;
    still.height = m_project->m_menuHeight;
    still.pal = m_project->m_videoFormat == VideoFormat::Pal;
    still.wide = m_project->m_aspect == AspectRatio::Wide;
    still.output = PageFile(m_workPath, "background_", page, ".m2v");
    HRESULT hr = RunTool(MenuStillCommand(still), still.output,
                         {.reportProgress = false, .limitSeconds = kMenuStillSeconds, .stuckLines = kStillStuckLines});
    if (FAILED(hr))
        return hr;

    const auto stream = PageFile(m_workPath, "Menu_", page, ".mpg");
    hr = RunTool(MultiplexCommand(GetHostToolPath(L"mplex"), still.output, audio, stream), stream,
                 {.reportProgress = false});
    if (FAILED(hr))
        return hr;

    const auto withButtons = PageFile(m_workPath, "menu_", page, "_d.mpg");
    return RunTool(SubpictureCommand(GetHostToolPath(L"spumux"), PageFile(m_workPath, "menu_", page, ".xml"), stream,
                                     withButtons),
                   withButtons, {.reportProgress = false, .errLinesFail = true});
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

    // A new folder of this build's own: the authoring tool adds title sets to
    // a folder that is already there.
    const auto& dvd = m_dvdPath;
    std::error_code ec;
    Percent(40);

    HRESULT hr = RunTool(AuthoringCommand(GetHostToolPath(L"dvdauthor"), m_workPath / "dvdauthor.xml", dvd), {},
                         {.reportProgress = false, .errLinesFail = true});
    if (SUCCEEDED(hr) && !std::filesystem::is_regular_file(dvd / "VIDEO_TS" / "VIDEO_TS.IFO", ec)) {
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
