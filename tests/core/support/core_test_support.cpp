#include "support/core_test_support.h"

#include "platform/system/utf8.h"

#include <cstdlib>
#include <dlfcn.h>
#include <stdexcept>

RecordingModule::RecordingModule(std::string name, std::vector<std::string>& log, HRESULT initResult)
    : m_name(std::move(name)), m_log(log), m_initResult(initResult)
{
}

RecordingModule::~RecordingModule()
{
    m_log.push_back(m_name + ".release");
}

HRESULT RecordingModule::Init()
{
    m_log.push_back(m_name + ".init");
    return m_initResult;
}

HRESULT RecordingModule::Uninit()
{
    m_log.push_back(m_name + ".uninit");
    return S_OK;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "daskeno-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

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

#include "platform/system/process_info.h"

ProgramFolderLayout::ProgramFolderLayout()
{
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        m_hadConfigHome = true;
        m_oldConfigHome = old;
    }
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    SetProgramFolder(m_program.Path());
}

ProgramFolderLayout::~ProgramFolderLayout()
{
    SetProgramFolder({});
    if (m_hadConfigHome)
        setenv("XDG_CONFIG_HOME", m_oldConfigHome.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

void ProgramFolderLayout::Add(const std::filesystem::path& source, const std::string& name)
{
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
