/*
 * Keeps the page's controls and the job document's output in step: each change goes through
 * EditOutput, which copies the output, edits the copy and hands it back to the document, and an
 * observer redraws the page when a disc title or a whole job arrives. At start the page reads
 * saved defaults and the destination folder, then loads the burning module to list engines and
 * drives. Typed text is taken as it comes, cut to its limit, and finished when the focus leaves.
 * BurnOrStop fills a BurnJob with callbacks into this page, the progress dialog runs it modally,
 * and the page then waits for the disc job.
 */
#include "ui/pages/burning_page.h"

#include "platform/controls/common_dialogs.h"
#include "platform/controls/control_codes.h"
#include "platform/system/format.h"
#include "platform/system/text.h"
#include "platform/system/user_folders.h"
#include "platform/system/utf8.h"
#include "ui/pages/job_defaults.h"

#include <algorithm>
#include <cwctype>

namespace fs = std::filesystem;

namespace {

// The value the page writes and compares for a set check box; a clear box is 0.
constexpr int kChecked = 4;
const wchar_t* const kEngineBox = L"coboBurnEngine";
const wchar_t* const kDriveBox = L"coboBurnDrive";

bool HasIsoExtension(const std::wstring& name)
{
    // Only the extension is lowered, so "Disc.ISO" counts as an image name and "disc.isox" does
    // not.
    std::wstring extension = PathText(WidePath(name).extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return extension == L".iso";
}

// The name with its extension replaced by ".iso" (appended when it has none).
std::wstring WithIsoExtension(const std::wstring& name)
{
    fs::path path = WidePath(name);
    // Only the last extension goes, so "a.b.txt" becomes "a.b.iso" and "backup" becomes
    // "backup.iso".
    path.replace_extension(".iso");
    return PathText(path);
}

} // namespace

CDlgBurning::CDlgBurning() : CPageBase(133), m_defaultsFile(DefaultParamFile())
{
    m_combos.Declare(kEngineBox);
    m_combos.Declare(kDriveBox);
}

CDlgBurning::~CDlgBurning()
{
    // A disc job holds this page; it must be over before the page goes.
    WaitForOutputJobs();
    m_document->Forget(m_observer);
}

BOOL CDlgBurning::OnInitDialog()
{
    CPageBase::OnInitDialog();
    LoadBurnParams();
    // Folder and image jobs need no burning module: the destination is loaded
    // whatever the burner lists say.
    LoadDestFolder();
    if (SUCCEEDED(FillEngines()))
        FillDrives();
    UpdateControls(nullptr);
    return TRUE;
}

void CDlgBurning::SetCheck(const wchar_t* name, bool checked)
{
    SetValue(name, checked ? kChecked : 0);
    UpdateControls(name);
}

void CDlgBurning::ShowText(const wchar_t* name, const std::wstring& text)
{
    SetText(name, text.c_str());
    UpdateControls(name);
}

void CDlgBurning::SetDocument(std::shared_ptr<CJobDocument> document)
{
    if (!document)
        return;
    // The old document stops calling this page before the new one is observed.
    m_document->Forget(m_observer);
    m_document = std::move(document);
    // The callback reads m_document when it runs, so it always sees the document set here.
    m_observer = m_document->Observe([this](JobPart part) {
        if (part == JobPart::DiscTitle)
            TakeDiscTitle(m_document->DiscTitle().GetString());
        else if (part == JobPart::Job)
            ShowOutput();
    });
}

void CDlgBurning::EditOutput(const std::function<void(JobOutput&)>& edit)
{
    // The whole output is copied, edited and set back in one SetOutput call, so the document sees
    // one change per edit.
    JobOutput output = Output();
    edit(output);
    m_document->SetOutput(output);
}

void CDlgBurning::EnableOutputControls()
{
    const JobOutput& out = Output();
    SetState(L"editISOFileName", out.m_createIso ? 1 : 0);
    SetState(L"BtnSelectDestFolder", out.m_createIso ? 1 : 0);
    SetState(L"editDestFolder", out.m_createIso ? 1 : 0);
    // The label names the image as well as the disc.
    SetState(L"editDiscLabel", out.m_createIso || out.m_burnToDisc ? 1 : 0);
}

void CDlgBurning::LoadBurnParams()
{
    JobDefaults defaults(m_defaultsFile);
    // The label is cut before the image name is formed, so the default "My DVD" gives "My DVD.iso"
    // and a long label gives a name no longer than the limit plus ".iso".
    std::wstring label = defaults.ReadText(L"Burn", L"DiscLabel", L"My DVD").substr(0, kLabelLimit);
    std::wstring isoName = FormatW(L"%s.iso", label.c_str());
    EditOutput([&](JobOutput& o) {
        // Missing keys give no image, a disc and erasing on; the key name "AutoEarseDisc" is the
        // one stored in the file.
        o.m_createIso = defaults.ReadInt(L"Burn", L"CreateISO", 0) != 0;
        o.m_burnToDisc = defaults.ReadInt(L"Burn", L"BurnToDisc", 1) != 0;
        o.m_eraseDisc = defaults.ReadInt(L"Burn", L"AutoEarseDisc", 1) != 0;
        o.m_discLabel = label.c_str();
        o.m_isoFileName = isoName.c_str();
        o.m_isoNameText = isoName.c_str();
    });
    // The erase box is not set by ShowOutput, so it is set here from the loaded value.
    SetCheck(L"checkAutoEarseDisc", Output().m_eraseDisc);
    ShowOutput();
}

void CDlgBurning::LoadDestFolder()
{
    fs::path documents = UserDocumentsFolder();
    // A failure to make the documents folder is ignored through `ec`; the empty-path check keeps
    // create_directories from being called on nothing.
    std::error_code ec;
    if (!documents.empty())
        fs::create_directories(documents, ec);
    m_defaultFolder = PathText(documents);
    JobDefaults defaults(m_defaultsFile);
    // The saved folder wins; the documents folder is used when the file has none.
    std::wstring folder = defaults.ReadText(L"Project", L"DestFolder", m_defaultFolder);
    // A folder that went away since is replaced for this run; the file keeps it.
    if (!IsExistingFolder(folder))
        folder = m_defaultFolder;
    SetDestFolder(folder.substr(0, kFolderLimit));
}

void CDlgBurning::SetDestFolder(const std::wstring& folder)
{
    EditOutput([&](JobOutput& o) { o.folder = folder; });
    ShowText(L"editDestFolder", folder);
}

HRESULT CDlgBurning::FillEngines()
{
    HRESULT hr = m_burner.Load();
    if (FAILED(hr)) {
        // When the module does not load, both lists are switched off and FillDrives is skipped by
        // OnInitDialog.
        SetState(kEngineBox, 0);
        SetState(kDriveBox, 0);
        UpdateControls(L"coboBurnEngine,coboBurnDrive");
        return hr;
    }
    m_engines.clear();
    m_engine = -1;
    std::vector<std::wstring> names;
    ISCSIManager* manager = m_burner.GetManager();
    int count = manager ? manager->GetEngineCount() : 0;
    for (int i = 0; i < count; ++i) {
        // 261 characters with 260 passed leaves room for the terminator.
        char name[261] = {};
        if (!manager->GetEngineName(i, name, 260))
            continue;
        std::wstring wide = Utf8ToWide(name);
        // A name listed twice keeps the index it was last seen at, while `names` holds both
        // entries.
        m_engines[wide] = i;
        names.push_back(wide);
        // The first engine that gives a name becomes the selection, matching combo item 0 set
        // below.
        if (m_engine < 0)
            m_engine = i;
    }
    m_combos.Fill(kEngineBox, names, 0);
    FillSkinCombo(kEngineBox, names);
    if (names.empty()) {
        SetState(kEngineBox, 0);
    } else {
        SetState(kEngineBox, 1);
        SetValue(kEngineBox, 0);
        m_burner.SelectEngine(m_engine);
    }
    UpdateControls(kEngineBox);
    // With no engines the answer is still Load's success code, so OnInitDialog goes on to
    // FillDrives.
    return names.empty() ? hr : S_OK;
}

HRESULT CDlgBurning::FillDrives()
{
    // Drives come from the loaded module, so this needs FillEngines (or Load) to have succeeded
    // first.
    if (!m_burner.IsLoaded())
        return E_FAIL;
    m_drives.clear();
    m_drive = -1;
    std::vector<std::wstring> names;
    ISCSIManager* manager = m_burner.GetManager();
    int count = manager ? manager->GetDriveCount() : 0;
    for (int i = 0; i < count; ++i) {
        char name[129];
        // A drive without a name is left out, so combo indices and drive indices can differ;
        // m_drives maps each name to its drive index.
        if (!m_burner.GetDrive(i, name) || !name[0])
            continue;
        std::wstring wide = Utf8ToWide(name);
        m_drives[wide] = i;
        names.push_back(wide);
        if (m_drive < 0)
            m_drive = i;
    }
    m_combos.Fill(kDriveBox, names, 0);
    FillSkinCombo(kDriveBox, names);
    if (names.empty()) {
        SetState(kDriveBox, 0);
    } else {
        SetState(kDriveBox, 1);
        SetValue(kDriveBox, 0);
        m_burner.SelectDrive(m_drive);
    }
    UpdateControls(kDriveBox);
    // E_FAIL tells the caller no drive can be chosen.
    return names.empty() ? E_FAIL : S_OK;
}

bool CDlgBurning::FlipCheck(const wchar_t* name)
{
    // The box's state is read before the write, so the answer true means the box is now set.
    bool wasClear = GetValue(name) == 0;
    // The write goes through executive with notification on; without executive the box is
    // unchanged but the answer is still given.
    if (executive)
        executive->SetValue(name, wasClear ? kChecked : 0, TRUE);
    UpdateControls(name);
    return wasClear;
}

BOOL CDlgBurning::OnSkinCommand(const wchar_t* name)
{
    std::wstring_view command(name ? name : L"");
    if (EqualNoCase(command, L"checkCreateISO")) {
        // The new choice is the opposite of what the box shows now, taken before FlipCheck flips
        // the box itself.
        const bool wanted = GetValue(name) == 0;
        EditOutput([wanted](JobOutput& o) { o.m_createIso = wanted; });
        EnableOutputControls();
        UpdateControls(nullptr);
        FlipCheck(name);
        return TRUE;
    }
    if (EqualNoCase(command, L"checkBurnToDisc")) {
        const bool wanted = GetValue(name) == 0;
        EditOutput([wanted](JobOutput& o) { o.m_burnToDisc = wanted; });
        EnableOutputControls();
        UpdateControls(nullptr);
        FlipCheck(name);
        return TRUE;
    }
    if (EqualNoCase(command, L"checkAutoEarseDisc")) {
        // Here the document takes the box's new state from FlipCheck's answer.
        const bool erase = FlipCheck(name);
        EditOutput([erase](JobOutput& o) { o.m_eraseDisc = erase; });
        return TRUE;
    }
    if (EqualNoCase(command, L"BtnSelectDestFolder")) {
        SelectDestFolder();
        return TRUE;
    }
    return CPageBase::OnSkinCommand(name);
}

void CDlgBurning::SelectDestFolder()
{
    wchar_t chosen[MAX_PATH] = {};
    BROWSEINFO info{};
    info.hwndOwner = m_hWnd;
    const std::wstring title = Translated(L"Select dest folder");
    info.lpszTitle = title.c_str();
    // BIF_EDITBOX lets the user type a folder name that may not exist yet, which OfferToMakeFolder
    // then handles.
    info.ulFlags = BIF_EDITBOX;
    LPITEMIDLIST picked = SHBrowseForFolder(&info);
    if (!picked)
        return;
    bool found = SHGetPathFromIDList(picked, chosen);
    // The shell's item list is freed as soon as its path has been read.
    CoTaskMemFree(picked);
    // The path is cut to kFolderLimit before it is checked or made.
    const std::wstring folder = std::wstring(chosen).substr(0, kFolderLimit);
    if (found && (IsExistingFolder(folder) || OfferToMakeFolder(folder)))
        ChooseDestFolder(folder);
}

bool CDlgBurning::OfferToMakeFolder(const std::wstring& folder)
{
    const std::wstring question = FormatW(Translated(L"The folder \"%s\" does not exist. Do you want to make it?").c_str(),
                                          folder.c_str());
    if (SkinMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    std::error_code ec;
    // The result is judged by whether the folder exists afterwards, so one that was already there
    // counts as made.
    fs::create_directories(WidePath(folder), ec);
    if (IsExistingFolder(folder))
        return true;
    const std::wstring failure =
        FormatW(Translated(L"The folder \"%s\" could not be made.").c_str(), folder.c_str());
    SkinMessageBox(failure.c_str(), MB_OK | MB_ICONHAND);
    return false;
}

void CDlgBurning::ChooseDestFolder(const std::wstring& folder)
{
    SetDestFolder(folder);
    // Stored under Project/DestFolder, the key LoadDestFolder reads at the next start.
    JobDefaults(m_defaultsFile).WriteText(L"Project", L"DestFolder", folder);
}

void CDlgBurning::TakeDiscTitle(const std::wstring& title)
{
    // A title longer than kLabelLimit is cut before it reaches the document and the edit.
    std::wstring label = title.substr(0, kLabelLimit);
    EditOutput([&](JobOutput& o) { o.m_discLabel = label.c_str(); });
    ShowText(L"editDiscLabel", label);
}

void CDlgBurning::OnEditChanged(const wchar_t* name, const wchar_t* text)
{
    std::wstring_view edit(name ? name : L"");
    std::wstring value = text ? text : L"";
    if (EqualNoCase(edit, L"editDiscLabel")) {
        // The edit takes no more than the limit.
        value = value.substr(0, kLabelLimit);
        EditOutput([&](JobOutput& o) { o.m_discLabel = value.c_str(); });
        // The cut text is written back so the edit never shows more than the document holds.
        SetText(name, value.c_str());
    } else if (EqualNoCase(edit, L"editISOFileName")) {
        value = value.substr(0, kLabelLimit);
        // The image's file name and its shown text are set to the same typed value.
        EditOutput([&](JobOutput& o) { o.m_isoFileName = o.m_isoNameText = value.c_str(); });
        ShowText(name, value);
    } else {
        // Any other edit goes to the folder check, which only acts for the destination folder
        // edit; the document's folder changes only on focus loss.
        DestFolderCheck::KeepTyped(*this, name, value);
    }
    // The base sees the cut text, not the raw input.
    CPageBase::OnEditChanged(name, value.c_str());
}

void CDlgBurning::OnEditKillFocus()
{
    // The extension is added only while an image is wanted; "backup.img" becomes "backup.iso", an
    // empty name stays empty.
    if (GetValue(L"checkCreateISO") == kChecked) {
        std::wstring isoName = GetText(L"editISOFileName");
        if (!isoName.empty() && !HasIsoExtension(isoName)) {
            isoName = WithIsoExtension(isoName);
            EditOutput([&](JobOutput& o) { o.m_isoFileName = o.m_isoNameText = isoName.c_str(); });
            ShowText(L"editISOFileName", isoName);
        }
    }
    std::wstring label = GetText(L"editDiscLabel");
    EditOutput([&](JobOutput& o) { o.m_discLabel = label.c_str(); });
    ShowText(L"editDiscLabel", label);

    std::wstring folder = Output().folder;
    // Check may replace `folder` with the typed one or the default; only a changed folder is
    // chosen and saved.
    m_folderCheck.Check(*this, folder, m_defaultFolder);
    if (folder != Output().folder)
        ChooseDestFolder(folder);
}

void CDlgBurning::OnComboSelChanged(const wchar_t* name, int selection, const wchar_t* text)
{
    std::wstring_view box(name ? name : L"");
    std::wstring item = text ? text : L"";
    if (box == kDriveBox) {
        // An item text the page did not list is ignored here, but the base is still told.
        if (auto found = m_drives.find(item); found != m_drives.end()) {
            m_combos.Select(kDriveBox, selection);
            m_drive = found->second;
            m_burner.SelectDrive(m_drive);
        }
    } else if (box == kEngineBox) {
        if (auto found = m_engines.find(item); found != m_engines.end()) {
            m_combos.Select(kEngineBox, selection);
            m_engine = found->second;
            m_burner.SelectEngine(m_engine);
        }
    }
    CPageBase::OnComboSelChanged(name, selection, text);
}

LRESULT CDlgBurning::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The child-page base keeps a click from dragging the main window; the page
    // still takes the focus first.
    if (msg == WM_LBUTTONDOWN)
        SetFocus();
    return CPageBase::WindowProc(msg, wParam, lParam);
}

// --- views and the job ----------------------------------------------------------------

HRESULT CDlgBurning::CreateView(const wchar_t* name, HWND parent, const RECT*, UINT, IZintarAppModuleView** out)
{
    // Any other view name is refused before the parent is looked at.
    if (!name || std::wstring_view(name) != L"BurnStateDlg")
        return E_FAIL;
    if (!parent || !::IsWindow(parent))
        return E_INVALIDARG;
    // The dialog is made on the first call only and gets the page's services; later calls keep it
    // as it is.
    if (!m_progress) {
        m_progress = NewProgressDialog();
        m_progress->executive = executive;
        m_progress->viewControl = viewControl;
        m_progress->settings = settings;
        m_progress->language = language;
        m_progress->SetSectionName(name);
    }
    // The page owns the dialog for its whole life: it is not handed out as an
    // embedded view, which its host would destroy on its own.
    if (out)
        *out = nullptr;
    return S_OK;
}

bool CDlgBurning::IsBusy()
{
    return m_progress && m_progress->IsRunning();
}

void CDlgBurning::BurnOrStop()
{
    // Without a progress dialog, or while one job runs, nothing starts.
    if (!m_progress || m_progress->IsRunning())
        return;
    const JobOutput& out = Output();
    // Both outputs give ModeIsoAndBurn (3), only the image ModeIso (1), only the disc ModeBurn
    // (2), neither ModeNone (0).
    int mode = out.m_createIso && out.m_burnToDisc ? CDlgBurnState::ModeIsoAndBurn
               : out.m_createIso                 ? CDlgBurnState::ModeIso
               : out.m_burnToDisc                ? CDlgBurnState::ModeBurn
                                         : CDlgBurnState::ModeNone;
    m_progress->SetMode(mode);
    BurnJob job;
    job.window = m_hWnd;
    job.fillProject = fillJobProject;
    // The callbacks capture this page, which is why the destructor and this method wait for the
    // output jobs.
    job.prepareDisc = [this](BOOL erase) { return PrepareDisc(erase); };
    job.startOutput = [this](CProject* project) { StartOutputJob(project); };
    job.builder = jobBuilder ? jobBuilder() : nullptr;
    CDlgBurnState* sink = m_progress.get();
    // The job is copied into the callable the dialog runs on its own thread; RunBuild gives the
    // dialog its one OnFinished.
    sink->SetJob([job, sink] { RunBuild(job, sink); });
    sink->m_pParentWnd = this;
    // DoModal returns only after the job has finished and its thread is joined; the disc job it
    // started may still run, hence the wait after.
    sink->DoModal();
    WaitForOutputJobs();
}

HRESULT CDlgBurning::FillProject(CProject* project, IBurnEventSink* sink)
{
    // The burning module is loaded only when the document's outputs were filled.
    HRESULT hr = m_document->FillOutput(project, sink);
    if (FAILED(hr))
        return hr;
    return LoadBurnerFor(*project);
}

HRESULT CDlgBurning::LoadBurnerFor(const CProject& project)
{
    // Only a disc job needs the burning module.
    return project.m_burnToDisc ? m_burner.Load() : S_OK;
}

BOOL CDlgBurning::PrepareDisc(BOOL eraseSetting)
{
    // The progress dialog is the sink through which the burner asks for a disc.
    return m_burner.PrepareDisc(eraseSetting, m_progress.get());
}

int CDlgBurning::StartOutputJob(CProject* project)
{
    return ::StartOutputJob(this, project);
}

void CDlgBurning::SetBurningMark(bool burning)
{
    if (m_progress)
        m_progress->SetBurning(burning);
}

void CDlgBurning::ShowOutput()
{
    // A copy: the edits hand what they show back to the document.
    const JobOutput out = Output();
    SetText(L"editISOFileName", out.m_isoNameText.GetString());
    SetText(L"editDiscLabel", out.m_discLabel.GetString());
    EnableOutputControls();
    // SetCheck also calls UpdateControls for each box after EnableOutputControls has set the
    // edits' states.
    SetCheck(L"checkCreateISO", out.m_createIso);
    SetCheck(L"checkBurnToDisc", out.m_burnToDisc);
    UpdateControls(nullptr);
}
