/*
 * Writes a build's menu files from a MenuChoice copied when the writer was made. Each method picks
 * between the project's own work folder, which a running build sets, and a menu work folder under
 * the project's temp folder. The actual writing is handed to the menu writer functions. The
 * template is held by a shared pointer, so replacing the template list does not free it under a
 * running build.
 */
#include "ui/menu/menu_choice.h"

#include "core/project.h"
#include "core/work_folder.h"
#include "platform/system/format.h"
#include "platform/system/process_info.h"
#include "platform/system/utf8.h"
#include "ui/menu/menu_writer.h"

bool CMenuChoiceWriter::GenerateMenuFiles(CProject* project)
{
    if (!project)
        return false;
    const CMenuTemplate* menu = m_choice.menuTemplate.get();
    // A running build names its own work folder in the project.
    if (!project->m_workFolder.empty())
        return WriteMenuFiles(menu, m_choice.backgroundImage, m_choice.backgroundMusic, *project,
            project->m_workFolder, ProgramFolder());
    // The folder is computed before the check so that the error message can name it.
    const std::filesystem::path work = MenuWorkFolder(project->m_tempFolder);
    if (!EnsureMenuWorkFolder(project->m_tempFolder)) {
        OutputDebugStringW(FormatW(L"### Error: the work folder %hs cannot be used\n", work.c_str()).c_str());
        return false;
    }
    return WriteMenuFiles(menu, m_choice.backgroundImage, m_choice.backgroundMusic, *project, work, ProgramFolder());
}

std::function<bool()> CMenuChoiceWriter::PrepareMenuFiles(CProject* project)
{
    // Without a build's own work folder, the interface's own version is used.
    if (!project || project->m_workFolder.empty())
        return IMenuWriter::PrepareMenuFiles(project);
    // The prepared writer is built now, on the calling thread, which also stores the menu fields
    // in the project. The lambda keeps the template's shared pointer because that writer only
    // holds a raw pointer to it.
    return [menu = m_choice.menuTemplate,
               write = ::PrepareMenuFiles(m_choice.menuTemplate.get(), m_choice.backgroundImage,
                   m_choice.backgroundMusic, *project, project->m_workFolder, ProgramFolder())] { return write(); };
}

bool CMenuChoiceWriter::WriteAuthoringFile(CProject* project)
{
    if (!project || project->m_workFolder.empty())
        return GenerateMenuFiles(project);
    // m_hasMenu is set by PrepareMenuFiles when the template can make a menu, so dvdauthor.xml
    // describes menu pages only after the menu files were prepared.
    const CMenuTemplate* menu = project->m_hasMenu ? m_choice.menuTemplate.get() : nullptr;
    return WriteDvdauthorXml(menu, MenuJob::FromProject(*project, project->m_workFolder));
}

std::string CMenuChoiceWriter::MenuProblem(const CProject& project) const
{
    const CMenuTemplate* menu = m_choice.menuTemplate.get();
    // Ids of 1 and below make no menu (PrepareMenuFiles drops such a template), so there are no
    // pictures to check.
    if (!menu || menu->m_id <= 1)
        return {};
    return MenuPicturesProblem(*menu, ProgramFolder() / "Template" / WideToUtf8(menu->m_name),
        m_choice.backgroundImage, static_cast<int>(project.m_menuEntries.size()));
}
