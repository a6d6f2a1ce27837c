/*
 * Exercises the platform's Windows-style library and event calls. A .dll name maps to the .so
 * beside it, exports are found by name and by ordinal 1, and failures give null, false or an empty
 * name. Event waits behave as manual-reset or auto-reset depending on the first constructor
 * argument, with the second argument as the initial state. The sample library is the one built
 * into DASKENO_TEST_DIR.
 */
#include "platform/system/event.h"
#include "platform/system/library.h"
#include "platform/system/utf8.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const std::wstring kSample = Utf8ToWide(DASKENO_TEST_DIR "/SampleLibrary.so");

TEST(Library, DllNameResolvesToSharedObjectBesideIt)
{
    EXPECT_EQ(LibraryFilePath(L"/opt/app/Verdex.dll"), std::filesystem::path("/opt/app/Verdex.so"));
    EXPECT_EQ(LibraryFilePath(L"/opt/app/Verdex.DLL"), std::filesystem::path("/opt/app/Verdex.so"));
    // Only a .dll ending, in either case, is replaced with .so; other names are kept unchanged.
    EXPECT_EQ(LibraryFilePath(L"/opt/app/libx.so"), std::filesystem::path("/opt/app/libx.so"));

    HMODULE lib = LoadLibraryW(Utf8ToWide(DASKENO_TEST_DIR "/SampleLibrary.dll"));
    ASSERT_NE(lib, nullptr) << WideToUtf8(LastLibraryError());
    // The module's file name is the resolved .so path, not the .dll name that was asked for.
    EXPECT_EQ(GetModuleFileNameW(lib), kSample);
    EXPECT_TRUE(FreeLibrary(lib));
}

TEST(Library, FindsExportsByNameAndOrdinalOne)
{
    HMODULE lib = LoadLibraryW(kSample);
    ASSERT_NE(lib, nullptr);
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(lib, "SampleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // Ordinal 1 is DllCreateObject in the sample, which returns its static 7; the sample has no
    // ordinal 2.
    auto create = reinterpret_cast<void* (*)()>(GetProcAddressByOrdinal(lib, 1));
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(*static_cast<int*>(create()), 7);
    EXPECT_EQ(GetProcAddressByOrdinal(lib, 2), nullptr);
    EXPECT_EQ(GetProcAddress(lib, "NoSuchExport"), nullptr);
    EXPECT_TRUE(FreeLibrary(lib));
}

TEST(Library, FailuresGiveNull)
{
    EXPECT_EQ(LoadLibraryW(L""), nullptr);
    EXPECT_EQ(LoadLibraryW(Utf8ToWide(DASKENO_TEST_DIR "/Missing.dll")), nullptr);
    EXPECT_FALSE(LastLibraryError().empty());
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetModuleFileNameW(nullptr), L"");
    EXPECT_EQ(GetProcAddress(nullptr, "SampleAnswer"), nullptr);
}

TEST(Event, ManualResetStaysSignalled)
{
    // Manual reset, initially clear: once set, the event satisfies any number of waits until Reset
    // is called.
    Event e(true, false);
    EXPECT_EQ(e.Wait(0), WAIT_TIMEOUT);
    e.Set();
    EXPECT_EQ(e.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(e.Wait(0), WAIT_OBJECT_0);
    e.Reset();
    EXPECT_EQ(e.Wait(10), WAIT_TIMEOUT);
}

TEST(Event, AutoResetLetsOneWaiterThrough)
{
    // Auto reset, initially set: the first wait consumes the signal, so the second times out.
    Event e(false, true);
    EXPECT_EQ(e.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(e.Wait(0), WAIT_TIMEOUT);
    EXPECT_FALSE(e.IsSet());
}

TEST(Event, WakesAWaiterOnAnotherThread)
{
    Event e(false, false);
    // The Set may happen before or after the wait begins; in either case Wait(INFINITE) must
    // return signalled.
    std::thread setter([&] { e.Set(); });
    EXPECT_EQ(e.Wait(INFINITE), WAIT_OBJECT_0);
    setter.join();
}

} // namespace
