// The menu page: the template list, the menu preview over the project's
// titles and the pre-player, the user's background picture and music; it is
// the template manager the build writes the menu through.
#pragma once

#include "core/project.h"
#include "core/project_file.h"
#include "ui/dialog/dialog_glue.h"
#include "ui/menu/menu_template_manager.h"
#include "ui/pages/job_document.h"

#include <memory>
#include <string>
#include <vector>

class CDlgMenuPreview;
class CDlgTemplateList;
class DlgPrePlayer;
class CZintarAppModuleUIMain;

class CDlgMenu : public CSkinDialogChildT<CSkinDialogEx, CZintarAppModuleUIMain>, public CMenuTemplateManager {
public:
    static constexpr UINT kDialogId = 131;

    CDlgMenu();
    ~CDlgMenu() override;

    // The project's menu writer becomes one of its own, made from the page's
    // choice as it is now; E_FAIL without a page.
    static HRESULT SetMenuWriter(CDlgMenu* page, CProject* project);

    // The chosen template's number, and above 1 its music and picture.
    virtual void SaveProject(ProjectFileRecord& record);
    // Stops a playing pre-player and shows the preview in its place.
    virtual void StopPrePlayer();
    // The preview follows the titles; called when the tab is shown.
    virtual void RefreshPreview();
    // Plays the files of one title in place of the preview.
    virtual void PlayTitleFiles(const std::vector<std::wstring>& files);
    // The project's titles as the menu shows them, in title order.
    virtual void SetTitles(std::vector<TitleEntry> titles);
    // The page shows the document's titles from now on, as they change, and the
    // menu of a whole job that comes in.
    void SetDocument(std::shared_ptr<CJobDocument> document);
    // Views of the page itself ("MenuPreview", "MenuPrePlayer", "MenuTemplateList").
    virtual HRESULT CreateView(const wchar_t* name, HWND parent, const RECT* rect, UINT id,
                               IZintarAppModuleView** out);

    // The template list's choice: selects it and shows it in the preview.
    void ChooseTemplate(CMenuTemplate* menuTemplate);
    // The author, description and copyright of a template the preview takes up.
    void ShowTemplateInfo();
    // Hides the pre-player's place and shows the preview.
    void ShowPreview();

    CDlgMenuPreview* Preview() const { return m_preview; }
    CDlgTemplateList* TemplateList() const { return m_templateList; }
    DlgPrePlayer* PrePlayer() const { return m_prePlayer; }

    // The menu writer takes the preview's choices.
    std::wstring MenuBackgroundImage() const override;
    std::wstring MenuBackgroundMusic() const override;

    BOOL OnInitDialog() override;
    BOOL OnSkinCommand(const wchar_t* name) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // A language change shows the template's description in the new language.
    BOOL ApplySection(const wchar_t* section) override;

private:
    // A project file's menu: its template, picture and music.
    void LoadMenuRecord(const SavedMenu& menu);
    // Makes a child view as the module makes views, at `rect` in the page.
    bool MakeView(CSkinDialogEx* view, const wchar_t* name, HWND parent, const RECT& rect, UINT id, bool show);
    void ToggleCheck(const wchar_t* check, const wchar_t* edit, const wchar_t* button, bool setButtonValue);
    void OnBackgroundMusic();
    void OnBackgroundImage();
    // A picture of the user's becomes the menu's background; false, with a
    // message and the old picture kept, when it cannot be read.
    bool UseBackgroundImage(const std::wstring& path);
    void OnPlayer();
    void UpdatePlayerButton();
    void Refresh(const wchar_t* names);
    void SelectAndShow(int id);
    // The document takes the template, picture and music now chosen.
    void StoreMenuChoice();
    // The views go with the window; none may call back into this page.
    void ReleaseViews();

    std::shared_ptr<CJobDocument> m_document;
    int m_observer = -1;
    CDlgMenuPreview* m_preview = nullptr;
    CDlgTemplateList* m_templateList = nullptr;
    DlgPrePlayer* m_prePlayer = nullptr;
};
