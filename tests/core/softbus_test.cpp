/*
 * Tests the module bus: registering modules under class ids, initialising them in registration
 * order up to the first failure, and uninitialising every one in reverse order. It also checks
 * that the modules are released when the bus's last reference goes, and that lookup by id works.
 * RecordingModule logs each call, so each test compares the exact order of calls. InitTrace checks
 * that timing lines go to stderr only while a regular file named "debug" sits in the program
 * folder.
 */
#include "interfaces/soft_bus_host.h"
#include "platform/system/process_info.h"
#include "support/core_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr CLSID kA = MakeGuid("{AAAAAAAA-0000-0000-0000-000000000001}");
constexpr CLSID kB = MakeGuid("{BBBBBBBB-0000-0000-0000-000000000002}");
constexpr CLSID kC = MakeGuid("{CCCCCCCC-0000-0000-0000-000000000003}");

// Its SetClassInfo refuses, which lets a test see RegisterModule fail and keep nothing.
class RefusingModule : public CZintarAppModuleBase {
public:
    HRESULT SetClassInfo(const CLSID*) override { return E_ACCESSDENIED; }
};

TEST(SoftBus, InitStopsAtFirstFailureAndUninitRunsAllInReverse)
{
    std::vector<std::string> log;
    {
        auto* bus = new CZintarSoftBus;
        ASSERT_EQ(bus->RegisterModule(&kA, new RecordingModule("A", log), nullptr), S_OK);
        ASSERT_EQ(bus->RegisterModule(&kB, new RecordingModule("B", log, E_FAIL), nullptr), S_OK);
        ASSERT_EQ(bus->RegisterModule(&kC, new RecordingModule("C", log), nullptr), S_OK);
        // B's failure stops InitAll before C, yet UninitAll still calls all three, in reverse
        // order.
        EXPECT_EQ(bus->InitAll(), E_FAIL);
        EXPECT_EQ(log, (std::vector<std::string>{"A.init", "B.init"}));
        log.clear();
        EXPECT_EQ(bus->UninitAll(), S_OK);
        EXPECT_EQ(log, (std::vector<std::string>{"C.uninit", "B.uninit", "A.uninit"}));
        log.clear();
        EXPECT_EQ(bus->AddRef(), 1u);
        EXPECT_EQ(bus->Release(), 0u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"A.release", "B.release", "C.release"}));
}

TEST(SoftBus, PositiveResultDoesNotStopInit)
{
    std::vector<std::string> log;
    CZintarSoftBus bus;
    EXPECT_EQ(bus.InitAll(), S_OK);  // nothing registered
    // S_FALSE is a success code, so initialisation goes on to B.
    bus.RegisterModule(&kA, new RecordingModule("A", log, S_FALSE), nullptr);
    bus.RegisterModule(&kB, new RecordingModule("B", log), nullptr);
    EXPECT_EQ(bus.InitAll(), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"A.init", "B.init"}));
}

TEST(SoftBus, QueryFindsTheFirstOfTwoUnderOneClsid)
{
    std::vector<std::string> log;
    CZintarSoftBus bus;
    auto* first = new RecordingModule("first", log);
    auto* second = new RecordingModule("second", log);
    // Both modules stay registered under the same id, and the query returns the first one. Init
    // and uninit still reach both, in order and in reverse.
    bus.RegisterModule(&kA, first, nullptr);
    bus.RegisterModule(&kA, second, nullptr);
    IZintarAppModule* found = nullptr;
    ASSERT_EQ(bus.QueryModule(&kA, &found), S_OK);
    EXPECT_EQ(found, first);
    // Registering tells the module which bus holds it and under which class id.
    EXPECT_EQ(first->GetSoftBus(), &bus);
    EXPECT_EQ(first->GetClassId(), kA);
    bus.InitAll();
    bus.UninitAll();
    EXPECT_EQ(log, (std::vector<std::string>{"first.init", "second.init", "second.uninit", "first.uninit"}));
}

TEST(SoftBus, QueryAndRegisterErrors)
{
    CZintarSoftBus bus;
    // The sentinel shows that a failed query leaves the caller's out pointer untouched.
    auto* sentinel = reinterpret_cast<IZintarAppModule*>(0x10);
    IZintarAppModule* out = sentinel;
    EXPECT_EQ(bus.QueryModule(&kB, &out), E_NOINTERFACE);
    EXPECT_EQ(out, sentinel);
    EXPECT_EQ(bus.QueryModule(&kB, nullptr), E_INVALIDARG);
    EXPECT_EQ(bus.RegisterModule(&kA, nullptr, nullptr), E_POINTER);
    void* unused = nullptr;
    EXPECT_EQ(bus.QueryInterface(kA, &unused), E_NOTIMPL);

    auto* refusing = new RefusingModule;
    EXPECT_EQ(bus.RegisterModule(&kA, refusing, nullptr), E_ACCESSDENIED);
    EXPECT_TRUE(bus.Entries().empty());
    // A refused registration leaves the module with the caller, who must release it.
    refusing->Release();  // still the caller's
}

class InitTrace : public ::testing::Test {
protected:
    // The program folder points at a scratch folder so the test can add and remove the debug file;
    // TearDown restores the default.
    void SetUp() override { SetProgramFolder(m_folder.Path()); }
    void TearDown() override { SetProgramFolder({}); }

    std::string RunInit()
    {
        std::vector<std::string> log;
        CZintarSoftBus bus;
        bus.RegisterModule(&kA, new RecordingModule("A", log), nullptr);
        bus.RegisterModule(&kB, new RecordingModule("B", log, E_FAIL), nullptr);
        testing::internal::CaptureStderr();
        bus.InitAll();
        return testing::internal::GetCapturedStderr();
    }

    ScratchFolder m_folder;
};

TEST_F(InitTrace, WrittenOnlyWhileADebugFileIsBesideTheProgram)
{
    EXPECT_EQ(RunInit(), "");

    // An empty regular file is enough to turn the trace on: one line per module with its elapsed
    // time, class id and outcome.
    std::ofstream(m_folder.Path() / "debug") << "";
    // The elapsed milliseconds depend on the machine; the rest is exact.
    EXPECT_THAT(RunInit(),
                testing::MatchesRegex("Cost [0-9]+ Init Module \\{AAAAAAAA-0000-0000-0000-000000000001\\} Sucess\n"
                                      "Cost [0-9]+ Init Module \\{BBBBBBBB-0000-0000-0000-000000000002\\} Fail\n"));

    std::filesystem::remove(m_folder.Path() / "debug");
    // A directory named "debug" does not turn the trace on.
    std::filesystem::create_directory(m_folder.Path() / "debug");
    EXPECT_EQ(RunInit(), "");
    EXPECT_FALSE(IsDebugTraceEnabled());
}

} // namespace
