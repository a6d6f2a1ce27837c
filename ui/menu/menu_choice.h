// The menu a job is built with, as a value taken on the user-interface thread,
// and the menu writer a build runs from it alone: a template chosen or a
// picture changed while the build runs does not reach it.
#pragma once

#include "interfaces/menu_writer.h"
#include "ui/menu/menu_template.h"

#include <memory>
#include <string>

struct MenuChoice {
    std::shared_ptr<const CMenuTemplate> menuTemplate;  // none: no menu, only the authoring file
    std::wstring backgroundImage;  // the picture under the menu pages; empty: the template's own
    std::wstring backgroundMusic;  // empty: none
};

class CMenuChoiceWriter : public IMenuWriter {
public:
    explicit CMenuChoiceWriter(MenuChoice choice) : m_choice(std::move(choice)) {}

    // Writes the menu pictures, the subpicture files and dvdauthor.xml of the
    // project into its work folder; false when a file could not be written.
    bool GenerateMenuFiles(CProject* project) override;
    // The same for a build's own work folder, the files written by the work
    // handed back, which keeps the template.
    std::function<bool()> PrepareMenuFiles(CProject* project) override;
    // Only dvdauthor.xml, for a build's own work folder.
    bool WriteAuthoringFile(CProject* project) override;
    // The template's pictures and the menu background, checked.
    std::string MenuProblem(const CProject& project) const override;

    const MenuChoice& Choice() const { return m_choice; }

private:
    MenuChoice m_choice;
};
