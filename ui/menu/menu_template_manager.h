// CMenuTemplateManager: the list of menu templates read from Template.xml, the
// selected template, and the menu writer slot the build calls through the
// project. The writer works without any window: the build runs it on its worker
// thread, and tests and harnesses run it headless.
#pragma once

#include "interfaces/menu_writer.h"
#include "ui/menu/menu_choice.h"
#include "ui/menu/menu_template.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMenuTemplateManager : public CXmlParser, public IMenuWriter {
public:
    CMenuTemplateManager();
    ~CMenuTemplateManager() override;

    // What CMenuChoiceWriter does with Choice(), for the build that runs on
    // this object itself.
    bool GenerateMenuFiles(CProject* project) override;
    std::function<bool()> PrepareMenuFiles(CProject* project) override;
    bool WriteAuthoringFile(CProject* project) override;
    std::string MenuProblem(const CProject& project) const override;

    // The selected template with the background picture and music, as a value
    // a build may keep.
    MenuChoice Choice() const;

    // 1 when the whole file was read, else 0. Templates the menu writer cannot
    // use are left out with a message naming them.
    int LoadFromFile(const std::wstring& path);
    CMenuTemplate* FindTemplate(int id) const;
    // Empty when the template with this id was loaded; otherwise why it was not
    // (left out for a fault, or not in the list), naming it.
    std::string TemplateProblem(int id) const;
    void Clear();
    // Selects the template with this id, when loaded and it is not selected yet;
    // an unknown id leaves the selection as it was.
    void SelectTemplate(int id);

    const std::vector<std::shared_ptr<CMenuTemplate>>& Templates() const { return m_templates; }
    bool IsLoaded() const { return m_loaded; }
    int SelectedId() const { return m_selectedId; }
    CMenuTemplate* SelectedTemplate() const { return m_selectedTemplate; }
    const std::string& Path() const { return m_path; }

    // The user's background picture and music for the menu; empty means the
    // template's own background and no music. The menu page answers these from
    // its preview.
    virtual std::wstring MenuBackgroundImage() const { return m_backgroundImage; }
    virtual std::wstring MenuBackgroundMusic() const { return m_backgroundMusic; }
    void SetMenuBackground(const std::wstring& image, const std::wstring& music);

protected:
    // Shared: a job's menu choice keeps its template after the list changes.
    std::vector<std::shared_ptr<CMenuTemplate>> m_templates;
    int m_selectedId = -1;
    CMenuTemplate* m_selectedTemplate = nullptr;
    bool m_loaded = false;
    std::string m_path;

private:
    // The list's owner of `menuTemplate`; none for a template not in the list.
    std::shared_ptr<const CMenuTemplate> Shared(const CMenuTemplate* menuTemplate) const;

    // Id and message of each template left out of the list.
    std::vector<std::pair<int, std::string>> m_leftOut;
    std::wstring m_backgroundImage;
    std::wstring m_backgroundMusic;
};
