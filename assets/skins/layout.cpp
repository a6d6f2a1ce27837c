/*
 * Builds the skin's window layouts as plain data. Small helpers fill a Control with its kind,
 * name, rectangle, look and texts, and derive extra fields from those choices. Each dialog
 * function assembles one Dialog from such controls, child views and free key/value strings. A
 * child view names another dialog's section and places it, and the last two Box numbers of each
 * view match that dialog's own width and height. Two public functions return the dialog lists of
 * the default skin and the snapshot skin, and TreeRows hands out one fixed set of row rectangles
 * for the tree list.
 */
#include "assets/skins/layout.h"

#include "assets/skins/palette.h"
#include "assets/skins/shapes.h"

namespace skinart {

namespace {

using namespace palette;

// Values stored in Control::format; kLeftMiddle is the default that Label and Text use when no
// format is passed.
constexpr unsigned kLeftMiddle = 0x24;    // DT_LEFT | DT_VCENTER | DT_SINGLELINE
constexpr unsigned kCentred = 0x25;       // DT_CENTER | DT_VCENTER | DT_SINGLELINE
constexpr unsigned kRightMiddle = 0x26;   // DT_RIGHT | DT_VCENTER | DT_SINGLELINE
constexpr unsigned kWrapped = 0x10;       // DT_WORDBREAK
constexpr unsigned kWrappedCentre = 0x11; // DT_CENTER | DT_WORDBREAK

// Makes a button and derives its font style from the look. Caption and tooltip default to empty,
// and a glyph is optional; the glyph only changes the font style of Primary and Secondary buttons.
Control Button(std::string name, RECT rect, Look look, std::string caption = {}, std::string tooltip = {},
               std::optional<Glyph> glyph = std::nullopt)
{
    Control c;
    c.kind = Kind::Button;
    c.name = std::move(name);
    c.rect = rect;
    c.look = look;
    c.caption = std::move(caption);
    c.tooltip = std::move(tooltip);
    c.glyph = glyph;
    // Only four looks set extra fields; Band, BandClose, Flat, Round, Step and Plain buttons fall
    // to the default branch.
    switch (look) {
    case Look::Primary:
        // A Primary button with a glyph gets "BTN_PRIMARY_ICON", and without one "BTN_PRIMARY";
        // Secondary works the same way.
        c.fontStyle = glyph ? "BTN_PRIMARY_ICON" : "BTN_PRIMARY";
        break;
    case Look::Secondary:
        c.fontStyle = glyph ? "BTN_SECONDARY_ICON" : "BTN_SECONDARY";
        break;
    case Look::Tab:
        c.fontStyle = "BTN_TAB";
        break;
    // Every checkbox in the skin goes through this branch, so each one is grouped and takes its
    // images from the "CHECKBOX" enum without further setup.
    case Look::Check:
        c.fontStyle = "CHECK";
        c.group = true;
        c.imageEnum = "CHECKBOX";
        break;
    // fontStyle, group and imageEnum keep whatever defaults Control gives them.
    default:
        break;
    }
    return c;
}

// A named text control; it is not bold and is left-aligned and vertically centred unless the
// caller says otherwise.
Control Label(std::string name, RECT rect, std::string text, int points, COLORREF color, bool bold = false,
              unsigned format = kLeftMiddle)
{
    Control c;
    c.kind = Kind::Label;
    c.name = std::move(name);
    c.rect = rect;
    c.caption = std::move(text);
    c.points = points;
    c.color = color;
    c.bold = bold;
    c.format = format;
    return c;
}

// Same fields as Label, but with an empty name and kind String, for fixed texts the program does
// not need to find by name.
Control Text(RECT rect, std::string text, int points, COLORREF color, bool bold = false, unsigned format = kLeftMiddle)
{
    Control c = Label({}, rect, std::move(text), points, color, bold, format);
    c.kind = Kind::String;
    return c;
}

// A progress bar or slider track; `seekable` is stored as given.
Control Progress(std::string name, RECT rect, std::string tooltip, bool seekable, std::string layers = {})
{
    Control c;
    c.kind = Kind::Progress;
    c.name = std::move(name);
    c.rect = rect;
    c.tooltip = std::move(tooltip);
    c.seekable = seekable;
    c.imageEnum = std::move(layers);
    // Reads c.imageEnum rather than `layers`, because `layers` has already been moved from. With
    // layers such as "SEEKBAR" the look is Plain; with none, as for LDSliderProgress, it is Track.
    c.look = c.imageEnum.empty() ? Look::Track : Look::Plain;
    return c;
}

// The item list is kept in the given order and may be empty, as for the two burn combos filled
// elsewhere.
Control Combo(std::string name, RECT rect, std::string tooltip, std::vector<std::string> items)
{
    Control c;
    c.kind = Kind::Combo;
    c.name = std::move(name);
    c.rect = rect;
    c.look = Look::Field;
    c.tooltip = std::move(tooltip);
    c.items = std::move(items);
    return c;
}

// The `digits` flag is false by default; only the volume field in DVDSetting sets it.
Control Edit(std::string name, RECT field, std::string tooltip, bool digits = false)
{
    Control c;
    c.kind = Kind::Edit;
    c.name = std::move(name);
    c.rect = field;
    c.look = Look::Field;
    c.tooltip = std::move(tooltip);
    c.digits = digits;
    return c;
}

// Sets only the section name and size; all other Dialog fields keep their defaults until the
// caller changes them.
Dialog NewDialog(const char* section, int width, int height)
{
    Dialog d;
    d.section = section;
    d.width = width;
    d.height = height;
    return d;
}

// A settings row: a caption at the left of the card and the control beside it.
constexpr int kRowLabelWidth = 120;

// A 120 by 30 caption. Callers pass x as column + 20, so it ends at column + 140, where the field
// lambdas place the control beside it.
Control RowLabel(int x, int y, std::string text)
{
    return Text(Box(x, y, kRowLabelWidth, 30), std::move(text), 9, kTextSecondary);
}

// The main window, 1024 by 700, with the title band, four tabs, project buttons and a burn button
// at the foot.
Dialog MainDlg()
{
    Dialog d = NewDialog("MainDlg", 1024, 700);
    d.cornerRadius = 10;
    d.controls = {
        Label("LabTitle", Box(56, 7, 150, 22), "Daskeno", 13, kBandText, true),
        Label("labTitleEx", Box(56, 28, 150, 16), "DVD authoring studio", 8, kBandMuted),
        Button("Upgrade", Box(896, 8, 40, 32), Look::Band, {}, "Updates and help", Glyph::Upgrade),
        Button("Minimize", Box(938, 8, 40, 32), Look::Band, {}, "Minimize", Glyph::Minimize),
        Button("Power_off", Box(980, 8, 40, 32), Look::BandClose, {}, "Close", Glyph::Close),
        Button("TabSource", Box(16, 56, 174, 44), Look::Tab, "Source", "Add and arrange your videos", Glyph::Film),
        Button("TabMenu", Box(194, 56, 174, 44), Look::Tab, "Menu", "Choose the disc menu", Glyph::MenuGrid),
        Button("TabSetting", Box(372, 56, 174, 44), Look::Tab, "Settings", "Video and audio settings", Glyph::Gear),
        Button("TabBurning", Box(550, 56, 174, 44), Look::Tab, "Burn", "Output and burning", Glyph::Disc),
        Button("BtnOpenProject", Box(884, 58, 40, 40), Look::Flat, {}, "Open a project", Glyph::Open),
        Button("BtnSaveProject", Box(928, 58, 40, 40), Look::Flat, {}, "Save the project", Glyph::Save),
        Text(Box(24, 656, 700, 32), "Add your videos, choose a menu, check the settings and burn the disc.", 9,
             kTextMuted),
        Button("BtnBurnOrStop", Box(812, 652, 196, 40), Look::Primary, "Burn DVD", "Start or stop making the DVD",
               Glyph::Disc),
    };
    // The four tab pages share the same rectangle and overlay one another; MenuBar sits in the
    // title band at the size MenuBar() gives itself.
    d.views = {
        {"MenuBar", Box(228, 10, 380, 28)},
        {"DVDSource", Box(16, 116, 992, 516)},
        {"DVDMenu", Box(16, 116, 992, 516)},
        {"DVDSetting", Box(16, 116, 992, 516)},
        {"DVDBurning", Box(16, 116, 992, 516)},
    };
    return d;
}

Dialog MenuBar()
{
    Dialog d = NewDialog("MenuBar", 380, 28);
    // The key values are comma-separated strings passed through exactly as written.
    d.keys = {
        {"TextFont", "MENUBAR"},
        {"TextColor", "226,232,240,255,255,254,255,255,254,148,163,184"},
        {"BackColor", "30,41,59,51,65,85,37,99,235,30,41,59"},
        {"BorderColor", "30,41,59,51,65,85,37,99,235,30,41,59"},
        {"FirstBtnRect", "0,2,0,24"},
        {"BtnHSpan", "26"},
    };
    return d;
}

Dialog DVDSource()
{
    Dialog d = NewDialog("DVDSource", 992, 516);
    d.controls = {
        Button("BtnAddTitle", Box(0, 0, 172, 36), Look::Primary, "Add videos", "Add videos as one new title",
               Glyph::AddVideo),
        Button("BtnCreateTitleGroup", Box(180, 0, 150, 36), Look::Secondary, "One title each",
               "Add videos with one title for each file", Glyph::AddTitles),
        Button("BtnAddEmptyTitle", Box(338, 0, 140, 36), Look::Secondary, "Empty title", "Add an empty title",
               Glyph::NewTitle),
        Button("BtnDelTitle", Box(486, 0, 114, 36), Look::Secondary, "Clear", "Remove every title", Glyph::Trash),
        Progress("PlayProgress", Box(624, 334, 360, 14), "Seek", true, "SEEKBAR"),
        Button("BtnPlayPause", Box(624, 356, 40, 40), Look::Round, {}, {}, Glyph::Play),
        Button("BtnStopPlay", Box(670, 360, 32, 32), Look::Flat, {}, "Stop", Glyph::Stop),
        Label("MediaTime", Box(708, 364, 150, 24), "00:00:00/00:00:00", 9, kTextSecondary),
        Button("BtnMute", Box(862, 360, 32, 32), Look::Flat, {}, {}, Glyph::Speaker),
        Progress("Progress_Volume", Box(898, 369, 86, 14), "Volume", true, "VOLUMEBAR"),
        Text(Box(632, 420, 220, 24), "Processor load", 9, kText, true),
        Label("labCupUsage", Box(884, 420, 92, 24), "0 %", 9, kTextSecondary, false, kRightMiddle),
    };
    // Indices 5 and 8 are BtnPlayPause and BtnMute in the list above, so inserting or reordering
    // controls before them changes which buttons get these fields. The references stay valid
    // because nothing is added to controls afterwards.
    Control& play = d.controls[5];
    play.group = true;
    play.imageEnum = "PLAYPAUSE";
    play.tipEnum = "PLAYPAUSE_TIPS";
    play.maskSprite = "MASK_ROUND40";
    Control& mute = d.controls[8];
    mute.imageEnum = "MUTE";
    mute.tipEnum = "MUTE_TIPS";
    d.views = {
        {"DVDTreeList", Box(4, 52, 592, 460)},
        {"PlayWnd", Box(624, 56, 360, 270)},
        {"LoadingFileDlg", Box(276, 168, 440, 180)},
    };
    // CPUInfo holds an area below the "Processor load" row, which sits at y 420.
    d.keys = {{"CPUInfo", "632,448,344,56"}};
    return d;
}

// Only a section and size, with no controls, views or keys.
Dialog DVDTreeList()
{
    Dialog d = NewDialog("DVDTreeList", 592, 460);
    return d;
}

// An empty dialog of the given section and size, used for PlayWnd, MenuPreview and MenuPrePlayer
// in the default list.
Dialog PlainView(const char* section, int w, int h)
{
    return NewDialog(section, w, h);
}

Dialog LoadingFileDlg()
{
    // Sized 440 by 180 to match the LoadingFileDlg view that DVDSource places.
    Dialog d = NewDialog("LoadingFileDlg", 440, 180);
    d.cornerRadius = 10;
    d.controls = {
        Text(Box(24, 16, 340, 28), "Adding files", 12, kText, true),
        Button("LDBtnClose", Box(396, 12, 32, 32), Look::Flat, {}, "Close", Glyph::Close),
        Label("LDLabTitle", Box(24, 54, 392, 22), "Reading the chosen files", 9, kTextSecondary),
        Progress("LDSliderProgress", Box(24, 88, 392, 8), {}, false),
        Label("LDLabProgress", Box(24, 104, 200, 22), "0 / 0", 9, kTextMuted),
        Button("LDBtnCancel", Box(316, 130, 100, 34), Look::Secondary, "Cancel", "Stop adding files"),
    };
    return d;
}

// The burn progress window, which DVDBurning shows as a 520 by 420 view.
Dialog BurnStateDlg()
{
    Dialog d = NewDialog("BurnStateDlg", 520, 420);
    d.windowType = 0;
    d.cornerRadius = 10;
    d.resizingMask = true;
    d.controls = {
        Label("BSDLabTitle", Box(24, 14, 360, 28), "Making your DVD", 13, kBandText, true),
        Button("BSDBtnClose", Box(468, 12, 40, 32), Look::BandClose, {}, "Close", Glyph::Close),
    };
    // Each row pairs a name key with its label text. The loop below assumes exactly eight rows.
    const char* steps[8][2] = {
        {"EncodeVideo", "Encoding video"}, {"EncodeAudio", "Encoding audio"},
        {"MuxStream", "Joining sound and picture"}, {"GeneralMenu", "Making the menu"},
        {"Discwright", "Writing the DVD folder"}, {"CreateISO", "Creating the ISO image"},
        {"BurnDisc", "Burning the disc"}, {"PackageDisc", "Finishing"},
    };
    // Row i starts at y = 76 + 32i, so rows run from 76 to 300. The step icon is 22 high and sits
    // 1 px lower than the 24-high label to centre beside it.
    for (int i = 0; i < 8; ++i) {
        int y = 76 + i * 32;
        // Names are built from the key, e.g. "BSDBtnEncodeVideo" and "BSDLabEncodeVideo".
        // Look::Step leaves the font style at its default, and the image enum is then set by hand.
        Control step = Button(std::string("BSDBtn") + steps[i][0], Box(28, y + 1, 22, 22), Look::Step);
        step.imageEnum = "STEPSTATE";
        d.controls.push_back(step);
        d.controls.push_back(Label(std::string("BSDLab") + steps[i][0], Box(62, y, 210, 24), steps[i][1], 10, kText));
    }
    // The percentage and current-task texts fill a right column at x 300, clear of the step
    // labels, which end at 62 + 210 = 272.
    d.controls.push_back(Label("BSDLabProgress", Box(300, 104, 196, 64), "0%", 28, kAccent, true, kCentred));
    d.controls.push_back(Label("BSDLabCurWorking", Box(300, 212, 196, 56), "Getting ready", 9, kTextSecondary, false,
                               kWrappedCentre));
    d.controls.push_back(Progress("BSDSliderProgress", Box(24, 340, 472, 10), {}, false));
    d.controls.push_back(Button("BSDBtnAbort", Box(396, 364, 100, 34), Look::Secondary, "Abort", "Stop the job"));
    d.keys = {{"OtherColor", "255,255,254"}, {"BKColor", "255,255,254"}};
    return d;
}

// The menu tab: page navigation and preview buttons under the preview, template details at the
// right, and background picture and music rows at the foot.
Dialog DVDMenu()
{
    Dialog d = NewDialog("DVDMenu", 992, 516);
    d.controls = {
        Button("BtnTopTitle", Box(270, 378, 36, 36), Look::Flat, {}, "First menu page", Glyph::First),
        Button("BtnPreTitle", Box(310, 378, 36, 36), Look::Flat, {}, "Previous menu page", Glyph::Previous),
        Button("BtnNextTitle", Box(350, 378, 36, 36), Look::Flat, {}, "Next menu page", Glyph::Next),
        Button("BtnBottomTitle", Box(390, 378, 36, 36), Look::Flat, {}, "Last menu page", Glyph::Last),
        Button("BtnPlayer", Box(540, 380, 130, 32), Look::Secondary, "Play", "Play in the preview", Glyph::Play),
        Button("BtnRetPreview", Box(680, 380, 130, 32), Look::Secondary, "Preview", "Back to the menu preview",
               Glyph::Return),
        Text(Box(846, 14, 132, 24), "Template", 11, kText, true),
        Label("labAuthor", Box(846, 44, 134, 22), {}, 9, kText),
        Label("labDescription", Box(846, 72, 134, 240), {}, 9, kTextSecondary, false, kWrapped),
        Label("labCopyrights", Box(846, 360, 134, 52), {}, 8, kTextMuted, false, kWrapped),
        Button("checkBackgroundImage", Box(272, 448, 200, 24), Look::Check, "Background picture",
               "Use a picture of your own behind the menu"),
        Edit("editBackgroundImage", Box(480, 445, 352, 30), "Background picture"),
        Button("BtnBackgroundImage", Box(840, 445, 140, 30), Look::Secondary, "Browse", "Choose a picture",
               Glyph::Picture),
        Button("checkBackgroundMusic", Box(272, 482, 200, 24), Look::Check, "Background music",
               "Play music while the menu shows"),
        Edit("editBackgroundMusic", Box(480, 479, 352, 30), "Background music"),
        Button("BtnBackgroundMusic", Box(840, 479, 140, 30), Look::Secondary, "Browse", "Choose an MP3 file",
               Glyph::Music),
    };
    // Index 7 is labAuthor; the first seven entries are four page buttons, two preview buttons and
    // the "Template" text. It starts with empty text, as do labDescription and labCopyrights.
    d.controls[7].marquee = true;
    // MenuPreview and MenuPrePlayer share one rectangle, so one covers the other.
    d.views = {
        {"MenuTemplateList", Box(4, 4, 236, 508)},
        {"MenuPreview", Box(270, 10, 540, 360)},
        {"MenuPrePlayer", Box(270, 10, 540, 360)},
    };
    return d;
}

Dialog MenuTemplateList()
{
    Dialog d = NewDialog("MenuTemplateList", 236, 508);
    // Item rectangles, colours and spacing for the template list, kept as strings.
    d.keys = {
        {"FirstItem", "8,8,204,164"},
        {"FirstItemImage", "16,16,188,125"},
        {"FirstItemName", "16,143,188,22"},
        {"SelectColor", "219,234,254"},
        {"NameColor", "15,23,42"},
        {"Background", "255,255,254"},
        {"ItemSpan", "8"},
    };
    return d;
}

// Three columns start at x 0, 336 and 672. Each field starts at column + 140 and is 160 wide,
// ending at column + 300.
Dialog DVDSetting()
{
    Dialog d = NewDialog("DVDSetting", 992, 516);
    // The first argument is ignored, so all columns share the same rows: y = 56, 100, 144, 188 and
    // 232 for i = 0 to 4.
    auto row = [](int, int i) { return 56 + i * 44; };
    int x0 = 0, x1 = 336, x2 = 672;
    auto field = [](int x, int y) { return Box(x + 140, y, 160, 30); };
    d.controls = {
        Text(Box(x0 + 20, 16, 280, 26), "General", 11, kText, true),
        RowLabel(x0 + 20, row(0, 0), "Disc title"),
        Edit("editProjectTitle", field(x0, row(0, 0)), "The title of the project"),
        RowLabel(x0 + 20, row(0, 1), "Disc size"),
        Combo("coboTargetSizeG", field(x0, row(0, 1)), "The disc the video must fit on",
              {"DVD(4.3 GB)", "DVD(7.9 GB)", "DVD-RAM(4.2 GB)", "Mini-DVD(1.35 GB)", "Mini-DVDL(2.47 GB)"}),
        RowLabel(x0 + 20, row(0, 2), "Priority"),
        Combo("coboEncoderPrioritieG", field(x0, row(0, 2)), "How much of the computer the encoder may take",
              {"Above normal", "Normal", "Below normal", "Idel"}),
        RowLabel(x0 + 20, row(0, 3), "Threads"),
        Combo("coboEncoderThreadG", field(x0, row(0, 3)), "Encoder threads", {"1", "2", "3", "4", "5", "6", "7", "8"}),
        Button("checkLogPSNRValueG", Box(x0 + 20, row(0, 4) + 3, 280, 24), Look::Check, "Log quality values",
               "Write the PSNR of every frame to the log"),

        Text(Box(x1 + 20, 16, 280, 26), "Video", 11, kText, true),
        RowLabel(x1 + 20, row(1, 0), "TV standard"),
        Combo("coboVideoEncoderFormatV", field(x1, row(1, 0)), "The TV standard of the disc",
              {"PAL", "NTSC", "NTSC-Film"}),
        RowLabel(x1 + 20, row(1, 1), "Quality"),
        Combo("coboVideoEncodeProfileV", field(x1, row(1, 1)), "Faster encoding or a better picture",
              {"Fastest", "Fast", "Normal", "Best"}),
        RowLabel(x1 + 20, row(1, 2), "Bitrate"),
        Combo("coboVideoBitrateV", field(x1, row(1, 2)), "Video bitrate",
              {"2 Mb/s", "3 Mb/s", "4 Mb/s", "5 Mb/s", "6 Mb/s", "7 Mb/s", "8 Mb/s"}),
        RowLabel(x1 + 20, row(1, 3), "Aspect ratio"),
        Combo("coboVideoAspectV", field(x1, row(1, 3)), "Picture shape", {"4:3", "16:9"}),
        Button("checkCopyMpeg2VideoV", Box(x1 + 20, row(1, 4) + 3, 280, 24), Look::Check, "Keep MPEG-2 video as it is",
               "Copy MPEG-2 video without encoding it again"),

        Text(Box(x2 + 20, 16, 280, 26), "Audio", 11, kText, true),
        RowLabel(x2 + 20, row(2, 0), "Channels"),
        Combo("coboAudioChannelsA", field(x2, row(2, 0)), "Audio channels", {"Meno", "Stereo"}),
        RowLabel(x2 + 20, row(2, 1), "Bitrate"),
        Combo("coboAudioBitrateA", field(x2, row(2, 1)), "Audio bitrate",
              {" 64 kb/s", "128 kb/s", "256 kb/s", "384 kb/s", "448 kb/s"}),
        RowLabel(x2 + 20, row(2, 2), "Volume"),
        Edit("editVolumnModificationA", Box(x2 + 140, row(2, 2), 72, 30), "Volume in percent", true),
        Text(Box(x2 + 218, row(2, 2), 30, 30), "%", 9, kTextSecondary),
        Button("BtnVolumnDec", Box(x2 + 20, row(2, 3), 30, 30), Look::Flat, {}, "Quieter", Glyph::Minus),
        Button("BtnVolumnAdd", Box(x2 + 270, row(2, 3), 30, 30), Look::Flat, {}, "Louder", Glyph::Plus),
        Text(Box(x2 + 20, 250, 280, 26), "Playback", 11, kText, true),
        RowLabel(x2 + 20, 290, "After a title"),
        Combo("coboPlayTitleFinished", field(x2, 290), "What the player does when a title ends",
              {"Play the next title", "Play the same title", "Stop playing", "Return to Menu"}),
        Button("checkLoopToFirstTitlePB", Box(x2 + 20, 337, 280, 24), Look::Check, "Start again after the last title",
               "Loop to the first title after the last one"),
    };
    // Built by hand because no helper makes a Slider: range 0 to 200, starting at 100. It sits at
    // x2 + 56 to x2 + 266, between BtnVolumnDec (ending at x2 + 50) and BtnVolumnAdd (at x2 +
    // 270), 3 px below row 3 (y 191).
    Control volume;
    volume.kind = Kind::Slider;
    volume.name = "sliderTragetVolumn";
    volume.rect = Box(x2 + 56, row(2, 3) + 3, 210, 24);
    volume.tooltip = "Volume of the disc's audio";
    volume.imageEnum = "VOLUMETRACK";
    volume.minimum = 0;
    volume.maximum = 200;
    volume.position = 100;
    d.controls.push_back(volume);
    // Pushed after the slider, so this hint is the last control of the dialog.
    d.controls.push_back(Text(Box(x0 + 20, 410, 950, 30),
                              "Higher bitrates give a better picture but fit less video on the disc.", 9, kTextMuted));
    return d;
}

// The burn tab has two columns, at x 0 and 508; the BurnStateDlg view is placed over them.
Dialog DVDBurning()
{
    Dialog d = NewDialog("DVDBurning", 992, 516);
    int x0 = 0, x1 = 508;
    // By default a field spans column + 144 to column + 464. editDestFolder is 176 wide and ends
    // at column + 320, leaving 8 px before its Browse button at column + 328.
    auto field = [](int x, int y, int w = 320) { return Box(x + 144, y, w, 30); };
    d.controls = {
        Text(Box(x0 + 20, 16, 440, 26), "Output", 11, kText, true),
        Button("checkCreateISO", Box(x0 + 20, 58, 400, 24), Look::Check, "Create an ISO image",
               "Write a disc image file"),
        RowLabel(x0 + 20, 96, "Image file"),
        Edit("editISOFileName", field(x0, 96), "Name of the ISO image"),
        RowLabel(x0 + 20, 140, "Save to"),
        Edit("editDestFolder", field(x0, 140, 176), "Folder for the DVD files and the image"),
        Button("BtnSelectDestFolder", Box(x0 + 328, 140, 136, 30), Look::Secondary, "Browse", "Choose the folder",
               Glyph::Folder),

        Text(Box(x1 + 20, 16, 440, 26), "Disc", 11, kText, true),
        Button("checkBurnToDisc", Box(x1 + 20, 58, 400, 24), Look::Check, "Burn to a disc", "Burn the DVD to a disc"),
        RowLabel(x1 + 20, 96, "Disc label"),
        Edit("editDiscLabel", field(x1, 96), "The name the disc shows"),
        RowLabel(x1 + 20, 140, "Burner"),
        Combo("coboBurnEngine", field(x1, 140), "Burning engine", {}),
        RowLabel(x1 + 20, 184, "Drive"),
        Combo("coboBurnDrive", field(x1, 184), "Drive to burn with", {}),
        Button("checkAutoEarseDisc", Box(x1 + 20, 230, 440, 24), Look::Check, "Erase a rewritable disc first",
               "Erase a disc that is not blank before burning"),

        Text(Box(176, 356, 780, 30), "When everything is ready, press Burn DVD.", 12, kText, true),
        Text(Box(176, 392, 780, 52),
             "The DVD folder is written first; the ISO image and the disc are made from it. "
             "Keep the computer awake until the progress window says the task has finished.",
             9, kTextSecondary, false, kWrapped),
    };
    d.views = {{"BurnStateDlg", Box(236, 48, 520, 420)}};
    return d;
}

// The snapshot module's dialog: the video with its seek slider and buttons at the
// left, twelve burst pictures below, the preview strip at the right.
Dialog SnapshotDialog()
{
    // Fixed at 768 by 540, with rounded corners of radius 10 like the other framed dialogs.
    Dialog d = NewDialog("SnapshotDialog", 768, 540);
    d.cornerRadius = 10;
    d.controls = {
        Label("LabSnapshotTitle", Box(24, 16, 400, 24), "Snapshots", 12, kBandText, true),
        Button("Close", Box(716, 12, 40, 32), Look::BandClose, {}, "Close", Glyph::Close),
        Button("Play", Box(24, 386, 40, 40), Look::Round, {}, {}, Glyph::Play),
        Label("PlayTime", Box(76, 394, 190, 24), "00:00:00/00:00:00", 9, kTextSecondary),
        Button("TakeSnapshot", Box(300, 388, 212, 36), Look::Primary, "Take a picture",
               "Put the picture on screen into the list", Glyph::Picture),
        Button("Save", Box(528, 488, 128, 36), Look::Primary, "Save", "Save the pictures of the list in a folder",
               Glyph::Save),
        Button("Cancel", Box(664, 488, 88, 36), Look::Secondary, "Close", "Close without saving"),
    };
    // Index 2 is the "Play" button; it gets the same play/pause setup as BtnPlayPause in
    // DVDSource.
    Control& play = d.controls[2];
    play.group = true;
    play.imageEnum = "PLAYPAUSE";
    play.tipEnum = "PLAYPAUSE_TIPS";
    play.maskSprite = "MASK_ROUND40";
    // Only the maximum is set to 100; minimum and position keep Control's defaults.
    Control seek;
    seek.kind = Kind::Slider;
    seek.name = "ProgressSlider";
    seek.rect = Box(24, 354, 488, 24);
    seek.tooltip = "Seek";
    seek.imageEnum = "SNAPTRACK";
    seek.maximum = 100;
    d.controls.push_back(seek);
    // Twelve buttons in two rows of six. Column i % 6 steps 82 px and row i / 6 steps 50 px, so
    // Image_7 lands at x 106, y 488, and Image_11 ends at x 510, inside the seek slider's span of
    // 24 to 512.
    for (int i = 0; i < 12; ++i)
        d.controls.push_back(Button("Image_" + std::to_string(i), Box(24 + (i % 6) * 82, 438 + (i / 6) * 50, 76, 44),
                                    Look::Plain, {}, "Put this picture into the list"));
    // PreviewDlgRect is 208 by 396, the size PreviewWnd gives itself.
    d.keys = {
        {"PlayerRect", "24,72,488,274"},
        {"PreviewDlgRect", "536,72,208,396"},
        {"PreviewItemRect", "8,8,170,106"},
        {"PreviewItemVSpan", "10"},
        {"PreviewCloseBtnImg", "MINICLOSE"},
    };
    return d;
}

Dialog PreviewWnd()
{
    // Carries only a button background colour key.
    Dialog d = NewDialog("PreviewWnd", 208, 396);
    d.keys = {{"BtnBkgrndClr", "255,255,254"}};
    return d;
}

// A video row of the preview strip: the video, its play button, seek bar and time.
Dialog SnapshotPlayWnd()
{
    // Uses the section name "PlayWnd" like the default skin's plain PlayWnd; the two live in
    // separate lists returned by different functions.
    Dialog d = NewDialog("PlayWnd", 160, 106);
    d.controls = {
        Label("LabVideoWnd", Box(0, 0, 160, 78), "", 9, kTextOnAccent),
        Button("Play", Box(2, 80, 24, 24), Look::Plain),
        Progress("PlayProgress", Box(30, 86, 86, 12), "Seek", true),
        Label("LabDuration", Box(118, 80, 42, 24), "00:00", 8, kTextOnAccent),
    };
    // Index 1 is the "Play" button. Look::Plain keeps its font style at the default, and its
    // images come from "MINIPLAY".
    d.controls[1].imageEnum = "MINIPLAY";
    return d;
}

}  // namespace

// Builds a fresh list on each call, in the order dialog, preview strip, strip row.
std::vector<Dialog> SnapshotSkinDialogs()
{
    return {SnapshotDialog(), PreviewWnd(), SnapshotPlayWnd()};
}

// Builds thirteen dialogs on each call. Every section named by a view in them (MenuBar, the four
// tab pages, DVDTreeList, PlayWnd, LoadingFileDlg, MenuTemplateList, MenuPreview, MenuPrePlayer,
// BurnStateDlg) has its own entry here.
std::vector<Dialog> DefaultSkinDialogs()
{
    return {
        MainDlg(),
        MenuBar(),
        DVDSource(),
        DVDTreeList(),
        PlainView("PlayWnd", 360, 270),
        LoadingFileDlg(),
        DVDMenu(),
        MenuTemplateList(),
        PlainView("MenuPreview", 540, 360),
        PlainView("MenuPrePlayer", 540, 360),
        DVDSetting(),
        DVDBurning(),
        BurnStateDlg(),
    };
}

// A function-local static, built once on the first call in a thread-safe way and kept for the rest
// of the program, so callers may hold the reference. Each box is vertically centred in one of the
// two row heights: the 28-high boxes at y 18 in 64 (18 + 28 + 18) and at y 10 in 48 (10 + 28 +
// 10). The 20 box at y 22 fits 64, the 64 by 48 box at y 8 fits 64, and the 48 by 36 box at y 6
// fits 48. In both sets of four, the boxes are spaced 32 px apart, from x 436 to 560.
const TreeRowLayout& TreeRows()
{
    static const TreeRowLayout rows{
        Box(0, 0, 576, 64),
        Box(0, 0, 576, 48),
        Box(8, 22, 20, 20),
        {Box(436, 18, 28, 28), Box(468, 18, 28, 28), Box(500, 18, 28, 28), Box(532, 18, 28, 28)},
        {Box(436, 10, 28, 28), Box(468, 10, 28, 28), Box(500, 10, 28, 28), Box(532, 10, 28, 28)},
        Box(36, 8, 64, 48),
        Box(52, 6, 48, 36),
    };
    return rows;
}

}  // namespace skinart
