// The configuration-file loader: classes served by libraries named in the
// file, the fall-back to the class registry, and which libraries stay loaded.
#include "platform/media/media_classes.h"
#include "platform/system/library.h"
#include "platform/system/profile.h"
#include "platform/system/utf8.h"
#include "snapshot/com_loader.h"

#include "support/snapshot_fixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace fs = std::filesystem;
using namespace snapshot_test;

namespace {

// Classes served by the test library; kServed[2] is served but offers no IBaseFilter, and
// kNotServed is a class it does not serve.
constexpr CLSID kServed[] = {
    MakeGuid("{A1B2C3D4-0001-4000-8000-000000000001}"),
    MakeGuid("{A1B2C3D4-0001-4000-8000-000000000002}"),
    MakeGuid("{A1B2C3D4-0001-4000-8000-000000000003}"),
};
constexpr CLSID kNotServed = MakeGuid("{A1B2C3D4-0001-4000-8000-0000000000FF}");

// RTLD_NOLOAD returns a handle only for a library that is already loaded, without loading it;
// dlclose drops the reference that handle added.
bool IsLoaded(const fs::path& library)
{
    void* h = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

// Each test gets a fresh folder named after it, a copy of the test library as ComServer.so and a
// host.cfg path that only Serve creates; TearDown stops the process-wide loader so that none
// carries into the next test.
class ComLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        library = folder / "ComServer.so";
        fs::copy_file(fs::path(DASKENO_TEST_DIR) / "ComServerLibrary.so", library);
        config = folder / "host.cfg";
    }
    void TearDown() override { ComLoaderTerm(); }

    // Adds a key, the class ID as text, with the library path as its value, to the configuration's
    // server section.
    void Serve(const CLSID& clsid, const std::string& path)
    {
        ASSERT_TRUE(WritePrivateProfileStringW(kComServersSection, GuidToString(clsid), Utf8ToWide(path), config));
    }

    fs::path folder, library, config;
};

TEST_F(ComLoaderTest, LoaderMustBeStartedAndStartsOnce)
{
    IUnknown* object = nullptr;
    // Creating before ComLoaderInit fails; a second Init answers S_FALSE instead of starting
    // another loader.
    EXPECT_EQ(ComLoaderCreateInstance(&kServed[0], nullptr, CLSCTX_ALL, &IID_IUnknown, reinterpret_cast<void**>(&object)),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(ComLoaderInit(nullptr), S_OK);
    EXPECT_EQ(ComLoaderInit(nullptr), S_FALSE);
    // The host program's own file with ".cfg" appended to its whole name.
    EXPECT_EQ(CurrentComLoader()->ConfigPath(), fs::path(fs::read_symlink("/proc/self/exe").string() + ".cfg"));
    // ComLoaderTerm clears the current loader.
    ComLoaderTerm();
    EXPECT_EQ(CurrentComLoader(), nullptr);
}

TEST_F(ComLoaderTest, ConfigurationBesideAGivenLibrary)
{
    HMODULE module = LoadLibraryW(Utf8ToWide(library.string()));
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(ComLoaderInit(module), S_OK);
    // Given a module, the file is that library's path with .cfg appended.
    EXPECT_EQ(CurrentComLoader()->ConfigPath(), fs::path(library.string() + ".cfg"));
    ComLoaderTerm();
    FreeLibrary(module);
}

TEST_F(ComLoaderTest, ThreeClassesOfOneLibraryKeepItLoadedWhileItSaysSo)
{
    // Relative paths name libraries beside the configuration file.
    for (const CLSID& c : kServed)
        Serve(c, "ComServer.dll");
    // The name ComServer.dll is expected to reach the copied ComServer.so.
    ConfigComLoader loader(config);
    for (const CLSID& c : kServed) {
        IUnknown* object = nullptr;
        ASSERT_EQ(loader.CreateFromConfig(&c, nullptr, CLSCTX_ALL, &IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
        ASSERT_NE(object, nullptr);
        object->Release();
    }
    // Each created class keeps its own reference, so the one library appears three times.
    ASSERT_EQ(loader.KeptLibraries().size(), 3u);
    EXPECT_TRUE(IsLoaded(library));
    // DllCanUnloadNow answers S_FALSE: nothing is freed.
    loader.FreeUnusedServers();
    EXPECT_TRUE(IsLoaded(library));
    for (HMODULE h : loader.KeptLibraries())
        EXPECT_NE(h, nullptr);
    // Once it answers S_OK, each of the three references goes.
    auto setAnswer = reinterpret_cast<void (*)(HRESULT)>(GetProcAddress(loader.KeptLibraries()[0], "ComServerSetUnloadAnswer"));
    ASSERT_NE(setAnswer, nullptr);
    setAnswer(S_OK);
    // With S_OK every kept handle is freed and set to null, and the library leaves memory.
    loader.FreeUnusedServers();
    for (HMODULE h : loader.KeptLibraries())
        EXPECT_EQ(h, nullptr);
    EXPECT_FALSE(IsLoaded(library));
}

TEST_F(ComLoaderTest, LibraryThatCannotUnloadStaysAfterTheLoaderEnds)
{
    Serve(kServed[1], library.string());
    // The configuration is copied beside the library so that the loader started from this module
    // reads it; the test's own reference is dropped once the loader is up.
    HMODULE host = LoadLibraryW(Utf8ToWide(library.string()));  // the "host" whose .cfg is read
    ASSERT_NE(host, nullptr);
    fs::copy_file(config, library.string() + ".cfg");
    ASSERT_EQ(ComLoaderInit(host), S_OK);
    FreeLibrary(host);
    IUnknown* object = nullptr;
    ASSERT_EQ(ComLoaderCreateInstance(&kServed[1], nullptr, CLSCTX_ALL, &IID_IUnknown, reinterpret_cast<void**>(&object)),
              S_OK);
    object->Release();
    ComLoaderTerm();
    // The library's unload answer is left at its S_FALSE default, so ending the loader leaves the
    // library loaded.
    EXPECT_TRUE(IsLoaded(library));
}

// One failing configuration: the value to write, the class and interface asked for, and the
// expected result.
struct ConfigFailure {
    const char* name;
    std::string value;  // "" leaves the key out; "<library>" the test library; "<sample>" a library without factory
    CLSID clsid;
    IID iid;
    HRESULT expected;
};

class ConfigFailureTest : public ComLoaderTest, public ::testing::WithParamInterface<ConfigFailure> {};

TEST_P(ConfigFailureTest, IsReportedAndLeavesNothingLoaded)
{
    const ConfigFailure& c = GetParam();
    std::string value = c.value;
    // The placeholders become real paths; an empty value writes nothing, so the configuration file
    // is never created.
    if (value == "<library>")
        value = library.string();
    else if (value == "<sample>")
        value = (fs::path(DASKENO_TEST_DIR) / "SampleLibrary.so").string();
    if (!value.empty())
        Serve(c.clsid, value);
    ConfigComLoader loader(config);
    void* out = nullptr;
    // Every failure leaves the out pointer null, keeps no library and leaves the test library
    // unloaded.
    EXPECT_EQ(loader.CreateFromConfig(&c.clsid, nullptr, CLSCTX_ALL, &c.iid, &out), c.expected);
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(loader.KeptLibraries().empty());
    EXPECT_FALSE(IsLoaded(library));
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFailureTest,
    ::testing::Values(ConfigFailure{"NoFile", "", kServed[0], IID_IUnknown, REGDB_E_CLASSNOTREG},
                      ConfigFailure{"MissingLibrary", "/nonexistent/Filters.dll", kServed[0], IID_IUnknown, E_INVALIDARG},
                      ConfigFailure{"NoFactoryExport", "<sample>", kServed[0], IID_IUnknown, E_UNEXPECTED},
                      ConfigFailure{"ClassNotServed", "<library>", kNotServed, IID_IUnknown, CLASS_E_CLASSNOTAVAILABLE},
                      ConfigFailure{"InterfaceNotOffered", "<library>", kServed[2], IID_IBaseFilter, E_NOINTERFACE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComLoaderTest, CreateFromDllChecksItsArguments)
{
    HMODULE module = nullptr;
    void* out = nullptr;
    // A null or empty path, or a null out pointer, gives E_INVALIDARG; a null module pointer gives
    // E_FAIL; either way the module stays null.
    EXPECT_EQ(CreateFromDll(nullptr, &module, &kServed[0], nullptr, 0, &IID_IUnknown, &out), E_INVALIDARG);
    EXPECT_EQ(CreateFromDll("", &module, &kServed[0], nullptr, 0, &IID_IUnknown, &out), E_INVALIDARG);
    EXPECT_EQ(CreateFromDll(library.c_str(), &module, &kServed[0], nullptr, 0, &IID_IUnknown, nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateFromDll(library.c_str(), nullptr, &kServed[0], nullptr, 0, &IID_IUnknown, &out), E_FAIL);
    EXPECT_EQ(module, nullptr);
}

TEST_F(ComLoaderTest, ClassesTheFileDoesNotServeComeFromTheRegistry)
{
    // Both classes point at a missing library; where CreateFromConfig alone answers E_INVALIDARG,
    // ComLoaderCreateInstance then asks the class registry, which creates the registered decoder
    // but not kServed[0].
    Serve(kServed[0], "/nonexistent/Filters.dll");
    Serve(CLSID_MPCVideoDecoder, "/nonexistent/Filters.dll");
    HMODULE host = LoadLibraryW(Utf8ToWide(library.string()));
    fs::copy_file(config, library.string() + ".cfg");
    ASSERT_EQ(ComLoaderInit(host), S_OK);
    FreeLibrary(host);
    IBaseFilter* filter = nullptr;
    EXPECT_EQ(ComLoaderCreateInstance(&CLSID_MPCVideoDecoder, nullptr, CLSCTX_ALL, &IID_IBaseFilter,
                                      reinterpret_cast<void**>(&filter)),
              S_OK);
    ASSERT_NE(filter, nullptr);
    filter->Release();
    // Neither in the file's library nor registered: the registry's answer.
    IUnknown* object = nullptr;
    EXPECT_EQ(ComLoaderCreateInstance(&kServed[0], nullptr, CLSCTX_ALL, &IID_IUnknown, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
}

} // namespace
