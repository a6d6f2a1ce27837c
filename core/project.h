// CProject: one DVD job complete (settings, output choices, menu choices, titles).
// The burn worker fills it, the build module reads it, the disc job ends with it.
#pragma once

#include "interfaces/menu_writer.h"
#include "core/setting_choices.h"
#include "core/title.h"
#include "core/zntstring.h"
#include "platform/system/folder_lock.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Encoding and playback settings, as the settings page holds them.
class SettingParam {
public:
    ZntString::CString m_projectTitle;
    TargetSize m_targetSize = TargetSize::Dvd;  // DVD 4.3 GB, 7.9 GB, DVD-RAM 4.2 GB, Mini-DVD 1.35 GB, 2.47 GB
    EncoderPriority m_encoderPriority = EncoderPriority::AboveNormal;
    int m_encoderThreads = 0;
    int m_logPsnr = 0;
    VideoFormat m_videoFormat = VideoFormat::Pal;
    EncodingProfile m_encodingProfile = EncodingProfile::Fastest;
    int m_videoBitrate = 0;     // rate (index + 2) Mbit/s
    AspectRatio m_aspect = AspectRatio::Standard;
    bool m_copyMpeg2 = false;
    bool m_film23976 = false;   // keep 23.976 fps sources as NTSC film
    bool m_halfWidth = false;   // 352 pixels wide instead of 720
    int m_volume = 100;         // percent, 100 = unchanged
    AudioChannels m_audioChannels = AudioChannels::Mono;
    int m_audioBitrate = 0;     // 0..4: 64, 128, 256, 384, 448 kbit/s
    EndAction m_endAction = EndAction::NextTitle;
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
    IMenuWriter* m_menuWriter = nullptr;  // not owned, unless given by CProject::SetMenuWriter
    bool m_hasMenu = false;
    std::wstring m_backgroundMusic;       // path, or empty
    std::wstring m_backgroundPicture;     // the picture under the menu pages, as the writer found it
};

class CProject : public SettingParam, public BurningParam, public MenuParam {
public:
    CProject() = default;
    CProject(const CProject&) = delete;
    CProject& operator=(const CProject&) = delete;
    virtual ~CProject() = default;

    // Takes ownership of `title` and adds its menu entry; a null title does nothing.
    void AddTitle(Title* title);
    // `writer` becomes the menu writer, owned by the project: a job keeps the
    // menu it was started with.
    void SetMenuWriter(std::unique_ptr<IMenuWriter> writer);

    // "16:9" or "4:3".
    ZntString::CString GetAspectText() const;
    // The rate of the first title's first chapter, which decides the standard
    // of an automatic disc (0 without one).
    float GetAutomaticRate() const;
    // The disc's standard is PAL: the settings' format, or under Automatic
    // the standard the build encodes every title to.
    bool IsPalDisc() const;
    // "pal" or "ntsc": the disc's standard.
    ZntString::CString GetTVSystemText() const;

    ZntString::CString m_outputFolder;  // the DVD-Video folder ("dvd") and the image go here
    std::vector<std::unique_ptr<Title>> m_titles;
    int m_menuWidth = 0;                // frame size of the menu pictures, set by the build
    std::filesystem::path m_workFolder; // the running build's own work folder, set by the build
    // Where the job's work folders are made: a build's own, and "MenuImage" for
    // menus written outside a build. Empty: the user's own temporary folder.
    std::filesystem::path m_tempFolder;
    int m_menuHeight = 0;
    // Taken by the build and held as long as the project lives, so that the
    // disc image and the burn that follow it still have the folder to themselves.
    FolderLock m_outputLock;

private:
    std::unique_ptr<IMenuWriter> m_ownMenuWriter;
};
