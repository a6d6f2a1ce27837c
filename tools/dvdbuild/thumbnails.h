// Title thumbnails for the menu, as the title tree makes them: a frame from the
// title's first chapter, one second in, saved as a picture in a scratch folder.
// They are made while the build encodes; the menu waits for them.
#pragma once

#include "core/project.h"
#include "interfaces/menu_writer.h"
#include "platform/system/held_folder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class ThumbnailFolder {
public:
    ThumbnailFolder();
    // Waits for the pictures still being made.
    ~ThumbnailFolder();
    ThumbnailFolder(const ThumbnailFolder&) = delete;
    ThumbnailFolder& operator=(const ThumbnailFolder&) = delete;

    // Names every title's picture (its snapshot and menu entry) and starts
    // making them, the titles' frames side by side, on a thread of their own.
    void StartThumbnails(CProject& project);
    // Waits until every picture is made; a title whose frame cannot be taken
    // has no picture file, and the menu draws none for it.
    void Wait();

private:
    std::unique_ptr<HeldFolder> m_held;
    std::filesystem::path m_folder;
    std::mutex m_waiting;
    std::thread m_making;
};

// A menu writer that draws the menu pictures only once the thumbnails are made.
class ThumbnailedMenuWriter : public IMenuWriter {
public:
    ThumbnailedMenuWriter(IMenuWriter& writer, ThumbnailFolder& thumbnails) : m_writer(writer), m_thumbnails(thumbnails) {}

    bool GenerateMenuFiles(CProject* project) override;
    std::function<bool()> PrepareMenuFiles(CProject* project) override;
    bool WriteAuthoringFile(CProject* project) override { return m_writer.WriteAuthoringFile(project); }
    std::string MenuProblem(const CProject& project) const override { return m_writer.MenuProblem(project); }

private:
    IMenuWriter& m_writer;
    ThumbnailFolder& m_thumbnails;
};
