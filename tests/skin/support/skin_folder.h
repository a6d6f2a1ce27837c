// A private temporary folder for a skin test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::wstring Wide() const;
    // Writes bytes to a file of the folder (subfolders are made as needed).
    void WriteFile(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

}  // namespace test_support
