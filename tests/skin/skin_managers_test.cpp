/*
 * Checks the skin managers that read a skin.ini: the image list cuts named sprites out of one
 * sheet, the enum manager maps an index to an item, and the font manager builds styles whose fonts
 * come from a shared cache. Each fixture test writes a 64 x 32 pattern picture and an ini into a
 * scratch folder, calls Load and then queries the manager. Load answers 1 when the file was read
 * and 0 when it was missing. Numbered ini entries are read from 1 upward, and reading stops at the
 * first missing number. Separate tests cover font key packing and ordering, the bitmap file cache
 * and the process-wide enum lookup.
 */
#include "skin/enum_manager.h"
#include "skin/font_manager.h"
#include "skin/image_file_cache.h"
#include "skin/image_list_manager.h"

#include "support/pattern_picture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using test_support::PatternPicture;
using test_support::PatternPixel;

// A skin folder with a 64 x 32 sheet and the given skin.ini.
class SkinManagers : public ::testing::Test {
protected:
    // Writes the sheet and the ini together and must run before Load. The sheet is a pattern
    // picture, so any pixel can be checked against PatternPixel.
    void Skin(const std::string& ini)
    {
        dir.WritePicture("sheet.png", *PatternPicture(64, 32));
        dir.WriteFile("skin.ini", ini);
    }
    std::wstring IniPath() const { return dir.Wide() + L"/skin.ini"; }

    ScratchFolder dir;
};

TEST_F(SkinManagers, ImageListCutsNamedSprites)
{
    // Entries are name,x,y,width,height. Entry 3 repeats entry 1 apart from case, and edge runs
    // past the sheet, since 60+10 > 64 and 30+10 > 32.
    Skin("[SKININFO]\nImageList=sheet.png\n[IMAGELISTINFO]\n"
         "1=btn_ok,0,0,20,10\n2=spaced ,5,6,7,8\n3=Btn_OK,1,1,1,1\n4=edge,60,30,10,10\n");
    nsSkin::CSkinImageListManager list;
    EXPECT_EQ(list.Load(IniPath()), 1);

    struct Case {
        const wchar_t* name;
        RECT rect;
    };
    // Rectangles come back as left,top,right,bottom: "spaced " at 5,6 with size 7,8 gives
    // {5,6,12,14}, and edge is not clipped to the sheet.
    const Case cases[] = {
        {L"Btn_Ok", {0, 0, 20, 10}},    // case ignored, the first of two matches
        {L"BTN_OK", {0, 0, 20, 10}},
        {L"SPACED ", {5, 6, 12, 14}},   // the blank before the comma stays in the name
        {L"spaced", {}},
        {L"missing", {}},
        {L"edge", {60, 30, 70, 40}},
    };
    for (const Case& c : cases) {
        // r starts non-empty, so a miss can be seen overwriting it with an empty rectangle.
        RECT r{1, 2, 3, 4};
        SurfacePtr sheet = list.GetSpriteRect(c.name, r);
        // The sheet is returned even for names that are not found.
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Width(), 64);
        EXPECT_EQ(r, c.rect) << testing::PrintToString(std::wstring(c.name));
    }
    // Names are stored upper-cased, in file order.
    EXPECT_EQ(list.Names()[0], L"BTN_OK");

    SurfacePtr image = list.GetImage(L"btn_ok");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 20);
    EXPECT_EQ(image->Height(), 10);
    // The image is a copy of the sprite, so its bottom-right pixel matches sheet pixel (19,9).
    EXPECT_EQ(image->Pixel(19, 9), PatternPixel(19, 9));
    // A sprite reaching past the sheet is copied as far as the sheet goes.
    SurfacePtr edge = list.GetImage(L"EDGE");
    ASSERT_TRUE(edge);
    // Edge starts at 60,30, so its pixel (3,1) is sheet pixel (63,31), the sheet's last. Pixels
    // (4,1) and (3,2) lie beyond the sheet and come out opaque black.
    EXPECT_EQ(edge->Pixel(3, 1), PatternPixel(63, 31));
    EXPECT_EQ(edge->Pixel(4, 1), 0xFF000000u);
    EXPECT_EQ(edge->Pixel(3, 2), 0xFF000000u);
    EXPECT_FALSE(list.GetImage(L"missing"));
}

TEST_F(SkinManagers, ImageListFromTheFolderAndAfterAFailedSheet)
{
    Skin("[SKININFO]\nImageList=sheet.png\n[IMAGELISTINFO]\n1=a,0,0,4,4\n2=b,4,0,4,4\n4=d,0,0,1,1\n");
    nsSkin::CSkinImageListManager list;
    // Load also accepts the folder and reads the skin.ini inside it.
    list.Load(dir.Wide());  // the folder itself
    EXPECT_EQ(list.Names(), (std::vector<std::wstring>{L"A", L"B"}));  // stops at the gap
    RECT r;
    // held keeps the 64-wide sheet for the checks after the reloads.
    SurfacePtr held = list.GetSpriteRect(L"a", r);

    // A sheet that does not load: the old sheet stays, the sprites go.
    dir.WriteFile("skin.ini", "[SKININFO]\nImageList=nothing.png\n[IMAGELISTINFO]\n1=a,0,0,4,4\n");
    list.Load(IniPath());
    EXPECT_TRUE(list.Names().empty());
    EXPECT_EQ(list.GetSpriteRect(L"a", r), held);
    EXPECT_TRUE(r.IsEmpty());

    // A new sheet replaces the old one; whoever held the old one keeps it.
    dir.WritePicture("other.png", *PatternPicture(8, 8));
    dir.WriteFile("skin.ini", "[SKININFO]\nImageList=other.png\n[IMAGELISTINFO]\n1=a,0,0,4,4\n");
    list.Load(IniPath());
    SurfacePtr now = list.GetSpriteRect(L"a", r);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->Width(), 8);
    // held still reports the 64-wide sheet after the list switched to the 8 x 8 one.
    EXPECT_EQ(held->Width(), 64);
}

TEST_F(SkinManagers, EnumerationItems)
{
    // Lines are name,start,end,step,items. Each item stands for step consecutive indices counted
    // from start; indices outside start..end or past the items give "". Zero, Backwards and Mid
    // cover a zero step, a start after the end and an empty item.
    Skin("[ENUMS]\n1=STATE,0,2,1,a,b,c\n2=E,1,2,2,x,y\n3=Short,0,3,1,p\n4=Zero,0,1,0,z\n"
         "5=Backwards,3,1,1,q\n6=Mid,0,2,1,a,,c\n8=After,0,0,1,gap\n");
    nsSkin::CSkinEnumManager enums;
    ASSERT_EQ(enums.Load(IniPath()), 1);
    EXPECT_EQ(enums.Enums().size(), 6u);  // stops at the gap before 8

    struct Case {
        const wchar_t* name;
        int index;
        const wchar_t* item;
    };
    // Names match regardless of case, and -1 lies before STATE's start.
    const Case cases[] = {
        {L"state", 1, L"b"}, {L"STATE", 0, L"a"}, {L"State", 2, L"c"}, {L"state", 3, L""}, {L"state", -1, L""},
        // Items x, x, y, y: index 2 is the second entry, still x.
        {L"E", 1, L"x"},     {L"E", 2, L"x"},     {L"E", 3, L""},
        {L"Short", 0, L"p"}, {L"Short", 1, L""},  {L"Short", 3, L""},
        {L"Zero", 0, L""},   {L"Backwards", 2, L""},
        {L"Mid", 1, L""},    {L"Mid", 2, L"c"},   {L"After", 0, L""},
        {L"Nothing", 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(enums.GetItem(c.name, c.index), c.item)
            << testing::PrintToString(std::wstring(c.name)) << " " << c.index;
}

TEST_F(SkinManagers, CraftedEnumerationStaysSmall)
{
    // E's first step covers 0..1999999999 with a. F spans the whole int range with a single item.
    Skin("[ENUMS]\n1=E,0,2000000000,2000000000,a,b\n2=F,-2147483648,2147483647,1,x\n");
    nsSkin::CSkinEnumManager enums;
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(enums.Load(IniPath()), 1);
    // The two-second bound holds only if Load does not take time in proportion to these ranges.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(enums.GetItem(L"E", 0), L"a");
    // 1999999999 is the last index of E's first step, so it still maps to a.
    EXPECT_EQ(enums.GetItem(L"E", 1999999999), L"a");
    EXPECT_EQ(enums.GetItem(L"F", -2147483647 - 1), L"x");
    // F has one item with step 1, so only INT_MIN maps to it.
    EXPECT_EQ(enums.GetItem(L"F", 0), L"");
}

TEST_F(SkinManagers, MissingFileKeepsEnumerationsAndStyles)
{
    Skin("[ENUMS]\n1=E,0,0,1,kept\n[FONTSINFO]\n1=Kept,9,400,DejaVu Sans\n");
    nsSkin::CSkinEnumManager enums;
    nsSkin::CSkinFontManager fonts;
    ASSERT_EQ(enums.Load(IniPath()), 1);
    ASSERT_EQ(fonts.Load(IniPath()), 1);
    // A missing file answers 0 and leaves what was loaded before.
    EXPECT_EQ(enums.Load(dir.Wide() + L"/gone.ini"), 0);
    EXPECT_EQ(fonts.Load(dir.Wide() + L"/gone.ini"), 0);
    EXPECT_EQ(enums.GetItem(L"E", 0), L"kept");
    EXPECT_NE(fonts.GetFontStyle(L"Kept"), nullptr);
    // A file without the sections empties both.
    dir.WriteFile("skin.ini", "[SKININFO]\n");
    // A file that exists answers 1 even without the sections, and the earlier content is dropped.
    EXPECT_EQ(enums.Load(IniPath()), 1);
    EXPECT_EQ(fonts.Load(IniPath()), 1);
    EXPECT_EQ(enums.GetItem(L"E", 0), L"");
    EXPECT_EQ(fonts.GetFontStyle(L"Kept"), nullptr);
}

TEST(FontKeys, PackingAndOrder)
{
    struct Case {
        int points, weight;
        BOOL underline, italic;
        std::uint16_t packed;
    };
    // Points fill the high byte, weight/100 fills bits 4 to 7, underline adds 2 and any nonzero
    // italic adds 1. For example, 12,700,1,0 gives 0x0C, 7 and 2, which is 0x0C72.
    const Case cases[] = {
        {9, 400, 0, 0, 0x0940}, {12, 700, 1, 0, 0x0C72}, {10, 400, 0, 5, 0x0A41},
        {0, 900, 1, 1, 0x0093}, {256, 400, 0, 0, 0x0040},  // size beyond 255 loses its high bits
        {8, 1600, 0, 0, 0x0800},                            // weight 1600 does not fit in four bits
    };
    for (const Case& c : cases) {
        FontKey key(L"Face", c.points, c.weight, c.underline, c.italic);
        EXPECT_EQ(key.Packed(), c.packed) << c.points << " " << c.weight;
    }
    FontKey a(L"dejavu sans", 9, 400, 0, 0), b(L"DejaVu Sans", 9, 400, 0, 0), c(L"Arial", 9, 400, 0, 0),
        d(L"Arial", 10, 400, 0, 0);
    // Faces compare regardless of case.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b || b < a);
    EXPECT_TRUE(c < a);  // same style: by face
    EXPECT_TRUE(a < d);  // the style orders first
    EXPECT_EQ(a.Points(), 9);
    EXPECT_EQ(d.Weight(), 400);
}

TEST_F(SkinManagers, FontStylesReadEveryToken)
{
    // Tokens are name, points, weight, face, underline, italic, format and shadow. Then come the
    // shadow colour as r,g,b, shadow offsets x,y and four margins. The normal, hover, pressed and
    // disabled colours follow as r,g,b each, then hover and pressed offsets as four numbers each.
    // Blanks after commas are trimmed. Entry 5 is missing, so AfterGap is never read.
    Skin("[FONTSINFO]\n"
         "1=Caption, 12, 700, DejaVu Sans, 1, 0, 0x25, 1, 10,20,30, 2,3, 4,5,6,7, "
         "255,0,0, 0,255,0, 0,0,255, 128,128,128, 1,2,3,4, 5,6,7,8\n"
         "2=Short,0\n"
         "3=Twin,12,700,dejavu sans,1,0\n"
         "4=Bad,x,y,,z\n"
         "6=AfterGap,9,400,DejaVu Sans\n");
    nsSkin::CSkinFontManager fonts;
    ASSERT_EQ(fonts.Load(IniPath()), 1);
    // The four styles are Caption, Short, Twin and Bad.
    ASSERT_EQ(fonts.Styles().size(), 4u);

    SkinFontStyle* s = fonts.GetFontStyle(L"Caption");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fontKey.Face(), L"DejaVu Sans");
    EXPECT_EQ(s->fontKey.Points(), 12);
    EXPECT_EQ(s->fontKey.Weight(), 700);
    EXPECT_TRUE(s->fontKey.Underline());
    EXPECT_FALSE(s->fontKey.Italic());
    EXPECT_EQ(s->format, 0);  // decimal: "0x25" reads as 0
    EXPECT_EQ(s->shadow, 1);
    EXPECT_EQ(s->shadowColor, RGB(10, 20, 30));
    EXPECT_EQ(s->shadowOffsetX, 2);
    EXPECT_EQ(s->shadowOffsetY, 3);
    EXPECT_EQ(s->margins, (RECT{4, 5, 6, 7}));
    EXPECT_EQ(s->normalColor, RGB(255, 0, 0));
    EXPECT_EQ(s->hoverColor, RGB(0, 255, 0));
    EXPECT_EQ(s->pressedColor, RGB(0, 0, 255));
    EXPECT_EQ(s->disabledColor, RGB(128, 128, 128));
    EXPECT_EQ(s->hoverOffsets, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(s->pressedOffsets, (RECT{5, 6, 7, 8}));
    ASSERT_NE(s->font, nullptr);
    FontPtr font = FontFromHandle(s->font);
    ASSERT_TRUE(font);
    // The font height is derived from the 12 points through PointsToHeight.
    EXPECT_EQ(font->Spec().height, PointsToHeight(12));
    EXPECT_EQ(font->Spec().weight, 700);
    EXPECT_TRUE(font->Spec().underline);
    EXPECT_EQ(font->Spec().face, L"DejaVu Sans");

    // Same face (other case) and style: one font.
    SkinFontStyle* twin = fonts.GetFontStyle(L"Twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->font, s->font);
    // Size 0 and a line of missing or bad tokens: a style without a font.
    SkinFontStyle* shortStyle = fonts.GetFontStyle(L"Short");
    ASSERT_NE(shortStyle, nullptr);
    EXPECT_EQ(shortStyle->font, nullptr);
    SkinFontStyle* bad = fonts.GetFontStyle(L"Bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->font, nullptr);
    // Colour tokens that are absent leave the colour at 0.
    EXPECT_EQ(bad->normalColor, 0u);
    // Names match exactly.
    EXPECT_EQ(fonts.GetFontStyle(L"caption"), nullptr);
    EXPECT_EQ(fonts.GetFontStyle(L"AfterGap"), nullptr);
}

TEST(FontCacheTest, FaceLeftEmptyKeepsTheDefaultFace)
{
    // An empty face with size 20 and italic set.
    HFONT font = FontCache::GetFont(FontKey(L"", 20, 400, 0, 1));
    FontPtr made = FontFromHandle(font);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Spec().face, Font::DefaultGui()->Spec().face);
    EXPECT_TRUE(made->Spec().italic);
    // The same key returns the cached handle instead of a new font.
    EXPECT_EQ(FontCache::GetFont(FontKey(L"", 20, 400, 0, 1)), font);
    // A size of 0 yields no font, whatever the other fields are.
    EXPECT_EQ(FontCache::GetFont(FontKey(L"Any", 0, 700, 1, 1)), nullptr);
}

TEST(ImageFileCacheTest, LoadsOnceAndRetriesAFailure)
{
    ScratchFolder dir;
    std::wstring path = dir.Wide() + L"/states.png";
    // A failed load is not remembered, so once the file is written the next call succeeds.
    EXPECT_FALSE(LoadCachedBitmap(path));
    dir.WritePicture("states.png", *PatternPicture(4, 4));
    SurfacePtr first = LoadCachedBitmap(path);
    ASSERT_TRUE(first);
    std::filesystem::remove(dir.Path() / "states.png");
    // After a success the cached surface is returned without reading the file again, so deleting
    // it changes nothing.
    EXPECT_EQ(LoadCachedBitmap(path), first);
}

TEST(SkinEnumItem, AnswersThroughTheProcessWideManager)
{
    ScratchFolder dir;
    dir.WriteFile("skin.ini", "[ENUMS]\n1=Caps,1,3,1,one,two,three\n");
    // EnumManager() is the single process-wide manager that GetSkinEnumItem consults.
    ASSERT_EQ(nsSkin::EnumManager().Load(dir.Wide() + L"/skin.ini"), 1);
    EXPECT_EQ(GetSkinEnumItem(L"caps", 3), L"three");
    // Caps starts at 1, so index 0 falls outside it.
    EXPECT_EQ(GetSkinEnumItem(L"caps", 0), L"");
}

}  // namespace
