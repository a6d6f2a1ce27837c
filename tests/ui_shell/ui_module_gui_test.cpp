// The user-interface module's interface answers and refusals: which interfaces
// QueryInterface gives from every part, what OnEvent answers, and the bad
// arguments CreateView, DestroyView, AttachView, DetachView and Init turn away.
#include "support/shell_fixture.h"

#include "interfaces/burn_event_sink.h"
#include "platform/controls/controls.h"

namespace {

using M = CZintarAppModuleUIMain;

// Every part of the module, through its own base, must give the same answers.
TEST_F(ShellTest, EveryPartAnswersTheSameInterfacesAndHidesTheModuleAndTheEventSink)
{
    IZintarSoftBus* bus = module->GetSoftBus();
    ASSERT_NE(bus, nullptr);
    struct Case {
        const char* what;
        IID iid;
        HRESULT result;
        void* expected;
    };
    // For S_OK the expected pointer is the matching base of the module, except the soft-bus
    // pointer, which is the bus itself; the event sink, although the module is one, is refused.
    const Case cases[] = {
        {"executive", IID_ICommandExecutive, S_OK, static_cast<ICommandExecutive*>(module)},
        {"ui operation", IID_IUIOperation, S_OK, static_cast<IUIOperation*>(module)},
        {"ui control", IID_IZintarAppModuleUICtrl, S_OK, static_cast<IZintarAppModuleUICtrl*>(module)},
        {"soft-bus pointer", IID_IZintarSoftBusPointer, S_OK, bus},
        {"event sink", IID_IZintarEventSink, E_NOINTERFACE, nullptr},
        {"unknown", MakeGuid("{00000000-0000-0000-C000-000000000046}"), E_NOINTERFACE, nullptr},
        {"other", MakeGuid("{0BADF00D-0000-4000-8000-000000000001}"), E_NOINTERFACE, nullptr},
    };
    // Each part through its own vtable: a part that answered differently would show here.
    std::pair<const char*, IUnknown*> parts[] = {
        {"executive part", static_cast<ICommandExecutive*>(module)},
        {"ui control part", static_cast<IZintarAppModuleUICtrl*>(module)},
        {"module part", static_cast<IZintarAppModule*>(static_cast<CZintarAppModuleBase*>(module))},
    };
    for (const auto& [partName, part] : parts) {
        for (const Case& c : cases) {
            // The out pointer starts at a non-null marker, so a match with the expected pointer
            // shows QueryInterface really wrote it.
            void* out = reinterpret_cast<void*>(0x1);
            EXPECT_EQ(part->QueryInterface(c.iid, &out), c.result) << partName << ": " << c.what;
            if (c.result == S_OK) {
                EXPECT_EQ(out, c.expected) << partName << ": " << c.what;
            }
        }
        // A null out pointer is refused with E_POINTER rather than answered.
        EXPECT_EQ(part->QueryInterface(IID_ICommandExecutive, nullptr), E_POINTER) << partName;
        // AddRef is expected to answer 0 from each part.
        EXPECT_EQ(part->AddRef(), 0u) << partName;
    }
}

TEST_F(ShellTest, OnlyTheCancelQuestionIsAnsweredNoAndNoEventChangesTheWindow)
{
    // The module is reached as an event sink by a plain conversion, not through QueryInterface,
    // which refuses it.
    IZintarEventSink* sink = module;
    struct Case {
        int code;
        int answer;
    };
    // Only EVT_QUERY_CANCEL gets 0; its neighbours, 0 and -1 show that the match is exact and
    // everything else gets 1.
    const Case cases[] = {
        {EVT_QUERY_CANCEL, 0}, {EVT_PROGRESS, 1},          {EVT_INSERT_DISC, 1},  {EVT_DISC_NOT_EMPTY, 1},
        {0, 1},                {EVT_QUERY_CANCEL + 1, 1}, {EVT_QUERY_CANCEL - 1, 1}, {-1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sink->OnEvent(c.code, 1, 2, 3), c.answer) << std::hex << c.code;
    // Runs anything the events posted before the window and pages are checked.
    Pump();
    EXPECT_TRUE(asked.empty()) << "an event showed a dialog";
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(module->CurrentTab(), 0);
    EXPECT_TRUE(pages.calls.empty());
    EXPECT_TRUE(module->MainWindow()->IsWindowVisible());
}

TEST_F(ShellTest, BadViewRequestsAreRefusedAndLeaveThePagesInPlace)
{
    HWND main = module->MainWindow()->GetHwnd();
    RECT rect{0, 0, 100, 100};
    IZintarAppModuleView* out = nullptr;
    // A window that was made and destroyed: a handle that names no window.
    HWND gone = CreateWindowEx(0, WC_STATIC, L"", WS_CHILD, 0, 0, 10, 10, main, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(gone));
    DestroyWindow(gone);
    ASSERT_FALSE(IsWindow(gone));

    CDlgSource* source = module->SourcePage();
    CDlgMenu* menuPage = module->MenuPage();
    CMainDlgMenu* menuBar = module->MenuBar();
    struct Case {
        const wchar_t* name;
        HWND parent;
        const RECT* rect;
        HRESULT result;
    };
    // A null name, parent or rect gives E_INVALIDARG; a name no view has, empty or with a suffix,
    // gives E_FAIL; each known name, and the lowercase ones too, gives E_INVALIDARG under the dead
    // parent.
    const Case cases[] = {
        {nullptr, main, &rect, E_INVALIDARG},      {L"DVDSource", nullptr, &rect, E_INVALIDARG},
        {L"DVDSource", main, nullptr, E_INVALIDARG}, {L"NoSuchView", main, &rect, E_FAIL},
        {L"", main, &rect, E_FAIL},                {L"DVDSourceX", main, &rect, E_FAIL},
        {L"DVDSource", gone, &rect, E_INVALIDARG}, {L"dvdmenu", gone, &rect, E_INVALIDARG},
        {L"DVDSetting", gone, &rect, E_INVALIDARG}, {L"DVDBurning", gone, &rect, E_INVALIDARG},
        {L"MenuBar", gone, &rect, E_INVALIDARG},   {L"menubar", gone, &rect, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(module->CreateView(c.name, c.parent, c.rect, 7, &out), c.result)
            << (c.name ? std::string(c.name, c.name + wcslen(c.name)) : "<null>");
        // Every refusal must leave the out pointer null.
        EXPECT_EQ(out, nullptr);
    }
    // The refused requests must not replace or destroy the pages made at start-up, nor change the
    // tab.
    EXPECT_EQ(module->SourcePage(), source);
    EXPECT_EQ(module->MenuPage(), menuPage);
    EXPECT_EQ(module->MenuBar(), menuBar);
    EXPECT_TRUE(IsWindow(source->GetHwnd()));
    EXPECT_EQ(module->CurrentTab(), 0);

    EXPECT_EQ(module->DestroyView(nullptr), E_POINTER);
    EXPECT_EQ(module->AttachView(nullptr), E_INVALIDARG);
    EXPECT_EQ(module->DetachView(nullptr), E_INVALIDARG);
    // The refused null calls leave the three attached views as they were.
    EXPECT_EQ(module->MainWindow()->AttachedViews().size(), 3u);
}

// A view whose name no part of the program made.
class StrangerView : public IZintarAppModuleView {
public:
    LRESULT OnHostMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    void Notify(IZintarAppModuleView*, UINT_PTR) override {}
    HWND GetHwnd() override { return nullptr; }
    HRESULT GetName(wchar_t* buffer, int count) override
    {
        // The name the module looks up; it matches no view the program made.
        wcsncpy(buffer, L"Stranger", static_cast<size_t>(count));
        return S_OK;
    }
    int Destroy() override
    {
        // Counts calls, so the test can see DestroyView never reached it.
        ++destroyed;
        return 0;
    }
    int destroyed = 0;
};

TEST_F(ShellTest, AViewOfAnUnknownNameIsNotDestroyed)
{
    StrangerView stranger;
    // An unknown name is refused with E_FAIL before the view's own Destroy is called.
    EXPECT_EQ(module->DestroyView(&stranger), E_FAIL);
    EXPECT_EQ(stranger.destroyed, 0);
}

TEST(UIModule, InitWithoutABusFailsAndLeavesNoWindow)
{
    // The backend is chosen before the module is made, since this test does not use the shell
    // fixture.
    UseHeadlessBackend();
    auto* module = new CZintarAppModuleUIMain;
    // Without a bus Init fails with E_POINTER and makes no main window; Uninit still succeeds and
    // Release then answers 0.
    EXPECT_EQ(module->Init(), E_POINTER);
    EXPECT_EQ(module->MainWindow()->GetHwnd(), nullptr);
    EXPECT_EQ(module->Uninit(), S_OK);
    EXPECT_EQ(module->Release(), 0u);
}

} // namespace
