// Title thumbnails for the menu, as the title tree makes them: a frame from the
// title's first chapter, one second in, saved as a picture in a scratch folder.
#pragma once

#include "core/project.h"
#include "platform/system/held_folder.h"

#include <filesystem>
#include <memory>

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
    std::unique_ptr<HeldFolder> m_held;
    std::filesystem::path m_folder;
};
