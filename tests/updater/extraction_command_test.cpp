// The extraction command's text: the buffer protocol and the way back to arguments.
#include "support/updater_layout.h"

#include "updater/extraction_command.h"

#include <gtest/gtest.h>

TEST(ExtractionCommand, BufferMustHoldTheTerminatingZero)
{
    UpdaterLayout layout;
    CUpdateManager manager;
    const std::wstring command = ExtractionCommandText(manager);
    const int length = static_cast<int>(command.size());
    // Filled with '#' and 8 spare places, so any write past what the call may use shows.
    std::vector<wchar_t> buffer(command.size() + 8, L'#');

    // A capacity of exactly the text's length is too small, as there is no room for the
    // terminating zero; zero and negative ones are too.
    for (int capacity : {0, -1, 1, length}) {
        EXPECT_EQ(CopyExtractionCommand(manager, buffer.data(), capacity), DISP_E_BUFFERTOOSMALL) << capacity;
        EXPECT_EQ(buffer[0], L'#') << "written into a buffer too small";
    }
    // A null buffer is refused even with enough capacity.
    EXPECT_EQ(CopyExtractionCommand(manager, nullptr, length + 1), E_POINTER);
    ASSERT_EQ(CopyExtractionCommand(manager, buffer.data(), length + 1), S_OK);
    EXPECT_EQ(std::wstring(buffer.data()), command);
    // The text and its zero fill length + 1 places, e.g. 40 characters use places 0 to 40, so
    // place 41 keeps its '#'.
    EXPECT_EQ(buffer[command.size() + 1], L'#');
}

TEST(ExtractionCommand, TextSplitsBackIntoArguments)
{
    struct Case {
        std::wstring text;
        std::vector<std::wstring> arguments;
    };
    // Quotes keep spaces inside one argument, a run of spaces splits once, "" gives an empty
    // argument, and an unclosed quote or empty text gives no arguments at all.
    const Case cases[] = {
        {L"\"/opt/my app/cabextract\" -q -d \"/opt/my app/update/staging\" \"/x/update.cab\"",
         {L"/opt/my app/cabextract", L"-q", L"-d", L"/opt/my app/update/staging", L"/x/update.cab"}},
        {L"a  b", {L"a", L"b"}},
        {L"\"\" x", {L"", L"x"}},
        {L"\"open", {}},
        {L"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandText(c.text), c.arguments);
}
