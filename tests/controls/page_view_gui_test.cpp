// The page view: a local page with links, what a click on a link does, the
// background from the address and the height of the shown page.
#include "support/control_host.h"

#include "platform/controls/page_view.h"
#include "platform/graphics/surface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Each test gets a 400 by 300 host window at screen (100, 100) holding a page view at (10,
// 10)-(310, 210), a folder for its page, and two records: the links the parent was asked about and
// the links handed on to the opener.
class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        b = &UseHeadlessBackend();
        InitCommonControls();
        CloseAll();
        ASSERT_TRUE(host.Make({100, 100, 500, 400}));
        view = host.Add(PAGEVIEW_CLASS, L"", 7, 0, {10, 10, 310, 210});
        // The watch sees each message before the host does; it keeps only PVN_NEWWINDOW notes from
        // this view, records the url, and sets cancel while cancelLinks is true.
        host.watch = [this](UINT msg, WPARAM, LPARAM lParam) {
            if (msg != WM_NOTIFY)
                return;
            auto* note = reinterpret_cast<NMPAGELINK*>(lParam);
            if (note->hdr.code != PVN_NEWWINDOW || note->hdr.hwndFrom != view)
                return;
            asked.push_back(note->url);
            if (cancelLinks)
                note->cancel = TRUE;
        };
        // The opener is replaced, so links that get through land in opened; TearDown puts nullptr
        // back before the windows close.
        SetPageLinkOpener([this](const std::wstring& url) { opened.push_back(url); });
        // The process id in the folder name keeps test processes running at the same time from
        // sharing page.html.
        folder = std::filesystem::temp_directory_path() / ("page-view-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        PumpWaitingMessages();
    }
    void TearDown() override
    {
        SetPageLinkOpener(nullptr);
        CloseAll();
        std::filesystem::remove_all(folder);
    }

    std::wstring WritePage(const std::string& html)
    {
        // Binary mode writes the bytes as given; each call overwrites the same page.html and
        // returns its path.
        std::ofstream(folder / "page.html", std::ios::binary) << html;
        return (folder / "page.html").wstring();
    }

    // The screen point of the first pixel of link colour in the view.
    bool FindLink(POINT* at)
    {
        PumpWaitingMessages();
        // The frame is of the host window, which sits at screen (100, 100), so subtracting 100
        // turns the view's screen rectangle into frame coordinates.
        SurfacePtr frame = CaptureWindowFrame(host.m_hWnd);
        RECT r;
        GetWindowRect(view, &r);
        // The scan runs row by row, so the point found is the topmost, then leftmost, pixel of
        // link colour.
        for (int y = r.top - 100; y < r.bottom - 100; ++y)
            for (int x = r.left - 100; x < r.right - 100; ++x)
                if ((frame->Row(y)[x] & 0xFFFFFF) == 0x0000CC /* RGB(0, 0, 204) as 0xRRGGBB */) {
                    *at = {x + 100, y + 100};
                    // The point is turned back into screen coordinates, which is what the
                    // backend's Click takes.
                    return true;
                }
        return false;
    }

    HeadlessBackend* b = nullptr;
    ControlHost host;
    HWND view = nullptr;
    std::filesystem::path folder;
    bool cancelLinks = false;
    std::vector<std::wstring> asked, opened;
};

TEST_F(PageViewTest, WebLinkOpensInTheBrowserUnlessTheParentCancels)
{
    ASSERT_TRUE(PageViewNavigate(view, WritePage("<h2>Offer</h2><p>Buy the <a href=\"https://shop.test/buy\">full edition</a></p>")));
    POINT link;
    ASSERT_TRUE(FindLink(&link));
    // The click should first ask the parent and then, not being cancelled, pass the same url to
    // the opener.
    b->Click(link);
    PumpWaitingMessages();
    EXPECT_EQ(asked, std::vector<std::wstring>{L"https://shop.test/buy"});
    EXPECT_EQ(opened, std::vector<std::wstring>{L"https://shop.test/buy"});
    EXPECT_EQ(PageViewActiveLink(view), L"https://shop.test/buy");

    // With cancelLinks set, the second click is still asked about but never reaches the opener.
    cancelLinks = true;
    b->Click(link);
    PumpWaitingMessages();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(opened.size(), 1u) << "a cancelled link stays closed";

    // A click beside the link is no click on it.
    b->Click({link.x, link.y + 150});
    PumpWaitingMessages();
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(PageViewTest, OnlyWebLinksLeaveTheView)
{
    // The parent is still asked about a file: link, but the test expects nothing to reach the
    // opener.
    ASSERT_TRUE(PageViewNavigate(view, WritePage("<a href=\"file:///etc/passwd\">local file</a>")));
    POINT link;
    ASSERT_TRUE(FindLink(&link));
    b->Click(link);
    PumpWaitingMessages();
    EXPECT_EQ(asked, std::vector<std::wstring>{L"file:///etc/passwd"});
    EXPECT_TRUE(opened.empty());
}

TEST_F(PageViewTest, AddressesItCannotShow)
{
    // A web address, a missing file and an empty address must all fail, and the content height
    // stays 0 after them.
    EXPECT_FALSE(PageViewNavigate(view, L"http://127.0.0.1:9/page.html"));
    EXPECT_FALSE(PageViewNavigate(view, (folder / "missing.html").wstring()));
    EXPECT_FALSE(PageViewNavigate(view, L""));
    EXPECT_EQ(PageViewContentHeight(view), 0);
}

TEST_F(PageViewTest, BackgroundComesFromTheAddress)
{
    std::wstring page = WritePage("<p>x</p>");
    // Frame point (300, 205) is screen (400, 305), inside the view near its lower right corner,
    // where only the background is painted.
    ASSERT_TRUE(PageViewNavigate(view, page + L"?bkcolor=3366cc"));
    PumpWaitingMessages();
    SurfacePtr frame = CaptureWindowFrame(host.m_hWnd);
    // COLORREF 0x3366CC is red 0xCC, green 0x66, blue 0x33.
    EXPECT_EQ(frame->Row(205)[300] & 0xFFFFFF, 0xCC6633u);
    ASSERT_TRUE(PageViewNavigate(view, page + L"?bkcolor=nonsense"));
    PumpWaitingMessages();
    frame = CaptureWindowFrame(host.m_hWnd);
    // An unreadable bkcolor value must leave the earlier colour behind.
    EXPECT_NE(frame->Row(205)[300] & 0xFFFFFF, 0xCC6633u);
}

TEST_F(PageViewTest, LongPagesWrapAndScroll)
{
    std::string html;
    for (int i = 0; i < 40; ++i)
        html += "<p>Paragraph " + std::to_string(i) + " with some words that wrap across the view</p>";
    ASSERT_TRUE(PageViewNavigate(view, WritePage(html)));
    int height = PageViewContentHeight(view);
    // Forty paragraphs of two lines at 12 pixels or more each give more than 960 pixels.
    EXPECT_GT(height, 40 * 2 * 12) << "every paragraph takes two lines or more";
    ASSERT_TRUE(PageViewNavigate(view, WritePage("<p>short</p>")));
    // A new page replaces the old content height rather than adding to it.
    EXPECT_LT(PageViewContentHeight(view), 40);
}

} // namespace
