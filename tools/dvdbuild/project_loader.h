// Fills a CProject from a project file the way the user interface does: the
// settings from the record's indexes, titles numbered by position, every chapter
// probed.
#pragma once

#include "core/project.h"

#include <filesystem>
#include <memory>
#include <string>

// The project and the menu choices of the file, which go to the menu writer.
struct LoadedProject {
    std::unique_ptr<CProject> project;
    int templateNumber = 0;
    std::wstring backgroundImage;
    std::wstring backgroundMusic;
};

// No project, with `error` set, when the file cannot be read or a chapter cannot
// be probed.
LoadedProject LoadProject(const std::filesystem::path& projectFile, const std::filesystem::path& output,
                          std::string& error);
