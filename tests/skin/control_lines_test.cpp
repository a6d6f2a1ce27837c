// A control line split under the program's skin reading and under a module's:
// comma escape, label format numbers and the combo box picture tokens.
#include "skin/control_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The default SkinReading is the program's; the module's reads key by key with no comma escape.
const nsSkin::SkinReading kProgram;
const nsSkin::SkinReading kModule{KeyReading::KeyByKey, CommaEscape::None, false, false};

// A combo box line up to its layered flag; `tip` decides whether it is editable.
std::wstring ComboHead(const std::wstring& tip)
{
    // The line holds 18 numbers 0, 10 … 170 after the tip; the last three, 150, 160 and 170,
    // become the frame colour every case checks, and the final 1 is the layered flag.
    std::wstring line = L"cobo,1,2,30,20," + tip;
    for (int i = 0; i < 18; ++i)
        line += L"," + std::to_wstring(i * 10);
    return line + L",1";
}

TEST(ControlLines, EachReadingSplitsALineItsOwnWay)
{
    struct Case {
        const char* what;
        const nsSkin::SkinReading* reading;
        std::wstring line;
        std::vector<std::wstring> items;
        std::wstring imageEnum;
        RECT editRect;
    };
    // A tip starting with "group" makes the box editable.
    const std::wstring plain = ComboHead(L"Size"), editable = ComboHead(L"groupName");
    // Under the program's reading, a plain box has five empty picture fields between the flag and
    // the items; under the module's, items start right after the flag, and an empty field there
    // leaves no items. An editable box reads an image name and four numbers, the last two a width
    // and height: 5, 2, 60, 16 give the rectangle 5, 2, 65, 18.
    const Case cases[] = {
        {"program, plain box: picture tokens come first", &kProgram, plain + L",,,,,,DVD,Mini", {L"DVD", L"Mini"},
         L"", RECT{}},
        {"module, plain box: items follow the flag", &kModule, plain + L",DVD,Mini", {L"DVD", L"Mini"}, L"",
         RECT{}},
        {"module, plain box with the program's gap: no items", &kModule, plain + L",,,,,,DVD,Mini", {}, L"",
         RECT{}},
        {"program, editable box", &kProgram, editable + L",FACES,5,2,60,16,One", {L"One"}, L"FACES",
         RECT{5, 2, 65, 18}},
        {"module, editable box", &kModule, editable + L",FACES,5,2,60,16,One", {L"One"}, L"FACES",
         RECT{5, 2, 65, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const nsSkin::ComboLine combo = nsSkin::ParseComboLine(c.line, *c.reading);
        EXPECT_EQ(combo.items, c.items);
        EXPECT_EQ(combo.imageEnum, c.imageEnum);
        EXPECT_EQ(combo.editRect.left, c.editRect.left);
        EXPECT_EQ(combo.editRect.right, c.editRect.right);
        EXPECT_EQ(combo.editRect.bottom, c.editRect.bottom);
        EXPECT_EQ(combo.colors.frame, RGB(150, 160, 170));
        EXPECT_EQ(combo.layered, 1);
    }
}

TEST(ControlLines, LabelFormatsAndEscapedCommas)
{
    // Under the program's reading the format "0x25" is hex, 37; "\," becomes a comma and "\n" a
    // line break; the rectangle fields 60, 10, 80, 20 give right = 60 + 80 = 140.
    const std::wstring line = L"Name,Face,1,0,10,0x25,1,2,3,60,10,80,20,a\\,b\\ntwo,tip,LOOKS,0";
    const nsSkin::LabelLine program = nsSkin::ParseLabelLine(line, kProgram);
    EXPECT_EQ(program.format, 37u);
    EXPECT_EQ(program.caption, L"a,b\ntwo");
    EXPECT_EQ(program.tip, L"tip");
    EXPECT_EQ(program.backgroundEnum, L"LOOKS");
    EXPECT_EQ(program.color, RGB(1, 2, 3));
    EXPECT_EQ(program.rect.right, 140);

    // The module: decimal formats only, and the comma ends the caption.
    const nsSkin::LabelLine module = nsSkin::ParseLabelLine(line, kModule);
    // The module reads formats as decimal only, so "0x25" stops at the "x" and gives 0.
    EXPECT_EQ(module.format, 0u);
    // Without the escape, the backslash stays and the comma ends the caption, shifting the rest of
    // the caption into the tip.
    EXPECT_EQ(module.caption, L"a\\");
    EXPECT_EQ(module.tip, L"b\\ntwo");
}

TEST(ControlLines, ButtonNamesAreUpperCasedAndGroupTipsMarked)
{
    // The name's trailing tab is dropped and the name upper-cased; the "group" prefix sets the
    // group flag and is removed, and the tip's first letter is upper-cased; the mask sprite name
    // is upper-cased too.
    const nsSkin::ButtonLine b =
        nsSkin::ParseButtonLine(L"play\t,1,2,3,4,groupPlay now,TRUE,mask,IMG,TIPS,Go,Title,CAPS", kProgram);
    EXPECT_EQ(b.name, L"PLAY");
    EXPECT_EQ(b.rect.right, 4);
    EXPECT_TRUE(b.group);
    EXPECT_EQ(b.tip, L"Play now");
    EXPECT_EQ(b.maskSprite, L"MASK");
    EXPECT_EQ(b.caption, L"Go");
    EXPECT_EQ(b.fontStyle, L"Title");
    EXPECT_EQ(b.captionEnum, L"CAPS");
}

}  // namespace
