// The work folder of a DVD job: the menu writer puts its pictures and XML files
// there and the build module its streams. Every build gets a new one of its own,
// private to the user, and removes it when it ends, however it ends.
#pragma once

#include "platform/system/held_folder.h"

#include <filesystem>
#include <memory>

// The work folder of menus written outside a build: "MenuImage" in the user's
// own temporary folder, unless a test or harness has set another one. A build's
// own folder is its project's (CProject::m_workFolder).
std::filesystem::path MenuWorkFolder();

// Creates the folder MenuWorkFolder names (and its parent), each private to
// the user; false when either cannot be created or is not safe to use.
bool EnsureMenuWorkFolder();

// Points the work folder used without a build elsewhere (tests, harnesses);
// builds then make theirs beside it. An empty path restores the default.
void SetMenuWorkFolder(const std::filesystem::path& folder);

// One build's work folder: made new, private, in the user's own temporary
// folder (or beside the folder set) when created, removed with everything in
// it at the end.
// Work folders of builds whose process died are removed when the next is made.
class BuildWorkFolder {
public:
    BuildWorkFolder();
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
