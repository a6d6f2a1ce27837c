/*
 * Renders one section of a skin from its skin.ini into a picture, without the program running. The
 * Impl constructor reads the sprite sheet, the named sprite rectangles, the enums and the font
 * styles once. Impl::Draw then lays over the section's Main picture its buttons, texts, strings,
 * progress bars, trackbars, combo boxes and edits, then the special lists of three sections, and
 * last its child views through recursion. Captions are translated with the state's language unless
 * the state supplies the text. TooBig runs the same drawing with a collector installed, so texts
 * that do not fit are reported.
 */
#include "support/skin_preview.h"

#include "outside/Prefhub/language_table.h"
#include "skin/ini_file.h"
#include "skin/skin_value.h"

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/painter.h"
#include "platform/graphics/picture.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Shifts a rectangle by a section's origin, so skin coordinates relative to a view become canvas
// coordinates.
RECT Offset(const RECT& r, int dx, int dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Splits a value into all its tokens by calling ExtractToken until nothing is left; the caller's
// string is a copy and stays whole.
std::vector<std::wstring> Tokens(std::wstring value)
{
    std::vector<std::wstring> out;
    while (!value.empty())
        out.push_back(ExtractToken(value));
    return out;
}

// The token at position i, or an empty string when the line is shorter, so fields missing from a
// short line read as empty instead of going out of range.
std::wstring At(const std::vector<std::wstring>& v, size_t i)
{
    return i < v.size() ? v[i] : std::wstring();
}

// A FONTSINFO entry. The default format applies only to a style built but not filled in. This file
// reads only colors[0], the normal text color, and colors[3], the chosen button's.
struct Style {
    FontPtr font;
    unsigned format = 0x25;
    RECT margins{};
    COLORREF colors[4]{};
};

}  // namespace

// State shared by every drawing step. It is built once per skin folder, and each Draw reads it.
struct SkinPreview::Impl {
    // The skin's folder, where skin.ini and every state picture are looked up.
    fs::path folder;
    // The program's folder. The tree list's snapshot and the template previews are read from its
    // Template folder.
    fs::path program;
    CIniFile ini;
    // The sprite sheet named by SKININFO/ImageList. Every sprite and every enum image is cut from
    // it.
    SurfacePtr sheet;
    // Keys are upper-cased names, so each lookup must pass its name through UpperCaseName too.
    std::map<std::wstring, RECT> sprites;
    // Upper-cased enum names mapped to their item names, which are sprite names.
    std::map<std::wstring, std::vector<std::wstring>> enums;
    // Keyed by the style name as written, not upper-cased. A reference in a different case finds
    // nothing, and the text is not drawn.
    std::map<std::wstring, Style> styles;
    // Mutable so that const drawing methods can fill the cache.
    mutable std::map<fs::path, SurfacePtr> pictures;
    // Where the texts that do not fit go while TooBig draws; null otherwise.
    mutable std::vector<std::wstring>* tooBig = nullptr;

    // Each table below is read as keys "1", "2", ... and stops at the first empty or missing key,
    // so a gap in the numbering ends the table early.
    Impl(fs::path f, fs::path p) : folder(std::move(f)), program(std::move(p)), ini((folder / "skin.ini").wstring())
    {
        sheet = LoadPicture(folder / WideToUtf8(ini.GetString(L"SKININFO", L"ImageList", L"")));
        std::vector<std::wstring> lines;
        ini.GetSection(L"IMAGELISTINFO", lines);
        for (int n = 1;; ++n) {
            std::wstring v = CIniFile::FindValue(lines, std::to_wstring(n), L"");
            if (v.empty())
                break;
            // An IMAGELISTINFO line is a sprite name followed by its rectangle on the sheet.
            std::wstring name = UpperCaseName(ExtractPlainToken(v));
            sprites[name] = ExtractRect(v);
        }
        ini.GetSection(L"ENUMS", lines);
        for (int n = 1;; ++n) {
            std::wstring v = CIniFile::FindValue(lines, std::to_wstring(n), L"");
            if (v.empty())
                break;
            std::wstring name = UpperCaseName(ExtractPlainToken(v));
            // An ENUMS line gives a name, a first and a last index, a skipped token, then the
            // items. At most last − first + 1 items are kept, and fewer if the line runs out. For
            // example, 0 and 3 with five item tokens keep only the first four.
            int first = TokenToInt(ExtractPlainToken(v));
            int last = TokenToInt(ExtractPlainToken(v));
            ExtractPlainToken(v);
            auto& items = enums[name];
            for (int i = first; i <= last && !v.empty(); ++i)
                items.push_back(ExtractPlainToken(v));
        }
        ini.GetSection(L"FONTSINFO", lines);
        for (int n = 1;; ++n) {
            std::wstring v = CIniFile::FindValue(lines, std::to_wstring(n), L"");
            if (v.empty())
                break;
            Style s;
            // A FONTSINFO line, in order: name, point size, weight, face, two skipped tokens, the
            // draw format, six skipped tokens, the margins as left, top, right, bottom, then four
            // colors.
            std::wstring name = ExtractToken(v);
            int points = TokenToInt(ExtractToken(v));
            int weight = TokenToInt(ExtractToken(v));
            std::wstring face = ExtractToken(v);
            ExtractToken(v);
            ExtractToken(v);
            s.font = Font::Create(FontSpec{face, PointsToHeight(points), weight});
            s.format = static_cast<unsigned>(TokenToInt(ExtractToken(v)));
            for (int i = 0; i < 6; ++i)
                ExtractToken(v);
            s.margins = ExtractRectLTRB(v);
            for (auto& c : s.colors)
                c = ExtractColor(v);
            styles[name] = s;
        }
    }

    // Each path is loaded at most once, and later calls return the cached surface.
    SurfacePtr Picture(const fs::path& path) const
    {
        auto it = pictures.find(path);
        if (it != pictures.end())
            return it->second;
        return pictures[path] = LoadPicture(path);
    }

    // The picture a section names under a state key such as Main, Down or Disabled, relative to
    // the skin folder; null when the key is empty.
    SurfacePtr StatePicture(const std::wstring& section, const wchar_t* key) const
    {
        std::wstring file = ini.GetString(section, key, L"");
        return file.empty() ? nullptr : Picture(folder / WideToUtf8(file));
    }

    // Unlike the constructor's tables, this walks keys "1" to the number of lines and skips empty
    // values, so a gap does not stop it. A key numbered above the line count is never read.
    std::vector<std::wstring> Lines(const std::wstring& section) const
    {
        std::vector<std::wstring> lines, out;
        ini.GetSection(section, lines);
        for (size_t n = 1; n <= lines.size(); ++n) {
            std::wstring v = CIniFile::FindValue(lines, std::to_wstring(n), L"");
            if (!v.empty())
                out.push_back(v);
        }
        return out;
    }

    // Draws nothing when the sprite or the sheet is missing. Without stretch the copy is cut to
    // the smaller of the target's size and the sprite's, so a sprite never spills past its
    // rectangle.
    void Sprite(Painter& p, const std::wstring& name, const RECT& at, bool stretch = false) const
    {
        auto it = sprites.find(UpperCaseName(name));
        if (it == sprites.end() || !sheet)
            return;
        const RECT& s = it->second;
        if (stretch)
            p.StretchBlt(at.left, at.top, at.Width(), at.Height(), *sheet, s.left, s.top, s.Width(), s.Height());
        else
            p.BitBlt(at.left, at.top, std::min(at.Width(), s.Width()), std::min(at.Height(), s.Height()), *sheet,
                     s.left, s.top);
    }

    // Copies the sprite at its own size and leaves pixels of the key color unpainted.
    void Keyed(Painter& p, const std::wstring& name, int x, int y, COLORREF key) const
    {
        auto it = sprites.find(UpperCaseName(name));
        if (it == sprites.end() || !sheet)
            return;
        const RECT& s = it->second;
        p.TransparentBlt(x, y, s.Width(), s.Height(), *sheet, s.left, s.top, s.Width(), s.Height(), key);
    }

    void Text(Painter& p, const std::wstring& text, RECT r, const FontPtr& font, COLORREF color, unsigned format) const
    {
        p.SelectFont(font);
        // The measurement comes after SelectFont, because NoteIfTooBig measures with whatever font
        // the painter holds.
        NoteIfTooBig(p, text, r, format);
        p.SetTextColor(color);
        p.SetBkMode(TRANSPARENT);
        p.DrawText(text, r, format);
    }

    // Records a text the rectangle cannot hold in the selected font: too wide
    // for one line, or too tall once broken into lines.
    void NoteIfTooBig(Painter& p, const std::wstring& text, const RECT& r, unsigned format) const
    {
        // Measuring happens only during TooBig, so plain drawing pays nothing for it.
        if (text.empty() || !tooBig)
            return;
        RECT need = r;
        // The measuring format keeps the alignment bits and adds DT_CALCRECT. It then uses exactly
        // one of DT_SINGLELINE or DT_WORDBREAK, matching the text's own mode, so multi-line text
        // wraps at the rectangle's width.
        p.DrawText(text, need, (format & ~DT_SINGLELINE & ~DT_WORDBREAK) | DT_CALCRECT |
                                   (format & DT_SINGLELINE ? DT_SINGLELINE : DT_WORDBREAK));
        const bool wide = need.Width() > r.Width();
        // Single-line text is checked only for width, because its height does not grow. A report
        // reads, for example, "Open" needs 52x16, has 40x16.
        const bool tall = !(format & DT_SINGLELINE) && need.Height() > r.Height();
        if (wide || tall)
            tooBig->push_back(L"\"" + text + L"\" needs " + std::to_wstring(need.Width()) + L"x" +
                              std::to_wstring(need.Height()) + L", has " + std::to_wstring(r.Width()) + L"x" +
                              std::to_wstring(r.Height()));
    }

    void Draw(Painter& p, const std::wstring& section, int ox, int oy, const PreviewState& st) const;
    void TreeRows(Painter& p, const std::wstring& section, int ox, int oy) const;
    void TemplateList(Painter& p, const std::wstring& section, int ox, int oy) const;
    void MenuBarItems(Painter& p, const std::wstring& section, int ox, int oy, const PreviewState& st) const;
};

void SkinPreview::Impl::Draw(Painter& p, const std::wstring& section, int ox, int oy, const PreviewState& st) const
{
    // The Down and Disabled pictures are the same size as Main and are used as sources: a region
    // is copied from them at the coordinates it has inside the section.
    SurfacePtr main = StatePicture(section, L"Main");
    SurfacePtr down = StatePicture(section, L"Down");
    SurfacePtr disabled = StatePicture(section, L"Disabled");
    if (main)
        p.BitBlt(ox, oy, main->Width(), main->Height(), *main, 0, 0);

    for (std::wstring line : Lines(section + L"/BUTTONS")) {
        // A BUTTONS line, after tabs become blanks: 0 name, 1 and 2 position, 3 and 4 size, 8
        // image enum, 10 caption, 11 style.
        auto t = Tokens(TabsToBlanks(line));
        std::wstring name = At(t, 0);
        RECT r = Offset(RECT{TokenToInt(At(t, 1)), TokenToInt(At(t, 2)), 0, 0}, ox, oy);
        r.right = r.left + TokenToInt(At(t, 3));
        r.bottom = r.top + TokenToInt(At(t, 4));
        bool chosen = name == st.chosenTab;
        auto value = st.values.find(name);
        std::wstring images = UpperCaseName(At(t, 8));
        // A value the state gives for the button picks an enum image by index; an out-of-range
        // index draws nothing. Otherwise the chosen tab shows its region of the Disabled picture.
        if (value != st.values.end() && !images.empty() && enums.count(images)) {
            const auto& items = enums.at(images);
            if (value->second >= 0 && static_cast<size_t>(value->second) < items.size())
                Sprite(p, items[value->second], r);
        } else if (chosen && disabled) {
            p.BitBlt(r.left, r.top, r.Width(), r.Height(), *disabled, r.left - ox, r.top - oy);
        }
        std::wstring caption = LanguageTable::Translate(st.language, section, At(t, 10));
        auto style = styles.find(At(t, 11));
        if (!caption.empty() && style != styles.end()) {
            const Style& s = style->second;
            RECT tr{r.left + s.margins.left, r.top + s.margins.top, r.right - s.margins.right, r.bottom - s.margins.bottom};
            // The caption sits inside the style's margins and uses the fourth color when the
            // button is the chosen tab.
            Text(p, caption, tr, s.font, s.colors[chosen ? 3 : 0], s.format);
        }
    }
    for (const std::wstring& line : Lines(section + L"/TEXTINFO")) {
        // A TEXTINFO line: token 1 is the face, 2 a bold flag, 4 the point size and 5 the format.
        // The color, rectangle and text come after the first six tokens, so they are read again
        // from a copy of the line.
        auto t = Tokens(line);
        std::wstring name = At(t, 0);
        auto font = Font::Create(FontSpec{At(t, 1), PointsToHeight(TokenToInt(At(t, 4))),
                                          TokenToInt(At(t, 2)) ? FW_BOLD : FW_NORMAL});
        std::wstring rest = line;
        for (int i = 0; i < 6; ++i)
            ExtractToken(rest);
        COLORREF color = ExtractColor(rest);
        RECT r = Offset(ExtractRect(rest), ox, oy);
        // Line breaks are expanded before translation, so the language file's key must hold the
        // expanded text.
        std::wstring text = LanguageTable::Translate(st.language, section, ExpandLineBreaks(ExtractToken(rest)));
        if (auto it = st.texts.find(name); it != st.texts.end())
            text = it->second;
        Text(p, text, r, font, color, static_cast<unsigned>(ParseFormatNumber(At(t, 5))));
    }
    for (std::wstring line : Lines(section + L"/STRINGSINFO")) {
        // A STRINGSINFO line: text, rectangle, point size, weight, format and color, always drawn
        // in DejaVu Sans.
        std::wstring text = LanguageTable::Translate(st.language, section, ExtractToken(line));
        RECT r = Offset(ExtractRect(line), ox, oy);
        int points = TokenToInt(ExtractToken(line));
        int weight = TokenToInt(ExtractToken(line));
        unsigned format = static_cast<unsigned>(TokenToInt(ExtractToken(line)));
        COLORREF color = ExtractColor(line);
        Text(p, text, r, Font::Create(FontSpec{L"DejaVu Sans", PointsToHeight(points), weight}), color, format);
    }
    for (std::wstring line : Lines(section + L"/PROGRESSINFO")) {
        std::wstring name = ExtractToken(line);
        ExtractToken(line);
        RECT r = Offset(ExtractRect(line), ox, oy);
        ExtractToken(line);
        ExtractToken(line);
        std::wstring layers = UpperCaseName(ExtractToken(line));
        // Without a state value the bar shows 0 percent. For example, a 200-pixel bar at 35
        // percent fills 70 pixels.
        int percent = st.values.count(name) ? st.values.at(name) : 0;
        int filled = r.Width() * percent / 100;
        if (!layers.empty() && enums.count(layers)) {
            const auto& items = enums.at(layers);
            // Enum item 0 is the track, stretched over the whole bar. Item 1 is the fill, whose
            // source is cut to the same percentage of its width. Item 3 is the thumb, keyed on
            // black.
            Sprite(p, At(items, 0), r, true);
            auto bar = sprites.find(UpperCaseName(At(items, 1)));
            if (bar != sprites.end() && filled > 0)
                p.StretchBlt(r.left, r.top, filled, r.Height(), *sheet, bar->second.left, bar->second.top,
                             bar->second.Width() * percent / 100, bar->second.Height());
            auto thumb = sprites.find(UpperCaseName(At(items, 3)));
            if (thumb != sprites.end()) {
                int tw = thumb->second.Width();
                // The clamp keeps the thumb's left edge between the bar's start and its width
                // minus the thumb's width.
                Keyed(p, At(items, 3), r.left + std::clamp((r.Width() - tw) * percent / 100, 0, r.Width() - tw), r.top,
                      RGB(0, 0, 0));
            }
        } else if (down && filled > 0) {
            p.BitBlt(r.left, r.top, filled, r.Height(), *down, r.left - ox, r.top - oy);
        }
    }
    for (std::wstring line : Lines(section + L"/TRACKBARINFO")) {
        // A TRACKBARINFO line: name, thumb sprite, three skipped tokens, rectangle, a skip,
        // position, a skip, low and high bounds, then the layers enum.
        std::wstring name = ExtractToken(line);
        std::wstring thumb = ExtractToken(line);
        for (int i = 0; i < 3; ++i)
            ExtractToken(line);
        RECT r = Offset(ExtractRect(line), ox, oy);
        ExtractToken(line);
        int pos = TokenToInt(ExtractToken(line));
        ExtractToken(line);
        int lo = TokenToInt(ExtractToken(line));
        int hi = TokenToInt(ExtractToken(line));
        std::wstring layers = UpperCaseName(ExtractToken(line));
        if (st.values.count(name))
            pos = st.values.at(name);
        // hi <= lo is skipped, so the divisions below never divide by zero or a negative span.
        if (layers.empty() || !enums.count(layers) || hi <= lo)
            continue;
        const auto& items = enums.at(layers);
        Sprite(p, At(items, 0), r, true);
        auto filled = sprites.find(UpperCaseName(At(items, 1)));
        int w = r.Width() * (pos - lo) / (hi - lo);
        if (filled != sprites.end() && w > 0)
            p.StretchBlt(r.left, r.top, w, r.Height(), *sheet, filled->second.left, filled->second.top,
                         filled->second.Width() * (pos - lo) / (hi - lo), filled->second.Height());
        auto t = sprites.find(UpperCaseName(thumb));
        if (t != sprites.end()) {
            int tw = t->second.Width(), th = t->second.Height();
            // The thumb's center moves from half a thumb in, across the width minus one thumb. For
            // example, a 100-pixel track, a 10-pixel thumb and position 5 of 0..10 give a center
            // at left+50 and a drawn left edge at left+45. It is centered vertically and keyed on
            // blue.
            int x = r.left + tw / 2 + (r.Width() - tw) * (pos - lo) / (hi - lo);
            Keyed(p, thumb, x - tw / 2, r.top + (r.Height() - th) / 2, RGB(0, 0, 255));
        }
    }
    for (std::wstring line : Lines(section + L"/COMBOBOXINFO")) {
        auto t = Tokens(line);
        std::wstring name = At(t, 0);
        RECT r = Offset(RECT{TokenToInt(At(t, 1)), TokenToInt(At(t, 2)), 0, 0}, ox, oy);
        r.right = r.left + TokenToInt(At(t, 3));
        r.bottom = r.top + TokenToInt(At(t, 4));
        std::wstring rest = line;
        for (int i = 0; i < 6; ++i)
            ExtractToken(rest);
        COLORREF caption = ExtractColor(rest);
        // Token 30 is the shown text and tokens from 31 on are the items. The caption color comes
        // after the first six tokens of a copy of the line.
        std::wstring text = LanguageTable::Translate(st.language, section, At(t, 30));
        if (auto it = st.texts.find(name); it != st.texts.end())
            text = it->second;
        // The text rectangle leaves 5 pixels on the left and 28 on the right, the room the drop
        // button takes.
        RECT tr{r.left + 5, r.top, r.right - 28, r.bottom};
        Text(p, text, tr, Font::DefaultGui(), caption, 0x24);
        // Every item may be the chosen one.
        p.SelectFont(Font::DefaultGui());
        for (size_t i = 31; i < t.size(); ++i)
            NoteIfTooBig(p, LanguageTable::Translate(st.language, section, t[i]), tr, 0x24);
    }
    for (std::wstring line : Lines(section + L"/EDITS")) {
        std::wstring name = ExtractToken(line);
        RECT r = Offset(ExtractRect(line), ox, oy);
        COLORREF color = ExtractColor(line);
        // An edit is drawn only when the state gives it a text; otherwise its area shows the
        // section's picture as it is.
        if (auto it = st.texts.find(name); it != st.texts.end())
            Text(p, it->second, r, Font::DefaultGui(), color, 0x24);
    }
    if (section == L"DVDTreeList")
        TreeRows(p, section, ox, oy);
    if (section == L"MenuTemplateList")
        TemplateList(p, section, ox, oy);
    if (section == L"MenuBar")
        MenuBarItems(p, section, ox, oy, st);

    // Child views come last, so they are painted over the parent. Each APPVIEWS rectangle's corner
    // is added to the parent's origin, and a view the state hides is left out with everything
    // under it.
    for (std::wstring line : Lines(section + L"/APPVIEWS")) {
        std::wstring name = ExtractToken(line);
        RECT r = ExtractRect(line);
        if (!st.hiddenViews.count(name))
            Draw(p, name, ox + r.left, oy + r.top, st);
    }
}

void SkinPreview::Impl::TreeRows(Painter& p, const std::wstring& section, int ox, int oy) const
{
    // Every tree element is a section key: a rectangle relative to its row, then an enum or style
    // name.
    auto key = [&](const wchar_t* k) { return ini.GetString(section, k, L""); };
    auto set = [&](const wchar_t* k, RECT& r, std::wstring& e) {
        std::wstring v = key(k);
        r = ExtractRect(v);
        e = UpperCaseName(ExtractToken(v));
    };
    auto item = [&](const std::wstring& e, int i) {
        // An item for an unknown enum or an out-of-range index is an empty name.
        return enums.count(e) && static_cast<size_t>(i) < enums.at(e).size() ? enums.at(e)[i] : std::wstring();
    };
    auto text = [&](const wchar_t* k, int x, int y, const std::wstring& s) {
        std::wstring v = key(k);
        RECT r = Offset(ExtractRect(v), x, y);
        auto style = styles.find(ExtractToken(v));
        if (style != styles.end())
            Text(p, s, r, style->second.font, style->second.colors[0], style->second.format);
    };
    auto snapshot = [&](const wchar_t* k, int x, int y) {
        std::wstring v = key(k);
        RECT r = Offset(ExtractRect(v), x, y);
        if (auto pic = Picture(program / "Template" / "default_Snapshot.png"))
            p.StretchBlt(r.left, r.top, r.Width(), r.Height(), *pic, 0, 0, pic->Width(), pic->Height());
    };
    RECT title, chapter, b;
    std::wstring titleEnum, chapterEnum, e;
    set(L"FirstTitle", title, titleEnum);
    set(L"FirstChapter", chapter, chapterEnum);
    int y = oy;
    // Six fixed sample rows, titles and chapters mixed. State indexes the row's enum, and for a
    // title state 1 also picks item 1 of the delete button.
    struct Row { bool isTitle; int state; const wchar_t* name; const wchar_t* info; };
    const Row rows[] = {
        {true, 0, L"title 1", L" 3 chapters"}, {false, 0, L"holiday_beach.mp4", L"MPEG-4, 1280x720, 25 fps, AAC 128 kb/s"},
        {false, 2, L"holiday_dinner.mkv", L"H.264, 1920x1080, 30 fps, AC-3 384 kb/s"},
        {false, 1, L"fireworks.avi", L"MPEG-4, 720x576, 25 fps, MP3 192 kb/s"}, {true, 1, L"title 2", L" 1 chapters"},
        {true, 0, L"title 3", L" 2 chapters"},
    };
    for (int i = 0; i < 6; ++i) {
        const Row& row = rows[i];
        int x = ox;
        if (row.isTitle) {
            Sprite(p, item(titleEnum, row.state), Offset(title, x, y));
            set(L"ExpandBtn", b, e);
            // Only the first row shows expand image 4. Its move-up button shows image 3, and so
            // does the first chapter's.
            Sprite(p, item(e, i == 0 ? 4 : 0), Offset(b, x, y));
            const wchar_t* buttons[] = {L"AddChapterBtn", L"MoveUpBtn", L"MoveDownBtn", L"DelBtn"};
            for (int k = 0; k < 4; ++k) {
                set(buttons[k], b, e);
                Sprite(p, item(e, (k == 1 && i == 0) ? 3 : (row.state == 1 && k == 3 ? 1 : 0)), Offset(b, x, y));
            }
            snapshot(L"TitleSnapshot", x, y);
            text(L"TitleName", x, y, row.name);
            text(L"ChapterNum", x, y, row.info);
            text(L"TitleDuration", x, y, L"00:12:48");
            // Rows stack downward, each advancing by the height of its kind's first rectangle.
            y += title.Height();
        } else {
            Sprite(p, item(chapterEnum, row.state), Offset(chapter, x, y));
            const wchar_t* buttons[] = {L"EditChapterBtn", L"MoveUpChapterBtn", L"MoveDownChapterBtn", L"DelChapterBtn"};
            for (int k = 0; k < 4; ++k) {
                set(buttons[k], b, e);
                Sprite(p, item(e, (k == 1 && i == 1) ? 3 : (row.state == 1 && k == 1 ? 1 : 0)), Offset(b, x, y));
            }
            snapshot(L"ChapterSnapshot", x, y);
            text(L"ChapterName", x, y, row.name);
            text(L"FileInfo", x, y, row.info);
            y += chapter.Height();
        }
    }
}

void SkinPreview::Impl::TemplateList(Painter& p, const std::wstring& section, int ox, int oy) const
{
    auto rect = [&](const wchar_t* k) {
        std::wstring v = ini.GetString(section, k, L"");
        return ExtractRect(v);
    };
    auto color = [&](const wchar_t* k) {
        std::wstring v = ini.GetString(section, k, L"");
        return ExtractColor(v);
    };
    RECT item = rect(L"FirstItem"), image = rect(L"FirstItemImage"), name = rect(L"FirstItemName");
    // Row i starts i × (item height + ItemSpan) below the origin, and the second row is filled
    // with the selection color.
    int span = static_cast<int>(ini.GetInt(section, L"ItemSpan", 0));
    const wchar_t* names[] = {L"Plain", L"Evening", L"Meadow"};
    for (int i = 0; i < 3; ++i) {
        int dy = oy + i * (item.Height() + span);
        RECT it = Offset(item, ox, dy);
        p.FillRect(it, i == 1 ? color(L"SelectColor") : color(L"Background"));
        fs::path dir = program / "Template" / names[i];
        SurfacePtr preview;
        // The preview is any file in the template's folder whose name contains "review". If
        // several match, the last in directory order wins. A missing folder makes
        // directory_iterator throw.
        for (const auto& f : fs::directory_iterator(dir))
            if (f.path().filename().string().find("review") != std::string::npos)
                preview = Picture(f.path());
        RECT im = Offset(image, ox, dy);
        if (preview) {
            p.SetStretchBltMode(HALFTONE);
            p.StretchBlt(im.left, im.top, im.Width(), im.Height(), *preview, 0, 0, preview->Width(), preview->Height());
        }
        Text(p, names[i], Offset(name, ox, dy), Font::Create(FontSpec{L"Arial", 15}), color(L"NameColor"), 0x29);
    }
}

void SkinPreview::Impl::MenuBarItems(Painter& p, const std::wstring& section, int ox, int oy,
                                     const PreviewState& st) const
{
    // Without a known TextFont style no menu item is drawn.
    auto style = styles.find(ini.GetString(section, L"TextFont", L""));
    if (style == styles.end())
        return;
    std::wstring colors = ini.GetString(section, L"TextColor", L"");
    COLORREF text = ExtractColor(colors);
    std::wstring first = ini.GetString(section, L"FirstBtnRect", L"");
    RECT r = ExtractRect(first);
    int span = static_cast<int>(ini.GetInt(section, L"BtnHSpan", 8));
    int x = r.left;
    for (const wchar_t* english : {L"File", L"Edit", L"Tools", L"Help"}) {
        std::wstring item = LanguageTable::Translate(st.language, section, english);
        p.SelectFont(style->second.font);
        // The font is selected before measuring, so each item is as wide as its translated text
        // plus BtnHSpan (8 by default). For example, a 24-pixel "File" takes 32 pixels, and "Edit"
        // starts there.
        int w = p.GetTextExtent(item).cx + span;
        Text(p, item, RECT{ox + x, oy + r.top, ox + x + w, oy + r.bottom}, style->second.font, text, 0x25);
        x += w;
    }
}

SkinPreview::SkinPreview(fs::path skinFolder, fs::path programFolder)
    : m(std::make_unique<Impl>(std::move(skinFolder), std::move(programFolder)))
{
}

SkinPreview::~SkinPreview() = default;

std::vector<std::wstring> SkinPreview::TooBig(const std::wstring& section, const PreviewState& state) const
{
    std::vector<std::wstring> found;
    // The collector points at a local vector for this one draw only and is cleared before the
    // vector goes away. The drawn picture is discarded.
    m->tooBig = &found;
    Draw(section, state);
    m->tooBig = nullptr;
    return found;
}

SurfacePtr SkinPreview::Draw(const std::wstring& section, const PreviewState& state) const
{
    SurfacePtr main = m->StatePicture(section, L"Main");
    // A section without a Main picture draws nothing. Otherwise the canvas takes that picture's
    // size, and the section's origin is its corner.
    if (!main)
        return nullptr;
    auto canvas = Surface::Create(main->Width(), main->Height(), 0xFF000000u);
    Painter painter(canvas);
    m->Draw(painter, section, 0, 0, state);
    return canvas;
}
