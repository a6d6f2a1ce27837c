// Cabinets judged before extraction: entry names and the shape of the file.
#include "support/update_test_support.h"

#include "updater/cabinet_check.h"

#include <gtest/gtest.h>

// Each name is judged with a flag that says whether its bytes are UTF-8 or ISO-8859-1.
TEST(CabinetEntryName, PlainRelativeNamesOnly)
{
    struct Case {
        std::string name;
        bool utf8;
        bool safe;
    };
    // Backslash and slash both split folders; refused are an empty name, a leading separator, a
    // drive, any "." or ".." part, an empty part from a doubled or trailing separator, control
    // bytes in either encoding and broken UTF-8.
    const Case cases[] = {
        {"Daskeno", false, true},
        {"lib\\Update.so", false, true},
        {"Skins/a.bmp", false, true},
        {"caf\xC3\xA9.txt", true, true},
        {"caf\xE9.txt", false, true},          // ISO-8859-1
        {"", false, false},
        {"\\etc\\passwd", false, false},
        {"/etc/passwd", false, false},
        {"C:\\x", false, false},
        {"..\\x", false, false},
        {"a\\..\\..\\x", false, false},
        {"a\\.\\x", false, false},
        {"a\\\\x", false, false},
        {"a\\", false, false},
        {"a\nb", false, false},
        {"a\x7F", false, false},
        {"a\x85", false, false},                // C1 control in ISO-8859-1
        {"a\xC2\x85", true, false},             // C1 control in UTF-8
        {"a\xC3", true, false},                 // broken UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeCabinetEntryName(c.name, c.utf8), c.safe) << c.name;
}

TEST(CabinetCheck, RefusesHostileCabinetsBeforeExtraction)
{
    ScratchFolder scratch;
    // One plain entry that most cases share, so each case differs only by what it adds.
    const CabinetFile good{"Daskeno", "program", false};
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    // Names that differ only by separator count as one, a file may not share a folder's name, and
    // multi-part flags, an appended cabinet, leading junk or no entries refuse the file.
    const Case cases[] = {
        {"plain", MakeCabinet({good, {"lib\\a.so", "so", false}}), true},
        {"dot-dot", MakeCabinet({good, {"..\\..\\evil", "x", false}}), false},
        {"absolute", MakeCabinet({{"/tmp/evil", "x", false}}), false},
        {"control", MakeCabinet({{"ev\x01il", "x", false}}), false},
        {"next part", MakeCabinet({good}, kCabinetHasNext), false},
        {"previous part", MakeCabinet({good}, kCabinetHasPrevious), false},
        {"second cabinet appended", MakeCabinet({good}) + MakeCabinet({{"..\\evil", "x", false}}), false},
        {"junk before", std::string(64, 'x') + MakeCabinet({good}), false},
        {"empty", MakeCabinet({}), false},
        {"not a cabinet", std::string("just text"), false},
        {"two entries of one name", MakeCabinet({good, {"lib\\a.so", "1", false}, {"lib/a.so", "2", false}}), false},
        {"a file named like a folder", MakeCabinet({good, {"lib", "1", false}, {"lib\\a.so", "2", false}}), false},
        {"into the update folder", MakeCabinet({good, {"Update\\update.log", "x", false}}), false},
        {"larger than the free space", MakeCabinet({good, {"big", std::string(2000, 'x'), false}}), false},
    };
    for (const Case& c : cases) {
        // The same path is rewritten for each case, so no case sees another's file.
        const auto file = scratch.Path() / "update.cab";
        WriteText(file, c.bytes);
        std::wstring reason;
        // The 1000 passed here is the space the 2000-byte "big" entry goes past.
        EXPECT_EQ(CheckUpdateCabinet(file, 1000, &reason), c.accepted) << c.what;
        // A reason is given exactly when the cabinet is refused.
        EXPECT_EQ(reason.empty(), c.accepted) << c.what;
    }
}
