/*
 * Tests how menu template lists are loaded. Each case writes a list as a UTF-16 file into a fresh
 * folder, loads it through CMenuTemplateManager::LoadFromFile, and checks the return value,
 * IsLoaded and the ids kept in order. The table separates faults that end the whole load (result
 * 0, keeping only the templates read before the fault) from templates that are left out while the
 * rest still load (result 1). Most variants are fixture templates from TemplateXml with one piece
 * of text swapped by Replace. Further tests cover field reading, lookup and selection, refusal
 * messages, size and depth limits, value parsing and path-part checks.
 */
#include "support/template_fixture.h"
#include "ui/menu/menu_template_manager.h"

#include "platform/system/utf8.h"

#include <gtest/gtest.h>

namespace {

// LoadFromFile takes a wide path, so the path goes through its UTF-8 string form first.
std::wstring Wide(const std::filesystem::path& p)
{
    return Utf8ToWide(p.string());
}

// An id 1 template that has no Buttons, Thumbs or TitleFrames elements and writes its colours
// without spaces; the table expects it to load even though it has no geometry.
std::string NoMenuTemplate()
{
    return "<template id=\"1\"><name>Plain</name><author>a</author><Description>d</Description>"
           "<Copyrights>c</Copyrights><TransColor>0,0,0</TransColor><PreviewImage>p.png</PreviewImage>"
           "<BackgroundImage>b.png</BackgroundImage><HighlightColor>1,2,3</HighlightColor>"
           "<SelectColor>4,5,6</SelectColor><Rect>0,0,720,480</Rect></template>\n";
}

// One table row: a label for failure output, the list text, whether the file gets a byte-order
// mark, the expected LoadFromFile result, and the ids expected afterwards.
struct LoadCase {
    const char* what;
    std::string list;
    bool bom;
    int result;
    std::vector<int> ids;  // the templates loaded, in order
};

class TemplateLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TemplateLoad, LoadsTheValidTemplates)
{
    const LoadCase& c = GetParam();
    // Each parameter instance gets its own folder because FreshFolder names the folder after the
    // running test, including its parameter index.
    auto file = FreshFolder("list") / "Template.xml";
    WriteUtf16File(file, c.list, c.bom);

    CMenuTemplateManager manager;
    EXPECT_EQ(manager.LoadFromFile(Wide(file)), c.result) << c.what;
    // Holds even where templates were kept before a fatal fault: those rows expect result 0 and so
    // IsLoaded false.
    EXPECT_EQ(manager.IsLoaded(), c.result == 1);
    std::vector<int> ids;
    for (const auto& t : manager.Templates())
        ids.push_back(t->m_id);
    EXPECT_EQ(ids, c.ids) << c.what;
}

// Only the first match is replaced. A pattern that is not found fails the test and returns the
// text unchanged, so a fixture edit that breaks a pattern cannot quietly test an unaltered
// template.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The name is "T" plus the id, e.g. Spec(14) is named "T14", which the problem-message test below
// relies on.
TemplateSpec Spec(int id)
{
    TemplateSpec s;
    s.id = id;
    s.name = "T" + std::to_string(id);
    return s;
}

std::vector<LoadCase> LoadCases()
{
    std::string two = TemplateXml(Spec(2));
    std::string three = TemplateXml(Spec(3));
    std::string noHAlign = Replace(TemplateXml(Spec(5)), " HAlign=\"1\"", "");
    std::string noLayout = Replace(TemplateXml(Spec(4)), "<Layout>1</Layout>", "");
    std::string noName = Replace(TemplateXml(Spec(6)), "<name>T6</name>", "");
    std::string frameNoRect = Replace(TemplateXml(Spec(7)), "<Frame ImageFile=\"frame.png\" Rect=\"34, 34, 192, 152\"/>",
        "<Frame ImageFile=\"frame.png\"/>");
    TemplateSpec canvas = Spec(10);
    canvas.canvas = "0, 0, 640, 480";
    TemplateSpec noSlots = Spec(11);
    noSlots.thumbs = 0;
    TemplateSpec fewFrames = Spec(12);
    fewFrames.frames = 5;
    TemplateSpec oneButton = Spec(13);
    oneButton.buttons = 1;
    // Slot 1 is normally "260, 40, 180, 140". The new box spans x 200..300 and y 100..200, which
    // cuts into slot 0 (x 40..220, y 40..180).
    std::string overlap = Replace(TemplateXml(Spec(14)), "Rect=\"" + SlotRect(1) + "\"", "Rect=\"200, 100, 100, 100\"");
    // Button 4 is normally "580, 400, 120, 50". Moving it to x 650 with width 120 puts its right
    // edge at 770, past the 720-wide canvas.
    std::string outside = Replace(TemplateXml(Spec(15)), "Rect=\"" + ButtonRect(4) + "\"", "Rect=\"650, 400, 120, 50\"");
    std::string emptySlot = Replace(TemplateXml(Spec(16)), "Rect=\"" + SlotRect(0) + "\"", "Rect=\"abc\"");
    // The case label treats button 1 as the Next button; a zero rectangle is expected to count as
    // having none.
    std::string nextZero = Replace(TemplateXml(Spec(17)), "Rect=\"" + ButtonRect(1) + "\"", "Rect=\"0, 0, 0, 0\"");
    std::string upName = Replace(TemplateXml(Spec(18)), "<name>T18</name>", "<name>..</name>");
    std::string slashName = Replace(TemplateXml(Spec(19)), "<name>T19</name>", "<name>a/b</name>");
    std::string upButton = Replace(TemplateXml(Spec(20)), "Text=\"button2.png\"", "Text=\"../../play.png\"");
    // After C++ escaping, the XML text holds two backslash characters before frame.png.
    std::string backslashFrame = Replace(TemplateXml(Spec(21)), "<Frame ImageFile=\"frame.png\"",
        "<Frame ImageFile=\"..\\\\frame.png\"");
    std::string upBackground = Replace(TemplateXml(Spec(22)), "<BackgroundImage>background.png",
        "<BackgroundImage>/etc/background.png");

    // Rows with result 0 test faults that end the load; rows with result 1 and ids {2} test a
    // template that is dropped while template 2 still loads.
    return {
        {"with byte-order mark", TemplateList(NoMenuTemplate() + two + three), true, 1, {1, 2, 3}},
        {"without byte-order mark", TemplateList(NoMenuTemplate() + two + three), false, 1, {1, 2, 3}},
        {"names in other cases", TemplateList(Replace(Replace(Replace(two, "id=", "ID="), "<name>T2</name>",
             "<NAME>T2</NAME>"), "<Buttons>", "<buttons>") ), true, 1, {2}},
        {"a button without HAlign stops the list", TemplateList(two + noHAlign + three), true, 0, {2}},
        {"a template without Layout loads", TemplateList(noLayout), true, 1, {4}},
        {"a template without name fails", TemplateList(noName + two), true, 0, {}},
        {"a title frame without Rect fails", TemplateList(two + frameNoRect), true, 0, {2}},
        {"no root element", "<?xml version=\"1.0\"?>", true, 0, {}},
        {"broken XML", "<Templates><template id=\"2\">", true, 0, {}},
        {"canvas not 720x480 is left out", TemplateList(TemplateXml(canvas) + two), true, 1, {2}},
        {"no slots is left out", TemplateList(TemplateXml(noSlots) + two), true, 1, {2}},
        {"fewer frames than slots is left out", TemplateList(TemplateXml(fewFrames) + two), true, 1, {2}},
        {"one button is left out", TemplateList(TemplateXml(oneButton) + two), true, 1, {2}},
        {"overlapping slots are left out", TemplateList(overlap + two), true, 1, {2}},
        {"a button off the canvas is left out", TemplateList(outside + two), true, 1, {2}},
        {"an unreadable slot rectangle is left out", TemplateList(emptySlot + two), true, 1, {2}},
        {"no Next button is left out", TemplateList(nextZero + two), true, 1, {2}},
        {"the no-menu template needs no geometry", TemplateList(NoMenuTemplate()), false, 1, {1}},
        {"a name \"..\" is left out", TemplateList(upName + two), true, 1, {2}},
        {"a name with a slash is left out", TemplateList(slashName + two), true, 1, {2}},
        {"a button picture outside the folder is left out", TemplateList(upButton + two), true, 1, {2}},
        {"a frame picture with a backslash is left out", TemplateList(backslashFrame + two), true, 1, {2}},
        {"an absolute background is left out", TemplateList(upBackground + two), true, 1, {2}},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateLoad, ::testing::ValuesIn(LoadCases()));

// Besides the fixture values, this checks a name that needs a UTF-16 surrogate pair, a number with
// a leading space, a colour part above 255 and a colour with uneven spacing.
TEST(TemplateLoad, ReadsEveryField)
{
    std::string t = TemplateXml(Spec(2));
    t = Replace(t, "<name>T2</name>", "<name>Menü 菜单 🎬</name>");
    t = Replace(t, "<Layout>1</Layout>", "<Layout> 7</Layout>");
    // The red part 300 wraps to a byte, 300 - 256 = 44, so the transparent colour read back below
    // is 44.
    t = Replace(t, "<TransColor>0, 0, 0</TransColor>", "<TransColor>300, 0, 0</TransColor>");
    t = Replace(t, "<SelectColor>0, 0, 255</SelectColor>", "<SelectColor>1,2 ,  3 </SelectColor>");
    auto file = FreshFolder("list") / "Template.xml";
    WriteUtf16File(file, TemplateList(t), true);

    CMenuTemplateManager manager;
    ASSERT_EQ(manager.LoadFromFile(Wide(file)), 1);
    CMenuTemplate* m = manager.FindTemplate(2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_name, L"Menü 菜单 🎬");
    EXPECT_EQ(m->GetTextProperty(1), m->m_name);
    EXPECT_EQ(m->GetTextProperty(2), L"Tester");
    EXPECT_EQ(m->GetTextProperty(3), L"For tests");
    EXPECT_EQ(m->GetTextProperty(4), L"None");
    EXPECT_EQ(m->GetTextProperty(6), L"background.png");
    EXPECT_EQ(m->GetTextProperty(5), L"");
    EXPECT_EQ(m->m_previewImage, L"preview.png");
    EXPECT_EQ(m->m_layout, 7);
    EXPECT_EQ(m->GetIntProperty(0), 2);
    EXPECT_EQ(m->GetIntProperty(5), 44);
    EXPECT_EQ(m->GetIntProperty(7), 255);
    EXPECT_EQ(m->GetIntProperty(8), static_cast<int>(RGB(1, 2, 3)));
    EXPECT_EQ(m->GetIntProperty(1), -1);
    // Rectangles are written as x, y, width, height and read back as left, top, right, bottom:
    // button 2 at "300, 400, 120, 50" becomes {300, 400, 420, 450}.
    EXPECT_EQ(m->m_rect, (RECT{0, 0, 720, 480}));
    ASSERT_EQ(m->m_buttons.size(), 5u);
    EXPECT_EQ(m->m_buttons[2]->GetText(), L"button2.png");
    EXPECT_EQ(m->m_buttons[2]->m_rect, (RECT{300, 400, 420, 450}));
    EXPECT_EQ(m->m_buttons[2]->m_font, L"Sans");
    EXPECT_EQ(m->m_buttons[2]->m_fontSize, 20);
    EXPECT_EQ(m->m_buttons[2]->m_hAlign, 1);
    EXPECT_EQ(m->m_buttons[2]->m_textColor, RGB(255, 255, 255));
    EXPECT_EQ(m->m_thumbCount, 6);
    // Slot 4 sits in column 1 and row 1: x = 40 + 220 = 260, y = 40 + 170 = 210, giving right 440
    // and bottom 350.
    EXPECT_EQ(m->m_thumbs[4]->m_rect, (RECT{260, 210, 440, 350}));
    EXPECT_EQ(m->m_thumbs[4]->GetImageFile(), L"");
    ASSERT_EQ(m->m_titleFrames.size(), 6u);
    EXPECT_EQ(m->m_titleFrames[0]->GetImageFile(), L"frame.png");
    EXPECT_EQ(manager.Path(), file.string());
}

// A slot without a Rect stops slot reading, so only slots 0 and 1 count. The template still loads
// because its six frames are not fewer than two slots.
TEST(TemplateLoad, ASlotWithoutRectEndsTheSlots)
{
    std::string t = Replace(TemplateXml(Spec(2)), "<Thumb Rect=\"" + SlotRect(2) + "\"/>", "<Thumb ImageFile=\"x.png\"/>");
    auto file = FreshFolder("list") / "Template.xml";
    WriteUtf16File(file, TemplateList(t), false);
    CMenuTemplateManager manager;
    ASSERT_EQ(manager.LoadFromFile(Wide(file)), 1);
    ASSERT_NE(manager.FindTemplate(2), nullptr);
    EXPECT_EQ(manager.FindTemplate(2)->m_thumbCount, 2);
}

TEST(TemplateLoad, OptionalListsMayBeMissing)
{
    auto file = FreshFolder("list") / "Template.xml";
    WriteUtf16File(file, TemplateList(NoMenuTemplate()), true);
    CMenuTemplateManager manager;
    ASSERT_EQ(manager.LoadFromFile(Wide(file)), 1);
    CMenuTemplate* m = manager.FindTemplate(1);
    ASSERT_NE(m, nullptr);
    // A missing Layout element leaves the layout at -1.
    EXPECT_EQ(m->m_layout, -1);
    EXPECT_EQ(m->m_thumbCount, 0);
    EXPECT_TRUE(m->m_buttons.empty());
    EXPECT_TRUE(m->m_thumbs.empty());
    EXPECT_TRUE(m->m_titleFrames.empty());
}

TEST(TemplateLoad, BadPathsLoadNothing)
{
    CMenuTemplateManager manager;
    EXPECT_EQ(manager.LoadFromFile(L""), 0);
    EXPECT_EQ(manager.LoadFromFile(Wide(FreshFolder("none") / "missing.xml")), 0);
    EXPECT_FALSE(manager.IsLoaded());
}

// TemplateProblem returns empty text for a loaded id, the first failed check (with 1-based slot
// numbers) for a dropped template, and a "no template" message naming the list file for an unknown
// id.
TEST(TemplateLoad, ATemplateLeftOutSaysWhyWhenAskedFor)
{
    std::string overlap = Replace(TemplateXml(Spec(14)), "Rect=\"" + SlotRect(1) + "\"", "Rect=\"200, 100, 100, 100\"");
    auto file = FreshFolder("list") / "Template.xml";
    WriteUtf16File(file, TemplateList(overlap + TemplateXml(Spec(2))), true);
    CMenuTemplateManager manager;
    ASSERT_EQ(manager.LoadFromFile(Wide(file)), 1);
    EXPECT_EQ(manager.TemplateProblem(2), "");
    EXPECT_EQ(manager.TemplateProblem(14),
        "the menu template \"T14\" (id 14) cannot make a menu: thumbnail slot 2 overlaps thumbnail slot 1");
    EXPECT_EQ(manager.TemplateProblem(9), "there is no menu template with id 9 in " + file.string());
}

TEST(TemplateLoad, HugeOrDeepListsAreRefused)
{
    // Each copy opens <a>, and its "</a>" sits inside a processing instruction that runs to "?>",
    // so the nesting grows one level per copy, 200000 levels in all.
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<a><?x > </a> ?>";
    const std::pair<const char*, std::string> cases[] = {
        {"deep", TemplateList(NoMenuTemplate() + deep)},
        {"huge", TemplateList(NoMenuTemplate() + std::string(3 * 1024 * 1024, ' '))},
    };
    for (const auto& [what, list] : cases) {
        auto file = FreshFolder("list") / "Template.xml";
        WriteUtf16File(file, list, true);
        CMenuTemplateManager manager;
        EXPECT_EQ(manager.LoadFromFile(Wide(file)), 0) << what;
        EXPECT_FALSE(manager.IsLoaded()) << what;
    }
}

// Two templates share id 3. FindTemplate and selection are expected to return the first one, and
// selecting before a load or selecting an unknown id keeps the previous selection.
TEST(TemplateSelection, FirstOfSharedIdAndOnlyWhenLoaded)
{
    TemplateSpec a = Spec(3);
    a.name = "First";
    TemplateSpec b = Spec(3);
    b.name = "Second";
    auto file = FreshFolder("list") / "Template.xml";
    WriteUtf16File(file, TemplateList(NoMenuTemplate() + TemplateXml(a) + TemplateXml(b)), true);

    CMenuTemplateManager manager;
    manager.SelectTemplate(1);
    EXPECT_EQ(manager.SelectedId(), -1);
    ASSERT_EQ(manager.LoadFromFile(Wide(file)), 1);
    EXPECT_EQ(manager.FindTemplate(3)->m_name, L"First");
    EXPECT_EQ(manager.FindTemplate(9), nullptr);
    manager.SelectTemplate(3);
    EXPECT_EQ(manager.SelectedId(), 3);
    EXPECT_EQ(manager.SelectedTemplate()->m_name, L"First");
    manager.SelectTemplate(9);
    EXPECT_EQ(manager.SelectedId(), 3);
    manager.Clear();
    EXPECT_EQ(manager.SelectedId(), -1);
    EXPECT_EQ(manager.SelectedTemplate(), nullptr);
    EXPECT_TRUE(manager.Templates().empty());
}

// One text that is parsed three ways, with the result expected from each parser.
struct ValueCase {
    const char* text;
    RECT rect;
    COLORREF color;
    int number;
};

// ParseRect reads x, y, width and height, treating missing or unreadable parts as 0 ("10,20" gives
// {10, 20, 10, 20}). ParseColor wraps each part to a byte (-1 becomes 255, -4 becomes 252).
// ParseInt returns the first number.
TEST(TemplateValues, RectanglesColoursAndNumbers)
{
    const ValueCase cases[] = {
        {"10, 20, 100, 50", {10, 20, 110, 70}, RGB(10, 20, 100), 10},
        {"10,20", {10, 20, 10, 20}, RGB(10, 20, 0), 10},
        {"  5 ,6,7,8", {5, 6, 12, 14}, RGB(5, 6, 7), 5},
        {"", {0, 0, 0, 0}, 0, 0},
        {"abc, 1, 2, 3", {0, 1, 2, 4}, RGB(0, 1, 2), 0},
        {"300, 256, -1", {300, 256, 299, 256}, RGB(44, 0, 255), 300},
        {"-4", {-4, 0, -4, 0}, RGB(252, 0, 0), -4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CXmlParser::ParseRect(c.text), c.rect) << c.text;
        EXPECT_EQ(CXmlParser::ParseColor(c.text), c.color) << c.text;
        EXPECT_EQ(CXmlParser::ParseInt(c.text), c.number) << c.text;
    }
}

} // namespace

// Empty text and names containing ".." inside them count as plain. ".", "..", anything with a
// slash or backslash, and a leading slash do not.
TEST(TemplatePaths, OnlyPlainNamesJoinTheTemplateFolder)
{
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"play.png", true}, {L"", true}, {L"a..b.png", true}, {L"..", false}, {L".", false},
        {L"../x.png", false}, {L"a/b", false}, {L"a\\b", false}, {L"/abs", false},
    };
    for (const auto& [part, plain] : cases)
        EXPECT_EQ(IsPlainPathPart(part), plain) << WideToUtf8(part);
    // The explicit length of 3 keeps the embedded NUL, which a plain literal would stop at.
    EXPECT_FALSE(IsPlainPathPart(std::wstring(L"a\0b", 3)));
}
