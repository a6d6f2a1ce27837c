/*
 * Starts the program for each menu page test and gives the tests handles on the page and its
 * views. SetUp builds a program folder with the templates, a skin and a player, installs a common
 * dialog hook fed from the answers queue, and creates the application. The application's factory
 * makes the main UI module with a source page that hands out one file per title. SetUp then
 * fetches the page, its preview, template list and pre-player, and switches to tab 1. The helpers
 * drive the page through sent messages followed by a pump, and TearDown undoes SetUp.
 */
#include "support/menu_page_fixture.h"

#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "support/player_fixture.h"
#include "ui/dialog/skin_path.h"
#include "ui/shell/resources.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Two main views share one rectangle; inside the menu page, the template list sits on the left and
// the preview and pre-player share the same rectangle, 270,10,540,360. The remaining keys place
// the list's first item, its picture and its name.
const char* const kSkin =
    "[MainDlg]\nInitSize=0,0,1024,700\n"
    "[MainDlg/APPVIEWS]\n"
    "1=DVDSource,16,116,992,516\n"
    "2=DVDMenu,16,116,992,516\n"
    "[DVDMenu/APPVIEWS]\n"
    "1=MenuTemplateList,4,4,236,508\n"
    "2=MenuPreview,270,10,540,360\n"
    "3=MenuPrePlayer,270,10,540,360\n"
    "[MenuTemplateList]\n"
    "FirstItem=8,8,204,164\n"
    "FirstItemImage=16,16,188,125\n"
    "FirstItemName=16,143,188,22\n"
    "SelectColor=219,234,254\n"
    "NameColor=15,23,42\n"
    "Background=255,255,254\n"
    "ItemSpan=8\n";

} // namespace

bool MenuPageTest::UseBackend()
{
    // The headless backend by default; a subclass overrides this to use another backend.
    backend = &UseHeadlessBackend();
    return true;
}

void MenuPageTest::AddPlayer()
{
    // The player prints a length of 1 and exits at once, so a title played through it ends
    // immediately.
    player_test::WriteFakePlayer(layout.Folder(), "echo 'ID_LENGTH=1'; exit 0");
}

void MenuPageTest::SetUp()
{
    // A fatal failure here returns from SetUp, and the test body is not run.
    ASSERT_TRUE(UseBackend());
    InitCommonControls();
    RegisterProgramResources();
    layout.AddStandardModules();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets a fresh folder of its own, named after the test.
    folder = player_test::FreshFolder(std::string("menu_page_") + info->name());
    fs::copy(fs::path(DASKENO_BIN_DIR) / "Template", layout.Folder() / "Template", fs::copy_options::recursive);
    fs::path skins = layout.Folder() / "Skins" / "Default";
    fs::create_directories(skins);
    // builtSkin is read only here, so a subclass must set it before calling SetUp.
    if (builtSkin)
        fs::copy(fs::path(DASKENO_BIN_DIR) / "Skins" / "Default", skins, fs::copy_options::recursive);
    else
        std::ofstream(skins / "skin.ini") << kSkin;
    // The clip holds only text; AddPlayer runs after it, so an override can write a real video
    // over it.
    std::ofstream(folder / "clip.avi") << "a title's video";
    AddPlayer();
    SetProcessSkinPath({});
    // Every request is kept in asked. Answers are taken from the front of the queue in order; with
    // none left, the test fails and the dialog is answered with IDCANCEL.
    SetCommonDialogHook([this](const CommonDialogRequest& r) -> std::optional<CommonDialogAnswer> {
        asked.push_back(r);
        if (answers.empty()) {
            ADD_FAILURE() << "an unexpected dialog: " << static_cast<int>(r.kind);
            return CommonDialogAnswer{IDCANCEL, {}};
        }
        CommonDialogAnswer a = answers.front();
        answers.pop_front();
        return a;
    });
    // module keeps a pointer to the module the factory hands to the application. The source page
    // records each title it is asked for in titlesAsked and always returns the one clip, and
    // quitting does nothing.
    app = std::make_unique<CApplication>([this]() -> IZintarAppModule* {
        module = new CZintarAppModuleUIMain;
        CZintarAppModuleUIMain::PageFactory factory;
        factory.source = [this] { return new TitleFilesSource(titlesAsked, folder / "clip.avi"); };
        module->SetPageFactory(std::move(factory));
        module->SetQuitHandler([] {});
        return module;
    });
    ASSERT_EQ(app->Initialize(), S_OK);
    Pump();
    page = module->MenuPage();
    ASSERT_NE(page, nullptr);
    preview = page->Preview();
    list = page->TemplateList();
    prePlayer = page->PrePlayer();
    ASSERT_TRUE(preview && list && prePlayer);
    module->SwitchTab(1);
    Pump();
}

void MenuPageTest::TearDown()
{
    // The application is shut down before the dialog hook is cleared, so nothing can call the
    // hook's lambda, which captures this, after the fixture is gone. Any top-level windows still
    // open are then destroyed and their messages pumped.
    if (app)
        app->Uninitialize();
    app.reset();
    SetCommonDialogHook(nullptr);
    SetProcessSkinPath({});
    for (HWND h : GetTopLevelWindows())
        DestroyWindow(h);
    Pump();
}

void MenuPageTest::ClickButton(const wchar_t* name)
{
    page->OnButtonClicked(name);
    Pump();
}

void MenuPageTest::Pump()
{
    PumpWaitingMessages();
}

void MenuPageTest::ClickAt(HWND window, POINT client)
{
    // The move, press and release are sent one after another and handled before SendMessage
    // returns; the pump then handles anything they posted.
    LPARAM at = PointToLParam(client);
    SendMessage(window, WM_MOUSEMOVE, 0, at);
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(window, WM_LBUTTONUP, 0, at);
    Pump();
}

// Scales a template point to the preview's client size with integer division. Example: a template
// 720 wide shown 540 wide maps x 360 to 360*540/720 = 270. The preview must have a template with a
// non-zero size.
POINT MenuPageTest::PreviewPoint(POINT canvas) const
{
    RECT client{};
    GetClientRect(preview->m_hWnd, &client);
    const RECT& area = preview->Template()->m_rect;
    return {canvas.x * client.Width() / area.Width(), canvas.y * client.Height() / area.Height()};
}

// Climbs to the top-level window and captures its whole frame. It then copies the client area
// pixel by pixel, offsetting each point by where the client origin lies on screen relative to the
// top window's rectangle. Points outside the captured frame are left as the new surface starts.
SurfacePtr MenuPageTest::Capture(HWND window)
{
    HWND top = window;
    while (GetParent(top))
        top = GetParent(top);
    SurfacePtr frame = CaptureWindowFrame(top);
    if (!frame)
        return nullptr;
    RECT topRect{}, client{};
    GetWindowRect(top, &topRect);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    auto part = Surface::Create(client.Width(), client.Height());
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x) {
            int fx = origin.x - topRect.left + x, fy = origin.y - topRect.top + y;
            if (frame->Contains(fx, fy))
                part->SetPixel(x, y, frame->Pixel(fx, fy));
        }
    return part;
}

std::vector<TitleEntry> MenuPageTest::Titles(int count, const std::wstring& thumbnail) const
{
    std::vector<TitleEntry> titles;
    for (int i = 0; i < count; ++i) {
        TitleEntry e;
        // Ids run from 0 to count-1 and names from "Title 1" to "Title count"; every entry shares
        // the same thumbnail.
        e.id = i;
        e.snapshot = thumbnail.c_str();
        e.name = (L"Title " + std::to_wstring(i + 1)).c_str();
        titles.push_back(e);
    }
    return titles;
}

std::wstring MenuPageTest::SolidPicture(const std::string& name, std::uint32_t argb, int width, int height) const
{
    Surface picture(width, height, argb);
    fs::path path = folder / name;
    // A failed save is recorded as a test failure, but the path is still returned.
    EXPECT_TRUE(SavePng(picture, path));
    return path.wstring();
}

std::wstring MenuPageTest::Text(const wchar_t* name)
{
    std::wstring text;
    module->GetText(text, name);
    return text;
}
