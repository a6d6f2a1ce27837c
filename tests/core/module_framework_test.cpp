/*
 * Exercises the module base classes: the defaults and class-id storage of CZintarAppModuleBase,
 * QueryModuleInterface through a CZintarSoftBus, and the view list kept by CZintarAppModuleBaseEx.
 * FakeView writes each notify and destroy call into a log vector shared with the test, so the
 * order of calls can be compared as strings. DetachView is followed from a module to whichever
 * module is registered on the same bus under CLSID_UIMain, including the case where that module is
 * the caller itself.
 */
#include "interfaces/appmodule.h"
#include "interfaces/soft_bus_host.h"
#include "support/core_test_support.h"

#include <gtest/gtest.h>

namespace {

// Each call is logged as "name.notify(sender,what)" or "name.destroy". A sender is cast to
// FakeView, so only FakeViews or null may be passed as senders.
struct FakeView : IZintarAppModuleView {
    explicit FakeView(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    LRESULT OnHostMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    void Notify(IZintarAppModuleView* sender, UINT_PTR what) override
    {
        // A null sender is shown as "-".
        log.push_back(name + ".notify(" + (sender ? static_cast<FakeView*>(sender)->name : "-") + "," +
                      std::to_string(what) + ")");
    }
    HWND GetHwnd() override { return nullptr; }
    HRESULT GetName(wchar_t*, int) override { return S_OK; }
    int Destroy() override
    {
        log.push_back(name + ".destroy");
        return 1;
    }
    // This is a reference to the test's vector, so the vector must outlive the view.
    std::vector<std::string>& log;
    std::string name;
};

// This adds nothing to the Ex base, so the tests see only the base's own view handling.
class ViewModule : public CZintarAppModuleBaseEx {};

// A user-interface module stand-in that records the views handed to it.
class UIModule : public CZintarAppModuleBase, public CAppModuleUICtrlBaseT<UIModule> {
public:
    // Only the UI control interface is answered. Its out pointer is set, and every other id gives
    // E_NOINTERFACE.
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (iid == IID_IZintarAppModuleUICtrl) {
            *out = static_cast<IZintarAppModuleUICtrl*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return CZintarAppModuleBase::Release(); }
    HRESULT CreateView(const wchar_t*, HWND, const RECT*, UINT, IZintarAppModuleView**) override { return E_FAIL; }
    HRESULT DestroyView(IZintarAppModuleView*) override { return E_FAIL; }
    // Records the view and returns S_FALSE, a value distinct from S_OK, so the caller's result
    // shows that the call was forwarded here.
    HRESULT DetachView(IZintarAppModuleView* view) override
    {
        detached = view;
        return S_FALSE;
    }
    IZintarAppModuleView* detached = nullptr;
};

struct ISample {
    virtual int Answer() = 0;
};
constexpr IID kSampleIid = MakeGuid("{0000000B-0000-0000-0000-0000000000BB}");
// The tests rely on the template letting QueryInterface hand out this object as ISample for
// kSampleIid.
class SampleModule : public IInterface<ISample, CZintarAppModuleBase, SampleModule, kSampleIid> {
public:
    int Answer() override { return 9; }
};

TEST(ModuleBase, DefaultsAndRegistrationInfo)
{
    std::vector<std::string> log;
    // The recording module logs "m.release" when it is released, which the last check reads.
    auto* module = new RecordingModule("m", log);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(module->CZintarAppModuleBase::QueryInterface(IID_IZintarAppModuleUICtrl, &out), E_NOINTERFACE);
    EXPECT_EQ(module->GetSoftBus(), nullptr);
    EXPECT_EQ(module->GetClassId(), GUID_NULL);
    EXPECT_EQ(module->Reserved(nullptr), 0);
    constexpr CLSID id = MakeGuid("{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(module->SetClassInfo(&id), S_OK);
    EXPECT_EQ(module->GetClassId(), id);
    // Uninit without Init is harmless in the base.
    EXPECT_EQ(module->CZintarAppModuleBase::Uninit(), S_OK);
    // AddRef counts nothing: one Release destroys the object.
    EXPECT_EQ(module->AddRef(), 0u);
    EXPECT_EQ(module->Release(), 0u);
    EXPECT_EQ(log, std::vector<std::string>{"m.release"});
}

TEST(ModuleBase, QueryModuleInterface)
{
    SampleModule* sample = new SampleModule;
    // out starts at a non-null marker, so the next check can show that the failing call left it
    // untouched.
    void* out = reinterpret_cast<void*>(1);
    // Before registration on a bus there is no bus to ask, so the call gives E_POINTER.
    EXPECT_EQ(sample->QueryModuleInterface(&CLSID_UIMain, &kSampleIid, &out), E_POINTER);
    EXPECT_EQ(out, reinterpret_cast<void*>(1));

    CZintarSoftBus bus;
    constexpr CLSID id = MakeGuid("{11111111-2222-3333-4444-555555555555}");
    ASSERT_EQ(bus.RegisterModule(&id, sample, nullptr), S_OK);
    ASSERT_EQ(sample->QueryModuleInterface(&id, &kSampleIid, &out), S_OK);
    EXPECT_EQ(static_cast<ISample*>(out)->Answer(), 9);
    // Both a wrong interface and an unregistered class id give E_NOINTERFACE.
    EXPECT_EQ(sample->QueryModuleInterface(&id, &IID_IZintarAppModuleUICtrl, &out), E_NOINTERFACE);
    EXPECT_EQ(sample->QueryModuleInterface(&CLSID_UIMain, &kSampleIid, &out), E_NOINTERFACE);
    EXPECT_EQ(sample->QueryInterface(kSampleIid, nullptr), E_POINTER);
}

TEST(ModuleBaseEx, ViewsAreRecordedDestroyedAndNotified)
{
    std::vector<std::string> log;
    FakeView a(log, "a"), b(log, "b"), c(log, "c"), stranger(log, "x");
    ViewModule* module = new ViewModule;
    IZintarAppModuleUICtrl* ctrl = nullptr;
    ASSERT_EQ(module->QueryInterface(IID_IZintarAppModuleUICtrl, reinterpret_cast<void**>(&ctrl)), S_OK);
    EXPECT_EQ(module->QueryInterface(IID_IZintarAppModuleUICtrl, nullptr), E_POINTER);
    void* unused = nullptr;
    EXPECT_EQ(module->QueryInterface(kSampleIid, &unused), E_NOINTERFACE);

    RECT rect{};
    IZintarAppModuleView* none = nullptr;
    // Both a null out pointer and a pointer to a null view are rejected.
    EXPECT_EQ(ctrl->CreateView(L"v", nullptr, &rect, 0, nullptr), E_POINTER);
    EXPECT_EQ(ctrl->CreateView(L"v", nullptr, &rect, 0, &none), E_POINTER);
    // v points to an existing view, and CreateView records it. The views are recorded in the order
    // a, b, c.
    for (IZintarAppModuleView* v : {static_cast<IZintarAppModuleView*>(&a), static_cast<IZintarAppModuleView*>(&b),
                                    static_cast<IZintarAppModuleView*>(&c)})
        EXPECT_EQ(ctrl->CreateView(L"v", nullptr, &rect, 0, &v), S_OK);

    // The sender b is skipped, and the others are notified in the order they were recorded.
    ctrl->NotifyViews(&b, VIEW_NOTIFY_RELOAD_SKIN);
    EXPECT_EQ(log, (std::vector<std::string>{"a.notify(b,34770)", "c.notify(b,34770)"}));
    log.clear();

    // Views that were never recorded, and null, are refused without destroying anything, so the
    // log stays empty.
    EXPECT_EQ(ctrl->DestroyView(&stranger), E_INVALIDARG);
    EXPECT_EQ(ctrl->DestroyView(nullptr), E_INVALIDARG);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ctrl->DestroyView(&b), S_OK);
    EXPECT_EQ(log, std::vector<std::string>{"b.destroy"});
    EXPECT_EQ(module->Views(), (std::vector<IZintarAppModuleView*>{&a, &c}));
    EXPECT_EQ(ctrl->AttachView(&a), E_NOTIMPL);
    ctrl->Release();
}

TEST(ModuleBaseEx, DetachViewGoesToTheUserInterfaceModule)
{
    std::vector<std::string> log;
    FakeView view(log, "v");
    auto* module = new ViewModule;
    // With no bus there is nowhere to look up the UI module.
    EXPECT_EQ(module->DetachView(&view), E_POINTER);

    CZintarSoftBus bus;
    constexpr CLSID id = MakeGuid("{11111111-2222-3333-4444-555555555555}");
    ASSERT_EQ(bus.RegisterModule(&id, module, nullptr), S_OK);
    EXPECT_EQ(module->DetachView(&view), E_POINTER);  // no user-interface module yet

    auto* ui = new UIModule;
    ASSERT_EQ(bus.RegisterModule(&CLSID_UIMain, ui, nullptr), S_OK);
    EXPECT_EQ(module->DetachView(&view), S_FALSE);
    EXPECT_EQ(ui->detached, &view);
    EXPECT_EQ(ui->AttachView(&view), E_NOTIMPL);
}

// When the module is itself registered as CLSID_UIMain, it handles the detach and returns S_OK
// instead of forwarding.
TEST(ModuleBaseEx, DetachViewFromItselfAsUserInterfaceModule)
{
    std::vector<std::string> log;
    FakeView view(log, "v");
    CZintarSoftBus bus;
    auto* module = new ViewModule;
    ASSERT_EQ(bus.RegisterModule(&CLSID_UIMain, module, nullptr), S_OK);
    EXPECT_EQ(module->DetachView(&view), S_OK);
}

} // namespace
