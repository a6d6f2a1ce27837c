/*
 * Tests CApplication start-up and shut-down against a program folder filled by
 * ProgramFolderLayout: the order modules are registered on the soft bus, the stderr trace, module
 * queries before and after Initialize, and the diagnostic each failing step prints. The
 * user-interface module comes from a maker the test supplies, a RecordingModule that writes
 * ui.init, ui.uninit and ui.release into m_log while m_made counts how often it was made.
 * Uninitialize is called before the application is destroyed, and the log shows which of those
 * calls reached the module.
 */
#include "core/application.h"
#include "interfaces/discwright.h"
#include "interfaces/app_config.h"
#include "interfaces/verdex_info.h"
#include "support/core_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class TestApplication : public CApplication {
public:
    using CApplication::CApplication;
    // The registration order is read through m_softBus, cast to CZintarSoftBus for its entries.
    std::vector<CLSID> Registered() const
    {
        std::vector<CLSID> ids;
        for (const ModuleEntry& e : static_cast<CZintarSoftBus*>(m_softBus)->Entries())
            ids.push_back(e.clsid);
        return ids;
    }
};

std::string Line(const CLSID& id)
{
    // Each wide character is narrowed on its own, which keeps the GUID text as long as it is
    // ASCII.
    std::wstring text = GuidToString(id);
    return std::string(text.begin(), text.end());
}

class Startup : public ::testing::Test {
protected:
    CApplication::UIModuleMaker Maker()
    {
        // Each call makes a fresh module and counts it, so a test can tell whether start-up got as
        // far as the user-interface module.
        return [this] {
            ++m_made;
            return new RecordingModule("ui", m_log);
        };
    }

    ProgramFolderLayout m_layout;
    std::vector<std::string> m_log;
    int m_made = 0;
};

TEST_F(Startup, LoadsAndStartsTheFourModulesInOrder)
{
    m_layout.AddStandardModules();
    // With an empty file named debug in the folder, the test expects one "Init Module" line per
    // module in stderr.
    std::ofstream(m_layout.Folder() / "debug") << "";
    {
        TestApplication app(Maker());
        testing::internal::CaptureStderr();
        EXPECT_EQ(app.Initialize(), S_OK);
        std::string trace = testing::internal::GetCapturedStderr();

        const CLSID order[] = {CLSID_Verdex, CLSID_Prefhub, CLSID_UIMain, CLSID_Discwright};
        EXPECT_EQ(app.Registered(), std::vector<CLSID>(std::begin(order), std::end(order)));
        size_t at = 0;
        for (const CLSID& id : order) {
            // Each search starts where the last line was found, so the lines must come in the
            // registration order.
            size_t found = trace.find("Init Module " + Line(id) + " Sucess\n", at);
            ASSERT_NE(found, std::string::npos) << trace;
            at = found;
        }
        for (const CLSID& id : order) {
            IZintarAppModule* module = nullptr;
            EXPECT_EQ(app.QueryModule(&id, &module), S_OK);
            EXPECT_NE(module, nullptr);
        }
        void* builder = nullptr;
        EXPECT_EQ(app.QueryModuleInterface(&CLSID_Discwright, &IID_IDiscwright, &builder), S_OK);
        EXPECT_NE(builder, nullptr);
        // After Initialize only the init call has reached the user-interface module.
        EXPECT_EQ(m_log, std::vector<std::string>{"ui.init"});
        EXPECT_EQ(app.Uninitialize(), S_OK);
    }
    // ui.release is logged only once the application is gone, after ui.uninit from Uninitialize.
    EXPECT_EQ(m_log, (std::vector<std::string>{"ui.init", "ui.uninit", "ui.release"}));
}

TEST_F(Startup, QueryModuleBeforeInitializeFindsNothing)
{
    m_layout.AddStandardModules();
    TestApplication app(Maker());
    IZintarAppModule* module = nullptr;
    // Before Initialize both kinds of query answer E_NOINTERFACE.
    EXPECT_EQ(app.QueryModule(&CLSID_Prefhub, &module), E_NOINTERFACE);
    void* config = nullptr;
    EXPECT_EQ(app.QueryModuleInterface(&CLSID_Prefhub, &IID_IAppConfig, &config), E_NOINTERFACE);
}

TEST_F(Startup, WithoutDiscwrightFailsAfterTheUserInterfaceModuleBeforeAnyInit)
{
    m_layout.AddStandardModules(false);
    TestApplication app(Maker());
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.Initialize(), E_FAIL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " Load Discwright.dll failed!\n");
    // Three modules are registered before the load fails, and none of them was started.
    EXPECT_EQ(app.Registered(), (std::vector<CLSID>{CLSID_Verdex, CLSID_Prefhub, CLSID_UIMain}));
    EXPECT_TRUE(m_log.empty());
    // Stopping after a failed start reaches modules that never started.
    EXPECT_EQ(app.Uninitialize(), S_OK);
    // Uninitialize still reaches the user-interface module though it never started.
    EXPECT_EQ(m_log, std::vector<std::string>{"ui.uninit"});
}

TEST_F(Startup, EachFailingStepEndsStartUpWithItsDiagnostic)
{
    // The case with a Prefhub lacking IAppConfig fails with no diagnostic at all, and only the
    // last case gets as far as making the user-interface module.
    struct Case {
        const char* what;
        const char* verdex;
        const char* prefhub;
        const char* discwright;
        bool makeUIModule;
        const char* diagnostic;
        int modulesMade;
    } cases[] = {
        {"no Verdex", nullptr, "Prefhub", "DiscwrightStandin", true, "Init Verdex Module Error.\n", 0},
        {"no Prefhub", "Verdex", nullptr, "DiscwrightStandin", true, "Init Prefhub Module Error.\n", 0},
        {"Prefhub without IAppConfig", "Verdex", "PlainModule", "DiscwrightStandin", true, "", 0},
        {"no user-interface module", "Verdex", "Prefhub", "DiscwrightStandin", false, "Init UIMain Module Error.\n", 0},
        {"Discwright without IDiscwright", "Verdex", "Prefhub", "PlainModule", true,
         "Query IID_IDiscwright Interface failed!\n", 1},
    };
    auto source = [](const char* name) {
        std::string n = name;
        // Verdex and Prefhub come from the built program, the other names from the test modules
        // folder.
        return n == "Verdex" || n == "Prefhub" ? std::filesystem::path(DASKENO_BIN_DIR) / (n + ".so")
                                               : std::filesystem::path(DASKENO_TEST_DIR) / "modules" / (n + ".so");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three modules are removed each round so nothing is carried over from the previous
        // case.
        for (const char* name : {"Verdex.so", "Prefhub.so", "Discwright.so"})
            std::filesystem::remove(m_layout.Folder() / name);
        if (c.verdex)
            m_layout.Add(source(c.verdex), "Verdex.so");
        if (c.prefhub)
            m_layout.Add(source(c.prefhub), "Prefhub.so");
        if (c.discwright)
            m_layout.Add(source(c.discwright), "Discwright.so");
        m_made = 0;
        m_log.clear();
        // Without a user-interface module the maker answers null.
        TestApplication app(c.makeUIModule ? Maker() : [] { return static_cast<IZintarAppModule*>(nullptr); });
        testing::internal::CaptureStderr();
        EXPECT_EQ(app.Initialize(), E_FAIL);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.diagnostic);
        EXPECT_EQ(m_made, c.modulesMade);
        EXPECT_TRUE(m_log.empty());
    }
}

TEST_F(Startup, ModulePathIsBesideTheProgram)
{
    // GetModulePath puts the name after the program folder and a '/'; an empty name gives only the
    // folder and writes a message with no trailing newline to stderr.
    std::wstring folder = m_layout.Folder().wstring() + L"/";
    EXPECT_EQ(GetModulePath(L"Verdex.dll"), folder + L"Verdex.dll");
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetModulePath(L""), folder);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "GetModulePath function 's Param Invalied !");
}

} // namespace
