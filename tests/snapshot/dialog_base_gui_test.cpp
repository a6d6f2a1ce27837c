// The snapshot module's dialog base on the headless backend: events fired
// as commands, the refresh rules of the control table, the target.action
// names, the view protocol, its skin file from the settings (caption, InitSize
// and APPVIEWS from the dialog's own file), label texts published at start,
// picture faces and the message pump.
#include "snapshot/dialog/dialog_glue.h"
#include "snapshot/dialog/skin_dialog_ex.h"
#include "snapshot/dialog/snapshot_skin_path.h"

#include "platform/controls/controls.h"
#include "platform/system/utf8.h"
#include "platform/window/dialog_template.h"
#include "platform/window/headless_backend.h"
#include "platform/window/message_queue.h"
#include "skin/skin_edit.h"
#include "skin/skin_slider.h"

#include "support/dialog_fakes.h"
#include "support/test_skin.h"

#include <gtest/gtest.h>

using namespace snapshot_test;
using Stillgrab::CSkinButton;
using Stillgrab::CSkinDialogEx;
using Stillgrab::CSkinLabel;
using Stillgrab::CSkinProgress;

namespace {

constexpr UINT kTemplate = 9311;
constexpr std::uint32_t kGray = 0xFF808080, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00,
                        kYellow = 0xFFFFFF00;

class DialogBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessBackend();
        InitCommonControls();
        DialogTemplate popup;
        popup.width = 240;
        popup.height = 160;
        popup.style = WS_POPUP;
        popup.caption = L"Snapshots";
        RegisterDialogTemplate(kTemplate, popup);
    }
    void TearDown() override
    {
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpWaitingMessages();
    }

    // The module's skin below `root` of the scratch folder: Snapshot/skin.ini.
    static std::wstring WriteSkin(const ScratchFolder& scratch, const std::string& root, std::uint32_t main,
                                  const std::string& initSize, const std::string& firstView)
    {
        Surface sheet(120, 20, 0);
        const std::uint32_t colours[4] = {kRed, kBlue, kGreen, kYellow};
        for (int i = 0; i < 4; ++i)
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 30; ++x)
                    sheet.SetPixel(i * 30 + x, y, colours[i]);
        TestSkin skin(scratch, root + "/Snapshot");
        skin.Picture("main.png", 240, 160, main)
            .Picture("sheet.png", sheet)
            .Section("SKININFO")
            .Key("ImageList", "sheet.png")
            .Section("IMAGELISTINFO")
            .Key("1", "RED,0,0,30,20")
            .Key("2", "BLUE,30,0,30,20")
            .Key("3", "GREEN,60,0,30,20")
            .Key("4", "YELLOW,90,0,30,20")
            .Section("ENUMS")
            .Key("1", "FACES,0,7,1,RED,BLUE,GREEN,YELLOW,BLUE,BLUE,BLUE,BLUE")
            .Section("Dlg")
            .Key("Main", "main.png")
            .Key("Windowtype", "1")
            .Key("InitSize", initSize)
            .Section("Dlg/BUTTONS")
            .Key("1", "A,0,0,30,20")
            .Key("2", "this.showhide,40,0,30,20")
            .Key("3", "Dlg.Minimize,80,0,30,20")
            .Key("4", "Pic,120,0,30,20,group,,,FACES")
            .Section("Dlg/TEXTINFO")
            .Key("1", "Lab,,0,0,9,37,0,0,0,0,40,100,20,Caption")
            .Key("2", "Two,,0,0,9,37,0,0,0,110,40,100,20,Second")
            .Section("Dlg/TRACKBARINFO")
            .Key("1", "Seek,RED,BLUE,GREEN,YELLOW,0,70,200,20,H,0,tip,0,100")
            .Section("Dlg/PROGRESSINFO")
            .Key("1", "Bar,tip,0,100,200,10,H")
            .Section("Dlg/EDITS")
            .Key("1", "Ed,0,120,100,20,0,0,0")
            .Section("Dlg/APPVIEWS")
            .Key("1", firstView)
            .Key("2", "ViewTwo,5,6,7,8")
            .Key("4", "ViewFour,0,0,1,1");
        skin.Write();
        return PathText(scratch / root);
    }

    // A bound dialog of section "Dlg" made from `skinFolder`.
    void Open(CSkinDialogEx& dlg, const std::wstring& skinFolder)
    {
        settings.values[L"CurrentSkinPath"] = skinFolder;
        dlg.executive = &table;
        dlg.settings = &settings;
        dlg.language = &language;
        dlg.viewControl = &views;
        dlg.SetSection(L"Dlg");
        ASSERT_TRUE(dlg.CreateModeless(kTemplate));
        dlg.ShowWindow(SW_SHOW);
        PumpWaitingMessages();
    }

    FakeExecutive table;
    FakeSettings settings;
    FakeLanguage language;
    FakeViewHost views;
};

TEST_F(DialogBaseTest, ControlEventsFireTheirCommands)
{
    ScratchFolder scratch;
    CSkinDialogEx dlg;
    Open(dlg, WriteSkin(scratch, "skin", kGray, "", "ViewOne,1,2,30,40"));

    struct Case {
        const char* what;
        std::function<void()> act;
        const wchar_t* name;
        int kind;
        INT_PTR value;
        int type;
    };
    const wchar_t* comboText = L"item";
    const wchar_t* editText = L"typed";
    const Case cases[] = {
        {"slider released", [&] { dlg.OnSliderChanged(L"SEEK", SB_ENDSCROLL, 40); }, L"SEEK", 4, 40, 0},
        {"slider dragged", [&] { dlg.OnSliderChanged(L"SEEK", SB_THUMBPOSITION, 41); }, L"SEEK", 3, 41, 0},
        {"slider stepped", [&] { dlg.OnSliderChanged(L"SEEK", SB_LINERIGHT, 42); }, L"SEEK", 2, 42, 0},
        {"progress", [&] { dlg.OnProgressChanged(L"Bar", 7); }, L"Bar", 0, 7, 0},
        {"combo", [&] { dlg.OnComboSelChanged(L"Box", 2, comboText); }, L"Box", 0, 2, 0},
        {"edit", [&] { dlg.OnEditChanged(L"ED", editText); }, L"ED", 0, reinterpret_cast<INT_PTR>(editText), 13},
        {"button", [&] { dlg.OnButtonClicked(L"A"); }, L"A", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table.calls.clear();
        c.act();
        ASSERT_EQ(table.calls.size(), 1u);
        EXPECT_EQ(table.calls[0].name, c.name);
        EXPECT_EQ(table.calls[0].kind, c.kind);
        EXPECT_EQ(table.calls[0].params.hwnd, dlg.m_hWnd);
        EXPECT_EQ(table.calls[0].params.value, c.value);
        EXPECT_EQ(table.calls[0].params.type, c.type);
    }
    table.calls.clear();
    dlg.OnComboSelChanged(L"Box", 2, comboText);
    EXPECT_EQ(table.calls[0].extraText, L"item");

    // The private view event: three codes fire, others do not; unbound it fails.
    table.calls.clear();
    for (WPARAM code : {WPARAM(WM_LBUTTONUP), WPARAM(6), WPARAM(WM_CONTEXTMENU), WPARAM(VIEW_EVENT_CODE), WPARAM(1)})
        EXPECT_EQ(dlg.SendMessage(WM_VIEW_EVENT, code, reinterpret_cast<LPARAM>(L"V")), 0);
    ASSERT_EQ(table.calls.size(), 4u);
    EXPECT_EQ(table.calls[2].kind, 1);
    EXPECT_EQ(table.calls[3].kind, 5);
    EXPECT_FALSE(table.calls[3].hasParams);
    dlg.executive = nullptr;
    EXPECT_EQ(dlg.SendMessage(WM_VIEW_EVENT, WM_LBUTTONUP, reinterpret_cast<LPARAM>(L"V")), E_FAIL);
    dlg.OnButtonClicked(L"A");
    EXPECT_EQ(table.calls.size(), 4u);
}

TEST_F(DialogBaseTest, TargetActionNamesActOnTheDialogItself)
{
    ScratchFolder scratch;
    const std::wstring folder = WriteSkin(scratch, "skin", kGray, "", "ViewOne,1,2,30,40");
    CSkinDialogEx dlg;
    Open(dlg, folder);

    dlg.OnButtonClicked(L"this.showhide");
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.OnButtonClicked(L"THIS.SHOWHIDE");
    EXPECT_TRUE(dlg.IsWindowVisible());
    ASSERT_EQ(table.calls.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(table.calls[i].name, L"ProcessWindowShowHide");
        EXPECT_EQ(table.calls[i].params.value, i == 0 ? SW_HIDE : SW_SHOW);
        EXPECT_EQ(table.calls[i].extraText, L"Dlg");
        EXPECT_EQ(table.calls[i].params.hwnd, nullptr);
    }
    // Another dialog's name, an unknown action and no period are ordinary commands.
    table.calls.clear();
    for (const wchar_t* name : {L"Other.hide", L"this.jump", L"plain", L""})
        dlg.OnButtonClicked(name);
    ASSERT_EQ(table.calls.size(), 4u);
    EXPECT_EQ(table.calls[0].name, L"Other.hide");
    EXPECT_TRUE(dlg.IsWindowVisible());

    table.calls.clear();
    dlg.OnButtonClicked(L"dlg.MINIMIZE");
    EXPECT_TRUE(dlg.IsIconic());
    ASSERT_EQ(table.calls.size(), 1u);
    EXPECT_EQ(table.calls[0].params.value, SW_MINIMIZE);
}

TEST_F(DialogBaseTest, RefreshFollowsTheControlTable)
{
    ScratchFolder scratch;
    CSkinDialogEx dlg;
    Open(dlg, WriteSkin(scratch, "skin", kGray, "", "ViewOne,1,2,30,40"));

    // Names: "A, B" gives A and B; "A ,B" gives "A " and B; empty names are skipped.
    struct ListCase {
        const wchar_t* list;
        std::vector<std::wstring> names;
    };
    for (const ListCase& c : {ListCase{L"A, B", {L"A", L"B"}}, ListCase{L"A ,B", {L"A ", L"B"}},
                              ListCase{L"A,,B,", {L"A", L"B"}}}) {
        table.stateReads.clear();
        dlg.UpdateControls(c.list);
        std::vector<std::wstring> read;
        for (const auto& n : table.stateReads)
            if (n != L"Dlg")
                read.push_back(n);
        EXPECT_EQ(read, c.names) << WideToUtf8(c.list);
    }

    // Progress: maximum in the high word, position in the low word, limit from kind 1.
    table.rows[L"Bar"].value = (100 << 16) | 50;
    table.rows[L"Bar"].limit = 80;
    dlg.UpdateControls(L"Bar");
    CSkinProgress* bar = dlg.FindProgress(L"BAR");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetRangeMax(), 100);
    EXPECT_EQ(bar->GetPos(), 50u);
    EXPECT_EQ(bar->GetLimit(), 80u);

    // Labels: a text differing only in letter case is not applied.
    CSkinLabel* label = dlg.FindLabel(L"lab");
    ASSERT_TRUE(label);
    table.rows[L"Lab"] = {1, 0, 0, L"CAPTION", true};
    dlg.UpdateControls(L"Lab");
    EXPECT_EQ(label->GetWindowText(), L"Caption");
    table.rows[L"Lab"].text = L"New text";
    dlg.UpdateControls(L"Lab");
    EXPECT_EQ(label->GetWindowText(), L"New text");

    // State 0 disables progress bars and labels of the name; edits only become read-only.
    table.rows[L"Lab"].state = 0;
    table.rows[L"Bar"].state = 0;
    table.rows[L"Ed"].state = 0;
    dlg.UpdateControls(L"Lab,Bar,Ed");
    EXPECT_FALSE(label->IsWindowEnabled());
    EXPECT_FALSE(bar->IsWindowEnabled());
    EXPECT_TRUE(dlg.FindEdit(L"ED")->IsWindowEnabled());
    EXPECT_TRUE(dlg.FindEdit(L"ED")->GetStyle() & ES_READONLY);

    // A group button's faces follow its value through the image enumeration.
    CSkinButton* pic = dlg.FindButton(L"PIC");
    ASSERT_TRUE(pic);
    table.rows[L"Pic"].value = 0;
    pic->m_nStateValue = -1;
    dlg.UpdateControls(L"Pic");
    // Items normal, disabled, hover, pressed; states normal, over, down, disabled.
    const std::uint32_t expected[4] = {kRed, kGreen, kYellow, kBlue};
    for (int s = 0; s < 4; ++s) {
        ASSERT_TRUE(pic->StateBitmap(s));
        EXPECT_EQ(pic->StateBitmap(s)->Pixel(5, 5), expected[s]) << s;
    }
    table.rows[L"Pic"].value = 4;
    dlg.UpdateControls(L"Pic");
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(pic->StateBitmap(s)->Pixel(5, 5), kBlue) << s;
    EXPECT_EQ(pic->m_nStateValue, 4);

    // A button whose value did not change is left alone, and a label of the same
    // name is refreshed from the row's text.
    auto* same = dlg.FindButton(L"A");
    same->m_nStateValue = 3;
    table.rows[L"A"] = {1, 3, 0, L"for the label", true};
    dlg.UpdateControls(L"A");
    EXPECT_EQ(same->m_nStateValue, 3);

    // The dialog's own name shows, enables and raises it by its row.
    table.rows[L"Dlg"] = {0, SW_HIDE, 0, L"", false};
    dlg.UpdateControls(L"Dlg");
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_FALSE(dlg.IsWindowEnabled());
}

TEST_F(DialogBaseTest, ViewProtocol)
{
    ScratchFolder scratch;
    CSkinDialogEx dlg;
    Open(dlg, WriteSkin(scratch, "skin", kGray, "", "ViewOne,1,2,30,40"));

    wchar_t small[4];
    EXPECT_EQ(dlg.GetName(small, 4), S_OK);
    EXPECT_EQ(std::wstring(small), L"Dlg");
    wchar_t tiny[3];
    dlg.GetName(tiny, 3);
    EXPECT_EQ(std::wstring(tiny), L"Dl");
    EXPECT_EQ(dlg.GetName(nullptr, 4), E_POINTER);
    EXPECT_EQ(dlg.GetHwnd(), dlg.m_hWnd);

    MSG msg{};
    msg.hwnd = dlg.m_hWnd;
    msg.message = WM_KEYDOWN;
    EXPECT_EQ(dlg.OnHostMessage(nullptr, VIEW_MSG_PRETRANSLATE, 0, reinterpret_cast<LPARAM>(&msg)), 0);

    // APPVIEWS: keys 1, 2 and 4 give two views, placed as the lines say.
    ASSERT_EQ(views.made, (std::vector<std::wstring>{L"ViewOne", L"ViewTwo"}));
    EXPECT_EQ(views.rects[0], (RECT{1, 2, 31, 42}));
    ASSERT_EQ(dlg.EmbeddedViews().size(), 2u);

    // Messages are relayed; a skin reload travels down; a list refreshes the views.
    dlg.SendMessage(WM_USER + 5, 0, 0);
    EXPECT_EQ(views.views[0]->messages.back(), static_cast<UINT>(WM_USER + 5));
    dlg.Notify(nullptr, VIEW_NOTIFY_RELOAD_SKIN);
    EXPECT_EQ(views.views[1]->notices.back(), static_cast<UINT_PTR>(VIEW_NOTIFY_RELOAD_SKIN));
    dlg.UpdateControls(L"viewtwo");
    EXPECT_EQ(views.views[1]->notices.back(), 0u);

    dlg.DestroyWindow();
    PumpWaitingMessages();
    EXPECT_EQ(views.destroyed, 2);
    EXPECT_GE(views.detached, 1);
    EXPECT_TRUE(dlg.EmbeddedViews().empty());
}

TEST_F(DialogBaseTest, EachDialogReadsItsOwnSkinFile)
{
    ScratchFolder scratch;
    const std::wstring one = WriteSkin(scratch, "one", kRed, "0,0,200,120", "First,1,1,10,10");
    const std::wstring two = WriteSkin(scratch, "two", kGreen, "0,0,180,100", "Second,2,2,20,20");
    language.translations[L"MiscStrings|Snapshots"] = L"Pictures";

    CSkinDialogEx first, second;
    Open(first, one);
    Open(second, two);

    EXPECT_EQ(first.SkinIniPath(), one + L"/Snapshot/skin.ini");
    EXPECT_EQ(second.SkinIniPath(), two + L"/Snapshot/skin.ini");
    RECT r;
    first.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 200);
    EXPECT_EQ(r.Height(), 120);
    second.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 180);
    EXPECT_EQ(first.InitSize(), (RECT{0, 0, 200, 120}));
    EXPECT_EQ(views.made[0], L"First");
    EXPECT_EQ(views.made[2], L"Second");
    EXPECT_EQ(first.MainImage()->Pixel(1, 1), kRed);
    EXPECT_EQ(second.MainImage()->Pixel(1, 1), kGreen);

    // The caption goes through "MiscStrings", the window through the own section.
    EXPECT_EQ(first.GetWindowText(), L"Pictures");
    EXPECT_EQ(language.windowSections.front(), L"Dlg");
}

TEST_F(DialogBaseTest, SkinFileFromTheSettings)
{
    ScratchFolder scratch;
    const std::wstring module = PathText(scratch.Path() / "module");
    std::filesystem::create_directories(scratch.Path() / "module");
    FakeSettings empty;

    // Nothing set and no skin anywhere: the default folder is written back, and told.
    testing::internal::CaptureStderr();
    const std::wstring none = ResolveSnapshotSkinFile(&empty, module);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(none, module + L"/Skins/Default/Snapshot/skin.ini");
    EXPECT_EQ(empty.values[L"CurrentSkinPath"], module + L"/Skins/Default/");
    EXPECT_EQ(empty.values[L"SkinPath"], module + L"/Skins/Default/");
    EXPECT_NE(told.find("cannot be read"), std::string::npos) << told;

    // A chosen skin without the module's file falls back to the default skin's.
    WriteSkin(scratch, "module/Skins/Default", kGray, "", "V,0,0,1,1");
    FakeSettings chosen;
    chosen.values[L"CurrentSkinPath"] = PathText(scratch.Path() / "other");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ResolveSnapshotSkinFile(&chosen, module), module + L"/Skins/Default/Snapshot/skin.ini");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("other/Snapshot/skin.ini"), std::string::npos);

    // With multibyte.txt beside the module an empty value stays empty and is not written.
    ScratchFolder plain;
    std::filesystem::create_directories(plain.Path() / "m");
    plain.WriteFile("m/multibyte.txt", "");
    FakeSettings untouched;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ResolveSnapshotSkinFile(&untouched, PathText(plain.Path() / "m")), L"Snapshot/skin.ini");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(untouched.values.empty());
}

TEST_F(DialogBaseTest, WithoutSettingsTheDialogKeepsItsPlainLook)
{
    CSkinDialogEx dlg;
    dlg.executive = &table;
    dlg.viewControl = &views;
    dlg.SetSection(L"Dlg");
    ASSERT_TRUE(dlg.CreateModeless(kTemplate));
    EXPECT_TRUE(dlg.SkinIniPath().empty());
    EXPECT_TRUE(dlg.Buttons().empty());
    EXPECT_TRUE(views.made.empty());
    EXPECT_EQ(dlg.GetWindowText(), L"Snapshots");
}

class PublishingDialog : public Stillgrab::CSkinDialogInfo<CSkinDialogEx, FakeExecutive> {};

TEST_F(DialogBaseTest, LabelTextsArePublishedAtStartOnly)
{
    ScratchFolder scratch;
    const std::wstring folder = WriteSkin(scratch, "skin", kGray, "", "V,0,0,1,1");
    table.rows[L"Lab"] = {1, 0, 0, L"old", true};
    PublishingDialog dlg;
    Open(dlg, folder);
    EXPECT_EQ(table.textsSet,
              (std::vector<std::wstring>{L"Lab=", L"Lab=Caption", L"Two=", L"Two=Second"}));
    EXPECT_EQ(table.rows[L"Lab"].text, L"Caption");
    EXPECT_EQ(dlg.GetText(L"Lab"), L"Caption");

    // A re-applied skin publishes nothing.
    table.textsSet.clear();
    dlg.ApplySection(L"Dlg");
    EXPECT_TRUE(table.textsSet.empty());

    // An unbound dialog keeps its captions and asks nothing.
    PublishingDialog unbound;
    settings.values[L"CurrentSkinPath"] = folder;
    unbound.settings = &settings;
    unbound.SetSection(L"Dlg");
    ASSERT_TRUE(unbound.CreateModeless(kTemplate));
    EXPECT_EQ(unbound.FindLabel(L"Lab")->GetWindowText(), L"Caption");
    EXPECT_EQ(unbound.GetValue(L"Lab"), -1);
    EXPECT_TRUE(table.textsSet.empty());
}

TEST_F(DialogBaseTest, ButtonPicturesFromFiles)
{
    ScratchFolder scratch;
    CSkinDialogEx dlg;
    Open(dlg, WriteSkin(scratch, "skin", kGray, "", "V,0,0,1,1"));
    CSkinButton* button = dlg.FindButton(L"A");
    ASSERT_TRUE(button);
    scratch.WritePicture("wide.png", Surface(60, 20, kBlue));
    scratch.WriteFile("broken.png", "not a picture");
    const std::wstring wide = PathText(scratch / "wide.png"), broken = PathText(scratch / "broken.png");
    const std::wstring missing = PathText(scratch / "missing.png");

    // Unreadable faces show the normal one; kept in aspect the picture is
    // centred on the background colour.
    EXPECT_TRUE(CSkinDialogEx::SetButtonPictures(button, wide.c_str(), broken.c_str(), missing.c_str(), nullptr, TRUE,
                                                 RGB(255, 0, 0)));
    for (int s = 0; s < 4; ++s) {
        const Surface* face = button->StateBitmap(s);
        ASSERT_TRUE(face);
        ASSERT_EQ(face->Width(), 30);
        EXPECT_EQ(face->Pixel(15, 10), kBlue) << s;
        EXPECT_EQ(face->Pixel(15, 1), kRed) << s;
    }
    // Without aspect the picture fills the face; an unreadable normal picture changes nothing.
    EXPECT_TRUE(CSkinDialogEx::SetButtonPictures(button, wide.c_str(), wide.c_str(), wide.c_str(), wide.c_str(),
                                                 FALSE, 0));
    EXPECT_EQ(button->StateBitmap(0)->Pixel(15, 1), kBlue);
    for (const std::wstring& bad : {broken, missing, PathText(scratch / "old.wmf")}) {
        EXPECT_TRUE(CSkinDialogEx::SetButtonPictures(button, bad.c_str(), wide.c_str(), wide.c_str(), wide.c_str(),
                                                     TRUE, RGB(255, 0, 0)));
        EXPECT_EQ(button->StateBitmap(0)->Pixel(15, 1), kBlue);
    }
}

TEST_F(DialogBaseTest, PumpMessagesStopsAfterTakingAQuit)
{
    CSkinDialogEx::PumpMessages();  // nothing waiting: returns

    // A waiting message is handled; the quit message that follows it is taken
    // and ends the pump (it would otherwise wait for the next message).
    CSkinDialogEx dlg;
    ASSERT_TRUE(dlg.CreateModeless(kTemplate));
    dlg.SetWindowText(L"before");
    ::PostMessage(dlg.m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"after"));
    PostQuitMessage(0);
    CSkinDialogEx::PumpMessages();
    EXPECT_EQ(dlg.GetWindowText(), L"after");
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

}  // namespace
