/*
 * Splits the numbered lines of a skinned dialog's control sections into one record per control
 * kind. ControlSectionLines first counts the section's keys, either by key names or by copying the
 * section, and then fetches keys "1" up to that count by number. Each Parse function feeds one
 * line through a Tokens cursor, which takes tokens off the front in the fixed field order of that
 * control kind, under the skin's comma rule.
 */
#include "skin/control_lines.h"

namespace nsSkin {

namespace {

// Takes tokens off the front of a line under one comma rule.
class Tokens {
public:
    // Holds its own copy of the line. Each call removes one token, so the order of calls in a
    // Parse function is the order of the fields in the line.
    Tokens(std::wstring line, CommaEscape commas) : m_line(std::move(line)), m_commas(commas) {}

    std::wstring Text() { return ExtractToken(m_line, m_commas); }
    std::wstring Name() { return UpperCaseName(Text()); }
    int Int() { return ExtractInt(m_line, m_commas); }
    RECT Rect() { return ExtractRect(m_line, m_commas); }
    COLORREF Color() { return ExtractColor(m_line, m_commas); }

private:
    std::wstring m_line;
    CommaEscape m_commas;
};

}  // namespace

std::vector<std::pair<int, std::wstring>> ControlSectionLines(const CIniFile& ini, const std::wstring& section,
                                                              KeyReading keys, bool stopAtGap)
{
    std::vector<std::pair<int, std::wstring>> out;
    // The count only bounds the numbers tried. A section with keys 1, 2 and 5 gives a count of 3,
    // so key 5 is never read, whether or not the loop stops at the missing 3.
    const size_t count = keys == KeyReading::KeyByKey ? ini.KeyNames(section).size() : [&] {
        std::vector<std::wstring> lines;
        ini.GetSection(section, lines);
        return lines.size();
    }();
    for (size_t n = 1; n <= count; ++n) {
        std::wstring line = ini.GetString(section, std::to_wstring(n), L"");
        // A line of only blanks counts as a gap, but the untrimmed line is what gets stored.
        if (TrimSkinSpace(line).empty()) {
            if (stopAtGap)
                break;
            continue;
        }
        // The key number goes with the line so that a caller can match each record to its key.
        out.emplace_back(static_cast<int>(n), std::move(line));
    }
    return out;
}

ButtonLine ParseButtonLine(std::wstring line, const SkinReading& reading)
{
    // Only button lines turn tabs into blanks before splitting.
    Tokens t(TabsToBlanks(std::move(line)), reading.commas);
    ButtonLine b;
    b.name = t.Name();
    b.rect = t.Rect();
    b.tip = t.Text();
    // TakeGroupPrefix strips the group prefix from the tip and tells whether it was there.
    b.group = TakeGroupPrefix(b.tip);
    b.checked = t.Text();
    b.maskSprite = t.Name();
    b.imageEnum = t.Text();
    b.tipEnum = t.Text();
    b.caption = t.Text();
    b.fontStyle = t.Text();
    b.captionEnum = t.Text();
    return b;
}

LabelLine ParseLabelLine(std::wstring line, const SkinReading& reading)
{
    Tokens t(std::move(line), reading.commas);
    LabelLine l;
    l.name = t.Text();
    l.face = t.Text();
    l.bold = t.Int();
    l.italic = t.Int();
    l.points = t.Int();
    const std::wstring format = t.Text();
    // With prefixedFormats the format token goes through ParseFormatNumber; otherwise TokenToInt
    // reads it.
    l.format = static_cast<UINT>(reading.prefixedFormats ? ParseFormatNumber(format) : TokenToInt(format));
    l.color = t.Color();
    l.rect = t.Rect();
    l.caption = ExpandLineBreaks(t.Text());
    l.tip = t.Text();
    l.backgroundEnum = t.Text();
    l.marquee = t.Text();
    return l;
}

SliderLine ParseSliderLine(std::wstring line, const SkinReading& reading)
{
    Tokens t(std::move(line), reading.commas);
    SliderLine s;
    s.name = t.Name();
    // The four thumb names follow the name directly, in array order.
    for (std::wstring& thumb : s.thumbs)
        thumb = t.Name();
    s.rect = t.Rect();
    s.orientation = t.Name();
    s.position = t.Int();
    s.tip = t.Text();
    s.minimum = t.Int();
    s.maximum = t.Int();
    s.channelEnum = t.Text();
    return s;
}

ProgressLine ParseProgressLine(std::wstring line, const SkinReading& reading)
{
    Tokens t(std::move(line), reading.commas);
    ProgressLine p;
    p.name = t.Text();
    p.tip = t.Text();
    p.rect = t.Rect();
    p.orientation = t.Text();
    p.maskSprite = t.Text();
    p.layerEnum = t.Text();
    p.notifyMode = t.Text();
    p.fixed = t.Int();
    return p;
}

EditLine ParseEditLine(std::wstring line, const SkinReading& reading)
{
    Tokens t(std::move(line), reading.commas);
    EditLine e;
    e.name = t.Name();
    e.rect = t.Rect();
    e.color = t.Color();
    e.tip = t.Text();
    e.readOnly = t.Int();
    e.kept = t.Text();
    e.number = t.Int();
    e.password = t.Int();
    e.extraStyle = static_cast<DWORD>(t.Int());
    return e;
}

ListBoxLine ParseListBoxLine(std::wstring line, const SkinReading& reading)
{
    Tokens t(std::move(line), reading.commas);
    ListBoxLine l;
    l.name = t.Text();
    l.rect = t.Rect();
    l.color = t.Color();
    l.tip = t.Text();
    return l;
}

ComboLine ParseComboLine(std::wstring line, const SkinReading& reading)
{
    Tokens t(std::move(line), reading.commas);
    ComboLine c;
    c.name = t.Text();
    c.rect = t.Rect();
    c.tip = t.Text();
    // The editable flag comes from the same group prefix that a button's tip carries.
    c.editable = TakeGroupPrefix(c.tip);
    c.caption = t.Color();
    c.colors.text = t.Color();
    c.colors.background = t.Color();
    c.colors.selectedText = t.Color();
    c.colors.selectedBackground = t.Color();
    c.colors.frame = t.Color();
    c.layered = t.Int();
    // When this test fails, the tokens after layered are read as items instead.
    if (c.editable || reading.comboPicturesAlways) {
        c.imageEnum = t.Text();
        c.editRect = t.Rect();
    }
    // Items run up to the first empty token, so an empty item ends the list and anything after it
    // is dropped.
    for (std::wstring item = t.Text(); !item.empty(); item = t.Text())
        c.items.push_back(std::move(item));
    return c;
}

}  // namespace nsSkin
