// Title thumbnails for the menu, as the title tree makes them: a frame from the
// title's first chapter, one second in, saved as a picture in a scratch folder.
#pragma once

#include "core/project.h"

#include <filesystem>

class ThumbnailFolder {
public:
    ThumbnailFolder();
    ~ThumbnailFolder();
    ThumbnailFolder(const ThumbnailFolder&) = delete;
    ThumbnailFolder& operator=(const ThumbnailFolder&) = delete;

    // Sets every title's snapshot (and menu entry) to a frame of its first
    // chapter, the titles' frames taken side by side; a title whose frame
    // cannot be taken keeps no picture.
    void MakeThumbnails(CProject& project);

private:
    std::filesystem::path m_folder;
};
