/*
 * Makes the encoder's test clips and sets up the source-page fixture on top of the shell fixture.
 * The constructor turns on the real source page and the built default skin before ShellTest::SetUp
 * reads those flags. SetUp points XDG_CACHE_HOME at a scratch folder before the shell starts, and
 * TearDown puts it back only after the shell is down. The helpers then read the tree list into Row
 * values and drive its parts with injected clicks on the headless backend.
 */
#include "support/source_page_fixture.h"

#include "core/console_process.h"
#include "platform/system/utf8.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// The test picture and tone, `seconds` long, as an MPEG file at `out`.
std::wstring MakeClip(const fs::path& out, const wchar_t* seconds)
{
    CConsoleProcess encoder;
    ConsoleCommand command{L"/usr/bin/ffmpeg", L"-nostdin", L"-v", L"error", L"-f", L"lavfi", L"-i",
                           L"testsrc2=size=160x120:rate=25", L"-f", L"lavfi", L"-i", L"sine",
                           L"-t", seconds, L"-c:v", L"mpeg2video", L"-threads", L"1", L"-c:a", L"mp2", PathText(out)};
    encoder.Start(command, 0, 0);
    char line[512];
    // Reads and drops every line of the encoder's output until ReadLine returns false, so the
    // encoder has ended before Close and before the path is handed back.
    while (encoder.ReadLine(line, sizeof line, FALSE)) {
    }
    encoder.Close();
    return PathText(out);
}

}  // namespace

const std::vector<std::wstring>& TestClips()
{
    // Function-local statics: the folder and the paths last until the test program ends, so every
    // test shares the same three files.
    static ScratchFolder folder;
    static std::vector<std::wstring> paths;
    // Only the first call encodes; later calls return the vector already filled.
    if (paths.empty()) {
        for (const char* name : {"beach.mpg", "city.mpg", "forest.mpg"})
            paths.push_back(MakeClip(folder.Path() / name, L"1"));
    }
    return paths;
}

const std::wstring& LongClip()
{
    static ScratchFolder folder;
    // The language initialises this static once, on the first call, so the one-minute encode runs
    // at most once per test program.
    static const std::wstring path = MakeClip(folder.Path() / "long.mpg", L"60");
    return path;
}

SourcePageTest::SourcePageTest()
{
    realSourcePage = true;
    builtSkin = true;
}

void SourcePageTest::SetUp()
{
    // Both the old value and whether it was set are kept, so TearDown can tell an unset variable
    // from an empty one.
    const char* old = std::getenv("XDG_CACHE_HOME");
    m_oldCache = old ? old : "";
    m_hadCache = old != nullptr;
    setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
    // Must follow setenv, so the program started here already sees the scratch cache folder.
    ShellTest::SetUp();
    layout.Add("/usr/bin/ffmpeg", "ffmpeg");
    page = module->SourcePage();
    // A fatal assertion here ends SetUp, and the test body is then not run.
    ASSERT_NE(page, nullptr);
    tree = page->TreeList();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(page->LoadingDialog(), nullptr);
    ASSERT_NE(page->PlayWindow(), nullptr);
}

void SourcePageTest::TearDown()
{
    // Reverse order of SetUp: the shell ends while the scratch cache is still in force.
    ShellTest::TearDown();
    if (m_hadCache)
        setenv("XDG_CACHE_HOME", m_oldCache.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

void SourcePageTest::AddWith(const wchar_t* command, const std::vector<std::wstring>& files)
{
    // Exactly one dialog is expected; it is answered IDOK with the given files, and answers being
    // empty afterwards shows the command took it.
    Answer({{IDOK, files}});
    Click(command);
    EXPECT_TRUE(answers.empty());
}

std::vector<Row> SourcePageTest::Rows()
{
    std::vector<Row> rows;
    // Rows come in the order ForEachItem visits them; a title row takes its name from
    // Title::m_name, a chapter row from Chapter::m_name.
    tree->ForEachItem([&](const CTitleItem& item) {
        rows.push_back({item.isTitle, item.TitleId(), item.ChapterIndex(),
                        item.isTitle ? item.Title::m_name.GetString() : item.Chapter::m_name.GetString(),
                        item.m_sourceFile.GetString(), item.m_snapshot.GetString(), item.chapterCount});
    });
    return rows;
}

std::vector<std::wstring> SourcePageTest::TitleNames()
{
    std::vector<std::wstring> names;
    // Keeps only title rows, in list order.
    for (const Row& row : Rows())
        if (row.title)
            names.push_back(row.name);
    return names;
}

std::wstring SourcePageTest::TextOf(const wchar_t* name)
{
    std::wstring text;
    module->GetText(text, name);
    return text;
}

void SourcePageTest::ClickPart(int title, int chapter, int hit)
{
    RECT part = tree->PartRect(title, chapter, hit);
    // A part of zero width is not on screen, so the helper stops with the row and part in the
    // message.
    ASSERT_GT(part.Width(), 0) << "part " << hit << " of " << title << "/" << chapter;
    // The centre of the part, e.g. left 10 and right 30 give x 20; it is made screen-relative
    // because the backend takes screen coordinates.
    POINT p{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
    ::ClientToScreen(tree->m_hWnd, &p);
    // The pointer is moved first, so the click lands where the list already sees the pointer.
    backend->MoveMouse(p);
    backend->Click(p);
    Pump();
    // Clicks further apart than a double click.
    backend->Advance(1000);
}
