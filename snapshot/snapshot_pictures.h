// Where the snapshot dialog keeps the pictures it grabs until the user saves
// them: a folder of its own inside the user's private temporary folder, new
// JPEG pictures in it under numbered names that are never reused or written
// over, and the move of a picture into the folder the user picks.
#pragma once

#include "platform/graphics/surface.h"

#include <filesystem>
#include <system_error>

class SnapshotPictureFolder {
public:
    // JPEG quality of the grabbed pictures.
    static constexpr int kQuality = 92;

    SnapshotPictureFolder() = default;
    ~SnapshotPictureFolder();
    SnapshotPictureFolder(const SnapshotPictureFolder&) = delete;
    SnapshotPictureFolder& operator=(const SnapshotPictureFolder&) = delete;

    // Makes the folder (once); false when no private folder can be had.
    bool Create();
    // The folder; empty before Create or when it failed.
    const std::filesystem::path& Path() const { return m_path; }
    // Writes the picture as a new file "znt<n>.jpg" with the lowest free number
    // from the counter on; the full path, or empty when it cannot be written.
    std::filesystem::path SaveNewPicture(const Surface& picture);
    // Removes what is left in the folder, and the folder; everything in it is
    // this dialog's own.
    void Remove();

private:
    std::filesystem::path m_path;
    unsigned m_counter = 0;
};

// Moves `file` into `folder` under its own name, or when a file of that name is
// there, under the first free name "name (2).ext", "name (3).ext" ... so that
// nothing in the folder is ever replaced; across file systems the file is
// copied into a new file. Answers the new path, or empty with the reason when
// nothing moved (`file` or `folder` missing, the folder not writable).
std::filesystem::path MoveFileToFolder(const std::filesystem::path& file, const std::filesystem::path& folder,
                                       std::error_code& error);
