/*
 * Tests the project file format: WriteProjectFile turns a ProjectFileRecord into UTF-8 XML under a
 * Daskeno root, ReadProjectFile turns a file back into a record and sets a ProjectFileReadStatus,
 * and ProjectFileProblem turns a status and an optional detail string into a message. Each test
 * works in the fixture's own temporary folder. It writes either a record or raw bytes there, then
 * checks the record, the status, the written bytes or what is left in the folder. Malformed,
 * oversized, missing, repeated and non-regular files are checked to give back a
 * default-constructed record, compared with the record's operator==.
 */
#include "core/project_file.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The record of the small golden file tests/core/data/project_small.kzv.
ProjectFileRecord SmallRecord()
{
    ProjectFileRecord r;
    r.titles.push_back({L"Holiday & \"Friends\"", {{L"Пляж <1>", L"/media/a&b/пляж.mkv"}}});
    r.titles.push_back({L"空", {}});
    r.templateNum = 3;
    r.backgroundMusic = L"/music/song.mp3";
    r.capacity = 1;
    r.priority = 2;
    r.threadCount = 4;
    r.project = L"Trip";
    r.format = 1;
    r.encode = 2;
    r.videoBitrate = 4;
    r.aspect = 1;
    r.volume = L"100";
    r.channels = 1;
    r.audioBitrate = 2;
    r.finish = 3;
    r.loop = 1;
    r.iso = 1;
    r.discLabel = L"TRIP_2026";
    r.isoLabel = L"trip.iso";
    return r;
}

// Every text field holds markup characters, Cyrillic and CJK text, and every
// number a distinct value, so that a field read from the wrong element shows.
ProjectFileRecord FullRecord()
{
    ProjectFileRecord r;
    // The third chapter is empty in both fields, the second title has no alias and the third has
    // no chapters, so empty text and empty lists must survive the round trip rather than be
    // dropped.
    r.titles.push_back({L"Alias & <one> \"q\" мx",
                        {{L"Label мx & 'a' <b>", L"/home/u/видео/a&b<c>\"d\".mkv"},
                         {L"第一章 > 章", L"/media/Ā/片.mp4"},
                         {L"", L""}}});
    r.titles.push_back({L"", {{L"only", L"/x.avi"}}});
    r.titles.push_back({L"Ā empty", {}});
    r.templateNum = 7;
    r.backgroundMusic = L"/music/песня & \"song\".mp3";
    r.backgroundImage = L"/pics/<背景>.png";
    r.capacity = 4;
    r.priority = 3;
    r.threadCount = 8;
    r.psnr = 1;
    r.project = L"Проект 项目 & <x>";
    r.format = 2;
    r.encode = 3;
    r.videoBitrate = 6;
    r.aspect = 1;
    r.isMP2 = 1;
    r.volume = L"150";
    r.channels = 1;
    r.audioBitrate = 4;
    r.finish = 2;
    r.loop = 1;
    r.iso = 1;
    r.burnDisc = 1;
    r.discLabel = L"ДИСК \"1\" & 盘";
    r.isoLabel = L"образ<2>.iso";
    return r;
}

// Reads the whole file as raw bytes with no newline translation, so byte-for-byte comparisons see
// exactly what the writer produced.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProjectFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place with a unique suffix and creates the folder, so
        // tests never share files; writing through data() needs std::string's contiguous buffer.
        std::string pattern = (fs::temp_directory_path() / "projectfile.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    // Deletes the folder and everything a test left in it, including FIFOs and subfolders.
    void TearDown() override { fs::remove_all(m_dir); }

    // Writes the bytes unchanged in binary mode, replacing any earlier file of that name, which
    // lets the looped tests reuse one name for every case.
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Records a non-fatal failure when the status differs but still returns the record, so the
    // caller can check its contents too.
    ProjectFileRecord Read(const fs::path& path, ProjectFileReadStatus expected)
    {
        ProjectFileReadStatus status = ProjectFileReadStatus::Opened;
        ProjectFileRecord record = ReadProjectFile(path, &status);
        EXPECT_EQ(status, expected);
        return record;
    }

    fs::path m_dir;
};

TEST_F(ProjectFile, FullRecordRoundTrips)
{
    fs::path path = m_dir / "full.kzv";
    ProjectFileRecord written = FullRecord();
    ASSERT_TRUE(WriteProjectFile(path, written));
    ProjectFileRecord read = Read(path, ProjectFileReadStatus::Opened);
    // operator== covers the whole record; the field checks after it name the fields with markup,
    // Cyrillic and CJK text if equality ever fails.
    EXPECT_TRUE(read == written);
    ASSERT_EQ(read.titles.size(), 3u);
    EXPECT_EQ(read.titles[0].alias, written.titles[0].alias);
    EXPECT_EQ(read.titles[0].chapters[1].filePath, L"/media/Ā/片.mp4");
    EXPECT_EQ(read.discLabel, written.discLabel);
}

TEST_F(ProjectFile, WritesTheSmallGoldenFileByteForByte)
{
    fs::path path = m_dir / "small.kzv";
    ASSERT_TRUE(WriteProjectFile(path, SmallRecord()));
    // The written bytes must match the checked-in file exactly, so any change to element order,
    // escaping, spacing or encoding in the writer fails here; the same file is then read back to
    // the same record.
    fs::path golden = fs::path(DASKENO_SOURCE_DIR) / "tests/core/data/project_small.kzv";
    EXPECT_EQ(ReadBytes(path), ReadBytes(golden));
    EXPECT_TRUE(Read(golden, ProjectFileReadStatus::Opened) == SmallRecord());
}

// The element tree of a file as "path" lines, attributes as "path@name=value".
void Outline(const rapidxml::xml_node<char>* node, const std::string& prefix,
             std::vector<std::string>& lines)
{
    // Walks depth-first in document order, so the lines come out in the order the elements appear;
    // text, comments and the declaration node are skipped by the type check.
    for (auto* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        std::string path = prefix + "/" + child->name();
        lines.push_back(path);
        for (auto* a = child->first_attribute(); a; a = a->next_attribute())
            lines.push_back(path + "@" + a->name() + "=" + a->value());
        Outline(child, path, lines);
    }
}

TEST_F(ProjectFile, ElementsAreNamedAndOrderedAsTheFormatLists)
{
    fs::path path = m_dir / "layout.kzv";
    ProjectFileRecord record;
    record.titles.push_back({L"A&\"B\"", {{L"l", L"f"}, {L"m", L"g"}}});
    ASSERT_TRUE(WriteProjectFile(path, record));
    std::string bytes = ReadBytes(path);
    // The declaration is followed directly by the root element, with no line break between them.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Daskeno>";
    EXPECT_EQ(bytes.substr(0, declaration.size()), declaration);

    // rapidxml parses in place and needs a writable, NUL-terminated buffer, hence the copy into a
    // vector with a trailing zero.
    std::vector<char> text(bytes.begin(), bytes.end());
    text.push_back('\0');
    rapidxml::xml_document<char> doc;
    doc.parse<rapidxml::parse_declaration_node>(text.data());
    std::vector<std::string> lines;
    Outline(&doc, "", lines);
    // Fields left at their defaults are still written as elements, e.g. BackgroundImage, PSNR,
    // isMP2 and BurnDisc, although this record sets only one title with two chapters.
    const std::vector<std::string> expected = {
        "/Daskeno",
        "/Daskeno/titles",
        "/Daskeno/titles/title",
        "/Daskeno/titles/title@Alias=A&\"B\"",
        "/Daskeno/titles/title/Chapter",
        "/Daskeno/titles/title/Chapter/Label",
        "/Daskeno/titles/title/Chapter/FilePath",
        "/Daskeno/titles/title/Chapter",
        "/Daskeno/titles/title/Chapter/Label",
        "/Daskeno/titles/title/Chapter/FilePath",
        "/Daskeno/menu",
        "/Daskeno/menu/TemplateNum",
        "/Daskeno/menu/BackgroundMusic",
        "/Daskeno/menu/BackgroundImage",
        "/Daskeno/Setting",
        "/Daskeno/Setting/General",
        "/Daskeno/Setting/General/Project",
        "/Daskeno/Setting/General/capacity",
        "/Daskeno/Setting/General/Priority",
        "/Daskeno/Setting/General/ThreadCount",
        "/Daskeno/Setting/General/PSNR",
        "/Daskeno/Setting/Video",
        "/Daskeno/Setting/Video/Format",
        "/Daskeno/Setting/Video/Encode",
        "/Daskeno/Setting/Video/Bitrate",
        "/Daskeno/Setting/Video/Aspect",
        "/Daskeno/Setting/Video/isMP2",
        "/Daskeno/Setting/Audio",
        "/Daskeno/Setting/Audio/Volumn",
        "/Daskeno/Setting/Audio/Channels",
        "/Daskeno/Setting/Audio/Bitrate",
        "/Daskeno/Setting/Playback",
        "/Daskeno/Setting/Playback/Finish",
        "/Daskeno/Setting/Playback/Loop",
        "/Daskeno/Burn",
        "/Daskeno/Burn/ISO",
        "/Daskeno/Burn/ISOLabel",
        "/Daskeno/Burn/BurnDisc",
        "/Daskeno/Burn/DiscLable",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(ProjectFile, EscapesMarkupInTextAndAttribute)
{
    fs::path path = m_dir / "escape.kzv";
    ProjectFileRecord record;
    record.titles.push_back({L"a\"<&>", {{L"x<y>&\"z", L"p"}}});
    ASSERT_TRUE(WriteProjectFile(path, record));
    std::string bytes = ReadBytes(path);
    // Inside the attribute the double quote becomes &quot;; in element text it stays literal,
    // while <, > and & are escaped in both places.
    EXPECT_NE(bytes.find("Alias=\"a&quot;&lt;&amp;&gt;\""), std::string::npos);
    EXPECT_NE(bytes.find("<Label>x&lt;y&gt;&amp;\"z</Label>"), std::string::npos);
}

TEST_F(ProjectFile, WritesUtf8)
{
    fs::path path = m_dir / "utf8.kzv";
    ProjectFileRecord record;
    record.project = L"мx 项";
    ASSERT_TRUE(WriteProjectFile(path, record));
    // The expected bytes are the project name encoded as UTF-8, with the ASCII x and the space
    // unchanged between them.
    EXPECT_NE(ReadBytes(path).find("<Project>\xD0\xBCx \xE9\xA1\xB9</Project>"), std::string::npos);
}

TEST_F(ProjectFile, AliasIsTheAliasAttributeOrTheFirstWhenThereIsNone)
{
    // The Alias attribute wins wherever it stands among others. A title with no Alias takes its
    // first attribute's value, as with Name. An empty Alias stays empty instead of falling back,
    // and a title with no attributes has an empty alias.
    const struct {
        const char* title;
        const wchar_t* alias;
    } cases[] = {
        {"<title Alias=\"plain\"/>", L"plain"},
        {"<title Name=\"Ā lone\"><Chapter/></title>", L"Ā lone"},
        {"<title Id=\"7\" Alias=\"after another\"/>", L"after another"},
        {"<title Id=\"7\" Colour=\"red\" Alias=\"after two\" Note=\"n\"/>", L"after two"},
        {"<title Alias=\"first\" Id=\"7\"/>", L"first"},
        {"<title Id=\"7\" Alias=\"\"/>", L""},
        {"<title/>", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Every case overwrites the same file, so each read sees only that case's title.
        const fs::path path = Write("alias.kzv", std::string("<Daskeno><titles>") + c.title + "</titles></Daskeno>");
        const ProjectFileRecord r = Read(path, ProjectFileReadStatus::Opened);
        ASSERT_EQ(r.titles.size(), 1u);
        EXPECT_EQ(r.titles[0].alias, c.alias);
    }
}

TEST_F(ProjectFile, EveryChildElementOfATitleIsAChapter)
{
    // Any element child of a title becomes a chapter whatever its name, with a missing Label or
    // FilePath left empty; loose text and the comment add nothing, and the other element under
    // titles is not taken as a title.
    fs::path path = Write("chapters.kzv",
                          "<Daskeno><titles><title Alias=\"t\">"
                          "<Chapter><Label>мx</Label><FilePath>/a.mkv</FilePath></Chapter>"
                          "loose text"
                          "<Scene><FilePath>/b.mkv</FilePath></Scene>"
                          "<!-- a comment -->"
                          "<x/>"
                          "</title><other/><title Alias=\"u\"/></titles></Daskeno>");
    ProjectFileRecord r = Read(path, ProjectFileReadStatus::Opened);
    ASSERT_EQ(r.titles.size(), 2u);
    ASSERT_EQ(r.titles[0].chapters.size(), 3u);
    EXPECT_EQ(r.titles[0].chapters[0], (ProjectFileChapter{L"мx", L"/a.mkv"}));
    EXPECT_EQ(r.titles[0].chapters[1], (ProjectFileChapter{L"", L"/b.mkv"}));
    EXPECT_EQ(r.titles[0].chapters[2], (ProjectFileChapter{L"", L""}));
    EXPECT_EQ(r.titles[1].alias, L"u");
}

TEST_F(ProjectFile, MissingElementsKeepTheirDefaults)
{
    // The file has no titles, Burn, General, Audio or Playback elements, and each field they would
    // set keeps the value of a default-constructed record.
    fs::path path = Write("noburn.kzv",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Daskeno>\n <menu><TemplateNum>2</TemplateNum></menu>\n"
                          " <Setting><Video><Aspect>1</Aspect></Video></Setting>\n</Daskeno>\n");
    ProjectFileRecord r = Read(path, ProjectFileReadStatus::Opened);
    ProjectFileRecord expected;
    expected.templateNum = 2;
    expected.aspect = 1;
    EXPECT_TRUE(r == expected);
    EXPECT_EQ(r.iso, 0);
    EXPECT_EQ(r.burnDisc, 0);
    EXPECT_EQ(r.discLabel, L"");
    EXPECT_EQ(r.isoLabel, L"");
}

TEST_F(ProjectFile, NumbersAreTheDigitsAtTheStart)
{
    struct Case {
        const char* text;
        int value;
    };
    // Leading blanks and a plus sign are allowed before the digits, and reading stops at the first
    // non-digit: "12ab" gives 12 and "1 2" gives 1. No digits or a leading minus give 0, and the
    // overlong run of digits gives 1000.
    const Case cases[] = {
        {"12ab", 12}, {"ab", 0}, {"", 0}, {" 7", 7}, {"-3x", 0}, {"+4", 4}, {"1 2", 1}, {"99999999999", 1000},
        {"-99999999999", 0},
    };
    for (const Case& c : cases) {
        fs::path path = Write("number.kzv", std::string("<Daskeno><menu><TemplateNum>") + c.text +
                                                "</TemplateNum></menu></Daskeno>");
        EXPECT_EQ(Read(path, ProjectFileReadStatus::Opened).templateNum, c.value) << c.text;
    }
}

TEST_F(ProjectFile, NumbersOutOfTheirSettingsRangeAreClamped)
{
    struct Case {
        const char* open; // the parent elements
        const char* close;
        const char* element;
        // A pointer to member lets one loop check every clamped field; Bitrate appears under both
        // Video and Audio and must land in a different field for each parent.
        int ProjectFileRecord::*field;
        SettingRange range;
    };
    const Case cases[] = {
        {"<Setting><General>", "</General></Setting>", "capacity", &ProjectFileRecord::capacity, kCapacityRange},
        {"<Setting><General>", "</General></Setting>", "Priority", &ProjectFileRecord::priority, kPriorityRange},
        {"<Setting><General>", "</General></Setting>", "ThreadCount", &ProjectFileRecord::threadCount, kThreadCountRange},
        {"<Setting><General>", "</General></Setting>", "PSNR", &ProjectFileRecord::psnr, kFlagRange},
        {"<Setting><Video>", "</Video></Setting>", "Format", &ProjectFileRecord::format, kFormatRange},
        {"<Setting><Video>", "</Video></Setting>", "Encode", &ProjectFileRecord::encode, kEncodeRange},
        {"<Setting><Video>", "</Video></Setting>", "Bitrate", &ProjectFileRecord::videoBitrate, kVideoBitrateRange},
        {"<Setting><Video>", "</Video></Setting>", "Aspect", &ProjectFileRecord::aspect, kAspectRange},
        {"<Setting><Video>", "</Video></Setting>", "isMP2", &ProjectFileRecord::isMP2, kFlagRange},
        {"<Setting><Audio>", "</Audio></Setting>", "Channels", &ProjectFileRecord::channels, kChannelsRange},
        {"<Setting><Audio>", "</Audio></Setting>", "Bitrate", &ProjectFileRecord::audioBitrate, kAudioBitrateRange},
        {"<Setting><Playback>", "</Playback></Setting>", "Finish", &ProjectFileRecord::finish, kFinishRange},
        {"<Setting><Playback>", "</Playback></Setting>", "Loop", &ProjectFileRecord::loop, kFlagRange},
        {"<Burn>", "</Burn>", "ISO", &ProjectFileRecord::iso, kFlagRange},
        {"<Burn>", "</Burn>", "BurnDisc", &ProjectFileRecord::burnDisc, kFlagRange},
        {"<menu>", "</menu>", "TemplateNum", &ProjectFileRecord::templateNum, kTemplateRange},
    };
    for (const Case& c : cases) {
        // Five inputs per field: a digit run too large for int lands on max, -5 lands on min, one
        // past max is pulled back to max, and both bounds are kept as they are.
        const std::pair<std::string, int> values[] = {{"99999999999999999999", c.range.max},
                                                      {"-5", c.range.min},
                                                      {std::to_string(c.range.max + 1), c.range.max},
                                                      {std::to_string(c.range.max), c.range.max},
                                                      {std::to_string(c.range.min), c.range.min}};
        for (const auto& [text, expected] : values) {
            const std::string xml = std::string("<Daskeno>") + c.open + "<" + c.element + ">" + text + "</" + c.element +
                                    ">" + c.close + "</Daskeno>";
            ProjectFileRecord r = Read(Write("range.kzv", xml), ProjectFileReadStatus::Opened);
            EXPECT_EQ(r.*c.field, expected) << xml;
        }
    }
}

// The volume is the sound itself: a value the settings page cannot write is
// refused with the element and its range, never made into silence.
TEST_F(ProjectFile, AVolumeOutOfRangeOrNoNumberIsRefused)
{
    struct Case {
        const char* text;
        ProjectFileReadStatus status;
        const wchar_t* volume;
    };
    // The volume is kept as text with the blanks around it trimmed, and an empty element is
    // accepted as empty. Any other text that is not a whole number from 0 to 200 sets BadVolume
    // and leaves the volume empty.
    const Case cases[] = {
        {"150", ProjectFileReadStatus::Opened, L"150"},
        {"0", ProjectFileReadStatus::Opened, L"0"},
        {"200", ProjectFileReadStatus::Opened, L"200"},
        {"\n\t\t100\n\t", ProjectFileReadStatus::Opened, L"100"},
        {"", ProjectFileReadStatus::Opened, L""},
        {"-50", ProjectFileReadStatus::BadVolume, L""},
        {"loud", ProjectFileReadStatus::BadVolume, L""},
        {"201", ProjectFileReadStatus::BadVolume, L""},
        {"99999999999999999999", ProjectFileReadStatus::BadVolume, L""},
        {"80%", ProjectFileReadStatus::BadVolume, L""},
    };
    for (const Case& c : cases) {
        const std::string xml = std::string("<Daskeno><Setting><Audio><Volumn>") + c.text +
                                "</Volumn></Audio></Setting></Daskeno>";
        const fs::path path = Write("volume.kzv", xml);
        ProjectFileReadStatus status = ProjectFileReadStatus::Opened;
        std::string detail;
        EXPECT_EQ(ReadProjectFile(path, &status, &detail).volume, c.volume) << xml;
        EXPECT_EQ(status, c.status) << xml;
        if (c.status == ProjectFileReadStatus::BadVolume) {
            // The detail string carries the raw element text, so the message can quote it exactly
            // as it stood in the file.
            EXPECT_EQ(ProjectFileProblem(path, status, detail),
                      "cannot read the project file " + path.string() + ": the volume (Setting/Audio/Volumn) is \"" +
                          c.text + "\"; it must be 0 to 200 (%)");
        }
    }
}

// An element the record holds once and the file holds twice would lose the
// second one's values unread: the file is refused naming it.
TEST_F(ProjectFile, AnElementThatIsThereTwiceIsRefusedByName)
{
    const std::string title = "<title Alias=\"A\"><Chapter><Label>L</Label><FilePath>/a.mp4</FilePath></Chapter></title>";
    // The expected names are paths from below the root joined by '/', so a repeat deep inside a
    // chapter is reported by its full path.
    const std::pair<std::string, const char*> cases[] = {
        {"<titles>" + title + "</titles><titles>" + title + "</titles>", "titles"},
        {"<menu><TemplateNum>2</TemplateNum><TemplateNum>3</TemplateNum></menu>", "menu/TemplateNum"},
        {"<menu/><menu/>", "menu"},
        {"<Setting><Video><Format>1</Format></Video><Video><Format>0</Format></Video></Setting>", "Setting/Video"},
        {"<Setting/><Setting/>", "Setting"},
        {"<Setting><Audio><Volumn>50</Volumn><Volumn>100</Volumn></Audio></Setting>", "Setting/Audio/Volumn"},
        {"<Setting><General><Project>a</Project><Project>b</Project></General></Setting>", "Setting/General/Project"},
        {"<Burn><ISO>1</ISO></Burn><Burn><ISO>0</ISO></Burn>", "Burn"},
        {"<Burn><DiscLable>a</DiscLable><DiscLable>b</DiscLable></Burn>", "Burn/DiscLable"},
        {"<titles><title Alias=\"A\"><Chapter><Label>L</Label><FilePath>/a.mp4</FilePath><FilePath>/b.mp4</FilePath>"
         "</Chapter></title></titles>",
         "titles/title/Chapter/FilePath"},
    };
    for (const auto& [inside, element] : cases) {
        const fs::path path = Write("twice.kzv", "<Daskeno>" + inside + "</Daskeno>");
        ProjectFileReadStatus status = ProjectFileReadStatus::Opened;
        std::string detail;
        // Nothing read before the repeat is kept: the whole record comes back default.
        EXPECT_TRUE(ReadProjectFile(path, &status, &detail) == ProjectFileRecord()) << inside;
        EXPECT_EQ(status, ProjectFileReadStatus::Repeated) << inside;
        EXPECT_EQ(ProjectFileProblem(path, status, detail), "cannot read the project file " + path.string() +
                                                                ": the element " + element +
                                                                " appears more than once; a project file holds one");
    }
    // Two root elements in one file also count as a repeat.
    const fs::path twoRoots = Write("roots.kzv", "<Daskeno><menu/></Daskeno><Daskeno><titles>" + title + "</titles></Daskeno>");
    Read(twoRoots, ProjectFileReadStatus::Repeated);
    // Many titles and many chapters are a list, not a repeat.
    const ProjectFileRecord r =
        Read(Write("list.kzv", "<Daskeno><titles>" + title + title + "</titles></Daskeno>"), ProjectFileReadStatus::Opened);
    EXPECT_EQ(r.titles.size(), 2u);
}

// As an editor may save a project: indented over several lines, or as UTF-16.
TEST_F(ProjectFile, APrettyPrintedOrUtf16FileReadsAsTheFileItWasMadeFrom)
{
    ProjectFileRecord expected = SmallRecord();
    // The space inside the file name shows that only the indentation around a value is trimmed,
    // never blanks within it.
    expected.titles[0].chapters[0].filePath = L"/media/a&b/пляж .mkv";
    // The same content as the small file, indented with tabs and line breaks, with CRLF around
    // BackgroundMusic and the default-valued elements left out.
    const std::string pretty = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Daskeno>\n\t<titles>\n"
                               "\t\t<title Alias=\"Holiday &amp; &quot;Friends&quot;\">\n\t\t\t<Chapter>\n"
                               "\t\t\t\t<Label>Пляж &lt;1&gt;</Label>\n"
                               "\t\t\t\t<FilePath>\n\t\t\t\t\t/media/a&amp;b/пляж .mkv\n\t\t\t\t</FilePath>\n"
                               "\t\t\t</Chapter>\n\t\t</title>\n\t\t<title Alias=\"空\">\n\t\t</title>\n\t</titles>\n"
                               "\t<menu>\n\t\t<TemplateNum>\n\t\t\t3\n\t\t</TemplateNum>\n"
                               "\t\t<BackgroundMusic>\r\n    /music/song.mp3\r\n  </BackgroundMusic>\n\t</menu>\n"
                               "\t<Setting>\n\t\t<General>\n\t\t\t<Project>Trip</Project>\n"
                               "\t\t\t<capacity>1</capacity>\n\t\t\t<Priority>2</Priority>\n"
                               "\t\t\t<ThreadCount>4</ThreadCount>\n\t\t</General>\n\t\t<Video>\n"
                               "\t\t\t<Format>1</Format>\n\t\t\t<Encode>2</Encode>\n\t\t\t<Bitrate>4</Bitrate>\n"
                               "\t\t\t<Aspect>1</Aspect>\n\t\t</Video>\n\t\t<Audio>\n"
                               "\t\t\t<Volumn>\n\t\t\t\t100\n\t\t\t</Volumn>\n\t\t\t<Channels>1</Channels>\n"
                               "\t\t\t<Bitrate>2</Bitrate>\n\t\t</Audio>\n\t\t<Playback>\n\t\t\t<Finish>3</Finish>\n"
                               "\t\t\t<Loop>1</Loop>\n\t\t</Playback>\n\t</Setting>\n\t<Burn>\n\t\t<ISO>1</ISO>\n"
                               "\t\t<ISOLabel>trip.iso</ISOLabel>\n\t\t<DiscLable>TRIP_2026</DiscLable>\n\t</Burn>\n"
                               "</Daskeno>\n";
    EXPECT_TRUE(Read(Write("pretty.kzv", pretty), ProjectFileReadStatus::Opened) == expected);
    // Blanks alone around a name are part of it.
    const ProjectFileRecord spaced = Read(Write("spaced.kzv", "<Daskeno><titles><title Alias=\"A\"><c><FilePath> /a b.mp4 "
                                                             "</FilePath></c></title></titles></Daskeno>"),
                                          ProjectFileReadStatus::Opened);
    ASSERT_EQ(spaced.titles.size(), 1u);
    EXPECT_EQ(spaced.titles[0].chapters.at(0).filePath, L" /a b.mp4 ");

    // UTF-16 in both byte orders, each with its byte-order mark.
    std::string little = "\xFF\xFE", big = "\xFE\xFF";
    // Decodes the UTF-8 text into one code point per wchar_t. The lead byte gives the length, and
    // its payload bits are masked with 0x7F shifted right by that length. Each continuation byte
    // then adds its low six bits. For example, 0xC3 0xA9 gives ((0xC3 & 0x1F) << 6) | (0xA9 &
    // 0x3F) = 0xE9.
    const std::wstring wide = [&] {
        std::wstring w;
        for (size_t i = 0; i < pretty.size();) {
            const auto lead = static_cast<unsigned char>(pretty[i]);
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            unsigned code = length == 1 ? lead : lead & (0x7F >> length);
            for (int k = 1; k < length; ++k)
                code = (code << 6) | (static_cast<unsigned char>(pretty[i + k]) & 0x3F);
            w.push_back(static_cast<wchar_t>(code));
            i += length;
        }
        return w;
    }();
    // Each 16-bit unit is split into two bytes, low byte first after FF FE and high byte first
    // after FE FF; every character in pretty fits one unit.
    for (wchar_t c : wide) {
        little += static_cast<char>(c & 0xFF);
        little += static_cast<char>(c >> 8);
        big += static_cast<char>(c >> 8);
        big += static_cast<char>(c & 0xFF);
    }
    EXPECT_TRUE(Read(Write("little.kzv", little), ProjectFileReadStatus::Opened) == expected);
    EXPECT_TRUE(Read(Write("big.kzv", big), ProjectFileReadStatus::Opened) == expected);
}

TEST_F(ProjectFile, HostileFilesAreRefusedWithTheirReason)
{
    // Seventy thousand opening tags with no closing ones must be stopped by the depth limit rather
    // than followed down.
    std::string deep;
    for (int i = 0; i < 70000; ++i)
        deep += "<a>";
    const fs::path deepFile = Write("deep.kzv", "<Daskeno>" + deep);
    EXPECT_TRUE(Read(deepFile, ProjectFileReadStatus::Malformed) == ProjectFileRecord());
    // The root plus kMaxProjectFileDepth - 1 nested levels sits exactly at the limit and must
    // still read. The quoted '/>' in each attribute must not end its tag, and the tags inside the
    // comment must not count as levels.
    std::string nested = "<Daskeno>";
    for (int i = 1; i < kMaxProjectFileDepth; ++i)
        nested += "<a x='/>'>";
    for (int i = 1; i < kMaxProjectFileDepth; ++i)
        nested += "</a>";
    nested += "<menu><TemplateNum>2</TemplateNum></menu><!-- <b><b><b> --></Daskeno>";
    EXPECT_EQ(Read(Write("nested.kzv", nested), ProjectFileReadStatus::Opened).templateNum, 2);

    // Closing tags hidden where the parser reads none still leave it descending.
    const char* hiding[] = {"<a><?x > </a> ?>", "<a><!DOCTYPE x [ > </a> ]>", "<a><?xml > </a> ?>"};
    for (const char* level : hiding) {
        std::string hidden = "<Daskeno>";
        for (int i = 0; i < 200000; ++i)
            hidden += level;
        EXPECT_TRUE(Read(Write("hidden.kzv", hidden), ProjectFileReadStatus::Malformed) == ProjectFileRecord())
            << level;
    }

    // The spaces alone fill kMaxProjectFileBytes, so the root tags push the file past the limit.
    const fs::path large = m_dir / "large.kzv";
    {
        std::ofstream out(large, std::ios::binary);
        out << "<Daskeno>";
        out << std::string(kMaxProjectFileBytes, ' ');
        out << "</Daskeno>";
    }
    EXPECT_TRUE(Read(large, ProjectFileReadStatus::TooLarge) == ProjectFileRecord());

    const fs::path fifo = m_dir / "fifo.kzv";
    // A FIFO, an endless character device and a directory are all refused as NotAFile, each with a
    // default record.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(Read(fifo, ProjectFileReadStatus::NotAFile) == ProjectFileRecord());
    EXPECT_TRUE(Read("/dev/zero", ProjectFileReadStatus::NotAFile) == ProjectFileRecord());
    EXPECT_TRUE(Read(m_dir, ProjectFileReadStatus::NotAFile) == ProjectFileRecord());

    struct Message {
        fs::path path;
        ProjectFileReadStatus status;
        const char* says;
    };
    // The message depends only on the path and the status given, which is why the existing large
    // file can be paired with Unreadable.
    const Message messages[] = {
        {m_dir / "none.kzv", ProjectFileReadStatus::NotFound, "there is no such file"},
        {deepFile, ProjectFileReadStatus::Malformed, "nests deeper than 64 levels"},
        {large, ProjectFileReadStatus::TooLarge, "larger than 16 MB"},
        {fifo, ProjectFileReadStatus::NotAFile, "not a regular file"},
        {large, ProjectFileReadStatus::Unreadable, "cannot be opened"},
    };
    for (const Message& m : messages) {
        const std::string text = ProjectFileProblem(m.path, m.status);
        EXPECT_EQ(text.rfind("cannot read the project file " + m.path.string() + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(m.says), std::string::npos) << text;
    }
    // An Opened status has no problem to report, so the message is empty.
    EXPECT_EQ(ProjectFileProblem(large, ProjectFileReadStatus::Opened), "");
}

TEST_F(ProjectFile, ValuesWrittenAsCdataAreRead)
{
    // CDATA content is taken literally, including & and <. Indentation around a CDATA section is
    // dropped, and text and CDATA next to each other are joined into one value.
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"<FilePath><![CDATA[/clips/a&b <1>.mp4]]></FilePath>", L"/clips/a&b <1>.mp4"},
        {"<FilePath>\n  <![CDATA[/clips/x.mp4]]>\n</FilePath>", L"/clips/x.mp4"},
        {"<FilePath>/clips/<![CDATA[y]]>.mp4</FilePath>", L"/clips/y.mp4"},
        {"<FilePath>/clips/z.mp4</FilePath>", L"/clips/z.mp4"},
        {"<FilePath></FilePath>", L""},
        {"<FilePath><![CDATA[]]></FilePath>", L""},
    };
    for (const auto& [element, expected] : cases) {
        const std::string xml = std::string("<Daskeno><titles><title Alias=\"T\"><c><Label>L</Label>") + element +
                                "</c></title></titles></Daskeno>";
        const ProjectFileRecord r = Read(Write("cdata.kzv", xml), ProjectFileReadStatus::Opened);
        ASSERT_EQ(r.titles.size(), 1u) << xml;
        ASSERT_EQ(r.titles[0].chapters.size(), 1u) << xml;
        EXPECT_EQ(r.titles[0].chapters[0].filePath, expected) << xml;
    }
}

TEST_F(ProjectFile, BrokenFilesGiveTheDefaultRecordAndSayWhy)
{
    std::string good = ReadBytes(fs::path(DASKENO_SOURCE_DIR) / "tests/core/data/project_small.kzv");
    // Truncated files, empty or blank files, text that is not XML, a mismatched closing tag, an
    // unclosed attribute quote, an embedded NUL and a cut-off UTF-16 file must all be Malformed.
    const std::string cases[] = {
        good.substr(0, good.size() / 2),
        good.substr(0, good.size() - 3),
        "",
        "   \r\n",
        "this is not XML",
        "<Daskeno><titles></Burn></Daskeno>",
        "<Daskeno><title Alias=\"x></title></Daskeno>",
        std::string("<Daskeno>\0</Daskeno>", 20),
        "\xff\xfe<\0D\0",
    };
    for (const std::string& bytes : cases) {
        fs::path path = Write("broken.kzv", bytes);
        EXPECT_TRUE(Read(path, ProjectFileReadStatus::Malformed) == ProjectFileRecord())
            << bytes.size() << " bytes";
    }
}

TEST_F(ProjectFile, MissingOrUnreadableFilesGiveTheDefaultRecord)
{
    // An empty path counts as a missing file, not as an unreadable one.
    EXPECT_TRUE(Read("", ProjectFileReadStatus::NotFound) == ProjectFileRecord());
    EXPECT_TRUE(Read(m_dir / "none.kzv", ProjectFileReadStatus::NotFound) == ProjectFileRecord());
    EXPECT_TRUE(Read(m_dir, ProjectFileReadStatus::NotAFile) == ProjectFileRecord());
    // The status pointer may be left out; the record alone is still the default.
    EXPECT_TRUE(ReadProjectFile(m_dir / "none.kzv") == ProjectFileRecord());
}

TEST_F(ProjectFile, FailedWritesReportAndLeaveNothingBehind)
{
    // A write into a folder that does not exist fails and must not create that folder.
    fs::path missing = m_dir / "no such folder";
    EXPECT_FALSE(WriteProjectFile(missing / "p.kzv", FullRecord()));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(WriteProjectFile("", FullRecord()));

    // A target that cannot be replaced keeps what it was, and no temporary stays.
    fs::path folder = m_dir / "folder.kzv";
    fs::create_directory(folder);
    EXPECT_FALSE(WriteProjectFile(folder, FullRecord()));
    EXPECT_TRUE(fs::is_directory(folder));
    // Only the directory may remain, so a failed save leaves no temporary file next to the target.
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(m_dir))
        left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<fs::path>{folder});
}

TEST_F(ProjectFile, SavingOverAFileReplacesItAndKeepsItsMode)
{
    // The old content is 5000 bytes, which the test uses as longer than the new record's file;
    // reading back SmallRecord shows the file was fully replaced rather than partly overwritten.
    fs::path path = Write("old.kzv", std::string(5000, 'x'));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteProjectFile(path, SmallRecord()));
    EXPECT_TRUE(Read(path, ProjectFileReadStatus::Opened) == SmallRecord());
    // Owner read/write plus group read must carry over, and the single entry left in the folder
    // shows no temporary file remains.
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

} // namespace
