/*
 * Holds the job as titles of chapters in disc order, with its settings, outputs and menu choice,
 * and tells observers of every change through one queue that keeps notifications in order even
 * when an observer changes the document while it is being told. Titles and chapters get keys from
 * one counter, so Find can tell them apart after moves and deletions. A project file is saved from
 * the document and loaded into it; only the settings a page offers are taken from the file. The
 * Fill methods build a CProject in order: titles, then settings, then outputs and a menu writer.
 * They stop at the first failure.
 */
#include "ui/pages/job_document.h"

#include "core/chapter_media.h"
#include "core/disc_output.h"
#include "core/project_loader.h"
#include "core/utilities.h"
#include "platform/controls/control_codes.h"
#include "platform/system/format.h"

#include <algorithm>
#include <cmath>
#include <memory>

int JobTitle::Seconds() const
{
    // The chapters' exact lengths are added before rounding: whole seconds each
    // would lose up to a second per chapter against what the disc plays.
    double total = 0;
    for (const JobChapter& chapter : chapters)
        total += GetChapterDuration(chapter.media);
    return static_cast<int>(std::lround(total));
}

int CJobDocument::Observe(Observer observer)
{
    // Ids only increase, so an id that has been forgotten is never handed out again.
    int id = m_nextObserver++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void CJobDocument::Forget(int id)
{
    // An id that is unknown or already forgotten removes nothing.
    std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}

void CJobDocument::Changed(JobPart part)
{
    // A change an observer makes while it is told waits until every observer has
    // heard of the one before: a view that answers a whole new job by choosing a
    // menu must not tell the others of that menu before they know of the job.
    m_untold.push_back(part);
    // A nested call only queues its part; the outer loop below tells it later.
    if (m_telling)
        return;
    m_telling = true;
    // The guard clears `m_telling` when this scope is left, even if an observer throws. Otherwise
    // every later change would only be queued.
    struct Done {
        bool& telling;
        ~Done() { telling = false; }
    } done{m_telling};
    while (!m_untold.empty()) {
        const JobPart next = m_untold.front();
        m_untold.pop_front();
        // An observer may forget itself or another while it is told.
        std::vector<std::pair<int, Observer>> told = m_observers;
        for (auto& [id, observer] : told)
            if (std::any_of(m_observers.begin(), m_observers.end(), [id](const auto& e) { return e.first == id; }))
                observer(next);
    }
}

std::wstring CJobDocument::Translated(const wchar_t* text) const
{
    return m_translator ? m_translator(text) : std::wstring(text);
}

JobTitle* CJobDocument::TitleAt(int title)
{
    // Answers null for any index out of range; the mutators below rely on this for their bounds
    // checks.
    return title >= 0 && title < TitleCount() ? &m_titles[static_cast<size_t>(title)] : nullptr;
}

int CJobDocument::AddTitle()
{
    JobTitle title;
    // The name comes from the current count. Example: with "title 1" and "title 2", deleting index
    // 0 leaves one title, so the next title added is named "title 2" again.
    title.name = FormatW(Translated(L"title %d").c_str(), TitleCount() + 1);
    // Titles and chapters share one counter, so no key names both a title and a chapter.
    title.key = m_nextKey++;
    m_titles.push_back(std::move(title));
    Changed();
    return TitleCount() - 1;
}

bool CJobDocument::AddChapter(int title, JobChapter chapter)
{
    JobTitle* to = TitleAt(title);
    if (!to)
        return false;
    chapter.key = m_nextKey++;
    to->chapters.push_back(std::move(chapter));
    Changed();
    return true;
}

bool CJobDocument::DeleteTitle(int title)
{
    if (!TitleAt(title))
        return false;
    // The deleted title's key and its chapters' keys are no longer found; Find answers {-1, -1}
    // for them.
    m_titles.erase(m_titles.begin() + title);
    Changed();
    return true;
}

bool CJobDocument::DeleteChapter(int title, int chapter)
{
    JobTitle* from = TitleAt(title);
    if (!from || chapter < 0 || chapter >= static_cast<int>(from->chapters.size()))
        return false;
    from->chapters.erase(from->chapters.begin() + chapter);
    Changed();
    return true;
}

bool CJobDocument::SwapTitles(int a, int b)
{
    // Swapping a title with itself answers false and tells nobody.
    if (a == b || !TitleAt(a) || !TitleAt(b))
        return false;
    std::swap(m_titles[static_cast<size_t>(a)], m_titles[static_cast<size_t>(b)]);
    Changed();
    return true;
}

bool CJobDocument::SwapChapters(int title, int a, int b)
{
    JobTitle* in = TitleAt(title);
    // With no such title the count is 0, so every index fails the range test below and `in` is
    // never dereferenced.
    const int count = in ? static_cast<int>(in->chapters.size()) : 0;
    if (a == b || a < 0 || b < 0 || a >= count || b >= count)
        return false;
    std::swap(in->chapters[static_cast<size_t>(a)], in->chapters[static_cast<size_t>(b)]);
    Changed();
    return true;
}

bool CJobDocument::RenameTitle(int title, const std::wstring& name)
{
    JobTitle* named = TitleAt(title);
    if (!named || name.empty())
        return false;
    named->name = name;
    Changed();
    return true;
}

bool CJobDocument::RenameChapter(int title, int chapter, const std::wstring& name)
{
    JobTitle* in = TitleAt(title);
    if (!in || name.empty() || chapter < 0 || chapter >= static_cast<int>(in->chapters.size()))
        return false;
    // A chapter's name lives in its media, which is what SaveTitles and the build read.
    in->chapters[static_cast<size_t>(chapter)].media.m_name = name.c_str();
    Changed();
    return true;
}

void CJobDocument::Clear()
{
    m_titles.clear();
    Changed();
}

void CJobDocument::SetSettings(const SettingParam& settings)
{
    m_settings = settings;
    Changed(JobPart::Settings);
}

void CJobDocument::SetDiscTitle(const std::wstring& title)
{
    // An unchanged disc title sends no notification.
    if (title == m_settings.m_projectTitle.GetString())
        return;
    m_settings.m_projectTitle = title.c_str();
    Changed(JobPart::DiscTitle);
}

void CJobDocument::SetOutput(const JobOutput& output)
{
    m_output = output;
    Changed(JobPart::Output);
}

void CJobDocument::SetMenu(const MenuChoice& menu)
{
    m_menu = menu;
    Changed(JobPart::Menu);
}

std::pair<int, int> CJobDocument::Find(int key) const
{
    // Each title is checked before its chapters, in disc order; the search is linear in the number
    // of rows.
    for (size_t t = 0; t < m_titles.size(); ++t) {
        if (m_titles[t].key == key)
            return {static_cast<int>(t), -1};
        const auto& chapters = m_titles[t].chapters;
        for (size_t c = 0; c < chapters.size(); ++c)
            if (chapters[c].key == key)
                return {static_cast<int>(t), static_cast<int>(c)};
    }
    return {-1, -1};
}

std::wstring CJobDocument::TitleSnapshot(int title) const
{
    if (title >= 0 && title < TitleCount() && !m_titles[static_cast<size_t>(title)].chapters.empty())
        return m_titles[static_cast<size_t>(title)].chapters.front().thumbnail;
    // A bad index and a title without chapters both get the program's default picture.
    return GetAppFilePath(L"Template/default_Snapshot.png");
}

std::vector<TitleEntry> CJobDocument::MenuTitles() const
{
    std::vector<TitleEntry> entries;
    for (size_t t = 0; t < m_titles.size(); ++t)
        if (!m_titles[t].chapters.empty())
            entries.push_back({static_cast<int>(entries.size()), TitleSnapshot(static_cast<int>(t)).c_str(),
                               m_titles[t].name.c_str()});
    return entries;
}

std::vector<std::wstring> CJobDocument::TitleFiles(int menuTitle) const
{
    std::vector<std::wstring> files;
    int position = -1;
    for (const JobTitle& title : m_titles) {
        // `position` advances only for titles with chapters, because the empty test
        // short-circuits. With the example above, menuTitle 1 selects C's files.
        if (title.chapters.empty() || ++position != menuTitle)
            continue;
        for (const JobChapter& chapter : title.chapters)
            files.push_back(chapter.media.m_sourceFile.GetString());
    }
    return files;
}

void CJobDocument::SaveTitles(ProjectFileRecord& record) const
{
    // Titles are appended to `record`, which is not cleared first.
    for (const JobTitle& title : m_titles) {
        ProjectFileTitle saved{title.name, {}};
        for (const JobChapter& chapter : title.chapters)
            saved.chapters.push_back({chapter.media.m_name.GetString(), chapter.media.m_sourceFile.GetString()});
        record.titles.push_back(std::move(saved));
    }
}

void CJobDocument::SaveSettings(ProjectFileRecord& record) const
{
    const SettingParam& s = m_settings;
    record.capacity = static_cast<int>(s.m_targetSize);
    record.priority = static_cast<int>(s.m_encoderPriority);
    record.threadCount = s.m_encoderThreads;
    // Any nonzero PSNR flag is saved as true.
    record.psnr = s.m_logPsnr != 0;
    record.format = static_cast<int>(s.m_videoFormat);
    record.encode = static_cast<int>(s.m_encodingProfile);
    record.videoBitrate = s.m_videoBitrate;
    record.aspect = static_cast<int>(s.m_aspect);
    record.isMP2 = s.m_copyMpeg2 ? 1 : 0;
    // The volume is stored as text in the record.
    record.volume = std::to_wstring(s.m_volume);
    record.channels = static_cast<int>(s.m_audioChannels);
    record.audioBitrate = s.m_audioBitrate;
    record.finish = static_cast<int>(s.m_endAction);
    record.loop = s.m_loop != 0;
    record.project = s.m_projectTitle.GetString();
}

void CJobDocument::SaveOutput(ProjectFileRecord& record) const
{
    record.iso = m_output.m_createIso ? 1 : 0;
    record.isoLabel = m_output.m_isoFileName.GetString();
    record.burnDisc = m_output.m_burnToDisc ? 1 : 0;
    record.discLabel = m_output.m_discLabel.GetString();
}

namespace {

// The file's number when the page offers it; otherwise what the setting was.
int Offered(int value, SettingRange offered, int kept)
{
    return ContainsRange(offered, value) ? value : kept;
}

} // namespace

void CJobDocument::LoadProject(const ProjectFileRecord& record)
{
    m_titles.clear();
    // The settings are kept before they are replaced, so that Offered can put back a value the
    // page does not offer.
    const SettingParam kept = m_settings;
    m_settings = SettingsFromRecord(record, kept);
    // Example: a file with 16 threads lies outside {1, 8}, so the thread count stays what it was
    // before loading.
    m_settings.m_encoderThreads = Offered(record.threadCount, kOfferedThreads, kept.m_encoderThreads);
    m_settings.m_videoFormat = static_cast<VideoFormat>(
        Offered(record.format, kOfferedVideoFormats, static_cast<int>(kept.m_videoFormat)));
    m_settings.m_videoBitrate = Offered(record.videoBitrate, kOfferedVideoBitrates, kept.m_videoBitrate);
    // Both labels are cut to kLabelLimit (20) characters. The image name fills both of its fields.
    const std::wstring isoName = record.isoLabel.substr(0, JobOutput::kLabelLimit);
    m_output.m_createIso = record.iso != 0;
    m_output.m_isoFileName = m_output.m_isoNameText = isoName.c_str();
    m_output.m_burnToDisc = record.burnDisc != 0;
    m_output.m_discLabel = record.discLabel.substr(0, JobOutput::kLabelLimit).c_str();
    // The menu part is only stored here; the menu page reads it through LoadedMenu when it hears
    // JobPart::Job.
    m_loadedMenu = {record.templateNum, record.backgroundImage, record.backgroundMusic};
    // The titles were cleared above, yet the single notification is Job rather than Titles.
    Changed(JobPart::Job);
}

void CJobDocument::SaveProject(ProjectFileRecord& record) const
{
    SaveTitles(record);
    SaveSettings(record);
    SaveOutput(record);
}

HRESULT CJobDocument::FillProject(CProject* project, IBurnEventSink* sink) const
{
    if (!project)
        return E_POINTER;
    int emptyTitles = 0;
    bool cancelled = sink && sink->IsCancelled();
    // Cancellation is checked before each title is copied.
    for (size_t t = 0; t < m_titles.size() && !cancelled; ++t) {
        const JobTitle& from = m_titles[t];
        if (from.chapters.empty()) {
            ++emptyTitles;
            continue;
        }
        // Numbered by position among the titles of the build.
        auto title = std::make_unique<Title>();
        // The id is the project's current title count, so it follows the titles already in
        // `project`.
        title->m_id = static_cast<int>(project->m_titles.size());
        title->m_name = from.name.c_str();
        title->m_snapshot = TitleSnapshot(static_cast<int>(t)).c_str();
        for (const JobChapter& chapter : from.chapters) {
            // Each chapter's media is copied, and its id is its position inside the title.
            auto copy = std::make_unique<Chapter>(chapter.media);
            copy->m_id = static_cast<int>(title->m_chapters.size());
            title->m_chapters.push_back(std::move(copy));
        }
        // release() hands the raw pointer to AddTitle; the unique_ptr no longer deletes the title.
        project->AddTitle(title.release());
        cancelled = sink && sink->IsCancelled();
    }
    // `cancelled` can only be true when `sink` is non-null, so the dereference is reached with a
    // sink. Titles added before the cancel stay in `project`.
    if (cancelled) {
        sink->ResetCancel();
        return E_ABORT;
    }
    // Empty titles are reported only once the copy has finished without a cancel.
    if (emptyTitles > 0 && sink)
        sink->OnMessage(
            FormatW(Translated(L" There is %d empty titles which will be removed automatically.").c_str(), emptyTitles)
                .c_str(),
            0x40040);
    if (project->m_titles.empty()) {
        if (sink)
            sink->OnMessage(L"There is no title need to burn! \r\n Please create title tree first!", 0x40040);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CJobDocument::FillOutput(CProject* project, IBurnEventSink* sink) const
{
    if (!project)
        return E_POINTER;
    if (!m_output.m_createIso && !m_output.m_burnToDisc) {
        if (sink)
            sink->OnMessage(L"Nothing to make: choose \"Create an ISO image\", \"Burn to a disc\" or both.",
                            MB_OK | MB_ICONERROR);
        return E_FAIL;
    }
    // The name is checked only when an image is asked for; a disc-only job may carry any image
    // name.
    if (m_output.m_createIso && !IsPlainFileName(m_output.m_isoFileName.GetString())) {
        if (sink) {
            std::wstring text =
                FormatW(Translated(L"The ISO file name \"%s\" must be a plain file name without \"/\".").c_str(),
                        m_output.m_isoFileName.GetString());
            sink->OnMessage(text.c_str(), MB_OK | MB_ICONERROR);
        }
        return E_INVALIDARG;
    }
    // Only the BurningParam base is assigned; the folder, which lies outside it, is set on the
    // next line.
    static_cast<BurningParam&>(*project) = static_cast<const BurningParam&>(m_output);
    project->m_outputFolder = m_output.folder.c_str();
    return S_OK;
}

HRESULT CJobDocument::FillJobProject(CProject* project, IBurnEventSink* sink) const
{
    // Titles come first, so a job without titles fails before the project's settings or outputs
    // are touched.
    HRESULT hr = FillProject(project, sink);
    if (FAILED(hr))
        return hr;
    static_cast<SettingParam&>(*project) = m_settings;
    // Every build from the document has half width off, set here after the settings are copied in.
    project->m_halfWidth = false;
    if (FAILED(hr = FillOutput(project, sink)))
        return hr;
    // Each build gets a writer of its own, made from the current menu choice.
    project->SetMenuWriter(std::make_unique<CMenuChoiceWriter>(m_menu));
    return S_OK;
}
