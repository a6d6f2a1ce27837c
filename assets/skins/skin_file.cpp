/*
 * Builds skin folders: it draws every picture, packs the sprites into one sheet and writes
 * skin.ini from the dialog table. WriteSkinFolder collects Section objects in file order and
 * writes the text once at the end. That order is SKININFO, IMAGELISTINFO, ENUMS, FONTSINFO and
 * SCROLLBAR, then for each dialog its own section followed by its non-empty control sub-sections.
 * A line builder for each control kind turns a Control into one comma-separated value and passes
 * free text through Token, so the ValueStyle decides whether commas are escaped or rejected. Every
 * write failure throws std::runtime_error. WriteDefaultSkin writes the library skin first and then
 * a Snapshot subfolder with escapes and hex formats turned off.
 */
#include "assets/skins/skin_file.h"

#include "assets/skins/art.h"
#include "assets/skins/cursor_file.h"
#include "assets/skins/layout.h"
#include "assets/skins/palette.h"
#include "assets/skins/shapes.h"

#include "platform/graphics/picture.h"
#include "platform/graphics/painter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace skinart {

namespace fs = std::filesystem;

namespace {

using namespace palette;

constexpr const char* kFace = "DejaVu Sans";
constexpr const char* kSheetFile = "ImageList.png";
constexpr const char* kCursorFile = "Hand.cur";
constexpr const char* kTreeGuideFile = "DVDTreeList_Guide.png";
constexpr const char* kScrollBarFile = "ScrollBar.png";

std::string Num(long v)
{
    return std::to_string(v);
}

// Written as left, top, width, height, not as edges: {10, 20, 40, 60} becomes "10,20,30,40".
std::string Rect(const RECT& r)
{
    return Num(r.left) + "," + Num(r.top) + "," + Num(r.Width()) + "," + Num(r.Height());
}

// Three decimal channels, red first.
std::string Color(COLORREF c)
{
    return Num(GetRValue(c)) + "," + Num(GetGValue(c)) + "," + Num(GetBValue(c));
}

// Uppercase hex with a 0x prefix: 0x24 gives "0x24". Sixteen characters hold any 32-bit value.
std::string Hex(unsigned v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// Throws instead of returning, so one failed picture stops the whole run before skin.ini is
// written.
void Save(const Surface& picture, const fs::path& path)
{
    if (!SavePng(picture, path))
        throw std::runtime_error("cannot write " + path.string());
}

// One section of skin.ini: keys in the order they were added.
class Section {
public:
    explicit Section(std::string name) : m_name(std::move(name)) {}
    void Key(const std::string& key, const std::string& value) { m_lines.push_back(key + "=" + value); }
    // Numbered lines count 1, 2, 3 within their own section, whatever Key lines come between them.
    void Line(const std::string& value) { Key(Num(static_cast<long>(++m_count)), value); }
    bool Empty() const { return m_lines.empty(); }
    void WriteTo(std::ostream& out) const
    {
        out << "[" << m_name << "]\n";
        for (const auto& l : m_lines)
            out << l << "\n";
        out << "\n";
    }

private:
    std::string m_name;
    std::vector<std::string> m_lines;
    size_t m_count = 0;
};

// The fields are written in this order by FontLine.
struct FontStyle {
    const char* name;
    int points;
    int weight;
    unsigned format;
    RECT margins;
    COLORREF normal, hover, pressed, disabled;
    RECT pressedOffsets;
};

// Margins are left, top, right, bottom. afterIcon keeps 38 pixels at the left for a symbol. Format
// 0x25 adds DT_CENTER to the default 0x24, and 0x8024 adds DT_END_ELLIPSIS.
std::vector<FontStyle> FontStyles()
{
    constexpr RECT none{0, 0, 0, 0};
    constexpr RECT down{0, 1, 0, 1};
    constexpr RECT afterIcon{38, 0, 8, 0};
    constexpr RECT afterSmallIcon{36, 0, 8, 0};
    return {
        {"BTN_PRIMARY", 9, 700, 0x25, none, kTextOnAccent, kTextOnAccent, kTextOnAccent, RGB(236, 241, 250), down},
        {"BTN_PRIMARY_ICON", 9, 700, 0x24, afterIcon, kTextOnAccent, kTextOnAccent, kTextOnAccent,
         RGB(236, 241, 250), down},
        {"BTN_SECONDARY", 9, 400, 0x25, none, kText, kAccent, kAccentPressed, kTextDisabled, down},
        {"BTN_SECONDARY_ICON", 9, 400, 0x24, afterSmallIcon, kText, kAccent, kAccentPressed, kTextDisabled, down},
        {"BTN_TAB", 10, 700, 0x24, RECT{50, 0, 8, 0}, kTextSecondary, kText, kText, kAccent, none},
        {"CHECK", 9, 400, 0x24, RECT{28, 0, 0, 0}, kText, kText, kText, kTextDisabled, none},
        {"MENUBAR", 9, 400, 0x25, none, kBandText, kBandText, kBandText, kBandMuted, none},
        {"TREE_TITLE", 10, 700, 0x8024, none, kText, kText, kText, kTextDisabled, none},
        {"TREE_INFO", 9, 400, 0x24, none, kTextSecondary, kTextSecondary, kTextSecondary, kTextDisabled, none},
        {"TREE_CHAPTER", 9, 400, 0x8024, none, kText, kText, kText, kTextDisabled, none},
        {"TREE_SMALL", 8, 400, 0x8024, none, kTextMuted, kTextMuted, kTextMuted, kTextDisabled, none},
    };
}

std::string FontLine(const FontStyle& f)
{
    // Unlike Rect, margins and pressed offsets are written as four edges, not as a position and a
    // size.
    auto ltrb = [](const RECT& r) { return Num(r.left) + "," + Num(r.top) + "," + Num(r.right) + "," + Num(r.bottom); };
    return std::string(f.name) + "," + Num(f.points) + "," + Num(f.weight) + "," + kFace + ",0,0," + Num(f.format) +
           ",0,0,0,0,0,0," + ltrb(f.margins) + "," + Color(f.normal) + "," + Color(f.hover) + "," + Color(f.pressed) +
           "," + Color(f.disabled) + ",0,0,0,0," + ltrb(f.pressedOffsets);
}

struct Enumeration {
    std::string name;
    std::vector<std::string> items;
};

std::vector<Enumeration> Enumerations()
{
    // `states` orders normal, disabled, hover, pressed, while `tree` orders normal, hover,
    // pressed, disabled. Pick the helper that matches the reader of the enumeration.
    auto states = [](const std::string& stem) {
        return std::vector<std::string>{stem + "_N", stem + "_D", stem + "_H", stem + "_P"};
    };
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto tree = [](const std::string& stem) {
        return std::vector<std::string>{stem + "_N", stem + "_H", stem + "_P", stem + "_D"};
    };
    return {
        // Group buttons take four pictures from the item of their value on: normal,
        // disabled, hover, pressed. A check box's value is 0 or 4.
        {"CHECKBOX", join(states("CHECK_OFF"), states("CHECK_ON"))},
        {"PLAYPAUSE", join(states("PLAY"), states("PAUSE"))},
        {"PLAYPAUSE_TIPS", {"Play", "Play", "Play", "Play", "Pause"}},
        {"MUTE", {"SOUND_MUTED", "SOUND_ON"}},
        {"MUTE_TIPS", {"Sound on", "Mute"}},
        {"STEPSTATE", {"STEP_PENDING", "STEP_CURRENT", "STEP_DONE"}},
        {"SEEKBAR", {"SEEK_BACK", "SEEK_BAR", "SEEK_LIMIT", "SEEK_THUMB"}},
        {"VOLUMEBAR", {"VOLUME_BACK", "VOLUME_BAR", "VOLUME_LIMIT", "VOLUME_THUMB"}},
        {"VOLUMETRACK", {"VOLTRACK_CHANNEL", "VOLTRACK_FILLED", "VOLTRACK_MARKED"}},
        {"TREE_TITLE_ROW", {"TITLE_ROW_N", "TITLE_ROW_H", "TITLE_ROW_S", "TITLE_ROW_N"}},
        {"TREE_CHAPTER_ROW", {"CHAPTER_ROW_N", "CHAPTER_ROW_H", "CHAPTER_ROW_S", "CHAPTER_ROW_N"}},
        {"TREE_EXPAND", {"EXPAND_N", "EXPAND_H", "EXPAND_N", "EXPAND_N", "COLLAPSE_N", "COLLAPSE_H", "COLLAPSE_N"}},
        {"TREE_T_ADD", tree("T_ADD")},
        {"TREE_T_UP", tree("T_UP")},
        {"TREE_T_DOWN", tree("T_DOWN")},
        {"TREE_T_DEL", tree("T_DEL")},
        {"TREE_C_EDIT", tree("C_EDIT")},
        {"TREE_C_UP", tree("C_UP")},
        {"TREE_C_DOWN", tree("C_DOWN")},
        {"TREE_C_DEL", tree("C_DEL")},
        // The snapshot module's: the video row's play button by value, the preview
        // row's close button (normal, hover, pressed, disabled), the seek channel.
        {"MINIPLAY", join(states("MINI_PLAY"), states("MINI_PAUSE"))},
        {"MINICLOSE", tree("MINI_CLOSE")},
        {"SNAPTRACK", {"SNAPTRACK_CHANNEL", "SNAPTRACK_FILLED", "SNAPTRACK_MARKED"}},
    };
}

std::string EnumLine(const Enumeration& e)
{
    // Written as name, 0, last index, 1 and then the items. MUTE becomes
    // "MUTE,0,1,1,SOUND_MUTED,SOUND_ON".
    std::string line = e.name + ",0," + Num(static_cast<long>(e.items.size()) - 1) + ",1";
    for (const auto& item : e.items)
        line += "," + item;
    return line;
}

// How a skin's values are written for the reader that reads them: the skin
// library unescapes "\," and reads C-style format numbers; the snapshot
// module's build reads tokens up to the first comma and decimal numbers only.
struct ValueStyle {
    bool escapes = true;
    bool hexFormats = true;
};
constexpr ValueStyle kLibraryValues{};
constexpr ValueStyle kSnapshotValues{false, false};

// The library style escapes commas. The snapshot style throws on any comma instead of writing a
// value its reader would split apart.
std::string Token(const std::string& text, const ValueStyle& style)
{
    if (style.escapes)
        return SkinToken(text);
    if (text.find(',') != std::string::npos)
        throw std::runtime_error("a comma in \"" + text + "\" cannot be read by the snapshot module");
    return text;
}

std::string Format(unsigned format, const ValueStyle& style)
{
    // Snapshot skins get decimal: 0x24 is written as 36.
    return style.hexFormats ? Hex(format) : Num(static_cast<long>(format));
}

// The native edit sits inside the field drawn for it, one line high.
RECT EditRect(const RECT& field)
{
    // Insets 9 pixels at each side and centres an 18-pixel line: a field 40 high at top 100 gets
    // (40 - 18) / 2 = 11, so top 111.
    return Box(field.left + 9, field.top + (field.Height() - 18) / 2, field.Width() - 18, 18);
}

std::string ButtonLine(const Control& c, const ValueStyle& v)
{
    // A grouped button is marked by "group" in front of its tooltip text.
    std::string tooltip = (c.group ? "group" : "") + c.tooltip;
    return c.name + "," + Rect(c.rect) + "," + Token(tooltip, v) + ",," + c.maskSprite + "," + c.imageEnum + "," +
           c.tipEnum + "," + Token(c.caption, v) + "," + c.fontStyle + ",";
}

std::string LabelLine(const Control& c, const ValueStyle& v)
{
    std::string text = c.caption;
    // Each newline becomes the two characters backslash and n. The replacement contains no
    // newline, so searching on from the same spot ends.
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;)
        text.replace(at, 1, "\\n");
    return c.name + "," + kFace + "," + (c.bold ? "1" : "0") + ",0," + Num(c.points) + "," + Format(c.format, v) + "," +
           Color(c.color) + "," + Rect(c.rect) + "," + Token(text, v) + ",,," + (c.marquee ? "1" : "0");
}

std::string StringLine(const Control& c, const ValueStyle& v)
{
    // The caption comes first, and the format is always decimal here, whatever the ValueStyle.
    return Token(c.caption, v) + "," + Rect(c.rect) + "," + Num(c.points) + "," + (c.bold ? "700" : "400") + "," +
           Num(c.format) + "," + Color(c.color);
}

std::string ProgressLine(const Control& c, const ValueStyle& v)
{
    // Seek bars report only on release; the volume reports while it moves.
    bool liveReport = c.name != "PlayProgress";
    // Every bar is written horizontal ("H"). A bar that is not seekable writes 1 in the last
    // field.
    return c.name + "," + Token(c.tooltip, v) + "," + Rect(c.rect) + ",H,," + c.imageEnum + "," +
           (liveReport ? "1" : "0") + "," + (c.seekable ? "0" : "1");
}

std::string SliderLine(const Control& c, const ValueStyle& v)
{
    // All sliders share the same four thumb sprites, listed in the order normal, pressed, hover,
    // disabled.
    return c.name + ",SLIDER_THUMB_N,SLIDER_THUMB_P,SLIDER_THUMB_H,SLIDER_THUMB_D," + Rect(c.rect) + ",H," +
           Num(c.position) + "," + Token(c.tooltip, v) + "," + Num(c.minimum) + "," + Num(c.maximum) + "," +
           c.imageEnum;
}

std::string ComboLine(const Control& c, const ValueStyle& v)
{
    // Combo colours come from the palette, not from the Control. Items come from `items`, not from
    // `caption`.
    std::string line = c.name + "," + Rect(c.rect) + "," + Token(c.tooltip, v) + "," + Color(kText) + "," +
                       Color(kText) + "," + Color(kPanel) + "," + Color(kTextOnAccent) + "," + Color(kAccent) + "," +
                       Color(kFieldBorder) + ",1,,,,,";
    for (const auto& item : c.items)
        line += "," + Token(item, v);
    return line;
}

std::string EditLine(const Control& c, const ValueStyle& v)
{
    // The rectangle in the layout is the drawn field, and the native edit gets the smaller
    // EditRect inside it.
    return c.name + "," + Rect(EditRect(c.rect)) + "," + Color(kText) + "," + Token(c.tooltip, v) + "," +
           (c.readOnly ? "1" : "0") + ",1," + (c.digits ? "1" : "0") + ",0,0";
}

// The frame of a framed pop-up: a title band on top, one-pixel sides, a short
// bottom edge; the middle is filled with the section's OtherColor.
void AddFrameKeys(Section& s, const Dialog& d)
{
    constexpr int top = 56, bottom = 12, corner = 16, tile = 8, side = 1;
    // For a 400-high pop-up the side strips are 400 - 56 - 12 = 332 pixels long. The side
    // parameters start at top + 8 = 64.
    int strip = d.height - top - bottom;
    s.Key("TopParam", Num(d.width) + "," + Num(top) + "," + Num(corner) + "," + Num(tile) + ",0,0");
    s.Key("LeftParam", Num(side) + "," + Num(strip) + "," + Num(top + 8) + "," + Num(tile) + ",0,0");
    s.Key("BottomParam", Num(d.width) + "," + Num(bottom) + "," + Num(corner) + "," + Num(tile) + ",0,0");
    s.Key("RightParam", Num(side) + "," + Num(strip) + "," + Num(top + 8) + "," + Num(tile) + ",0,0");
}

void AddTreeListKeys(Section& s)
{
    const TreeRowLayout& r = TreeRows();
    auto pictures = [](const RECT& rect, const char* e) { return Rect(rect) + "," + e; };
    auto text = [](const RECT& rect, const char* style) { return Rect(rect) + "," + style; };
    s.Key("BackgroundColor", Color(kPanel));
    s.Key("GuidBmp", kTreeGuideFile);
    s.Key("FirstTitle", pictures(r.titleRow, "TREE_TITLE_ROW"));
    s.Key("FirstChapter", pictures(r.chapterRow, "TREE_CHAPTER_ROW"));
    s.Key("ItemVSpan", "0");
    s.Key("ExpandBtn", pictures(r.expand, "TREE_EXPAND"));
    s.Key("AddChapterBtn", pictures(r.titleButtons[0], "TREE_T_ADD"));
    s.Key("MoveUpBtn", pictures(r.titleButtons[1], "TREE_T_UP"));
    s.Key("MoveDownBtn", pictures(r.titleButtons[2], "TREE_T_DOWN"));
    s.Key("DelBtn", pictures(r.titleButtons[3], "TREE_T_DEL"));
    s.Key("EditChapterBtn", pictures(r.chapterButtons[0], "TREE_C_EDIT"));
    s.Key("MoveUpChapterBtn", pictures(r.chapterButtons[1], "TREE_C_UP"));
    s.Key("MoveDownChapterBtn", pictures(r.chapterButtons[2], "TREE_C_DOWN"));
    s.Key("DelChapterBtn", pictures(r.chapterButtons[3], "TREE_C_DEL"));
    s.Key("TitleSnapshot", Rect(r.titleSnapshot));
    s.Key("ChapterSnapshot", Rect(r.chapterSnapshot));
    // Title and chapter texts start 10 pixels right of their snapshot, so moving a snapshot in
    // TreeRows moves its texts along with it.
    int x = r.titleSnapshot.right + 10;
    s.Key("TitleName", text(Box(x, 10, 320, 22), "TREE_TITLE"));
    s.Key("ChapterNum", text(Box(x, 34, 110, 20), "TREE_INFO"));
    s.Key("TitleDuration", text(Box(x + 116, 34, 120, 20), "TREE_INFO"));
    int cx = r.chapterSnapshot.right + 10;
    s.Key("ChapterName", text(Box(cx, 5, 310, 20), "TREE_CHAPTER"));
    s.Key("FileInfo", text(Box(cx, 25, 310, 18), "TREE_SMALL"));
    s.Key("AudioTrackNUm", text(Box(cx, 25, 150, 18), "TREE_SMALL"));
    s.Key("SubtitleNum", text(Box(cx + 160, 25, 150, 18), "TREE_SMALL"));
    s.Key("FilePath", text(Box(cx, 25, 310, 18), "TREE_SMALL"));
}

// The [SCROLLBAR] section our skinned scroll-bar library reads: one picture and
// the rectangles of its parts (arrows and thumbs in four states side by side).
void AddScrollBarKeys(Section& s, const fs::path& folder)
{
    // DrawScrollBar fills `parts` while it draws, so the rectangles are valid only after that
    // call.
    ScrollBarParts parts{};
    Save(*DrawScrollBar(parts), folder / kScrollBarFile);
    s.Key("Image", kScrollBarFile);
    s.Key("UpArrow", Rect(parts.upArrow));
    s.Key("DownArrow", Rect(parts.downArrow));
    s.Key("LeftArrow", Rect(parts.leftArrow));
    s.Key("RightArrow", Rect(parts.rightArrow));
    s.Key("VThumb", Rect(parts.vThumb));
    s.Key("HThumb", Rect(parts.hThumb));
    s.Key("VTrack", Rect(parts.vTrack));
    s.Key("HTrack", Rect(parts.hTrack));
    s.Key("TrackStates", "2");
    s.Key("VGrip", "");
    s.Key("HGrip", "");
    s.Key("Corner", Rect(parts.corner));
    s.Key("ThumbEnds", Num(parts.thumbEnds));
    s.Key("TrackEnds", "0");
}

struct Packed {
    std::string name;
    RECT rect;
};

// Shelf packing: sprites in the order given, left to right, a new shelf when the
// row is full; two pixels between sprites.
SurfacePtr PackSheet(const std::vector<Sprite>& sprites, std::vector<Packed>& placed)
{
    // Example: sprites 600 and 500 wide. The first sits at x 0, and 602 + 500 > 1024 starts a new
    // shelf, so the second goes to x 0, y = first height + 2.
    constexpr int kWidth = 1024, kGap = 2;
    int x = 0, y = 0, shelf = 0;
    for (const Sprite& s : sprites) {
        int w = s.picture->Width(), h = s.picture->Height();
        if (x + w > kWidth) {
            x = 0;
            y += shelf + kGap;
            shelf = 0;
        }
        placed.push_back({s.name, Box(x, y, w, h)});
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    // The sheet is exactly as tall as the last shelf ends.
    auto sheet = Surface::Create(kWidth, y + shelf, 0);
    Painter painter(sheet);
    // `placed[i]` must belong to `sprites[i]`, so `placed` has to be empty on entry; the caller
    // passes a fresh vector.
    for (size_t i = 0; i < sprites.size(); ++i) {
        const RECT& r = placed[i].rect;
        painter.BitBlt(r.left, r.top, r.Width(), r.Height(), *sprites[i].picture, 0, 0);
    }
    return sheet;
}

}  // namespace

std::string SkinToken(const std::string& text)
{
    // Puts a backslash before each comma: "a,b" becomes "a\,b". Other characters pass through
    // unchanged.
    std::string out;
    for (char c : text) {
        if (c == ',')
            out += '\\';
        out += c;
    }
    return out;
}

namespace {

// One skin folder: the shared sections (image list, enumerations, font styles,
// scroll bars, cursor) and the sections of `dialogs`, written for the reader of `style`.
void WriteSkinFolder(const fs::path& folder, const std::vector<Dialog>& dialogs, const ValueStyle& style)
{
    fs::create_directories(folder);
    std::vector<Section> sections;

    Section info("SKININFO");
    info.Key("Name", "Default");
    info.Key("CursorFileName", kCursorFile);
    info.Key("ImageList", kSheetFile);
    // Sections are copied into `sections`, and the order of the push_back calls is the order in
    // skin.ini.
    sections.push_back(info);

    std::vector<Packed> placed;
    // The sprites are drawn and packed again for every folder, so the Snapshot folder gets its own
    // full sheet.
    SurfacePtr sheet = PackSheet(DrawSprites(), placed);
    Save(*sheet, folder / kSheetFile);
    Section images("IMAGELISTINFO");
    for (const Packed& p : placed)
        images.Line(p.name + "," + Rect(p.rect));
    sections.push_back(images);

    Section enums("ENUMS");
    for (const Enumeration& e : Enumerations())
        enums.Line(EnumLine(e));
    sections.push_back(enums);

    Section fonts("FONTSINFO");
    for (const FontStyle& f : FontStyles())
        fonts.Line(FontLine(f));
    sections.push_back(fonts);

    Section scroll("SCROLLBAR");
    AddScrollBarKeys(scroll, folder);
    sections.push_back(scroll);

    POINT hotspot{};
    // DrawHandCursor also fills `hotspot`, which the cursor file needs.
    SurfacePtr hand = DrawHandCursor(hotspot);
    if (!WriteCursorFile(*hand, hotspot, folder / kCursorFile))
        throw std::runtime_error("cannot write " + (folder / kCursorFile).string());

    for (const Dialog& d : dialogs) {
        StatePictures pictures = DrawDialog(d);
        Section s(d.section);
        std::string stem = d.section + "_";
        Save(*pictures.main, folder / (stem + "Main.png"));
        s.Key("Main", stem + "Main.png");
        // Only dialogs with controls get the hover, pressed and disabled pictures and the
        // ButtonAlpha key.
        if (!d.controls.empty()) {
            Save(*pictures.over, folder / (stem + "Over.png"));
            Save(*pictures.down, folder / (stem + "Down.png"));
            Save(*pictures.disabled, folder / (stem + "Disabled.png"));
            s.Key("Over", stem + "Over.png");
            s.Key("Down", stem + "Down.png");
            s.Key("Disabled", stem + "Disabled.png");
            s.Key("ButtonAlpha", "1");
        }
        s.Key("Windowtype", Num(d.windowType));
        // When DrawDialog made a mask, `resizingMask` decides which key names it.
        if (pictures.mask) {
            Save(*pictures.mask, folder / (stem + "Mask.png"));
            if (d.resizingMask) {
                s.Key("ResizingMask", stem + "Mask.png");
            } else {
                s.Key("MaskNoAdvancedPanel", stem + "Mask.png");
                s.Key("MaskOffsetSize", "0,0");
            }
        }
        if (d.windowType == 0)
            AddFrameKeys(s, d);
        s.Key("WndMoveType", "0");
        s.Key("InitSize", "0,0," + Num(d.width) + "," + Num(d.height));
        // The dialog's extra keys follow the generated ones. A key given twice is written twice.
        for (const auto& [key, value] : d.keys)
            s.Key(key, value);
        // The tree list also gets its row keys and a guide picture drawn at the dialog's size.
        if (d.section == "DVDTreeList") {
            AddTreeListKeys(s);
            Save(*DrawTreeGuide(d.width, d.height), folder / kTreeGuideFile);
        }
        sections.push_back(s);

        // Sub-sections are named "SECTION/KIND", and each one numbers its lines from 1 for every
        // dialog.
        Section buttons(d.section + "/BUTTONS"), labels(d.section + "/TEXTINFO"), sliders(d.section + "/TRACKBARINFO"),
            bars(d.section + "/PROGRESSINFO"), edits(d.section + "/EDITS"), combos(d.section + "/COMBOBOXINFO"),
            strings(d.section + "/STRINGSINFO"), views(d.section + "/APPVIEWS");
        for (const Control& c : d.controls) {
            switch (c.kind) {
            case Kind::Button: buttons.Line(ButtonLine(c, style)); break;
            case Kind::Label: labels.Line(LabelLine(c, style)); break;
            case Kind::Slider: sliders.Line(SliderLine(c, style)); break;
            case Kind::Progress: bars.Line(ProgressLine(c, style)); break;
            case Kind::Edit: edits.Line(EditLine(c, style)); break;
            case Kind::Combo: combos.Line(ComboLine(c, style)); break;
            case Kind::String: strings.Line(StringLine(c, style)); break;
            }
        }
        for (const ViewPlace& v : d.views)
            views.Line(v.name + "," + Rect(v.rect));
        // Empty sub-sections are left out. The rest follow the dialog's section in this fixed
        // order.
        for (Section* part : {&buttons, &labels, &sliders, &bars, &edits, &combos, &strings, &views})
            if (!part->Empty())
                sections.push_back(*part);
    }

    std::ostringstream text;
    text << "; The default skin of Daskeno, drawn by make_default_skin at build time.\n\n";
    for (const Section& s : sections)
        s.WriteTo(text);
    // Binary mode keeps every "\n" as a single line feed. The text is built in memory first, so
    // the file is written in one go.
    std::ofstream file(folder / "skin.ini", std::ios::binary | std::ios::trunc);
    file << text.str();
    // Checking after the write catches both a failed open and a failed write.
    if (!file)
        throw std::runtime_error("cannot write " + (folder / "skin.ini").string());
}

}  // namespace

void WriteDefaultSkin(const fs::path& folder)
{
    WriteSkinFolder(folder, DefaultSkinDialogs(), kLibraryValues);
    // The snapshot skin lives in a "Snapshot" folder inside the main skin folder, and its values
    // are written without escapes and in decimal.
    WriteSkinFolder(folder / "Snapshot", SnapshotSkinDialogs(), kSnapshotValues);
}

}  // namespace skinart
