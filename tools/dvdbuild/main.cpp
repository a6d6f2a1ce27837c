// dvdbuild PROJECT.kzv OUTPUT_FOLDER: builds the project's DVD-Video folder
// (OUTPUT_FOLDER/dvd) through the build module, loaded from the program folder
// onto a soft bus as the program loads it. Prints step, status and percent lines;
// exits 0 only when the DVD-Video folder was made.
#include "core/discwright.h"
#include "core/module_loader.h"
#include "core/softbus.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "tools/dvdbuild/authoring_writer.h"
#include "tools/dvdbuild/console_sink.h"
#include "tools/dvdbuild/project_loader.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
int Fail(const std::string& text)
{
    std::fprintf(stderr, "dvdbuild: %s\n", text.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dvdbuild PROJECT.kzv OUTPUT_FOLDER\n");
        return 2;
    }
    std::error_code ec;
    const fs::path output = fs::absolute(argv[2], ec);
    fs::create_directories(output, ec);
    if (!fs::is_directory(output, ec))
        return Fail("cannot use the output folder " + output.string());

    std::string error;
    auto project = LoadProject(fs::absolute(argv[1]), output, error);
    if (!project)
        return Fail(error);
    AuthoringOnlyWriter writer;
    project->m_menuWriter = &writer;

    CZintarSoftBus bus;
    const fs::path module = ProgramFolder() / "Discwright.so";
    if (!LoadModuleDll(&bus, &CLSID_Discwright, Utf8ToWide(module.string()).c_str()))
        return Fail("cannot load " + module.string());
    IZintarAppModule* object = nullptr;
    IDiscwright* discwright = nullptr;
    if (FAILED(bus.QueryModule(&CLSID_Discwright, &object)) ||
        FAILED(object->QueryInterface(IID_IDiscwright, reinterpret_cast<void**>(&discwright))))
        return Fail("the build module does not answer IDiscwright");

    ConsoleSink sink;
    CancelOnSignals(sink);
    discwright->SetSink(&sink);
    const HRESULT hr = discwright->Build(project.get());
    if (hr == E_ABORT)
        return Fail("cancelled");
    if (FAILED(hr))
        return Fail(sink.Failure().empty() ? "the build failed" : WideToUtf8(sink.Failure()));
    if (!fs::is_regular_file(output / "dvd" / "VIDEO_TS" / "VIDEO_TS.IFO", ec))
        return Fail("no DVD-Video folder was made");
    std::printf("done %s\n", (output / "dvd").string().c_str());
    return 0;
}
