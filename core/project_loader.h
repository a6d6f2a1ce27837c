// Fills a CProject from a project file or its record, for the program's open
// command and for dvdbuild: the settings from the record's indexes, titles
// numbered by position, every chapter probed (streams, frame, display aspect).
#pragma once

#include "core/project.h"
#include "core/project_file.h"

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

// `base` with the settings `record` holds, its numbers taken as the indexes they
// are; a record without a volume leaves the sound as it is (100).
SettingParam SettingsFromRecord(const ProjectFileRecord& record, SettingParam base = {});

// The project of `record`; relative chapter, picture and music paths are taken
// from `base`. No project, with `error` set, when a chapter cannot be probed,
// no title has a chapter, or a build of it would lack a tool of the program
// folder or a work folder (both checked before any probe).
LoadedProject ProjectFromRecord(const ProjectFileRecord& record, const std::filesystem::path& base,
                                const std::filesystem::path& output, std::string& error);

// The same from the file; no project, with `error` set, when it cannot be read.
LoadedProject LoadProject(const std::filesystem::path& projectFile, const std::filesystem::path& output,
                          std::string& error);
