// A program folder laid out by a test, and the test module libraries the
// module tests load.
#pragma once

#include "tests/support/scratch_folder.h"

#include <filesystem>
#include <string>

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
    ScratchFolder m_program;
    ScratchFolder m_config;
    std::string m_oldConfigHome;
    bool m_hadConfigHome = false;
};
