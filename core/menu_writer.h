// The menu writer as the project sees it: the build calls it through the project
// to have the menu pictures and the authoring and subpicture files written. The
// menu template manager of the menu page derives from it and implements the slot.
#pragma once

#include <string>

class CProject;

class IMenuWriter {
public:
    virtual ~IMenuWriter() = default;
    // Writes every menu file the build needs for `project` into the work folder.
    virtual bool GenerateMenuFiles(CProject* project) = 0;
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
