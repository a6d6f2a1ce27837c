// The snapshot module's objects: the class list and factory of its own object,
// the interfaces each answers, the UI module's start on the bus, its views and
// its table of controls.
#include "interfaces/app_config.h"
#include "interfaces/soft_bus_host.h"
#include "snapshot/app_module_stillgrab.h"
#include "snapshot/app_module_stillgrab_ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr IID IID_IUnknown = MakeGuid("{00000000-0000-0000-C000-000000000046}");

// GetClassList treats `count` as in/out: it comes in as the room in `list` and goes out as the
// number written. Rooms of 0 and 1 are refused, and rooms of 2 and 32 are accepted. So the list
// needs room for two entries even though only one class, CLSID_StillgrabUI, comes back.
TEST(StillgrabObjectTest, ClassListNeedsRoomForTwo)
{
    CAppModuleStillgrab object;
    struct Case {
        int room;
        HRESULT expected;
    };
    // Each case starts from a zeroed list of 32, so a successful call is seen to write only
    // list[0] and to set count to 1.
    for (Case c : {Case{0, E_INVALIDARG}, Case{1, E_INVALIDARG}, Case{2, S_OK}, Case{32, S_OK}}) {
        CLSID list[32] = {};
        int count = c.room;
        EXPECT_EQ(object.GetClassList(list, &count), c.expected) << c.room;
        if (c.expected == S_OK) {
            EXPECT_EQ(count, 1);
            EXPECT_EQ(list[0], CLSID_StillgrabUI);
        }
    }
    // A null list is refused even with enough room, and a null count is refused before the list is
    // looked at.
    int count = 2;
    EXPECT_EQ(object.GetClassList(nullptr, &count), E_INVALIDARG);
    CLSID one;
    EXPECT_EQ(object.GetClassList(&one, nullptr), E_INVALIDARG);
}

// CreateModule makes only the UI class. Asking for the object's own class CLSID_Stillgrab gives
// E_INVALIDARG and leaves the out pointer null.
TEST(StillgrabObjectTest, MakesOnlyTheUiModule)
{
    CAppModuleStillgrab object;
    IZintarAppModule* module = nullptr;
    EXPECT_EQ(object.CreateModule(CLSID_Stillgrab, &module), E_INVALIDARG);
    EXPECT_EQ(module, nullptr);
    ASSERT_EQ(object.CreateModule(CLSID_StillgrabUI, &module), S_OK);
    ASSERT_NE(module, nullptr);
    void* out = nullptr;
    EXPECT_EQ(module->QueryInterface(IID_IStillgrabUI, &out), S_OK);
    // The module made by CreateModule is handed back with Release once the test is done with it.
    module->Release();
}

TEST(StillgrabObjectTest, AnswersItsTwoInterfacesOnly)
{
    CAppModuleStillgrab object;
    void* out = nullptr;
    // A null out pointer is refused with E_POINTER before the interface id is looked at.
    EXPECT_EQ(object.QueryInterface(IID_IStillgrab, nullptr), E_POINTER);
    ASSERT_EQ(object.QueryInterface(IID_IStillgrab, &out), S_OK);
    // The pointer handed out is the object cast to that base, so callers get the adjusted base
    // pointer and not the object's own address.
    EXPECT_EQ(out, static_cast<IStillgrab*>(&object));
    ASSERT_EQ(object.QueryInterface(IID_IAppModuleAdaptor, &out), S_OK);
    EXPECT_EQ(out, static_cast<IAppModuleAdaptor*>(&object));
    // The object answers neither IID_IUnknown nor the UI module's interface; only its two listed
    // interfaces succeed.
    EXPECT_EQ(object.QueryInterface(IID_IUnknown, &out), E_NOINTERFACE);
    EXPECT_EQ(object.QueryInterface(IID_IStillgrabUI, &out), E_NOINTERFACE);
    // Init and Uninit succeed on an object that was never put on a bus.
    EXPECT_EQ(object.Init(), S_OK);
    EXPECT_EQ(object.Uninit(), S_OK);
}

TEST(StillgrabObjectTest, CaptureRefusesMissingArguments)
{
    // The constructor takes the encoder's path. Here it points nowhere, so any capture that gets
    // past the argument checks must fail.
    CAppModuleStillgrab object("/nonexistent/encoder");
    const wchar_t* outputs[1] = {L"/nonexistent/out.jpg"};
    SIZE size{5, 5};
    // A null input is refused, yet the size is still reset from 5x5 to 0x0, so callers can rely on
    // it being cleared on failure.
    EXPECT_EQ(object.CaptureImages(nullptr, outputs, 1, 0, &size), E_INVALIDARG);
    EXPECT_EQ(size, (SIZE{0, 0}));
    // A null outputs array or a count of zero are both refused, whatever the other arguments are.
    EXPECT_EQ(object.CaptureImages(L"a.mp4", nullptr, 1, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(object.CaptureImages(L"a.mp4", outputs, 0, 0, nullptr), E_INVALIDARG);
    // A missing encoder writes no frame.
    EXPECT_EQ(object.CaptureImage(L"/nonexistent/a.mp4", outputs[0], 2.0f, nullptr), E_FAIL);
}

// --- the UI module ---------------------------------------------------------------

class FakeView : public IZintarAppModuleView {
public:
    // A view that does nothing; the CreateView test hands one in as the caller's own view.
    LRESULT OnHostMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    void Notify(IZintarAppModuleView*, UINT_PTR) override {}
    HWND GetHwnd() override { return nullptr; }
    HRESULT GetName(wchar_t*, int) override { return S_OK; }
    int Destroy() override { return 0; }
};

// Records what the module passes to its dialog: the setup, the player and file given to RunModal,
// each UpdateControls name list and the number of bursts asked for. RunModal returns IDOK at once
// without showing anything.
class FakeDialog final : public ISnapshotDialog, public FakeView {
public:
    void Setup(const SnapshotDialogSetup& s) override { setup = s; }
    IZintarAppModuleView* GetView() override { return this; }
    INT_PTR RunModal(CDShowPlayer* p, const std::wstring& f) override
    {
        player = p;
        file = f;
        return IDOK;
    }
    // A null name list is kept as "(null)" so that a call is still counted.
    void UpdateControls(const wchar_t* names) override { updates.push_back(names ? names : L"(null)"); }
    void ScheduleNewBurst() override { ++bursts; }

    SnapshotDialogSetup setup;
    CDShowPlayer* player = nullptr;
    // The initial text tells whether RunModal was reached; ShowSnapshotDialog(nullptr) must change
    // it to an empty string.
    std::wstring file = L"(not shown)";
    std::vector<std::wstring> updates;
    int bursts = 0;
};

// Set by each call of the maker and deleted in TearDown, so the last dialog made in a test does
// not outlive it.
FakeDialog* g_lastDialog = nullptr;

// Installed with SetSnapshotDialogMaker; the UI module calls it to get its dialog when the
// snapshot view is created.
ISnapshotDialog* MakeFakeDialog()
{
    g_lastDialog = new FakeDialog();
    return g_lastDialog;
}

// Plays the host's settings-and-language module. QueryInterface answers only IAppSettings and
// ILanguageTranslater, which the dialog setup is expected to receive from the module registered as
// CLSID_Prefhub.
class HostModules : public CZintarAppModuleBase, public IAppSettings, public ILanguageTranslater {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (iid == IID_IAppSettings)
            *out = static_cast<IAppSettings*>(this);
        else if (iid == IID_ILanguageTranslater)
            *out = static_cast<ILanguageTranslater*>(this);
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    // No reference count is kept: AddRef returns 0.
    ULONG AddRef() override { return 0; }
    // Release deletes the object on its first call, whatever AddRef calls came before.
    ULONG Release() override
    {
        delete this;
        return 0;
    }
    // The unused slots return E_NOTIMPL.
    HRESULT Unused3() override { return E_NOTIMPL; }
    HRESULT Unused4() override { return E_NOTIMPL; }
    HRESULT GetString(const wchar_t*, std::wstring&, INT_PTR) override { return S_OK; }
    HRESULT SetString(const wchar_t*, const wchar_t*, INT_PTR) override { return S_OK; }
    HRESULT Unused5() override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT TranslateWindow(HWND, const wchar_t*) override { return S_OK; }
    HRESULT TranslateMenu(HMENU, const wchar_t*) override { return S_OK; }
    HRESULT TranslateText(std::wstring&, const wchar_t*) override { return S_OK; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT SetLanguage(LCID) override { return S_OK; }
    HRESULT GetLanguageFile(std::wstring&, LCID) override { return S_OK; }
    HRESULT GetLanguageList(LCID*, int*) override { return S_OK; }
    HRESULT GetCurrentLanguage(LCID*, INT_PTR) override { return S_OK; }
};

// Each test starts with the fake maker installed and no dialog recorded. TearDown removes the
// maker so no test sees another's, then frees the last dialog.
class StillgrabUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSnapshotDialogMaker(&MakeFakeDialog);
        g_lastDialog = nullptr;
    }
    void TearDown() override
    {
        SetSnapshotDialogMaker(nullptr);
        delete g_lastDialog;
    }

    // A bus as the host lays it out; `withCapture` false leaves the capture object out.
    void StartBus(bool withCapture, bool withHost = true)
    {
        // The capture object is registered under CLSID_Stillgrab so that the UI module can find it
        // on the bus during Init.
        if (withCapture) {
            capture = new CAppModuleStillgrab();
            bus.RegisterModule(&CLSID_Stillgrab, capture, nullptr);
        }
        if (withHost) {
            host = new HostModules();
            // Registered as CLSID_Prefhub and CLSID_UIMain; the dialog setup takes its settings
            // and translator from the first and its hostViews from the second.
            bus.RegisterModule(&CLSID_Prefhub, host, nullptr);
            hostUi = new CZintarAppModuleBaseEx();
            bus.RegisterModule(&CLSID_UIMain, hostUi, nullptr);
        }
        // The UI module is registered last, after whatever it needs. All registration happens
        // before InitAll.
        ui = new CAppModuleStillgrabUI();
        bus.RegisterModule(&CLSID_StillgrabUI, ui, nullptr);
    }

    CZintarSoftBus bus;
    CAppModuleStillgrab* capture = nullptr;
    HostModules* host = nullptr;
    CZintarAppModuleBaseEx* hostUi = nullptr;
    CAppModuleStillgrabUI* ui = nullptr;
    // The left of 10 and bottom of 500 are checked again in the dialog's setup.
    RECT rect{10, 20, 650, 500};
    // An arbitrary non-null value so that CreateView's check on the parent passes.
    HWND parent = reinterpret_cast<HWND>(0x1234);
};

TEST_F(StillgrabUiTest, StartsWithTheCaptureObjectOnTheBus)
{
    // After InitAll, m_capture must point at the capture object's IStillgrab base.
    StartBus(true);
    ASSERT_EQ(bus.InitAll(), S_OK);
    EXPECT_EQ(ui->m_capture, static_cast<IStillgrab*>(capture));
    EXPECT_EQ(bus.UninitAll(), S_OK);
}

TEST_F(StillgrabUiTest, InitFailsWithoutBusOrCaptureObject)
{
    // A UI module that is on no bus fails Init with E_POINTER.
    CAppModuleStillgrabUI alone;
    EXPECT_EQ(alone.Init(), E_POINTER);
    // On a bus without the capture object, Init fails and m_capture stays null.
    StartBus(false);
    EXPECT_TRUE(FAILED(ui->Init()));
    EXPECT_EQ(ui->m_capture, nullptr);
}

TEST_F(StillgrabUiTest, AnswersItsThreeInterfacesInOrder)
{
    StartBus(true);
    void* out = nullptr;
    // As with the capture object, a null out pointer gives E_POINTER.
    EXPECT_EQ(ui->QueryInterface(IID_ICommandExecutive, nullptr), E_POINTER);
    ASSERT_EQ(ui->QueryInterface(IID_ICommandExecutive, &out), S_OK);
    EXPECT_EQ(out, static_cast<Stillgrab::ICommandExecutive*>(ui));
    ASSERT_EQ(ui->QueryInterface(IID_IStillgrabUI, &out), S_OK);
    EXPECT_EQ(out, static_cast<IStillgrabUI*>(ui));
    ASSERT_EQ(ui->QueryInterface(IID_IZintarAppModuleUICtrl, &out), S_OK);
    EXPECT_EQ(out, static_cast<IZintarAppModuleUICtrl*>(ui));
    // The UI module does not answer the capture object's interface.
    EXPECT_EQ(ui->QueryInterface(IID_IStillgrab, &out), E_NOINTERFACE);
}

TEST_F(StillgrabUiTest, CreatesTheSnapshotDialogWithWhatItNeeds)
{
    StartBus(true);
    ASSERT_EQ(bus.InitAll(), S_OK);
    IZintarAppModuleView* view = nullptr;
    // The view name is given in lower case and still makes the dialog, so the name is matched
    // without regard to case; the dialog's own view is returned.
    ASSERT_EQ(ui->CreateView(L"snapshotdialog", parent, &rect, 7, &view), S_OK);
    ASSERT_NE(g_lastDialog, nullptr);
    EXPECT_EQ(view, static_cast<IZintarAppModuleView*>(g_lastDialog));
    const SnapshotDialogSetup& s = g_lastDialog->setup;
    // The setup carries the UI module itself as the executive, the host interfaces and capture
    // object found on the bus, and the rectangle and view name exactly as passed.
    EXPECT_EQ(s.executive, static_cast<Stillgrab::ICommandExecutive*>(ui));
    EXPECT_EQ(s.hostViews, static_cast<IZintarAppModuleUICtrl*>(hostUi));
    EXPECT_EQ(s.settings, static_cast<IAppSettings*>(host));
    EXPECT_EQ(s.translater, static_cast<ILanguageTranslater*>(host));
    EXPECT_EQ(s.capture, static_cast<IStillgrab*>(capture));
    EXPECT_EQ(s.rect.left, 10);
    EXPECT_EQ(s.rect.bottom, 500);
    EXPECT_EQ(s.viewName, L"snapshotdialog");
    // The created dialog view is recorded once in Views().
    ASSERT_EQ(ui->Views().size(), 1u);

    // ShowSnapshotDialog hands the dialog the module's own m_player and the file.
    EXPECT_EQ(ui->ShowSnapshotDialog(L"/clips/a.mp4"), S_OK);
    EXPECT_EQ(g_lastDialog->player, &ui->m_player);
    EXPECT_EQ(g_lastDialog->file, L"/clips/a.mp4");
    // A null file is passed on as an empty string.
    EXPECT_EQ(ui->ShowSnapshotDialog(nullptr), S_OK);
    EXPECT_EQ(g_lastDialog->file, L"");
}

TEST_F(StillgrabUiTest, MissingHostModulesLeaveTheirInterfacesNull)
{
    // Without the host modules, view creation still succeeds; only the interfaces those modules
    // would supply are left null.
    StartBus(true, false);
    ASSERT_EQ(bus.InitAll(), S_OK);
    IZintarAppModuleView* view = nullptr;
    ASSERT_EQ(ui->CreateView(L"SnapshotDialog", parent, &rect, 0, &view), S_OK);
    EXPECT_EQ(g_lastDialog->setup.hostViews, nullptr);
    EXPECT_EQ(g_lastDialog->setup.settings, nullptr);
    EXPECT_EQ(g_lastDialog->setup.capture, static_cast<IStillgrab*>(capture));
}

TEST_F(StillgrabUiTest, CreateViewChecksItsArguments)
{
    StartBus(true);
    IZintarAppModuleView* view = nullptr;
    // A null name, parent or rect is refused with E_INVALIDARG.
    EXPECT_EQ(ui->CreateView(nullptr, parent, &rect, 0, &view), E_INVALIDARG);
    EXPECT_EQ(ui->CreateView(L"SnapshotDialog", nullptr, &rect, 0, &view), E_INVALIDARG);
    EXPECT_EQ(ui->CreateView(L"SnapshotDialog", parent, nullptr, 0, &view), E_INVALIDARG);
    // An unknown name with a null view pointer gives E_POINTER. No dialog is made and nothing is
    // recorded.
    EXPECT_EQ(ui->CreateView(L"Other", parent, &rect, 0, &view), E_POINTER);
    EXPECT_EQ(g_lastDialog, nullptr);
    EXPECT_TRUE(ui->Views().empty());
    // A view of the caller's own under another name is recorded.
    FakeView own;
    // When *view already holds the caller's own view, an unknown name is accepted and that view is
    // recorded.
    view = &own;
    EXPECT_EQ(ui->CreateView(L"Other", parent, &rect, 0, &view), S_OK);
    EXPECT_EQ(ui->Views().size(), 1u);
    // No dialog yet: nothing to show.
    EXPECT_EQ(ui->ShowSnapshotDialog(L"a.mp4"), E_POINTER);
}

TEST_F(StillgrabUiTest, WithoutADialogMakerTheViewIsRefused)
{
    // Without a maker, the snapshot view is refused with E_POINTER, and ShowSnapshotDialog has no
    // dialog to show.
    SetSnapshotDialogMaker(nullptr);
    StartBus(true);
    IZintarAppModuleView* view = nullptr;
    EXPECT_EQ(ui->CreateView(L"SnapshotDialog", parent, &rect, 0, &view), E_POINTER);
    EXPECT_EQ(ui->ShowSnapshotDialog(L"a.mp4"), E_POINTER);
}

// --- the control table -------------------------------------------------------

TEST(StillgrabTableTest, NamesTheNineControlsInOrder)
{
    // The expected row names, in table order.
    const wchar_t* names[] = {L"Close", L"Cancel", L"Title", L"Play", L"TakeSnapshot",
                              L"Save", L"PlayTime", L"ProgressSlider", L"UpdateProgress"};
    auto table = CAppModuleStillgrabUI::Table();
    // Each row starts with state 1.
    ASSERT_EQ(table.size(), 9u);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(table[i].name, names[i]);
        EXPECT_EQ(table[i].state, 1);
        // Only rows 7 and 8, ProgressSlider and UpdateProgress, have handlers; the other seven
        // rows hold only state, value and text.
        EXPECT_EQ(table[i].handler != nullptr, i >= 7) << i;
    }
}

TEST(StillgrabTableTest, ReadsAndWritesByNameWithoutCase)
{
    CAppModuleStillgrabUI ui;
    // An unknown name reads as value -1 and state 0, and both setters return false for it.
    EXPECT_EQ(ui.GetValue(L"NoSuchControl", 0), -1);
    EXPECT_EQ(ui.GetState(L"NoSuchControl"), 0);
    EXPECT_FALSE(ui.SetValue(L"NoSuchControl", 3));
    EXPECT_FALSE(ui.SetText(L"NoSuchControl", L"x"));
    // A null text is refused even for a known row.
    EXPECT_FALSE(ui.SetText(L"Title", nullptr));

    // Rows are found without regard to case, so "play" and "PLAY" reach the same row.
    ui.SetState(L"play", 0);
    EXPECT_EQ(ui.GetState(L"PLAY"), 0);
    // Play's state is put back to 1 after the check.
    ui.SetState(L"Play", 1);
    EXPECT_TRUE(ui.SetValue(L"progressslider", 42));
    EXPECT_EQ(ui.GetValue(L"ProgressSlider", 0), 42);

    ASSERT_TRUE(ui.SetText(L"PlayTime", L"00:00:01/00:00:04"));
    // A text read returns a pointer to the row's stored text, cast to INT_PTR.
    auto* text = reinterpret_cast<const wchar_t*>(ui.GetValue(L"PlayTime", CONTROL_VALUE_TEXT));
    EXPECT_STREQ(text, L"00:00:01/00:00:04");
    // Equal without regard to case: kept as it was.
    ASSERT_TRUE(ui.SetText(L"PlayTime", L"ABC"));
    // Because "abc" is equal to "ABC" without regard to case, the stored "ABC" is kept and the
    // call still returns true.
    ASSERT_TRUE(ui.SetText(L"PlayTime", L"abc"));
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(ui.GetValue(L"PlayTime", 2)), L"ABC");
    // 400 characters are cut to kMaxText when stored.
    ASSERT_TRUE(ui.SetText(L"Title", std::wstring(400, L'x').c_str()));
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(ui.GetValue(L"Title", 2))).size(),
              CAppModuleStillgrabUI::kMaxText);
    // Title is put back to an empty text.
    ui.SetText(L"Title", L"");
}

TEST(StillgrabTableTest, ExecuteRunsOnlyRowsWithHandlers)
{
    CAppModuleStillgrabUI ui;
    ControlEventParams params;
    params.value = 37;
    // A row without a handler returns S_OK and changes nothing, as does an unknown name.
    EXPECT_EQ(ui.Execute(L"Title", 0, reinterpret_cast<LPARAM>(&params)), S_OK);
    EXPECT_EQ(ui.Execute(L"NoSuchControl", 0, 0), S_OK);
    // The progress report without a graph: position 0, length 0.
    ui.SetText(L"PlayTime", L"");
    // With no graph open, UpdateProgress copies params.value (37) into the slider and writes the
    // time text for position 0 and length 0.
    EXPECT_EQ(ui.Execute(L"updateprogress", 0, reinterpret_cast<LPARAM>(&params)), S_OK);
    EXPECT_EQ(ui.GetValue(L"ProgressSlider", 0), 37);
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(ui.GetValue(L"PlayTime", 2)), L"00:00:00/00:00:00");
    // The slider without a graph only takes the value.
    params.value = 80;
    // Kind 4 on the slider with no graph only stores the value (80).
    EXPECT_EQ(ui.Execute(L"ProgressSlider", 4, reinterpret_cast<LPARAM>(&params)), S_OK);
    EXPECT_EQ(ui.GetValue(L"ProgressSlider", 0), 80);
    // The slider refuses null params with E_POINTER.
    EXPECT_EQ(ui.Execute(L"ProgressSlider", 4, 0), E_POINTER);
}

// TimeText writes the position and length in seconds as h:m:s pairs. For example, 3725 is 1 h 2
// min 5 s, giving "01:02:05". 360000 is 100 h, so the hour field grows to three digits.
TEST(StillgrabTableTest, TimeTextOfPositionAndLength)
{
    struct Case {
        long long position, length;
        const wchar_t* text;
    };
    for (Case c : {Case{61, 3725, L"00:01:01/01:02:05"}, Case{0, 0, L"00:00:00/00:00:00"},
                   Case{1862, 3725, L"00:31:02/01:02:05"}, Case{3599, 360000, L"00:59:59/100:00:00"}})
        EXPECT_EQ(CAppModuleStillgrabUI::TimeText(c.position, c.length), c.text);
}

} // namespace
