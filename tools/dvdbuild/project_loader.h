// Fills a CProject from a project file the way the user interface does: the
// settings from the record's indexes, titles numbered by position, every chapter
// probed.
#pragma once

#include "core/project.h"

#include <filesystem>
#include <memory>
#include <string>

// Null with `error` set when the file cannot be read or a chapter cannot be probed.
std::unique_ptr<CProject> LoadProject(const std::filesystem::path& projectFile, const std::filesystem::path& output,
                                      std::string& error);
