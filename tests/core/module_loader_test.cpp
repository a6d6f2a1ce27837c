/*
 * Tests the three ways modules are loaded. LoadModuleDll puts a library's module object, and any
 * classes it lists, into a CZintarSoftBus. CModuleLoader holds one library and its path, and
 * CModuleInterface<T> binds a library's factory that works by IID. The test libraries are built
 * from one source and log every call made into them, so the tests compare that log and check
 * whether the library is still loaded. Scoped blocks end the bus or wrapper before the last loaded
 * check, because the library is freed when they are destroyed.
 */
#include "interfaces/module_loader.h"
#include "platform/system/library.h"
#include "support/core_test_support.h"

#include <gtest/gtest.h>

// The interface the outside-style test library hands out. Declared outside the
// anonymous namespace: the compiler would otherwise see that no class of this
// file implements it and turn calls into the pure-virtual trap.
struct ITestGreeter : IUnknown {
    // Must equal the IID the outside test library compares against, or its factory answers
    // E_NOINTERFACE.
    static constexpr IID kIid = MakeGuid("{0000000A-0000-0000-0000-0000000000AA}");
    virtual int Greet() = 0;
};

namespace {

constexpr CLSID kLibrary = MakeGuid("{DDDDDDDD-0000-0000-0000-00000000000D}");
// The same three class ids the test library lists and creates, in the same order, so registered
// ids can be compared by index.
constexpr CLSID kClasses[3] = {
    MakeGuid("{00000001-0000-0000-0000-0000000000C1}"),
    MakeGuid("{00000002-0000-0000-0000-0000000000C2}"),
    MakeGuid("{00000003-0000-0000-0000-0000000000C3}"),
};

// Returns the class ids of the bus entries in registration order, so whole lists can be compared.
std::vector<CLSID> Registered(const CZintarSoftBus& bus)
{
    std::vector<CLSID> ids;
    for (const ModuleEntry& e : bus.Entries())
        ids.push_back(e.clsid);
    return ids;
}

TEST(LoadModuleDll, RegistersThePlainObjectWithItsLibrary)
{
    {
        CZintarSoftBus bus;
        ASSERT_TRUE(LoadModuleDll(&bus, &kLibrary, TestModulePath("PlainModule").c_str()));
        ASSERT_EQ(bus.Entries().size(), 1u);
        EXPECT_EQ(bus.Entries()[0].clsid, kLibrary);
        EXPECT_NE(bus.Entries()[0].library, nullptr);
        EXPECT_EQ(bus.InitAll(), S_OK);
        EXPECT_EQ(TestModuleLog("PlainModule"), "factory;init;");
    }
    // The bus released the object and freed the library.
    EXPECT_FALSE(IsTestModuleLoaded("PlainModule"));
}

TEST(LoadModuleDll, NullObjectFreesTheLibrary)
{
    CZintarSoftBus bus;
    EXPECT_FALSE(LoadModuleDll(&bus, &kLibrary, TestModulePath("NullFactoryModule").c_str()));
    EXPECT_TRUE(bus.Entries().empty());
    EXPECT_FALSE(IsTestModuleLoaded("NullFactoryModule"));
}

// The log shows creation stopping at the second class, and the third is never tried. Only the
// first class is registered, followed by the module object. Class entries carry no library handle;
// the object's entry holds it.
TEST(LoadModuleDll, ClassListStopsAtTheFirstClassThatCannotBeMade)
{
    {
        CZintarSoftBus bus;
        EXPECT_TRUE(LoadModuleDll(&bus, &kLibrary, TestModulePath("ThreeClassModule").c_str()));
        EXPECT_EQ(Registered(bus), (std::vector<CLSID>{kClasses[0], kLibrary}));
        EXPECT_EQ(bus.Entries()[0].library, nullptr);
        EXPECT_NE(bus.Entries()[1].library, nullptr);
        EXPECT_EQ(TestModuleLog("ThreeClassModule"), "factory;list;create0;create1;");
    }
    EXPECT_FALSE(IsTestModuleLoaded("ThreeClassModule"));
}

TEST(LoadModuleDll, EmptyClassListRegistersOnlyTheObject)
{
    CZintarSoftBus bus;
    EXPECT_TRUE(LoadModuleDll(&bus, &kLibrary, TestModulePath("NoClassModule").c_str()));
    EXPECT_EQ(Registered(bus), std::vector<CLSID>{kLibrary});
}

TEST(LoadModuleDll, FailsWithoutLibraryFactoryOrArguments)
{
    CZintarSoftBus bus;
    EXPECT_FALSE(LoadModuleDll(&bus, &kLibrary, TestModulePath("NoExportModule").c_str()));
    EXPECT_FALSE(IsTestModuleLoaded("NoExportModule"));
    EXPECT_FALSE(LoadModuleDll(&bus, &kLibrary, TestModulePath("Missing").c_str()));
    EXPECT_FALSE(LoadModuleDll(nullptr, &kLibrary, TestModulePath("PlainModule").c_str()));
    EXPECT_FALSE(LoadModuleDll(&bus, &kLibrary, nullptr));
    EXPECT_TRUE(bus.Entries().empty());
}

// Replaces the trailing .so with .dll; the loader must still find the shared object.
TEST(LoadModuleDll, DllNameFindsTheSharedObject)
{
    CZintarSoftBus bus;
    std::wstring path = TestModulePath("PlainModule");
    path.replace(path.size() - 3, 3, L".dll");
    EXPECT_TRUE(LoadModuleDll(&bus, &kLibrary, path.c_str()));
}

// A second Load while a library is held is refused with E_ACCESSDENIED. It keeps the first library
// and never loads the new one. Unload empties both the handle and the path.
TEST(ModuleLoader, LoadsOnceAndKeepsTheFullPath)
{
    CModuleLoader loader;
    EXPECT_EQ(loader.Load(nullptr), E_INVALIDARG);
    EXPECT_EQ(loader.Load(TestModulePath("Missing").c_str()), E_HANDLE);
    ASSERT_EQ(loader.Load(TestModulePath("PlainModule").c_str()), S_OK);
    HMODULE first = loader.GetLibrary();
    EXPECT_EQ(loader.GetPath(), TestModulePath("PlainModule"));
    EXPECT_EQ(loader.Load(TestModulePath("NoClassModule").c_str()), E_ACCESSDENIED);
    EXPECT_EQ(loader.GetLibrary(), first);
    EXPECT_FALSE(IsTestModuleLoaded("NoClassModule"));
    loader.Unload();
    EXPECT_EQ(loader.GetLibrary(), nullptr);
    EXPECT_EQ(loader.GetPath(), L"");
    EXPECT_FALSE(IsTestModuleLoaded("PlainModule"));
}

// Twelve nested folders of 40 characters each give a path well over 260 characters; GetPath must
// return it unshortened.
TEST(ModuleLoader, LongPathIsKeptWhole)
{
    ScratchFolder folder;
    std::filesystem::path deep = folder.Path();
    for (int i = 0; i < 12; ++i)
        deep /= std::string(40, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    std::filesystem::copy_file(std::filesystem::path(TestModulePath("PlainModule")), deep / "Plain.so");
    std::wstring path = (deep / "Plain.so").wstring();
    ASSERT_GT(path.size(), 260u);
    CModuleLoader loader;
    ASSERT_EQ(loader.Load(path.c_str()), S_OK);
    EXPECT_EQ(loader.GetPath(), path);
}

// Unload releases the greeter and frees the library; undoing the second Load is left to the
// destructor.
TEST(ModuleInterface, BindsTheOutsideFactory)
{
    {
        CModuleInterface<ITestGreeter> greeter;
        ASSERT_EQ(greeter.Load(TestModulePath("OutsideModule").c_str()), S_OK);
        ASSERT_NE(greeter.GetInterface(), nullptr);
        EXPECT_EQ(greeter->Greet(), 5);
        greeter.Unload();
        EXPECT_EQ(greeter.GetInterface(), nullptr);
        EXPECT_FALSE(IsTestModuleLoaded("OutsideModule"));
        ASSERT_EQ(greeter.Load(TestModulePath("OutsideModule").c_str()), S_OK);
    }
    EXPECT_FALSE(IsTestModuleLoaded("OutsideModule"));
}

// A library without the factory export stays loaded after the failed Load until Unload frees it.
TEST(ModuleInterface, LibraryWithoutFactoryGivesNotImplemented)
{
    CModuleInterface<ITestGreeter> greeter;
    EXPECT_EQ(greeter.Load(TestModulePath("Missing").c_str()), E_HANDLE);
    EXPECT_EQ(greeter.Load(TestModulePath("NoExportModule").c_str()), E_NOTIMPL);
    EXPECT_EQ(greeter.GetInterface(), nullptr);
    EXPECT_TRUE(IsTestModuleLoaded("NoExportModule"));  // until Unload
    greeter.Unload();
    EXPECT_FALSE(IsTestModuleLoaded("NoExportModule"));
}

} // namespace
