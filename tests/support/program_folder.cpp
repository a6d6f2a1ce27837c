/*
 * Finds the test module libraries in the test modules folder and sets up a private program folder.
 * The module queries use dlopen with RTLD_NOLOAD, which only finds a library that is already
 * loaded and never loads one. Each handle found is closed again, so the module's load count is
 * left as it was. ProgramFolderLayout points XDG_CONFIG_HOME and the program folder at two scratch
 * folders for its lifetime.
 */
#include "tests/support/program_folder.h"

#include "platform/system/process_info.h"
#include "platform/system/utf8.h"

#include <cstdlib>
#include <dlfcn.h>

std::wstring TestModulePath(const char* name)
{
    return Utf8ToWide(std::string(DASKENO_TEST_DIR "/modules/") + name + ".so");
}

namespace {
void* OpenLoaded(const char* name)
{
    std::string path = std::string(DASKENO_TEST_DIR "/modules/") + name + ".so";
    return dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
}
} // namespace

std::string TestModuleLog(const char* name)
{
    void* handle = OpenLoaded(name);
    if (!handle)
        return "<not loaded>";
    auto log = reinterpret_cast<const char* (*)()>(dlsym(handle, "ModuleTestLog"));
    // The log text is copied into a string before dlclose drops the reference this call took.
    std::string text = log ? log() : "<no log>";
    dlclose(handle);
    return text;
}

bool IsTestModuleLoaded(const char* name)
{
    void* handle = OpenLoaded(name);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

ProgramFolderLayout::ProgramFolderLayout()
{
    // Whether the variable existed is kept apart from its value, so the destructor can remove it
    // again rather than set it empty.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        m_hadConfigHome = true;
        m_oldConfigHome = old;
    }
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    // Both scratch folders already exist here, because members are built before the constructor
    // body runs.
    SetProgramFolder(m_program.Path());
}

ProgramFolderLayout::~ProgramFolderLayout()
{
    // The program folder is cleared, not restored to an earlier one.
    SetProgramFolder({});
    if (m_hadConfigHome)
        setenv("XDG_CONFIG_HOME", m_oldConfigHome.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

void ProgramFolderLayout::Add(const std::filesystem::path& source, const std::string& name)
{
    // A file already in the program folder under `name` is overwritten.
    std::filesystem::copy_file(source, m_program.Path() / name,
                               std::filesystem::copy_options::overwrite_existing);
}

void ProgramFolderLayout::AddStandardModules(bool withDiscwright)
{
    Add(DASKENO_BIN_DIR "/Verdex.so", "Verdex.so");
    Add(DASKENO_BIN_DIR "/Prefhub.so", "Prefhub.so");
    if (withDiscwright)
        Add(DASKENO_TEST_DIR "/modules/DiscwrightStandin.so", "Discwright.so");
}
