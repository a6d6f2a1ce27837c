// The program's dialog base with a skin of the test's own: its section loaded
// from the process-wide skin file, the controls refreshed from a control table
// (all of them or by a list of names), lookups by name, the smallest size of a
// frame skin, and the hexadecimal colours of the extended skin lines.
#include "tests/support/scratch_folder.h"

#include "core/command_executive.h"
#include "platform/controls/controls.h"
#include "platform/graphics/surface.h"
#include "platform/window/dialog_template.h"
#include "platform/window/headless_backend.h"
#include "platform/window/message_queue.h"
#include "skin/skin_edit.h"
#include "ui/dialog/extended_skin.h"
#include "ui/dialog/skin_dialog_ex.h"
#include "ui/dialog/skin_path.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr UINT kTemplate = 9301;

TEST(ParseHexColor, DigitPairsFromTheLowestByteUp)
{
    const std::pair<const wchar_t*, COLORREF> cases[] = {
        {L"FF0000", RGB(255, 0, 0)},
        {L"0x00FF00", RGB(0, 255, 0)},
        {L"0X0000ff", RGB(0, 0, 255)},
        {L"ABC", 0xC0AB},
        {L"", 0},
        {L"0x", 0},
        {L"0102030405", 0x04030201},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(ParseHexColor(text), expected) << text;
}

// A control table of a few rows.
class Table : public CAppModuleCmdExecBaseT<Table> {
public:
    Table() : CAppModuleCmdExecBaseT(rows) {}
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    Entry rows[3] = {Row(L"editName", 1, L"Holiday"), Row(L"editLocked", 0, L"fixed"), Row(L"Dlg", 1, L"")};

private:
    static Entry Row(const wchar_t* name, int state, const wchar_t* text)
    {
        Entry e;
        e.name = name;
        e.state = state;
        e.value = SW_SHOW;
        e.text = text;
        return e;
    }
};

class Settings : public IAppSettings {
public:
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT GetString(const wchar_t* name, std::wstring& value, INT_PTR) override
    {
        value = values[name];
        return S_OK;
    }
    HRESULT SetString(const wchar_t* name, const wchar_t* value, INT_PTR) override
    {
        values[name] = value;
        return S_OK;
    }
    std::map<std::wstring, std::wstring> values;
};

class DialogSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessBackend();
        InitCommonControls();
        DialogTemplate t;
        t.width = 300;
        t.height = 200;
        t.style = WS_POPUP | WS_VISIBLE;
        RegisterDialogTemplate(kTemplate, t);
        Surface main(64, 48, 0xFFC8D2DC);
        skin.WritePicture("Main.png", main);
        skin.WriteFile("skin.ini", "[Dlg]\nMain=Main.png\nWindowtype=0\nInitSize=0,0,400,260\n"
                                   "TopParam=64,30,8,8,16,4\nLeftParam=1,20,8,0,0,6\n"
                                   "BottomParam=64,10,8,8,10,4\nRightParam=1,12,8,2,1,0\n"
                                   "[Dlg/EDITS]\n1=editName,10,40,120,20,0,0,0\n2=EDITLOCKED,10,70,120,20,0,0,0\n"
                                   "3=editName,10,100,120,20,0,0,0\n");
        settings.values[L"CurrentSkinPath"] = skin.Wide();
        SetProcessSkinPath({});
    }
    void TearDown() override
    {
        if (dialog.m_hWnd)
            dialog.DestroyWindow();
        PumpWaitingMessages();
        SetProcessSkinPath({});
    }

    void Open(bool bound = true)
    {
        dialog.SetSectionName(L"Dlg");
        if (bound) {
            dialog.executive = &table;
            dialog.settings = &settings;
        }
        ASSERT_TRUE(dialog.CreateModeless(kTemplate));
        PumpWaitingMessages();
    }
    nsSkin::CSkinEdit& Edit(size_t i) { return *dialog.Edits().at(i); }

    ScratchFolder skin;
    Table table;
    Settings settings;
    CSkinDialogEx dialog;
};

TEST_F(DialogSkinTest, TheSectionLoadsFromTheSkinFileOfTheSettings)
{
    Open();
    EXPECT_EQ(ProcessSkinPath(), skin.Path() / "skin.ini");
    ASSERT_EQ(dialog.Edits().size(), 3u);
    RECT r{};
    dialog.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 400) << "InitSize";
    EXPECT_EQ(r.Height(), 260);
}

TEST_F(DialogSkinTest, WithoutSettingsTheDialogKeepsItsTemplateLook)
{
    Open(false);
    EXPECT_TRUE(dialog.Edits().empty());
    EXPECT_TRUE(ProcessSkinPath().empty());
}

TEST_F(DialogSkinTest, AFullRefreshSetsStateAndTextOfEveryEdit)
{
    Open();
    dialog.UpdateControls(nullptr);
    EXPECT_EQ(Edit(0).GetWindowText(), L"Holiday");
    EXPECT_EQ(Edit(2).GetWindowText(), L"Holiday") << "every edit of the name";
    EXPECT_TRUE(Edit(0).IsWindowEnabled());
    EXPECT_FALSE(Edit(1).IsWindowEnabled()) << "names compare without case";
    EXPECT_TRUE(Edit(1).GetStyle() & ES_READONLY);
    EXPECT_EQ(Edit(1).GetWindowText(), L"fixed");

    table.rows[1].state = 1;
    dialog.UpdateControls(L"");
    EXPECT_TRUE(Edit(1).IsWindowEnabled());
    EXPECT_FALSE(Edit(1).GetStyle() & ES_READONLY);
}

TEST_F(DialogSkinTest, APartialRefreshTakesTheNamedTextsAndOnlyTheReadOnlyFlag)
{
    Open();
    dialog.UpdateControls(nullptr);
    table.rows[0].text = L"Beach";
    table.rows[1].text = L"moved";
    table.rows[1].state = 1;
    // A space before the comma stays part of the name: "editLocked " names nothing.
    dialog.UpdateControls(L"editName,  ,editLocked ,");
    EXPECT_EQ(Edit(0).GetWindowText(), L"Beach");
    EXPECT_EQ(Edit(1).GetWindowText(), L"fixed");
    dialog.UpdateControls(L"editName, editLocked");
    EXPECT_EQ(Edit(1).GetWindowText(), L"moved");
    EXPECT_FALSE(Edit(1).GetStyle() & ES_READONLY);
    EXPECT_FALSE(Edit(1).IsWindowEnabled()) << "the partial pass leaves the enabled state";

    // A change of letter case alone is not applied.
    table.rows[0].text = L"BEACH";
    dialog.UpdateControls(L"editName");
    EXPECT_EQ(Edit(0).GetWindowText(), L"Beach");
}

TEST_F(DialogSkinTest, ControlsAreFoundAndHiddenByNameWithoutCase)
{
    Open();
    EXPECT_EQ(dialog.FindSkinControl(L"EDITNAME"), &Edit(0));
    EXPECT_EQ(dialog.FindSkinControl(L"editLocked"), &Edit(1));
    EXPECT_EQ(dialog.FindSkinControl(L"nothing"), nullptr);
    EXPECT_EQ(dialog.FindSkinControl(nullptr), nullptr);
    dialog.HideSkinControl(L"editname");
    EXPECT_FALSE(Edit(0).IsWindowVisible());
    EXPECT_TRUE(Edit(2).IsWindowVisible()) << "only the first of the name";
}

TEST_F(DialogSkinTest, AFrameSkinCannotShrinkBelowItsFrame)
{
    Open();
    MINMAXINFO info{};
    dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // Width: top 64 - 8 - 4 (t2 > 0, t6 > 0) = 52; bottom 64 - 8 - 4 = 52.
    EXPECT_EQ(info.ptMinTrackSize.x, 52);
    // Height: left 20 + 6 (l4 = 0) = 26; right 12 + 8 + 2 - 1 = 21; plus 30 + 10.
    EXPECT_EQ(info.ptMinTrackSize.y, 66);
}

}  // namespace
