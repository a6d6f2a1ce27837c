// dvdbuild PROJECT.kzv OUTPUT_FOLDER: builds the project's DVD-Video folder
// (OUTPUT_FOLDER/dvd) through the build module, loaded from the program folder
// onto a soft bus as the program loads it, then makes the ISO image beside it
// and/or burns it when the project asks (Burn/ISO, Burn/BurnDisc; the drive is
// the first Discfire finds, or the first of DISCFIRE_DRIVES). Prints step,
// status and percent lines; exits 0 only when everything asked for was made.
// SIGINT, SIGTERM and SIGHUP end the running tool and leave nothing behind.
// Like Daskeno it holds the program folder's use, and ends with 1 while an
// update is being installed.
#include "app/start_refusal.h"
#include "core/project_loader.h"
#include "interfaces/discwright.h"
#include "interfaces/module_loader.h"
#include "interfaces/soft_bus_host.h"
#include "platform/system/child_process.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/program_use_lock.h"
#include "platform/system/stop_signals.h"
#include "platform/system/utf8.h"
#include "tools/dvdbuild/console_sink.h"
#include "tools/dvdbuild/output_page.h"
#include "tools/dvdbuild/thumbnails.h"
#include "ui/menu/menu_template_manager.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Paths are carried as the bytes they are; what is printed shows bytes that
// are not UTF-8 as \xNN.
int Fail(const std::string& text)
{
    std::fprintf(stderr, "dvdbuild: %s\n", VisibleUtf8(text).c_str());
    return 1;
}

int Stopped(int signal)
{
    std::fprintf(stderr, "dvdbuild: stopped by signal %d\n", signal);
    return 128 + signal;
}

int Run(int argc, char** argv, ConsoleSink& sink, const StopSignalWatcher& signals)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dvdbuild PROJECT.kzv OUTPUT_FOLDER\n");
        return 2;
    }
    // Held until the end, as Daskeno holds it: the build module and the
    // templates are not switched under the build.
    ProgramUseLock use;
    if (use.Share(ProgramFolder()) == ProgramUseLock::Result::HeldElsewhere)
        return Fail(WideToUtf8(FormatW(kUpdateBeingInstalled, L"dvdbuild")));
    std::error_code ec;
    const fs::path output = fs::absolute(argv[2], ec);
    if (ec)
        return Fail("cannot use the output folder " + std::string(argv[2]));

    // The project file is read, and its media checked, before the output folder
    // is touched.
    std::string error;
    LoadedProject loaded = LoadProject(fs::absolute(argv[1]), output, error);
    if (signals.Received())
        return Stopped(signals.Received());
    if (!loaded.project)
        return Fail(error);
    CProject* project = loaded.project.get();

    fs::create_directories(output, ec);
    if (!fs::is_directory(output, ec))
        return Fail("cannot make the output folder " + output.string());

    // The program's menu writer with the project's template; template 1 makes a
    // disc without a menu.
    CMenuTemplateManager menus;
    const fs::path templates = ProgramFolder() / "Template" / "Template.xml";
    if (!menus.LoadFromFile(PathText(templates)))
        return Fail("cannot read the menu templates " + templates.string());
    menus.SelectTemplate(loaded.templateNumber);
    // A template asked for but unusable is an error, not a disc without a menu.
    if (loaded.templateNumber > 1 && menus.SelectedId() != loaded.templateNumber)
        return Fail(menus.TemplateProblem(loaded.templateNumber));
    menus.SetMenuBackground(loaded.backgroundImage, loaded.backgroundMusic);
    ThumbnailFolder thumbnails;
    ThumbnailedMenuWriter writer(menus, thumbnails);
    if (menus.SelectedId() > 1)
        thumbnails.StartThumbnails(*project);
    project->m_menuWriter = &writer;

    CZintarSoftBus bus;
    const fs::path module = ProgramFolder() / "Discwright.so";
    if (!LoadModuleDll(&bus, &CLSID_Discwright, PathText(module).c_str()))
        return Fail("cannot load " + module.string());
    IZintarAppModule* object = nullptr;
    IDiscwright* discwright = nullptr;
    if (FAILED(bus.QueryModule(&CLSID_Discwright, &object)) ||
        FAILED(object->QueryInterface(IID_IDiscwright, reinterpret_cast<void**>(&discwright))))
        return Fail("the build module does not answer IDiscwright");

    discwright->SetSink(&sink);
    const HRESULT hr = discwright->Build(project);
    if (signals.Received())
        return Stopped(signals.Received());
    if (hr == E_ABORT)
        return Fail("cancelled");
    if (FAILED(hr))
        return Fail(sink.Failure().empty() ? "the build failed" : WideToUtf8(sink.Failure()));
    // Looked for where the build wrote it: the folder it locked, not a link
    // followed again.
    if (!fs::is_regular_file(project->m_outputLock.Folder() / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO", ec))
        return Fail("no DVD-Video folder was made");

    if (project->m_createIso || project->m_burnToDisc) {
        if (project->m_isoFileName.IsEmpty())
            project->m_isoFileName = DefaultIsoFileName(project->m_discLabel.GetString()).c_str();
        ConsoleOutputPage page(sink);
        if (project->m_burnToDisc && !page.PrepareBurner())
            return Fail("no drive to burn on");
        const HRESULT outputResult = RunOutputJob(&page, std::move(loaded.project));
        if (signals.Received())
            return Stopped(signals.Received());
        if (outputResult == E_ABORT)
            return Fail("cancelled");
        if (FAILED(outputResult))
            return Fail(sink.Failure().empty() ? "the disc output failed" : WideToUtf8(sink.Failure()));
    }
    std::printf("done %s\n", VisibleUtf8((output / "dvd").string()).c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    ConsoleSink sink;
    // First of all, so that a stop at any moment ends the running tool and
    // lets the build clean up as on a cancel.
    StopSignalWatcher signals([&sink](int) {
        sink.RequestCancel();
        StopAllChildProcesses();
    });
    try {
        return Run(argc, argv, sink, signals);
    } catch (const std::exception& e) {
        return Fail(std::string("unexpected failure: ") + e.what());
    }
}
