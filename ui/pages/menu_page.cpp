/*
 * Runs the menu page. It loads the template catalogue, starts on template 1, and shows the chosen
 * template through a preview view, a template list view and a pre-player that plays a title's
 * files. The user's background picture and music go to the preview. Every template or background
 * choice is pushed into the job document with SetMenu, and the page follows the document's Titles
 * and Job notifications to refresh the preview's titles or restore a loaded project's menu. The
 * views are made by CreateView, at most one of each; the page keeps raw pointers to them and lets
 * them go on WM_DESTROY and in the destructor.
 */
#include "ui/pages/menu_page.h"

#include "platform/controls/common_dialogs.h"
#include "platform/graphics/picture.h"
#include "platform/system/process_info.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"
#include "platform/window/messages.h"
#include "ui/pages/menu_preview.h"
#include "ui/pages/pre_player.h"
#include "ui/pages/template_list.h"

namespace {

constexpr int kChecked = 4;
constexpr int kUnchecked = 0;

const wchar_t* const kMusicFilter = L"MP3|*.mp3|";
const wchar_t* const kPictureFilter =
    L"Supported Files|*.BMP;*.JPG;*.JPEG;*.GIF;*.TIF;*.TIFF;*.PNG|Windows Bitmap(*.BMP)|*.BMP|"
    L"JPEG(*.JPG;*.JPEG)|*.JPG;*.JPEG|Tagged Image Files(*.TIF;*.TIFF)|*.TIF;*.TIFF|PNG(*.PNG)|*.PNG|"
    L"All Files|*.*||";
constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD kPathBufferChars = 1040;

// The user's file from the open dialog; empty when cancelled.
std::wstring AskForFile(const wchar_t* filter, CSkinDialogEx* owner)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, kOpenFlags, filter, owner);
    // `title` must outlive DoModal, because lpstrTitle only points into it.
    const std::wstring title = owner->Translated(L"Open File");
    dialog.m_ofn.lpstrTitle = title.c_str();
    dialog.m_ofn.nMaxFile = kPathBufferChars;
    // A cancelled dialog answers an empty path; every caller treats empty as "nothing chosen".
    if (dialog.DoModal() != IDOK)
        return {};
    return dialog.GetPathName();
}

} // namespace

CDlgMenu::CDlgMenu() : CSkinDialogChildT(kDialogId) {}

CDlgMenu::~CDlgMenu()
{
    // The observer's lambda captures `this`, so it is removed before the page is gone.
    if (m_document)
        m_document->Forget(m_observer);
    ReleaseViews();
}

void CDlgMenu::ReleaseViews()
{
    // The callbacks given to the views capture `this`; they are cleared before the pointers are
    // let go. The views are not deleted here.
    if (m_prePlayer)
        m_prePlayer->onReturn = nullptr;
    if (m_templateList)
        m_templateList->SetTemplates(nullptr, nullptr);
    m_prePlayer = nullptr;
    m_templateList = nullptr;
    m_preview = nullptr;
}

HRESULT CDlgMenu::SetMenuWriter(CDlgMenu* page, CProject* project)
{
    if (!page || !project)
        return E_FAIL;
    // The writer is made from the page's current choice. A null page or project gives E_FAIL and
    // sets nothing.
    project->SetMenuWriter(std::make_unique<CMenuChoiceWriter>(page->Choice()));
    return S_OK;
}

std::wstring CDlgMenu::MenuBackgroundImage() const
{
    // Without a preview, the template manager's own values answer.
    return m_preview ? m_preview->CurrentBackground() : CMenuTemplateManager::MenuBackgroundImage();
}

std::wstring CDlgMenu::MenuBackgroundMusic() const
{
    return m_preview ? m_preview->backgroundMusic : CMenuTemplateManager::MenuBackgroundMusic();
}

// --- views -----------------------------------------------------------------------

bool CDlgMenu::MakeView(CSkinDialogEx* view, const wchar_t* name, HWND parent, const RECT& rect, UINT id, bool show)
{
    // The view takes the page's executive, view control, settings and language before it is
    // created.
    view->executive = executive;
    view->viewControl = viewControl;
    view->settings = settings;
    view->language = language;
    view->SetSectionName(name);
    // On failure the caller deletes the view.
    if (!view->CreateChild(rect, parent, id, view->m_nIDTemplate))
        return false;
    view->MoveWindow(rect, TRUE);
    // `show` is false only for the pre-player, which stays hidden until a title is played.
    view->ShowWindow(show ? SW_SHOW : SW_HIDE);
    return true;
}

HRESULT CDlgMenu::CreateView(const wchar_t* name, HWND parent, const RECT* rect, UINT id, IZintarAppModuleView** out)
{
    if (!name || !rect)
        return E_INVALIDARG;
    CSkinDialogEx* made = nullptr;
    // A second request for a view that already exists falls through to E_FAIL, like an unknown
    // name.
    if (EqualNoCase(name, L"MenuPreview") && !m_preview) {
        auto* preview = new CDlgMenuPreview;
        if (!MakeView(preview, L"MenuPreview", parent, *rect, id, true)) {
            delete preview;
            return E_FAIL;
        }
        m_preview = preview;
        made = preview;
    } else if (EqualNoCase(name, L"MenuPrePlayer") && !m_prePlayer) {
        auto* player = new DlgPrePlayer;
        if (!MakeView(player, L"MenuPrePlayer", parent, *rect, id, false)) {
            delete player;
            return E_FAIL;
        }
        // Leaving the pre-player brings the preview back.
        player->onReturn = [this] { ShowPreview(); };
        m_prePlayer = player;
        made = player;
    } else if (EqualNoCase(name, L"MenuTemplateList") && !m_templateList) {
        auto* list = new CDlgTemplateList;
        if (!MakeView(list, L"MenuTemplateList", parent, *rect, id, true)) {
            delete list;
            return E_FAIL;
        }
        m_templateList = list;
        made = list;
    } else {
        return E_FAIL;
    }
    // `out` is optional; the view is kept by the page either way.
    if (out)
        *out = made;
    return S_OK;
}

// --- start-up --------------------------------------------------------------------

BOOL CDlgMenu::OnInitDialog()
{
    CSkinDialogChildT::OnInitDialog();
    LoadFromFile((ProgramFolder() / "Template" / "Template.xml").wstring());
    // The program starts without a menu, whatever was chosen before.
    if (IsLoaded() && (!SelectedTemplate() || SelectedTemplate()->m_id != 1))
        SelectTemplate(1);
    // Template details are shown only when the preview accepts the template.
    if (m_preview && m_preview->SelectTemplate(SelectedTemplate()))
        ShowTemplateInfo();
    if (m_templateList) {
        m_templateList->SetTemplates(this, [this](CMenuTemplate* chosen) { ChooseTemplate(chosen); });
        // The list's height is the template count times its row pitch. Example: 12 templates at a
        // pitch of 80 give 960.
        m_templateList->SetContentHeight(static_cast<int>(Templates().size()) * m_templateList->RowPitch());
    }
    for (const wchar_t* name : {L"editBackgroundMusic", L"BtnBackgroundMusic", L"editBackgroundImage",
                                L"BtnBackgroundImage"})
        SetState(name, 0);
    UpdatePlayerButton();
    Refresh(nullptr);
    // The starting choice is stored so that the document has a menu before the user picks one.
    StoreMenuChoice();
    return TRUE;
}

void CDlgMenu::Refresh(const wchar_t* names)
{
    UpdateControls(names);
}

// --- templates -------------------------------------------------------------------

void CDlgMenu::SelectAndShow(int id)
{
    SelectTemplate(id);
    if (m_preview && m_preview->SelectTemplate(SelectedTemplate())) {
        ShowTemplateInfo();
        UpdatePlayerButton();
    }
    // The choice is stored even when the preview refuses the template.
    StoreMenuChoice();
}

void CDlgMenu::ChooseTemplate(CMenuTemplate* menuTemplate)
{
    if (!menuTemplate)
        return;
    // The clicked template, even when another one shares its id.
    m_selectedId = menuTemplate->m_id;
    // The template object itself is kept, not a lookup by id, so it stays the one that was
    // clicked.
    m_selectedTemplate = menuTemplate;
    if (m_preview && m_preview->SelectTemplate(menuTemplate)) {
        ShowTemplateInfo();
        UpdatePlayerButton();
    }
    StoreMenuChoice();
}

void CDlgMenu::StoreMenuChoice()
{
    // Without a document the choice stays only on the page.
    if (m_document)
        m_document->SetMenu(Choice());
}

void CDlgMenu::ShowTemplateInfo()
{
    const CMenuTemplate* shown = SelectedTemplate();
    if (!shown)
        return;
    SetText(L"labAuthor", shown->m_author.c_str());
    SetText(L"labDescription", Translated(shown->m_description.c_str()).c_str());
    SetText(L"labCopyrights", Translated(shown->m_copyrights.c_str()).c_str());
    if (m_preview && m_preview->GetSafeHwnd())
        m_preview->Invalidate(FALSE);
    Refresh(L"labAuthor,labDescription,labCopyrights");
}

BOOL CDlgMenu::ApplySection(const wchar_t* section)
{
    // The base applies the section first, and the template's labels are then written again over
    // it.
    CSkinDialogChildT::ApplySection(section);
    ShowTemplateInfo();
    return TRUE;
}

// --- titles, preview and pre-player -----------------------------------------------

void CDlgMenu::SetDocument(std::shared_ptr<CJobDocument> document)
{
    // The old document's observer is removed before the pointer changes, so it is never told after
    // the page moves on.
    if (m_document)
        m_document->Forget(m_observer);
    m_document = std::move(document);
    if (!m_document)
        return;
    m_observer = m_document->Observe([this](JobPart part) {
        // For a whole new job the saved menu is restored first. The SetMenu this causes is queued
        // by the document until every observer has heard of Job.
        if (part == JobPart::Job)
            LoadMenuRecord(m_document->LoadedMenu());
        if (part == JobPart::Titles || part == JobPart::Job)
            SetTitles(m_document->MenuTitles());
    });
    // The preview is filled at once instead of waiting for the first change.
    SetTitles(m_document->MenuTitles());
    StoreMenuChoice();
}

void CDlgMenu::SetTitles(std::vector<TitleEntry> titles)
{
    if (!m_preview)
        return;
    m_preview->SetTitles(std::move(titles));
    m_preview->UpdateVisibility();
    if (m_preview->GetSafeHwnd())
        m_preview->Invalidate(FALSE);
    // The Player button depends on the preview's titles, so it is recomputed after every change to
    // them.
    UpdatePlayerButton();
}

void CDlgMenu::RefreshPreview()
{
    if (!m_preview)
        return;
    m_preview->UpdateVisibility();
    if (m_preview->GetSafeHwnd())
        m_preview->Invalidate(FALSE);
}

void CDlgMenu::ShowPreview()
{
    if (m_prePlayer && m_prePlayer->GetSafeHwnd())
        m_prePlayer->ShowWindow(SW_HIDE);
    if (m_preview && m_preview->GetSafeHwnd()) {
        m_preview->ShowWindow(SW_SHOW);
        m_preview->Invalidate(FALSE);
    }
}

void CDlgMenu::StopPrePlayer()
{
    // With a pre-player it is asked to return to the preview; without one the preview is shown
    // directly.
    if (m_prePlayer)
        m_prePlayer->ReturnToPreview();
    else
        ShowPreview();
}

void CDlgMenu::PlayTitleFiles(const std::vector<std::wstring>& files)
{
    if (!m_prePlayer || files.empty())
        return;
    if (m_preview && m_preview->GetSafeHwnd())
        m_preview->ShowWindow(SW_HIDE);
    // The return callback is set again before each play, and playing starts from the first file.
    m_prePlayer->onReturn = [this] { ShowPreview(); };
    m_prePlayer->position = 0;
    m_prePlayer->files = files;
    m_prePlayer->PlayFiles(files);
}

// The Player button plays the first title of the preview's page, as the
// title's thumbnail would; without titles it is disabled.
void CDlgMenu::OnPlayer()
{
    if (!m_preview || m_preview->Titles().empty())
        return;
    const CMenuTemplate* shown = m_preview->Template();
    int perPage = shown ? shown->m_thumbCount : 0;
    // The fourth field carries the index of the page's first title. Example: page 2 with 6
    // thumbnails gives 12; a preview without a template gives 0.
    ControlEventParams params{nullptr, 0, 0, m_preview->CurrentPage() * perPage, 0, 0};
    Execute(L"PrePlayTitle", 0, &params);
}

void CDlgMenu::UpdatePlayerButton()
{
    bool playable = m_preview && !m_preview->Titles().empty() && m_prePlayer;
    // The button is set and redrawn only when its state actually changes.
    if (GetState(L"BtnPlayer") != (playable ? 1 : 0)) {
        SetState(L"BtnPlayer", playable ? 1 : 0);
        Refresh(L"BtnPlayer");
    }
}

// --- background picture and music -------------------------------------------------

bool CDlgMenu::UseBackgroundImage(const std::wstring& path)
{
    // An empty path clears the background without loading anything. A picture that cannot be read
    // leaves the preview unchanged and answers false.
    if (!path.empty() && !LoadPicture(std::filesystem::path(WideToUtf8(path)))) {
        std::wstring text = L"The picture\n" + path + L"\ncannot be read. The menu keeps its background.";
        SkinMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
        return false;
    }
    if (m_preview)
        m_preview->SetBackgroundImage(path);
    return true;
}

void CDlgMenu::ToggleCheck(const wchar_t* check, const wchar_t* edit, const wchar_t* button, bool setButtonValue)
{
    // Any value other than kUnchecked counts as checked, so this always toggles between the two
    // constants.
    const bool wasOff = GetValue(check) == kUnchecked;
    // Without an executive the check's value is left unchanged, but the edit and button are still
    // switched by the value it had.
    if (executive)
        executive->SetValue(check, wasOff ? kChecked : kUnchecked, TRUE);
    Refresh(check);
    SetState(edit, wasOff ? 1 : 0);
    SetState(button, wasOff ? 1 : 0);
    // Only the picture's check passes true here, which also sets the button's value.
    if (setButtonValue)
        SetValue(button, wasOff ? 1 : 0);
    Refresh(nullptr);
}

void CDlgMenu::OnBackgroundMusic()
{
    std::wstring path = AskForFile(kMusicFilter, this);
    if (path.empty())
        return;
    SetText(L"editBackgroundMusic", path.c_str());
    Refresh(L"editBackgroundMusic");
    // The music path is only recorded in the preview; it is not opened or checked here.
    if (m_preview)
        m_preview->backgroundMusic = path;
}

void CDlgMenu::OnBackgroundImage()
{
    std::wstring path = AskForFile(kPictureFilter, this);
    // A picture that cannot be read leaves the edit with its previous text.
    if (path.empty() || !UseBackgroundImage(path))
        return;
    SetText(L"editBackgroundImage", path.c_str());
    Refresh(L"editBackgroundImage");
}

BOOL CDlgMenu::OnSkinCommand(const wchar_t* name)
{
    if (!name)
        return FALSE;
    if (EqualNoCase(name, L"checkBackgroundMusic")) {
        ToggleCheck(name, L"editBackgroundMusic", L"BtnBackgroundMusic", false);
        if (m_preview)
            m_preview->backgroundMusic = GetValue(name) != kUnchecked ? GetText(L"editBackgroundMusic") : L"";
    } else if (EqualNoCase(name, L"checkBackgroundImage")) {
        ToggleCheck(name, L"editBackgroundImage", L"BtnBackgroundImage", true);
        if (GetValue(name) != kUnchecked)
            UseBackgroundImage(GetText(L"editBackgroundImage"));
        else
            UseBackgroundImage(L"");
    } else if (EqualNoCase(name, L"BtnBackgroundMusic")) {
        OnBackgroundMusic();
    } else if (EqualNoCase(name, L"BtnBackgroundImage")) {
        OnBackgroundImage();
    } else if (EqualNoCase(name, L"BtnPlayer")) {
        OnPlayer();
    } else if (EqualNoCase(name, L"BtnRetPreview")) {
        StopPrePlayer();
    } else if (m_preview && EqualNoCase(name, L"BtnPreTitle")) {
        m_preview->GoPrevious();
    } else if (m_preview && EqualNoCase(name, L"BtnNextTitle")) {
        m_preview->GoNext();
    } else if (m_preview && EqualNoCase(name, L"BtnTopTitle")) {
        m_preview->GoFront();
    } else if (m_preview && EqualNoCase(name, L"BtnBottomTitle")) {
        m_preview->GoBack();
    }
    // Every skin command stores the choice, including commands this page does not handle.
    StoreMenuChoice();
    return CSkinDialogChildT::OnSkinCommand(name);
}

// --- project file ------------------------------------------------------------------

void CDlgMenu::LoadMenuRecord(const SavedMenu& menu)
{
    SelectAndShow(menu.templateNum);
    // The picture's check is turned on only when the picture loads.
    if (!menu.backgroundImage.empty() && UseBackgroundImage(menu.backgroundImage)) {
        SetText(L"editBackgroundImage", menu.backgroundImage.c_str());
        SetValue(L"checkBackgroundImage", kChecked);
        SetState(L"editBackgroundImage", 1);
        SetState(L"BtnBackgroundImage", 1);
    }
    // Music is restored without any check that the file can be read.
    if (!menu.backgroundMusic.empty()) {
        SetText(L"editBackgroundMusic", menu.backgroundMusic.c_str());
        if (m_preview)
            m_preview->backgroundMusic = menu.backgroundMusic;
        SetValue(L"checkBackgroundMusic", kChecked);
        SetState(L"editBackgroundMusic", 1);
        SetState(L"BtnBackgroundMusic", 1);
    }
    Refresh(nullptr);
    StoreMenuChoice();
}

void CDlgMenu::SaveProject(ProjectFileRecord& record)
{
    record.templateNum = SelectedId();
    // At template 1 or below, or without a preview, the record gets no background picture or
    // music.
    if (record.templateNum > 1 && m_preview) {
        record.backgroundMusic = m_preview->backgroundMusic;
        record.backgroundImage = m_preview->UserBackground();
    }
}

BOOL CDlgMenu::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The dialog base destroys the views on WM_DESTROY.
    if (msg == WM_DESTROY)
        ReleaseViews();
    return CSkinDialogChildT::OnWndMsg(msg, wParam, lParam, result);
}
