// The job the user puts together: its titles and their chapters in disc order,
// its settings, its outputs and its menu. The user-interface module owns it and
// only its thread reads or changes it; pages are views that edit it and observe
// its one change notification, and a build's CProject is made from it alone.
#pragma once

#include "interfaces/burn_event_sink.h"
#include "core/project.h"
#include "core/project_file.h"
#include "ui/menu/menu_choice.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// One source file of a title, as the probe found it.
struct JobChapter {
    Chapter media;           // name, file and stream details; m_id is set by position
    std::wstring summary;    // the probe's one-line description
    std::wstring thumbnail;  // the picture shown for it
    int seconds = 0;         // the probe's whole seconds, as the chapter's row shows them
    int key = -1;            // names the chapter while it exists; given by the document
};

struct JobTitle {
    std::wstring name;
    std::vector<JobChapter> chapters;
    int key = -1;  // names the title while it exists; given by the document

    // The title's length: its chapters' exact lengths added, then rounded.
    int Seconds() const;
};

// The output choices of a job and the folder they are written to.
struct JobOutput : BurningParam {
    // The most characters of the disc label and of the image's name.
    static constexpr int kLabelLimit = 20;

    std::wstring folder;
};

// The menu part of a project file: a template of the menu page's catalogue by
// its number, and the user's background picture and music.
struct SavedMenu {
    int templateNum = 0;
    std::wstring backgroundImage;
    std::wstring backgroundMusic;
};

// The settings page's choices where they are fewer than a project file may
// name: a file's number outside them keeps the setting as it was.
constexpr SettingRange kOfferedThreads{1, 8};
constexpr SettingRange kOfferedVideoFormats{0, 2};
constexpr SettingRange kOfferedVideoBitrates{0, 6};

// What a change notification says changed. DiscTitle: the title the user
// typed for the disc, one of the settings, which also names the disc. Job: a
// whole job came in at once (a project file was opened); every view shows the
// document anew.
enum class JobPart { Titles, Settings, Output, Menu, DiscTitle, Job };

class CJobDocument {
public:
    using Observer = std::function<void(JobPart)>;

    CJobDocument() = default;
    CJobDocument(const CJobDocument&) = delete;
    CJobDocument& operator=(const CJobDocument&) = delete;

    // `observer` is told after every change until Forget(answer). A change made
    // while observers are told is told once all of them have heard the first.
    int Observe(Observer observer);
    void Forget(int id);

    // Puts a text the document shows (a new title's name, a report's pattern)
    // into the user's language; texts stand as written until one is given.
    using Translator = std::function<std::wstring(const wchar_t* text)>;
    void SetTranslator(Translator translator) { m_translator = std::move(translator); }

    const std::vector<JobTitle>& Titles() const { return m_titles; }
    int TitleCount() const { return static_cast<int>(m_titles.size()); }

    // A new title at the end, "title N"; answers its index.
    int AddTitle();
    // `chapter` at the end of title `title`; false when there is no such title.
    bool AddChapter(int title, JobChapter chapter);
    // Each answers false and changes nothing for an index that does not exist.
    bool DeleteTitle(int title);
    bool DeleteChapter(int title, int chapter);
    bool SwapTitles(int a, int b);
    bool SwapChapters(int title, int a, int b);
    // An empty name is refused.
    bool RenameTitle(int title, const std::wstring& name);
    bool RenameChapter(int title, int chapter, const std::wstring& name);
    void Clear();

    // Where the row with `key` is now: {title, -1} for a title, {title, chapter}
    // for a chapter; {-1, -1} when it has gone.
    std::pair<int, int> Find(int key) const;

    // The picture a title shows: its first chapter's, or the program's default.
    std::wstring TitleSnapshot(int title) const;
    // One entry per title with chapters: what the menu shows.
    std::vector<TitleEntry> MenuTitles() const;
    // The files of the `menuTitle`-th title with chapters (the menu's numbering).
    std::vector<std::wstring> TitleFiles(int menuTitle) const;
    // The job into a project file: its titles, settings and outputs. The menu
    // part names a template of the menu page's catalogue; that page writes it.
    void SaveProject(ProjectFileRecord& record) const;
    // The titles, settings and outputs parts of a project file, one by one.
    void SaveTitles(ProjectFileRecord& record) const;
    void SaveSettings(ProjectFileRecord& record) const;
    void SaveOutput(ProjectFileRecord& record) const;
    // A project file's job in place of this one, told once as JobPart::Job: its
    // settings and outputs, its menu part as SavedMenu() for the menu page to
    // find in its catalogue, and no titles: the file's chapters are probed by
    // the loader, which adds them as it goes.
    void LoadProject(const ProjectFileRecord& record);
    const SavedMenu& LoadedMenu() const { return m_loadedMenu; }
    const SettingParam& Settings() const { return m_settings; }
    const JobOutput& Output() const { return m_output; }
    const MenuChoice& Menu() const { return m_menu; }
    void SetSettings(const SettingParam& settings);
    const ZntString::CString& DiscTitle() const { return m_settings.m_projectTitle; }
    // The disc title the user typed; telling nobody when it is the same.
    void SetDiscTitle(const std::wstring& title);
    void SetOutput(const JobOutput& output);
    void SetMenu(const MenuChoice& menu);

    // The titles of a build, numbered by position; titles without chapters are
    // left out and reported. S_OK, E_FAIL for no title, E_ABORT when `sink`
    // reports cancel.
    HRESULT FillProject(CProject* project, IBurnEventSink* sink) const;
    // The outputs of a build. E_FAIL when neither an image nor a disc is asked
    // for, E_INVALIDARG (told through `sink`) when the image name is not a
    // plain file name.
    HRESULT FillOutput(CProject* project, IBurnEventSink* sink) const;
    // A whole build: titles, settings (half width cleared), outputs and a menu
    // writer of its own, made from the menu choice; the first failure above.
    HRESULT FillJobProject(CProject* project, IBurnEventSink* sink) const;

private:
    JobTitle* TitleAt(int title);
    void Changed(JobPart part = JobPart::Titles);
    std::wstring Translated(const wchar_t* text) const;

    std::vector<JobTitle> m_titles;
    SettingParam m_settings;
    JobOutput m_output;
    MenuChoice m_menu;
    SavedMenu m_loadedMenu;
    int m_nextKey = 0;
    std::vector<std::pair<int, Observer>> m_observers;
    int m_nextObserver = 0;
    // Changes not yet told, while observers are being told of one.
    std::deque<JobPart> m_untold;
    bool m_telling = false;
    Translator m_translator;
};
