// The menu writer as the project sees it: the build calls it through the project
// to have the menu pictures and the authoring and subpicture files written. The
// menu template manager of the menu page derives from it and implements the slot.
#pragma once

#include <functional>
#include <string>

class CProject;

class IMenuWriter {
public:
    virtual ~IMenuWriter() = default;
    // Writes every menu file the build needs for `project` into the work folder.
    virtual bool GenerateMenuFiles(CProject* project) = 0;
    // GenerateMenuFiles in two parts, for a build that makes its menu while the
    // video encodes: this part runs on the build's thread before any encode,
    // takes what the menu needs of `project` and sets the project's menu
    // fields; the work it hands back writes the files, on any thread, and may
    // first wait for pictures still being made. By default all is written now.
    virtual std::function<bool()> PrepareMenuFiles(CProject* project)
    {
        const bool written = GenerateMenuFiles(project);
        return [written] { return written; };
    }
    // Writes the authoring file again, once the chapters' encoded lengths are
    // known: the build writes the menu files before the video is encoded.
    virtual bool WriteAuthoringFile(CProject* project) { return GenerateMenuFiles(project); }
    // Why the menu of `project` cannot be made, naming the picture or template
    // at fault; empty when it can. Asked before any encoding starts.
    virtual std::string MenuProblem(const CProject& project) const
    {
        (void)project;
        return {};
    }
};
