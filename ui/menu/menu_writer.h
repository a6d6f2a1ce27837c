// The menu writer: from a project and the selected template it writes into the
// work folder what the subpicture and authoring tools read: per menu page the
// subpicture file menu_N.xml and the pictures background_N.png,
// Heightlight_N.png and Select_N.png, and the authoring file dvdauthor.xml.
#pragma once

#include "core/setting_choices.h"
#include "ui/menu/menu_template.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CProject;

// What the writer needs of one title.
struct MenuTitle {
    std::wstring thumbnail;
    // The chapter list of the title's vob: the start of each chapter in the
    // joined title stream.
    std::wstring chapterMarks = L"0:00";
};

// What the writer needs of the project, with the folders it writes to.
struct MenuJob {
    std::vector<MenuTitle> titles;
    VideoFormat videoFormat = VideoFormat::Pal;
    AspectRatio aspect = AspectRatio::Standard;
    bool halfWidth = false;
    AudioChannels audioChannels = AudioChannels::Mono;
    EndAction endAction = EndAction::NextTitle;
    std::filesystem::path outputFolder;
    std::filesystem::path workFolder;

    static MenuJob FromProject(const CProject& project, const std::filesystem::path& workFolder);
};

// Menu pages for `titles` titles with `thumbsPerPage` on a page (rounded up).
int MenuPageCount(int titles, int thumbsPerPage);
// The vertical factor from the 720x480 canvas to the menu frame: 1.2 for PAL.
float MenuYScale(VideoFormat videoFormat);
// The menu frame: 352 or 720 wide, 576 (PAL) or 480 high.
int MenuFrameWidth(const MenuJob& job);
int MenuFrameHeight(const MenuJob& job);
// The post command line of a title after it plays.
std::wstring PostCommandText(EndAction endAction, int nextTitle);

// The file texts, as the writers put them into the work folder.
std::string SpumuxXmlText(const CMenuTemplate& menu, const MenuJob& job, float yScale, int page);
std::string DvdauthorXmlText(const CMenuTemplate* menu, const MenuJob& job);

// The writers; each returns false when a file could not be written.
bool WriteSpumuxXml(const CMenuTemplate& menu, const MenuJob& job, float yScale);
bool WriteDvdauthorXml(const CMenuTemplate* menu, const MenuJob& job);
// `background` is the picture behind the menu; empty uses the template's own.
bool RenderMenuImages(const CMenuTemplate& menu, const std::filesystem::path& templateFolder,
    const std::wstring& background, const MenuJob& job, float yScale);

// Why the pictures a menu of `menu` over `titles` titles draws cannot all be
// read, naming the first one at fault ("the menu background picture X is
// empty"); empty when all can. `background` as for RenderMenuImages.
std::string MenuPicturesProblem(const CMenuTemplate& menu, const std::filesystem::path& templateFolder,
    const std::wstring& background, int titles);

// Everything for one build: with `menu` a template with a menu (id above 1) the
// project's has-menu flag, music and menu frame are set and all files written;
// otherwise only dvdauthor.xml. False when a file could not be written.
bool WriteMenuFiles(const CMenuTemplate* menu, const std::wstring& backgroundImage,
    const std::wstring& backgroundMusic, CProject& project, const std::filesystem::path& workFolder,
    const std::filesystem::path& programFolder);
// WriteMenuFiles in two parts: the project's fields are set and what the files
// need of it taken now; the work handed back writes them, on any thread.
std::function<bool()> PrepareMenuFiles(const CMenuTemplate* menu, const std::wstring& backgroundImage,
    const std::wstring& backgroundMusic, CProject& project, const std::filesystem::path& workFolder,
    const std::filesystem::path& programFolder);
