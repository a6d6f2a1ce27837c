// CProject: one DVD job complete (settings, output choices, menu choices, titles).
// The burn worker fills it, the build module reads it, the disc job deletes it.
#pragma once

#include "core/menu_writer.h"
#include "core/title.h"
#include "core/zntstring.h"

#include <string>
#include <vector>

// Encoding and playback settings, as the settings page holds them.
class SettingParam {
public:
    ZntString::CString m_projectTitle;
    int m_targetSize = 0;       // 0 DVD 4.3 GB, 1 DVD 7.9 GB, 2 DVD-RAM 4.2 GB, 3 Mini-DVD 1.35 GB, 4 Mini-DVDL 2.47 GB
    int m_encoderPriority = 0;  // 0 above normal, 1 normal, 2 below normal, 3 idle
    int m_encoderThreads = 0;
    int m_logPsnr = 0;
    int m_videoFormat = 0;      // 0 PAL, 1 NTSC, 2 NTSC film, 3 automatic
    int m_encodingProfile = 0;  // 0 fastest, 1 fast, 2 normal, 3 best
    int m_videoBitrate = 0;     // rate (index + 2) Mbit/s
    int m_aspect = 0;           // 0 4:3, 1 16:9
    bool m_copyMpeg2 = false;
    bool m_film23976 = false;   // keep 23.976 fps sources as NTSC film
    bool m_halfWidth = false;   // 352 pixels wide instead of 720
    int m_volume = 100;         // percent, 100 = unchanged
    int m_audioChannels = 0;    // 0 mono, 1 stereo
    int m_audioBitrate = 0;     // 0..4: 64, 128, 256, 384, 448 kbit/s
    int m_endAction = 0;        // 0 next title, 1 same again, 2 stop, 3 menu
    int m_loop = 0;             // after the last title start again with the first
};

// Output choices, as the burning page holds them.
class BurningParam {
public:
    bool m_createIso = false;
    bool m_burnToDisc = false;
    bool m_eraseDisc = false;
    ZntString::CString m_discLabel;    // volume label of the image and the disc
    ZntString::CString m_isoNameText;  // the name shown on the page
    ZntString::CString m_isoFileName;  // joined to the output folder
};

// One menu entry per title, in title order.
struct TitleEntry {
    int id = -1;
    ZntString::CString snapshot;  // the title's thumbnail picture
    ZntString::CString name;
};

// Menu choices, as the menu page and its writer hold them.
class MenuParam {
public:
    int m_menuKind = 1;
    std::vector<TitleEntry> m_menuEntries;
    IMenuWriter* m_menuWriter = nullptr;  // not owned
    bool m_hasMenu = false;
    std::wstring m_backgroundMusic;       // path, or empty
};

class CProject : public SettingParam, public BurningParam, public MenuParam {
public:
    CProject() = default;
    CProject(const CProject&) = delete;
    CProject& operator=(const CProject&) = delete;
    // Deletes every Title, and with it every Chapter.
    virtual ~CProject();

    // Takes ownership of `title` and adds its menu entry; a null title does nothing.
    void AddTitle(Title* title);

    // "16:9" or "4:3".
    ZntString::CString GetAspectText() const;
    // "pal" or "ntsc".
    ZntString::CString GetTVSystemText() const;

    ZntString::CString m_outputFolder;  // the DVD-Video folder ("dvd") and the image go here
    std::vector<Title*> m_titles;       // owned
    int m_menuWidth = 0;                // frame size of the menu pictures, set by the build
    int m_menuHeight = 0;
};
