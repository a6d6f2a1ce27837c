// The library's exports without a server: the usage text, the buffer protocol
// of GetUpdates, the calls that need an address, and the five exports of
// Update.so as an updater program finds them.
#include "support/dialog_driver.h"
#include "support/updater_layout.h"

#include "updater/extraction_command.h"
#include "updater/update_app.h"
#include "updater/update_runner.h"

#include "platform/system/library.h"
#include "platform/system/utf8.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

// Each test gets fresh members. C++ builds them in declaration order, so the layout and the dialog
// driver exist before m_app is constructed and are destroyed after it.
class UpdateExports : public ::testing::Test {
protected:
    UpdaterLayout m_layout;
    DialogDriver m_driver;
    CZqUpdateApp m_app;
};

// With only the program name (count 1), the interactive entry refuses with E_INVALIDARG and shows
// the usage text once. The automatic check refuses the same line without a message, no page is
// opened, and RunUpdate over the three exports ends with 2.
TEST_F(UpdateExports, UpdateMainWithoutAddressShowsTheUsage)
{
    // Writable arrays, because argv holds non-const wchar_t pointers. The trailing nullptr ends
    // argv as in C, while the count 1 is passed on its own.
    wchar_t program[] = L"Updater";
    wchar_t* argv[] = {program, nullptr};
    EXPECT_EQ(m_app.UpdateMain(argv, 1), E_INVALIDARG);
    EXPECT_EQ(m_driver.messages, std::vector<std::wstring>{L"Usage: \nupdate.exe <url> [/pid pid] [/s]"});
    EXPECT_EQ(m_app.IsAutoUpdate(argv, 1), E_INVALIDARG);
    // Still one message, the one UpdateMain left, so IsAutoUpdate added none.
    EXPECT_EQ(m_driver.messages.size(), 1u) << "the automatic check says nothing";
    EXPECT_EQ(m_driver.opened, 0);
    // RunUpdate takes the three exports as callables bound to m_app, so it drives the same
    // instance whose messages the driver records.
    EXPECT_EQ(RunUpdate({[&](wchar_t** v, int c) { return m_app.UpdateMain(v, c); },
                         [&](wchar_t* b, int c) { return m_app.GetUpdates(b, c); },
                         [&](int e) { return m_app.NotifyEvent(e); }},
                        {L"Updater"}),
              2);
}

// The capacity counts characters including the terminating null. For a command of 20 characters,
// capacities 20, 0 and -1 give DISP_E_BUFFERTOOSMALL with the buffer untouched, and only 21 gives
// S_OK with the full text.
TEST_F(UpdateExports, GetUpdatesBufferProtocol)
{
    // The expected text is built from the app's own manager, so it is what GetUpdates must copy
    // out.
    const std::wstring command = ExtractionCommandText(*m_app.GetManager());
    const int length = static_cast<int>(command.size());
    // Eight spare characters past the largest capacity tried, filled with '#' so that an untouched
    // buffer can be told from a written one.
    std::vector<wchar_t> buffer(command.size() + 8, L'#');
    struct Case {
        int capacity;
        HRESULT result;
    };
    for (const Case& c : {Case{length, DISP_E_BUFFERTOOSMALL}, Case{0, DISP_E_BUFFERTOOSMALL},
                          Case{-1, DISP_E_BUFFERTOOSMALL}, Case{length + 1, S_OK}}) {
        // Refilled each round, so that a write from an earlier case cannot pass for this one.
        std::fill(buffer.begin(), buffer.end(), L'#');
        EXPECT_EQ(m_app.GetUpdates(buffer.data(), c.capacity), c.result) << c.capacity;
        if (c.result == S_OK)
            EXPECT_EQ(std::wstring(buffer.data()), command);
        else
            EXPECT_EQ(buffer[0], L'#') << "nothing written";
    }
    // A null buffer is refused with E_POINTER even though the capacity would be large enough.
    EXPECT_EQ(m_app.GetUpdates(nullptr, length + 1), E_POINTER);
    // FetchExtractionCommand runs the same buffer protocol through the callable and must end with
    // the same text.
    EXPECT_EQ(FetchExtractionCommand([&](wchar_t* b, int c) { return m_app.GetUpdates(b, c); }), command);
}

TEST_F(UpdateExports, HostWindowAndOtherEvents)
{
    // A made-up handle value; the test only compares it with what the manager reports back.
    HWND window = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(m_app.SetUserProgramHWnd(window), 0);
    EXPECT_EQ(m_app.GetManager()->GetHostWindow(), window);
    // Event 7 returns 0 and leaves no message.
    EXPECT_EQ(m_app.NotifyEvent(7), 0);
    EXPECT_TRUE(m_driver.messages.empty());
}

TEST(UpdateLibrary, HasTheFiveExports)
{
    // The library is loaded from the build's binary folder through the platform's LoadLibraryW
    // wrapper, with the UTF-8 path widened first.
    HMODULE library = LoadLibraryW(Utf8ToWide(DASKENO_BIN_DIR "/Update.so"));
    // ASSERT ends the test if the load fails, printing the loader's error, since every later call
    // needs the handle.
    ASSERT_NE(library, nullptr) << WideToUtf8(LastLibraryError());
    // Each export is looked up by its plain name, as an updater program would look it up.
    for (const char* name : {"UpdateMain", "GetUpdates", "NotifyEvent", "IsAutoUpdate", "SetUserProgramHWnd"})
        EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
    using GetUpdatesFunc = HRESULT (*)(wchar_t*, int);
    // The found address is cast to the export's signature so that it can be called directly.
    auto getUpdates = reinterpret_cast<GetUpdatesFunc>(GetProcAddress(library, "GetUpdates"));
    // Only small[0] is '#'; the other three elements are zero. Capacity 4 is refused, and small[0]
    // still being '#' shows that nothing was written.
    wchar_t small[4] = {L'#'};
    EXPECT_EQ(getUpdates(small, 4), DISP_E_BUFFERTOOSMALL);
    EXPECT_EQ(small[0], L'#');
    // The handle is released after the last call through the exported function.
    FreeLibrary(library);
}

} // namespace
