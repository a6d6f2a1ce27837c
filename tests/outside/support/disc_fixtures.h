// Fixtures of the disc-output tests: a tiny DVD-Video folder made with ffmpeg
// and dvdauthor, scratch folders, file contents and isoinfo's reports.
#pragma once

#include <filesystem>
#include <string>

// A folder "dvd" holding VIDEO_TS, made once and shared by the test programs
// (it is never written to). Its parent folder is returned with it.
const std::filesystem::path& TinyDvdFolder();

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

std::string ReadWholeFile(const std::filesystem::path& file);
void WriteWholeFile(const std::filesystem::path& file, const std::string& bytes);

// What a command printed on its standard output (run through the shell; test
// fixtures only), and its exit status in `status` when given.
std::string CommandOutput(const std::string& command, int* status = nullptr);
std::string Quoted(const std::filesystem::path& path);

// The "Volume id:" line of isoinfo -d, without the prefix; empty when none.
std::string IsoVolumeId(const std::filesystem::path& image);
// isoinfo's listing of the image's files (names, sizes, no dates).
std::string IsoListing(const std::filesystem::path& image);
