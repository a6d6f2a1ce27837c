// The work folder of a DVD job: the menu writer puts its pictures and XML files
// there and the build module its streams. Every build gets a new one of its own,
// private to the user, and removes it when it ends, however it ends. Where it is
// made is the job's to say (CProject::m_tempFolder); nothing here remembers it.
#pragma once

#include "platform/system/held_folder.h"

#include <filesystem>
#include <memory>
#include <string>

// The work folder of menus written outside a build: "MenuImage" in `tempFolder`,
// or in the user's own temporary folder when that is empty. A build's own
// folder is its project's (CProject::m_workFolder).
std::filesystem::path MenuWorkFolder(const std::filesystem::path& tempFolder);

// Creates the folder MenuWorkFolder names (and its parent), each private to
// the user; false when either cannot be created or is not safe to use.
bool EnsureMenuWorkFolder(const std::filesystem::path& tempFolder);

// Empty when a build can make its work folder in `tempFolder` (the user's own
// temporary folder when empty); otherwise why not, naming the folder and,
// for the user's own, the variable that named it.
std::string WorkFolderProblem(const std::filesystem::path& tempFolder);

// One build's work folder: made new, private, in `tempFolder` (the user's own
// temporary folder when empty) when created, removed with everything in it at
// the end. Work folders of builds whose process died are removed when the next
// is made.
class BuildWorkFolder {
public:
    explicit BuildWorkFolder(const std::filesystem::path& tempFolder);
    ~BuildWorkFolder();
    BuildWorkFolder(const BuildWorkFolder&) = delete;
    BuildWorkFolder& operator=(const BuildWorkFolder&) = delete;

    // Empty when the folder could not be made safely.
    const std::filesystem::path& Path() const { return m_path; }
    // The folder it was to be made in, for the message when it could not.
    const std::filesystem::path& Parent() const { return m_parent; }

private:
    std::filesystem::path m_parent;
    std::unique_ptr<HeldFolder> m_folder;
    std::filesystem::path m_path;
};
