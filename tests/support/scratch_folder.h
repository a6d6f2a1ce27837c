// A fresh private folder for one test, removed with everything in it.
#pragma once

#include "platform/graphics/surface.h"

#include <filesystem>
#include <string>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    std::wstring Wide() const;

    // Writes bytes to a file of the folder (subfolders are made as needed).
    void WriteFile(const std::string& name, const std::string& bytes) const;
    // Saves a picture as PNG in the folder.
    void WritePicture(const std::string& name, const Surface& picture) const;

private:
    std::filesystem::path m_path;
};
