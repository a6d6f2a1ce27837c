// The default skin read with the skin library's own readers: every section and
// key the dialogs read is there, every picture, sprite, enumeration and font
// style a line names exists, rectangles lie inside their pictures, key colours
// are exact with no blended pixel beside them, and the language files carry every
// text of the skin.
#include "skin/ini_file.h"
#include "skin/skin_value.h"

#include "outside/Prefhub/language_table.h"

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/surface_ops.h"
#include "platform/system/profile.h"
#include "platform/window/window.h"
#include "platform/system/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every test reads the installed Default skin from the build's binary folder.
const fs::path kBin = DASKENO_BIN_DIR;
const fs::path kSkin = kBin / "Skins" / "Default";

// Splits a whole value by extracting tokens until the text is used up; an empty value gives no
// tokens.
std::vector<std::wstring> Tokens(std::wstring value)
{
    std::vector<std::wstring> out;
    while (!value.empty())
        out.push_back(ExtractToken(value));
    return out;
}

// True when the rectangle is non-empty and lies on a width by height picture; right and bottom are
// compared with <=, so {0,0,64,32} fits a 64 by 32 picture and {0,0,65,32} does not.
bool Inside(const RECT& r, int width, int height)
{
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && !r.IsEmpty();
}

// Every pixel is the key exactly or clearly another colour, and the pixels beside
// the key take at most `edgeColours` colours: hard edges, no blend towards the key.
void ExpectHardKey(const Surface& s, COLORREF key, size_t edgeColours, const std::string& what)
{
    // The key as a pixel value, so that each pixel can be compared with it directly.
    std::uint32_t k = ArgbFromColorRef(key);
    std::set<std::uint32_t> edge;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            std::uint32_t p = s.Pixel(x, y);
            if (p == k)
                continue;
            // A channel is near when it equals the key's channel or is at most 16 above it; with
            // key RGB(0,0,0), pixel (10,5,0) is flagged, while (20,0,0) is not. Exact key pixels
            // were skipped above, so they are never flagged.
            auto near = [](int a, int b) { return a >= b && a - b <= 16; };
            EXPECT_FALSE(near(RedOf(p), GetRValue(key)) && near(GreenOf(p), GetGValue(key)) &&
                         near(BlueOf(p), GetBValue(key)))
                << what << " pixel " << x << "," << y << " is next to the key colour";
            bool besideKey = false;
            // The four direct neighbours are checked; Contains keeps border pixels from reading
            // outside the surface.
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                besideKey = besideKey || (s.Contains(x + dx, y + dy) && s.Pixel(x + dx, y + dy) == k);
            if (besideKey)
                edge.insert(p);
        }
    // `edge` holds each distinct non-key colour that touches the key, so with edgeColours 1 the
    // key may border only one other colour in the whole picture.
    EXPECT_LE(edge.size(), edgeColours) << what << ": blended pixels beside the key colour";
}

// Loads the skin's shared tables before every test: sprite rectangles from the sheet, enumeration
// items and font style names, all in maps that the checks below look names up in.
class DefaultSkin : public ::testing::Test {
protected:
    // A missing skin.ini, IMAGELISTINFO section or sprite sheet stops the test before any check
    // runs.
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kSkin / "skin.ini"));
        std::vector<std::wstring> lines;
        ASSERT_TRUE(ini.GetSection(L"IMAGELISTINFO", lines));
        sheet = LoadPicture(kSkin / WideToUtf8(ini.GetString(L"SKININFO", L"ImageList", L"")));
        ASSERT_TRUE(sheet);
        // Keys are numbered 1, 2, 3 and so on; reading stops at the first number that is missing
        // or empty, so any entry after a gap is never read.
        for (int n = 1;; ++n) {
            std::wstring v = CIniFile::FindValue(lines, std::to_wstring(n), L"");
            if (v.empty())
                break;
            // Sprite names are stored upper-cased, so every lookup through UpperCaseName ignores
            // case.
            std::wstring name = UpperCaseName(ExtractPlainToken(v));
            sprites[name] = ExtractRect(v);
        }
        ini.GetSection(L"ENUMS", lines);
        for (int n = 1;; ++n) {
            std::wstring v = CIniFile::FindValue(lines, std::to_wstring(n), L"");
            if (v.empty())
                break;
            std::wstring name = UpperCaseName(ExtractPlainToken(v));
            // An enumeration line holds its name, a first index, a last index and a repeat count
            // that must be 1, then one item per index; for example, first 0 and last 3 take four
            // items, and a fifth item left over fails the check below.
            int first = TokenToInt(ExtractPlainToken(v));
            int last = TokenToInt(ExtractPlainToken(v));
            int repeat = TokenToInt(ExtractPlainToken(v));
            EXPECT_EQ(repeat, 1) << WideToUtf8(name);
            for (int i = first; i <= last; ++i)
                enums[name].push_back(ExtractPlainToken(v));
            EXPECT_TRUE(v.empty()) << WideToUtf8(name) << " has more items than its range";
        }
        ini.GetSection(L"FONTSINFO", lines);
        for (int n = 1;; ++n) {
            std::wstring v = CIniFile::FindValue(lines, std::to_wstring(n), L"");
            if (v.empty())
                break;
            auto t = Tokens(v);
            // A font style line must have exactly 37 tokens: token 0 is the style's name, token 1
            // a point size above zero, and token 3 a face that must be installed rather than
            // replaced by a fallback.
            EXPECT_EQ(t.size(), 37u) << WideToUtf8(v);
            fonts.insert(t[0]);
            EXPECT_GT(TokenToInt(t[1]), 0) << WideToUtf8(t[0]);
            EXPECT_FALSE(Font::Create(FontSpec{t[3], PointsToHeight(TokenToInt(t[1]))})->IsFallback())
                << WideToUtf8(t[3]) << " is not installed";
        }
    }

    // Loads the picture that a key of a section names, relative to the skin folder; a missing key
    // or a file that does not load counts as a failure and gives null.
    SurfacePtr Picture(const std::wstring& section, const std::wstring& key)
    {
        std::wstring file = ini.GetString(section, key, L"");
        EXPECT_FALSE(file.empty()) << WideToUtf8(section) << " lacks " << WideToUtf8(key);
        if (file.empty())
            return nullptr;
        SurfacePtr p = LoadPicture(kSkin / WideToUtf8(file));
        EXPECT_TRUE(p) << WideToUtf8(file) << " does not load";
        return p;
    }

    // Fails when the sprite is unknown (case ignored), and otherwise checks that its rectangle
    // lies on the sheet; the ASSERT returns only from this helper.
    void ExpectSprite(const std::wstring& name, const std::string& where)
    {
        auto it = sprites.find(UpperCaseName(name));
        ASSERT_NE(it, sprites.end()) << where << ": no sprite " << WideToUtf8(name);
        EXPECT_TRUE(Inside(it->second, sheet->Width(), sheet->Height())) << WideToUtf8(name);
    }

    // An enumeration of sprites with at least `count` items.
    void ExpectSpriteEnum(const std::wstring& name, size_t count, const std::string& where)
    {
        // Enumeration names are looked up upper-cased, as SetUp stores them, and every item must
        // itself be a known sprite.
        auto it = enums.find(UpperCaseName(name));
        ASSERT_NE(it, enums.end()) << where << ": no enumeration " << WideToUtf8(name);
        EXPECT_GE(it->second.size(), count) << WideToUtf8(name);
        for (const auto& item : it->second)
            ExpectSprite(item, where);
    }

    // The sprite's pixels cut from the sheet, for the key-colour checks.
    SurfacePtr SpritePicture(const RECT& r) const { return CropSurface(*sheet, r); }

    // The lines of a control section, numbered from 1 without gaps.
    std::vector<std::wstring> Lines(const std::wstring& section)
    {
        // Reads exactly as many numbered values as the section has lines, so a gap is reported
        // instead of ending the read: keys 1, 2 and 4 give three lines, key 3 fails, and the value
        // of 4 is never read.
        std::vector<std::wstring> lines, out;
        ini.GetSection(section, lines);
        for (size_t n = 1; n <= lines.size(); ++n) {
            std::wstring v = CIniFile::FindValue(lines, std::to_wstring(n), L"");
            EXPECT_FALSE(v.empty()) << WideToUtf8(section) << " misses key " << n;
            out.push_back(v);
        }
        return out;
    }

    // skin.ini of the default skin; the members below are filled by SetUp.
    CIniFile ini{(kSkin / "skin.ini").wstring()};
    SurfacePtr sheet;
    // Sprite rectangles on the sheet, keyed by upper-cased name.
    std::map<std::wstring, RECT> sprites;
    // Enumeration items in file order, keyed by upper-cased name.
    std::map<std::wstring, std::vector<std::wstring>> enums;
    // Font style names as written, so style lookups are case-sensitive.
    std::set<std::wstring> fonts;
};

// Where each control the program names lives: dialog section and control section.
struct Place {
    const wchar_t* section;
    const wchar_t* kind;
    // Each name must equal the first token of a line of the section exactly, case included.
    std::vector<const wchar_t*> names;
};

// A function-local static, so the table is built on first use and shared by every caller.
const std::vector<Place>& Places()
{
    static const std::vector<Place> places{
        {L"MainDlg", L"BUTTONS",
         {L"Power_off", L"Minimize", L"Upgrade", L"TabSource", L"TabMenu", L"TabSetting", L"TabBurning",
          L"BtnOpenProject", L"BtnSaveProject", L"BtnBurnOrStop"}},
        {L"MainDlg", L"TEXTINFO", {L"LabTitle", L"labTitleEx"}},
        {L"DVDSource", L"BUTTONS",
         {L"BtnAddTitle", L"BtnCreateTitleGroup", L"BtnAddEmptyTitle", L"BtnDelTitle", L"BtnPlayPause", L"BtnStopPlay",
          L"BtnMute"}},
        {L"DVDSource", L"PROGRESSINFO", {L"PlayProgress", L"Progress_Volume"}},
        {L"DVDSource", L"TEXTINFO", {L"MediaTime", L"labCupUsage"}},
        {L"LoadingFileDlg", L"BUTTONS", {L"LDBtnClose", L"LDBtnCancel"}},
        {L"LoadingFileDlg", L"TEXTINFO", {L"LDLabTitle", L"LDLabProgress"}},
        {L"LoadingFileDlg", L"PROGRESSINFO", {L"LDSliderProgress"}},
        {L"DVDMenu", L"BUTTONS",
         {L"checkBackgroundMusic", L"checkBackgroundImage", L"BtnBackgroundMusic", L"BtnBackgroundImage", L"BtnPlayer",
          L"BtnRetPreview", L"BtnPreTitle", L"BtnNextTitle", L"BtnTopTitle", L"BtnBottomTitle"}},
        {L"DVDMenu", L"EDITS", {L"editBackgroundMusic", L"editBackgroundImage"}},
        {L"DVDMenu", L"TEXTINFO", {L"labAuthor", L"labDescription", L"labCopyrights"}},
        {L"DVDSetting", L"COMBOBOXINFO",
         {L"coboTargetSizeG", L"coboEncoderPrioritieG", L"coboEncoderThreadG", L"coboVideoEncoderFormatV",
          L"coboVideoEncodeProfileV", L"coboVideoBitrateV", L"coboVideoAspectV", L"coboPlayTitleFinished",
          L"coboAudioChannelsA", L"coboAudioBitrateA"}},
        {L"DVDSetting", L"BUTTONS",
         {L"checkLogPSNRValueG", L"checkCopyMpeg2VideoV", L"checkLoopToFirstTitlePB", L"BtnVolumnAdd", L"BtnVolumnDec"}},
        {L"DVDSetting", L"EDITS", {L"editVolumnModificationA", L"editProjectTitle"}},
        {L"DVDSetting", L"TRACKBARINFO", {L"sliderTragetVolumn"}},
        {L"DVDBurning", L"BUTTONS", {L"checkCreateISO", L"checkBurnToDisc", L"checkAutoEarseDisc", L"BtnSelectDestFolder"}},
        {L"DVDBurning", L"COMBOBOXINFO", {L"coboBurnEngine", L"coboBurnDrive"}},
        {L"DVDBurning", L"EDITS", {L"editDiscLabel", L"editISOFileName", L"editDestFolder"}},
        {L"BurnStateDlg", L"BUTTONS",
         {L"BSDBtnClose", L"BSDBtnAbort", L"BSDBtnEncodeVideo", L"BSDBtnEncodeAudio", L"BSDBtnMuxStream",
          L"BSDBtnGeneralMenu", L"BSDBtnDiscwright", L"BSDBtnCreateISO", L"BSDBtnBurnDisc", L"BSDBtnPackageDisc"}},
        {L"BurnStateDlg", L"TEXTINFO", {L"BSDLabCurWorking", L"BSDLabProgress", L"BSDLabCreateISO", L"BSDLabBurnDisc"}},
        {L"BurnStateDlg", L"PROGRESSINFO", {L"BSDSliderProgress"}},
    };
    return places;
}

// Each host dialog mapped to the views that its APPVIEWS section must place.
const std::map<std::wstring, std::vector<std::wstring>>& Views()
{
    static const std::map<std::wstring, std::vector<std::wstring>> views{
        {L"MainDlg", {L"MenuBar", L"DVDSource", L"DVDMenu", L"DVDSetting", L"DVDBurning"}},
        {L"DVDSource", {L"DVDTreeList", L"PlayWnd", L"LoadingFileDlg"}},
        {L"DVDMenu", {L"MenuPreview", L"MenuTemplateList", L"MenuPrePlayer"}},
        {L"DVDBurning", {L"BurnStateDlg"}},
    };
    return views;
}

// Every dialog section the skin must carry, hosts and views alike; the per-dialog tests loop over
// this list.
const std::vector<std::wstring> kDialogs{L"MainDlg", L"MenuBar", L"DVDSource", L"DVDTreeList", L"LoadingFileDlg",
    L"DVDMenu", L"MenuTemplateList", L"MenuPreview", L"MenuPrePlayer", L"PlayWnd", L"DVDSetting", L"DVDBurning",
    L"BurnStateDlg"};

// The name (first token) of every line of a control section; /STRINGSINFO lines have none.
std::wstring LineName(const std::wstring& kind, std::wstring line)
{
    // `line` is taken by value, so the caller's text is left whole.
    return kind == L"STRINGSINFO" ? std::wstring() : ExtractToken(line);
}

}  // namespace

TEST_F(DefaultSkin, SharedSectionsNameFilesThatLoad)
{
    // The cursor file is named in SKININFO and only has to load; it is destroyed straight away.
    std::wstring cursor = ini.GetString(L"SKININFO", L"CursorFileName", L"");
    ASSERT_FALSE(cursor.empty());
    HCURSOR hand = LoadCursorFromFile((kSkin / WideToUtf8(cursor)).wstring().c_str());
    EXPECT_TRUE(hand) << "the cursor file does not load";
    DestroyCursor(hand);
    // The sheet must hold at least 60 sprites, and every one of them must lie on it.
    EXPECT_GE(sprites.size(), 60u);
    for (const auto& [name, r] : sprites)
        EXPECT_TRUE(Inside(r, sheet->Width(), sheet->Height())) << WideToUtf8(name);
    // Enumerations whose names contain _TIPS are skipped; every item of any other enumeration must
    // be a known sprite.
    for (const auto& [name, items] : enums)
        if (name.find(L"_TIPS") == std::wstring::npos)
            ExpectSpriteEnum(name, items.size(), "ENUMS");
    SurfacePtr bars = Picture(L"SCROLLBAR", L"Image");
    ASSERT_TRUE(bars);
    // Arrows and thumbs hold four states side by side, tracks two.
    for (auto [key, states] : {std::pair{L"UpArrow", 4}, {L"DownArrow", 4}, {L"LeftArrow", 4}, {L"RightArrow", 4},
             {L"VThumb", 4}, {L"HThumb", 4}, {L"VTrack", 2}, {L"HTrack", 2}, {L"Corner", 1}}) {
        // Each key holds the rectangle of the first state only.
        std::wstring v = ini.GetString(L"SCROLLBAR", key, L"");
        RECT r = ExtractRect(v);
        // The other states sit to the right at the same width, so the span is widened to cover all
        // of them; for example, UpArrow {0,0,16,16} with four states must fit {0,0,64,16} on the
        // picture.
        r.right = r.left + r.Width() * states;
        EXPECT_TRUE(Inside(r, bars->Width(), bars->Height())) << WideToUtf8(key);
    }
}

TEST_F(DefaultSkin, EveryDialogHasItsPicturesAndShape)
{
    for (const std::wstring& d : kDialogs) {
        SCOPED_TRACE(WideToUtf8(d));
        std::vector<std::wstring> lines;
        ASSERT_TRUE(ini.GetSection(d, lines));
        // Every dialog needs a Main picture; its size is the reference for the other pictures of
        // the dialog.
        SurfacePtr main = Picture(d, L"Main");
        ASSERT_TRUE(main);
        // The state pictures are optional, but any that are named must match Main's size.
        for (const wchar_t* state : {L"Over", L"Down", L"Disabled"})
            if (!ini.GetString(d, state, L"").empty()) {
                SurfacePtr p = Picture(d, state);
                ASSERT_TRUE(p);
                EXPECT_EQ(p->Width(), main->Width());
                EXPECT_EQ(p->Height(), main->Height());
            }
        // InitSize must give the same width and height as the Main picture.
        std::wstring init = ini.GetString(d, L"InitSize", L"");
        RECT size = ExtractRect(init);
        EXPECT_EQ(size.Width(), main->Width());
        EXPECT_EQ(size.Height(), main->Height());
        // Windowtype must be 0 or 1: 0 selects the ResizingMask key and the four frame keys, and 1
        // selects the MaskNoAdvancedPanel key.
        int type = static_cast<int>(ini.GetInt(d, L"Windowtype", -1));
        ASSERT_TRUE(type == 0 || type == 1);
        std::wstring maskKey = type == 0 ? L"ResizingMask" : L"MaskNoAdvancedPanel";
        if (!ini.GetString(d, maskKey, L"").empty()) {
            SurfacePtr mask = Picture(d, maskKey);
            ASSERT_TRUE(mask);
            EXPECT_EQ(mask->Width(), main->Width());
            // The mask's key colour is white, and it may border one other colour only.
            ExpectHardKey(*mask, RGB(255, 255, 255), 1, WideToUtf8(d) + " mask");
        }
        if (type == 0) {
            std::map<std::wstring, std::vector<int>> frame;
            for (const wchar_t* key : {L"TopParam", L"LeftParam", L"BottomParam", L"RightParam"}) {
                // Each frame key holds six numbers; only the first two are compared below.
                auto t = Tokens(ini.GetString(d, key, L""));
                ASSERT_EQ(t.size(), 6u) << WideToUtf8(key);
                for (const auto& token : t)
                    frame[key].push_back(TokenToInt(token));
            }
            // The first numbers of Top and Bottom span Main's width; the second numbers of Top,
            // Left and Bottom must add up to Main's height (for example 20 + 400 + 30 for a Main
            // 450 pixels high), and Left and Right must share the same second number.
            EXPECT_EQ(frame[L"TopParam"][0], main->Width());
            EXPECT_EQ(frame[L"BottomParam"][0], main->Width());
            EXPECT_EQ(frame[L"TopParam"][1] + frame[L"LeftParam"][1] + frame[L"BottomParam"][1], main->Height());
            EXPECT_EQ(frame[L"LeftParam"][1], frame[L"RightParam"][1]);
            EXPECT_FALSE(ini.GetString(d, L"OtherColor", L"").empty());
        }
    }
}

TEST_F(DefaultSkin, EveryControlTheProgramNamesIsInItsSection)
{
    for (const Place& place : Places()) {
        // Control sections are named dialog/KIND, for example MainDlg/BUTTONS.
        std::wstring section = std::wstring(place.section) + L"/" + place.kind;
        std::set<std::wstring> names;
        for (const auto& line : Lines(section))
            names.insert(LineName(place.kind, line));
        for (const wchar_t* name : place.names)
            EXPECT_TRUE(names.count(name)) << WideToUtf8(section) << " lacks " << WideToUtf8(name);
    }
}

TEST_F(DefaultSkin, ControlLinesNameWhatExistsAndFitTheirDialog)
{
    for (const std::wstring& d : kDialogs) {
        SurfacePtr main = LoadPicture(kSkin / WideToUtf8(ini.GetString(d, L"Main", L"")));
        ASSERT_TRUE(main) << WideToUtf8(d);
        // Every control rectangle of the dialog is checked against Main's size.
        int w = main->Width(), h = main->Height();
        for (std::wstring line : Lines(d + L"/BUTTONS")) {
            // Tabs become blanks before splitting, and a button line needs at least 12 tokens;
            // only tokens 0 to 4 and 7 to 11 are checked.
            auto t = Tokens(TabsToBlanks(line));
            std::string where = WideToUtf8(d + L"/BUTTONS " + t[0]);
            ASSERT_GE(t.size(), 12u) << where;
            // Tokens 1 to 4 are left, top, width and height, so the rectangle is built as left,
            // top, left + width, top + height.
            EXPECT_TRUE(Inside(RECT{TokenToInt(t[1]), TokenToInt(t[2]), TokenToInt(t[1]) + TokenToInt(t[3]),
                                    TokenToInt(t[2]) + TokenToInt(t[4])}, w, h)) << where;
            if (!t[7].empty()) {
                ExpectSprite(t[7], where);
                const RECT& m = sprites[UpperCaseName(t[7])];
                // A sprite in token 7 is keyed on pure red, with a single colour beside the key.
                ExpectHardKey(*SpritePicture(m), RGB(255, 0, 0), 1, where + " mask");
            }
            // Token 8 names an enumeration of sprites, and token 9 any enumeration.
            if (!t[8].empty())
                ExpectSpriteEnum(t[8], 1, where);
            if (!t[9].empty()) {
                EXPECT_TRUE(enums.count(UpperCaseName(t[9]))) << where;
            }
            // A non-empty caption in token 10 needs token 11 to name a known font style; the
            // language test reads the same token 10 as the text.
            if (!t[10].empty()) {
                EXPECT_TRUE(fonts.count(t[11])) << where << " captions in an unknown style";
            }
        }
        for (std::wstring line : Lines(d + L"/TEXTINFO")) {
            std::wstring name = ExtractToken(line);
            // Only the face and the rectangle are checked; the four tokens and the colour between
            // them are read just to reach the rectangle.
            std::wstring face = ExtractToken(line);
            for (int i = 0; i < 4; ++i)
                ExtractToken(line);
            ExtractColor(line);
            EXPECT_TRUE(Inside(ExtractRect(line), w, h)) << WideToUtf8(name);
            // Size 0 is enough to learn whether the face is installed or would fall back.
            EXPECT_FALSE(Font::Create(FontSpec{face, 0})->IsFallback()) << WideToUtf8(face);
        }
        // A STRINGSINFO line starts with its text instead of a name, then its rectangle.
        for (std::wstring line : Lines(d + L"/STRINGSINFO")) {
            std::wstring text = ExtractToken(line);
            EXPECT_FALSE(text.empty());
            EXPECT_TRUE(Inside(ExtractRect(line), w, h)) << WideToUtf8(text);
        }
        for (std::wstring line : Lines(d + L"/PROGRESSINFO")) {
            std::wstring name = ExtractToken(line);
            ExtractToken(line);
            EXPECT_TRUE(Inside(ExtractRect(line), w, h)) << WideToUtf8(name);
            ExtractToken(line);
            ExtractToken(line);
            // The third token after the rectangle may name a layer enumeration of at least four
            // sprites; item 3 is the thumb and is keyed on black.
            std::wstring layers = ExtractToken(line);
            if (!layers.empty()) {
                ExpectSpriteEnum(layers, 4, WideToUtf8(name));
                const RECT& thumb = sprites[UpperCaseName(enums[UpperCaseName(layers)][3])];
                ExpectHardKey(*SpritePicture(thumb), RGB(0, 0, 0), 1, WideToUtf8(name) + " thumb");
            }
        }
        // A trackbar line holds its name, four thumb sprites keyed on blue, the rectangle, and
        // then exactly six more tokens.
        for (std::wstring line : Lines(d + L"/TRACKBARINFO")) {
            std::wstring name = ExtractToken(line);
            for (int i = 0; i < 4; ++i) {
                std::wstring thumb = ExtractToken(line);
                ExpectSprite(thumb, WideToUtf8(name));
                // The key check runs only for sprites that exist, since ExpectSprite has already
                // failed for the others.
                if (sprites.count(UpperCaseName(thumb)))
                    ExpectHardKey(*SpritePicture(sprites[UpperCaseName(thumb)]), RGB(0, 0, 255), 1,
                                  WideToUtf8(thumb));
            }
            EXPECT_TRUE(Inside(ExtractRect(line), w, h)) << WideToUtf8(name);
            auto rest = Tokens(line);
            ASSERT_EQ(rest.size(), 6u) << WideToUtf8(name);
            // Of the last six tokens, token 4 must be greater than token 3, and token 5 names an
            // enumeration of at least three sprites.
            EXPECT_GT(TokenToInt(rest[4]), TokenToInt(rest[3]));
            ExpectSpriteEnum(rest[5], 3, WideToUtf8(name));
        }
        for (std::wstring line : Lines(d + L"/COMBOBOXINFO")) {
            auto t = Tokens(line);
            ASSERT_GE(t.size(), 25u) << WideToUtf8(t[0]);  // through the translucency flag
            std::wstring rect = line;
            // The rectangle follows the name directly, so it is read from a copy with only the
            // name removed.
            ExtractToken(rect);
            EXPECT_TRUE(Inside(ExtractRect(rect), w, h)) << WideToUtf8(t[0]);
        }
        for (std::wstring line : Lines(d + L"/EDITS")) {
            std::wstring name = ExtractToken(line);
            // An edit line holds its name and then its rectangle.
            EXPECT_TRUE(Inside(ExtractRect(line), w, h)) << WideToUtf8(name);
        }
    }
}

TEST_F(DefaultSkin, ViewsSitInsideTheirHostsAtTheirOwnSize)
{
    for (const auto& [host, wanted] : Views()) {
        SurfacePtr main = LoadPicture(kSkin / WideToUtf8(ini.GetString(host, L"Main", L"")));
        ASSERT_TRUE(main);
        std::map<std::wstring, RECT> views;
        std::vector<std::wstring> lines;
        // A host's APPVIEWS lines give each view's name and its place in the host.
        ini.GetSection(host + L"/APPVIEWS", lines);
        for (int n = 1;; ++n) {  // read until the first gap, as the dialogs do
            std::wstring v = CIniFile::FindValue(lines, std::to_wstring(n), L"");
            if (v.empty())
                break;
            // A later line with the same name replaces the earlier one in the map.
            std::wstring name = ExtractToken(v);
            views[name] = ExtractRect(v);
        }
        for (const auto& name : wanted) {
            ASSERT_TRUE(views.count(name)) << WideToUtf8(host) << " lacks the view " << WideToUtf8(name);
            const RECT& r = views[name];
            EXPECT_TRUE(Inside(r, main->Width(), main->Height())) << WideToUtf8(name);
            // The placed view's own section must give an InitSize equal to the size of its place
            // in the host.
            std::wstring init = ini.GetString(name, L"InitSize", L"");
            RECT size = ExtractRect(init);
            EXPECT_EQ(size.Width(), r.Width()) << WideToUtf8(name);
            EXPECT_EQ(size.Height(), r.Height()) << WideToUtf8(name);
        }
    }
}

TEST_F(DefaultSkin, ViewSectionsCarryTheirOwnKeys)
{
    // Each DVDTreeList key holds a rectangle followed by an enumeration of at least `pictures`
    // sprites.
    struct PictureSet {
        const wchar_t* key;
        size_t pictures;
    };
    for (const PictureSet& set : {PictureSet{L"FirstTitle", 2}, {L"FirstChapter", 3}, {L"ExpandBtn", 7},
             {L"MoveUpBtn", 4}, {L"MoveDownBtn", 4}, {L"DelBtn", 4}, {L"AddChapterBtn", 4}, {L"MoveUpChapterBtn", 4},
             {L"MoveDownChapterBtn", 4}, {L"DelChapterBtn", 4}, {L"EditChapterBtn", 4}}) {
        std::wstring v = ini.GetString(L"DVDTreeList", set.key, L"");
        RECT r = ExtractRect(v);
        EXPECT_FALSE(r.IsEmpty()) << WideToUtf8(set.key);
        ExpectSpriteEnum(ExtractToken(v), set.pictures, WideToUtf8(set.key));
    }
    // Each text key holds a non-empty rectangle followed by a known font style name.
    for (const wchar_t* key : {L"TitleName", L"ChapterNum", L"TitleDuration", L"ChapterName", L"FileInfo",
             L"AudioTrackNUm", L"SubtitleNum", L"FilePath"}) {
        std::wstring v = ini.GetString(L"DVDTreeList", key, L"");
        EXPECT_FALSE(ExtractRect(v).IsEmpty()) << WideToUtf8(key);
        EXPECT_TRUE(fonts.count(ExtractToken(v))) << WideToUtf8(key);
    }
    // The snapshot keys only need a non-empty rectangle.
    for (const wchar_t* key : {L"TitleSnapshot", L"ChapterSnapshot"}) {
        std::wstring v = ini.GetString(L"DVDTreeList", key, L"");
        EXPECT_FALSE(ExtractRect(v).IsEmpty()) << WideToUtf8(key);
    }
    EXPECT_FALSE(ini.GetString(L"DVDTreeList", L"BackgroundColor", L"").empty());
    EXPECT_TRUE(Picture(L"DVDTreeList", L"GuidBmp"));

    // MenuTemplateList needs non-empty item rectangles and values for its colour, background and
    // span keys.
    for (const wchar_t* key : {L"FirstItem", L"FirstItemImage", L"FirstItemName"}) {
        std::wstring v = ini.GetString(L"MenuTemplateList", key, L"");
        EXPECT_FALSE(ExtractRect(v).IsEmpty()) << WideToUtf8(key);
    }
    for (const wchar_t* key : {L"SelectColor", L"NameColor", L"Background", L"ItemSpan"})
        EXPECT_FALSE(ini.GetString(L"MenuTemplateList", key, L"").empty()) << WideToUtf8(key);

    // MenuBar's TextFont must name a font style, and each of its colour keys must hold exactly
    // twelve tokens.
    EXPECT_TRUE(fonts.count(ini.GetString(L"MenuBar", L"TextFont", L"")));
    for (const wchar_t* key : {L"TextColor", L"BackColor", L"BorderColor"})
        EXPECT_EQ(Tokens(ini.GetString(L"MenuBar", key, L"")).size(), 12u) << WideToUtf8(key);
    std::wstring first = ini.GetString(L"MenuBar", L"FirstBtnRect", L"");
    EXPECT_GT(ExtractRect(first).Height(), 0);
    EXPECT_GT(ini.GetInt(L"MenuBar", L"BtnHSpan", 0), 0u);

    std::wstring cpu = ini.GetString(L"DVDSource", L"CPUInfo", L"");
    EXPECT_FALSE(ExtractRect(cpu).IsEmpty());
}

TEST_F(DefaultSkin, LanguageFilesTranslateEveryTextOfTheSkin)
{
    // LanguageTable lists the language files by Windows language id; English (1033) and German
    // (1031) must both be present, and the German file is the one checked.
    LanguageTable languages(kBin / "Language");
    auto files = languages.Files();
    ASSERT_TRUE(files.count(1033));
    ASSERT_TRUE(files.count(1031));
    const fs::path german = files[1031];
    // Each German character above a blank must have a glyph with a positive advance in this face
    // at 9 points.
    auto font = Font::Create(FontSpec{L"DejaVu Sans", PointsToHeight(9)});
    int checked = 0;
    for (const std::wstring& d : kDialogs)
        for (const wchar_t* kind : {L"BUTTONS", L"TEXTINFO", L"STRINGSINFO"})
            for (std::wstring line : Lines(d + L"/" + kind)) {
                // The text to translate is token 10 of a button line, token 13 of a text line with
                // its line breaks expanded, or the first token of a STRINGSINFO line.
                auto t = Tokens(kind == std::wstring(L"BUTTONS") ? TabsToBlanks(line) : line);
                std::wstring text = kind == std::wstring(L"BUTTONS") ? t[10]
                                    : kind == std::wstring(L"TEXTINFO") ? ExpandLineBreaks(t[13])
                                                                        : t[0];
                // Texts without any letter, such as numbers or times, are skipped and not counted.
                if (text.empty() || std::none_of(text.begin(), text.end(), [](wchar_t c) { return std::iswalpha(c) != 0; }))
                    continue;
                // The German file has a section per dialog, keyed by the English text;
                // LanguageTable::Translate must give exactly what a direct profile read gives.
                std::wstring translated = GetPrivateProfileStringW(d, text, L"", german);
                EXPECT_FALSE(translated.empty()) << WideToUtf8(d) << ": no German for " << WideToUtf8(text);
                EXPECT_EQ(LanguageTable::Translate(german, d, text), translated);
                for (wchar_t c : translated) {
                    if (c > L' ') {
                        EXPECT_GT(font->GetGlyph(c, true).advance, 0) << "no glyph for " << WideToUtf8(std::wstring(1, c));
                    }
                }
                ++checked;
            }
    // More than 60 texts must have been checked, so a skin whose control sections were not read
    // cannot pass.
    EXPECT_GT(checked, 60);
    // A fixed menu text holding a non-ASCII letter must come back exactly.
    EXPECT_EQ(LanguageTable::Translate(german, L"MenuBar", L"Open Project(&O)"), L"Projekt öffnen(&O)");
}
