// The program's dialog base with a skin of the test's own: its section loaded
// from the process-wide skin file, the controls refreshed from a control table
// (all of them or by a list of names), lookups by name, the smallest size of a
// frame skin, and the hexadecimal colours of the extended skin lines.
#include "tests/support/scratch_folder.h"

#include "interfaces/command_executive.h"
#include "platform/controls/controls.h"
#include "platform/graphics/surface.h"
#include "platform/window/dialog_template.h"
#include "platform/window/headless_backend.h"
#include "platform/window/message_queue.h"
#include "skin/skin_edit.h"
#include "skin/skin_label.h"
#include "skin/skin_progress.h"
#include "ui/dialog/dialog_glue.h"
#include "ui/dialog/extended_skin.h"
#include "ui/dialog/skin_dialog_ex.h"
#include "ui/dialog/skin_path.h"

#include <gtest/gtest.h>

#include <functional>

#include <map>

namespace {

// Tests the skinned dialog base against a skin written into a scratch folder. SetUp registers a
// 300 by 200 template under kTemplate, writes a picture and a skin.ini with one section "Dlg", and
// points the Settings stub's CurrentSkinPath at the folder. Open binds the Table rows and the
// Settings, creates the dialog modeless and pumps messages before any check. The refresh tests
// then change rows and call UpdateControls, while FiringTable records each command the dialog
// fires. TearDown destroys the window and empties the process-wide skin path, so each test loads
// the skin anew.
constexpr UINT kTemplate = 9301;

// Pairs fill COLORREF from the lowest byte, so "FF0000" gives red. A lone last digit is the high
// digit of its byte ("ABC" gives 0xAB, then 0xC0). Only four pairs count ("0102030405" drops 05),
// and an empty text or a bare prefix gives 0.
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
    // Streaming the text names the failing case in the report.
    for (auto [text, expected] : cases)
        EXPECT_EQ(ParseHexColor(text), expected) << text;
}

// A control table of a few rows.
class Table : public CAppModuleCmdExecBaseT<Table> {
public:
    // The base searches these rows by name and reads state, value and text from them.
    Table() : CAppModuleCmdExecBaseT(rows) {}
    // Fixed counts: the table is a member of the test, so no reference count frees it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // Tests index rows 0 and 1 directly, so their order matters. editLocked starts with state 0,
    // which the dialog shows as a disabled, read-only edit.
    Entry rows[7] = {Row(L"editName", 1, L"Holiday"), Row(L"editLocked", 0, L"fixed"), Row(L"Dlg", 1, L""),
                     Row(L"BtnCheck", 1, L""),         Row(L"labInfo", 1, L""),      Row(L"barLoad", 1, L""),
                     Row(L"BtnPic", 1, L"")};

private:
    // Every row starts with SW_SHOW as its value; the button and progress tests overwrite it.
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

// A settings stub. GetString answers the stored text, or an empty one that operator[] inserts for
// an unknown name, and always succeeds.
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
        // EDITLOCKED in capitals tests names compared without case, and the third edit repeats
        // editName so one row feeds two edits. A label shares the name BtnCheck with a button.
        // BUTTONSEX gives BtnPic a picture and text format 37.
        skin.WriteFile("skin.ini", "[Dlg]\nMain=Main.png\nWindowtype=0\nInitSize=0,0,400,260\n"
                                   "TopParam=64,30,8,8,16,4\nLeftParam=1,20,8,0,0,6\n"
                                   "BottomParam=64,10,8,8,10,4\nRightParam=1,12,8,2,1,0\n"
                                   "[Dlg/EDITS]\n1=editName,10,40,120,20,0,0,0\n2=EDITLOCKED,10,70,120,20,0,0,0\n"
                                   "3=editName,10,100,120,20,0,0,0\n"
                                   "[Dlg/BUTTONS]\n1=BtnCheck,10,130,40,20,Check,,,,,,,\n2=BtnPic,60,130,40,20,,,,,,,,\n"
                                   "[Dlg/TEXTINFO]\n1=BtnCheck,DejaVu Sans,0,0,9,0x24,0,0,0,10,160,120,20,Caption,,,0\n"
                                   "2=labInfo,DejaVu Sans,0,0,9,0x24,0,0,0,140,160,120,20,Hello,,,0\n"
                                   "[Dlg/PROGRESSINFO]\n1=barLoad,Load,10,190,200,12,H,,,0,0\n"
                                   "[Dlg/BUTTONSEX]\n1=BtnPic,pic.png,,1,14,37,1,2,3,4,FF0000,00FF00,0000FF,111111,222222\n");
        // The dialog takes its skin folder from this setting, and the process path is emptied so
        // the test can see it being set.
        settings.values[L"CurrentSkinPath"] = skin.Wide();
        SetProcessSkinPath({});
    }
    void TearDown() override
    {
        // Only a created dialog is destroyed, since a test can stop before Open succeeds.
        if (dialog.m_hWnd)
            dialog.DestroyWindow();
        // Runs the messages the destruction queued before the next test starts.
        PumpWaitingMessages();
        SetProcessSkinPath({});
    }

    // With bound false neither executive nor settings is set, so no skin section loads.
    void Open(bool bound = true) { Open(dialog, bound); }
    void Open(CSkinDialogEx& d, bool bound = true)
    {
        d.SetSectionName(L"Dlg");
        if (bound) {
            d.executive = &table;
            d.settings = &settings;
        }
        ASSERT_TRUE(d.CreateModeless(kTemplate));
        // Runs the messages queued during creation so the section is applied before the checks.
        PumpWaitingMessages();
    }
    // Returns a reference, so a test changes the table's row in place before a refresh.
    Table::Entry& Row(const wchar_t* name) { return table.rows[table.FindControl(name)]; }
    // at() throws when the dialog made fewer edits than asked for.
    nsSkin::CSkinEdit& Edit(size_t i) { return *dialog.Edits().at(i); }

    ScratchFolder skin;
    Table table;
    Settings settings;
    CSkinDialogEx dialog;
};

// Writes down each command the dialog fires, with its kind and event record.
class FiringTable : public Table {
public:
    struct Call {
        std::wstring name;
        WPARAM kind;
        bool hasParams;
        // A copy of the record, so the checks do not read through the pointer after Execute
        // returns.
        ControlEventParams params;
    };
    HRESULT Execute(const wchar_t* name, WPARAM kind, LPARAM params) override
    {
        // A zero LPARAM is recorded as a call without a record, as the VIEW_EVENT_CODE case
        // expects.
        const auto* p = reinterpret_cast<const ControlEventParams*>(params);
        calls.push_back({name, kind, p != nullptr, p ? *p : ControlEventParams{}});
        return S_OK;
    }
    std::vector<Call> calls;
};

TEST_F(DialogSkinTest, ControlEventsAndViewEventsFireTheirCommandsOfTheirKind)
{
    // Only the executive is bound, so no skin section loads; only the events are under test.
    FiringTable firing;
    dialog.executive = &firing;
    dialog.SetSectionName(L"Dlg");
    ASSERT_TRUE(dialog.CreateModeless(kTemplate));
    PumpWaitingMessages();
    const wchar_t* editText = L"typed";
    struct Case {
        const char* what;
        std::function<void()> act;
        const wchar_t* name;
        WPARAM kind;
        INT_PTR value;
        // kind is the command kind expected: slider end 4, thumb position 3, step 2, others 0. For
        // the edit, value is the text pointer itself and type is 13.
        int type;
    } cases[] = {
        {"slider released", [&] { dialog.OnSliderChanged(L"SEEK", SB_ENDSCROLL, 40); }, L"SEEK", 4, 40, 0},
        {"slider dragged", [&] { dialog.OnSliderChanged(L"SEEK", SB_THUMBPOSITION, 41); }, L"SEEK", 3, 41, 0},
        {"slider stepped", [&] { dialog.OnSliderChanged(L"SEEK", SB_LINERIGHT, 42); }, L"SEEK", 2, 42, 0},
        {"progress", [&] { dialog.OnProgressChanged(L"Bar", 7); }, L"Bar", 0, 7, 0},
        {"combo", [&] { dialog.OnComboSelChanged(L"Box", 2, L"item"); }, L"Box", 0, 2, 0},
        {"edit", [&] { dialog.OnEditChanged(L"ED", editText); }, L"ED", 0, reinterpret_cast<INT_PTR>(editText), 13},
        {"button", [&] { dialog.OnButtonClicked(L"A"); }, L"A", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared each time, so each event must fire exactly one command.
        firing.calls.clear();
        c.act();
        ASSERT_EQ(firing.calls.size(), 1u) << c.what;
        EXPECT_EQ(firing.calls[0].name, c.name) << c.what;
        EXPECT_EQ(firing.calls[0].kind, c.kind) << c.what;
        ASSERT_TRUE(firing.calls[0].hasParams) << c.what;
        EXPECT_EQ(firing.calls[0].params.hwnd, dialog.m_hWnd) << c.what;
        EXPECT_EQ(firing.calls[0].params.value, c.value) << c.what;
        EXPECT_EQ(firing.calls[0].params.type, c.type) << c.what;
    }

    // The private view event: four codes fire, any other does not; unbound it fails.
    firing.calls.clear();
    // Five codes are sent and each answer is 0, but only the first four fire. Call 2 comes from
    // WM_CONTEXTMENU (kind 1) and call 3 from VIEW_EVENT_CODE (kind 5, no record).
    for (WPARAM code : {WPARAM(WM_LBUTTONUP), WPARAM(6), WPARAM(WM_CONTEXTMENU), WPARAM(VIEW_EVENT_CODE), WPARAM(1)})
        EXPECT_EQ(dialog.SendMessage(WM_VIEW_EVENT, code, reinterpret_cast<LPARAM>(L"V")), 0) << code;
    ASSERT_EQ(firing.calls.size(), 4u);
    EXPECT_EQ(firing.calls[0].name, L"V");
    EXPECT_EQ(firing.calls[2].kind, 1u);
    EXPECT_EQ(firing.calls[3].kind, 5u);
    EXPECT_FALSE(firing.calls[3].hasParams);
    // With no executive the view event answers E_FAIL and a click fires nothing, so the count
    // stays at 4.
    dialog.executive = nullptr;
    EXPECT_EQ(dialog.SendMessage(WM_VIEW_EVENT, WM_LBUTTONUP, reinterpret_cast<LPARAM>(L"V")), E_FAIL);
    dialog.OnButtonClicked(L"A");
    EXPECT_EQ(firing.calls.size(), 4u);
}

TEST_F(DialogSkinTest, TheSectionLoadsFromTheSkinFileOfTheSettings)
{
    Open();
    EXPECT_EQ(ProcessSkinPath(), skin.Path() / "skin.ini");
    ASSERT_EQ(dialog.Edits().size(), 3u);
    RECT r{};
    dialog.GetWindowRect(&r);
    // InitSize 400 by 260 overrides the template's 300 by 200.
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
    // nullptr and an empty list (used below) both ask for a full refresh.
    dialog.UpdateControls(nullptr);
    EXPECT_EQ(Edit(0).GetWindowText(), L"Holiday");
    EXPECT_EQ(Edit(2).GetWindowText(), L"Holiday") << "every edit of the name";
    EXPECT_TRUE(Edit(0).IsWindowEnabled());
    EXPECT_FALSE(Edit(1).IsWindowEnabled()) << "names compare without case";
    EXPECT_TRUE(Edit(1).GetStyle() & ES_READONLY);
    EXPECT_EQ(Edit(1).GetWindowText(), L"fixed");

    // In a full refresh state 1 clears both the disabled state and the read-only flag.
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
    // Texts compare without case, so "BEACH" counts as unchanged and Beach stays.
    dialog.UpdateControls(L"editName");
    EXPECT_EQ(Edit(0).GetWindowText(), L"Beach");
}

TEST_F(DialogSkinTest, ControlsAreFoundAndHiddenByNameWithoutCase)
{
    Open();
    // The lookup ignores case, returns the first control of a name, and answers nullptr for an
    // unknown or null name.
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
    // The larger frame side counts: max(26, 21) = 26, plus the top and bottom heights 30 and 10,
    // gives 66.
    dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // Width: top 64 - 8 - 4 (t2 > 0, t6 > 0) = 52; bottom 64 - 8 - 4 = 52.
    EXPECT_EQ(info.ptMinTrackSize.x, 52);
    // Height: left 20 + 6 (l4 = 0) = 26; right 12 + 8 + 2 - 1 = 21; plus 30 + 10.
    EXPECT_EQ(info.ptMinTrackSize.y, 66);
}

TEST_F(DialogSkinTest, AButtonTakesItsValueOnceAndLeavesTheTextToALabelOfItsName)
{
    Open();
    ASSERT_EQ(dialog.Buttons().size(), 2u);
    ASSERT_EQ(dialog.Labels().size(), 2u);
    nsSkin::CSkinButton& button = *dialog.Buttons()[0];
    nsSkin::CSkinLabel& label = *dialog.Labels()[0];
    // Value 1 checks the button; the changed check then stops the label of the same name from
    // taking Tick.
    Row(L"BtnCheck").value = 1;
    Row(L"BtnCheck").text = L"Tick";
    dialog.UpdateControls(L"BtnCheck");
    EXPECT_TRUE(button.GetChecked());
    EXPECT_EQ(label.GetText(), L"Caption") << "a changed button ends the refresh of its name";
    dialog.UpdateControls(L"BtnCheck");
    EXPECT_EQ(label.GetText(), L"Tick") << "an unchanged button lets the label take the text";
    Row(L"BtnCheck").value = 0;
    dialog.UpdateControls(L"BtnCheck");
    EXPECT_FALSE(button.GetChecked());

    // A label whose text differs only in letter case keeps its caption.
    Row(L"labInfo").text = L"HELLO";
    dialog.UpdateControls(L"labInfo");
    EXPECT_EQ(dialog.Labels()[1]->GetText(), L"Hello");
}

TEST_F(DialogSkinTest, AProgressValueCarriesItsMaximumInTheHighHalf)
{
    Open();
    ASSERT_EQ(dialog.Progresses().size(), 1u);
    // The maximum 100 sits in the high 16 bits and the position 50 in the low ones: (100 << 16) |
    // 50 = 6553650.
    Row(L"barLoad").value = (100 << 16) | 50;
    dialog.UpdateControls(L"barLoad");
    EXPECT_EQ(dialog.Progresses()[0]->GetRangeMax(), 100);
    EXPECT_EQ(dialog.Progresses()[0]->GetPos(), 50u);
}

TEST_F(DialogSkinTest, AnExtendedButtonLineKeepsItsPictureAndAppliesItsTextEveryTime)
{
    Open();
    nsSkin::CSkinButton& button = *dialog.Buttons()[1];
    // The window's user data holds the picture's record; applying the section again must leave the
    // same record.
    const LONG_PTR record = ::GetWindowLongPtr(button.m_hWnd, GWLP_USERDATA);
    EXPECT_NE(record, 0) << "the picture's record";
    EXPECT_EQ(button.GetTextFormat(), 37u);
    button.SetTextFormat(0);
    dialog.ApplySection(L"Dlg");
    EXPECT_EQ(button.GetTextFormat(), 37u) << "read again";
    EXPECT_EQ(::GetWindowLongPtr(button.m_hWnd, GWLP_USERDATA), record) << "the same picture";
    HWND window = button.m_hWnd;
    dialog.DestroyWindow();
    // Destroying the dialog destroys the button windows with it.
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(DialogSkinTest, ADialogOfTheProgramPublishesItsLabelCaptions)
{
    // This dialog writes its label captions back into the rows of their names when it opens.
    CSkinDialogInfo<CSkinDialogEx, Table> info;
    Open(info);
    EXPECT_EQ(Row(L"labInfo").text, L"Hello");
    EXPECT_EQ(Row(L"BtnCheck").text, L"Caption");
    info.DestroyWindow();

    // Unbound, the labels keep their captions and the table is not touched.
    Row(L"labInfo").text = L"kept";
    CSkinDialogInfo<CSkinDialogEx, Table> unbound;
    unbound.settings = &settings;
    Open(unbound, false);
    ASSERT_EQ(unbound.Labels().size(), 2u);
    EXPECT_EQ(unbound.Labels()[1]->GetText(), L"Hello");
    EXPECT_EQ(Row(L"labInfo").text, L"kept");
    unbound.DestroyWindow();
}

}  // namespace
