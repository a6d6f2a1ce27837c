// Helpers shared by the core tests: a module that records what is done to it,
// a private temporary folder, and access to the test module libraries.
#pragma once

#include "core/appmodule.h"

#include <filesystem>
#include <string>
#include <vector>

// A module that appends "<name>.init", "<name>.uninit" and "<name>.release" to a log.
class RecordingModule : public CZintarAppModuleBase {
public:
    RecordingModule(std::string name, std::vector<std::string>& log, HRESULT initResult = S_OK);
    ~RecordingModule() override;
    HRESULT Init() override;
    HRESULT Uninit() override;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    HRESULT m_initResult;
};

// A folder under /tmp removed with everything in it at the end of the scope.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The full path of a test module library, as a wide string.
std::wstring TestModulePath(const char* name);
// The call log of a loaded test module library; "<not loaded>" when it is not loaded.
std::string TestModuleLog(const char* name);
// True while the test module library is loaded in the process.
bool IsTestModuleLoaded(const char* name);

// A program folder laid out by a test, with the per-user configuration folder
// pointed at a private place; both are restored at the end of the scope.
class ProgramFolderLayout {
public:
    ProgramFolderLayout();
    ~ProgramFolderLayout();
    ProgramFolderLayout(const ProgramFolderLayout&) = delete;
    ProgramFolderLayout& operator=(const ProgramFolderLayout&) = delete;

    // Copies `source` into the program folder as `name`.
    void Add(const std::filesystem::path& source, const std::string& name);
    // Verdex.so and Prefhub.so from the build, and the build module's stand-in
    // as Discwright.so unless `withDiscwright` is false.
    void AddStandardModules(bool withDiscwright = true);

    const std::filesystem::path& Folder() const { return m_program.Path(); }
    const std::filesystem::path& ConfigHome() const { return m_config.Path(); }

private:
    TempFolder m_program;
    TempFolder m_config;
    std::string m_oldConfigHome;
    bool m_hadConfigHome = false;
};
