// Language names by language id.
#include "platform/system/locale_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LocaleNames, NamesByIdKindAndRoom)
{
    struct Case {
        DWORD lcid;
        LCTYPE type;
        // A null name marks a case where the call must return 0: an unknown id such as 4242, or an
        // unknown kind such as 0x77.
        const wchar_t* name;  // null: no answer
    };
    const Case cases[] = {
        {1033, LOCALE_SLANGUAGE, L"English (United States)"},
        {2052, LOCALE_SLANGUAGE, L"Chinese (Simplified, PRC)"},
        {1031, LOCALE_SLANGUAGE, L"German (Germany)"},
        {1031, LOCALE_SENGLANGUAGE, L"German"},
        {4242, LOCALE_SLANGUAGE, nullptr},
        {1033, 0x77, nullptr},
    };
    for (const Case& c : cases) {
        wchar_t buffer[64] = {};
        int n = GetLocaleInfoW(c.lcid, c.type, buffer, 64);
        if (!c.name) {
            EXPECT_EQ(n, 0) << c.lcid;
            continue;
        }
        EXPECT_EQ(std::wstring(buffer), c.name);
        // The returned count includes the terminating null: "German" has 6 characters, so the call
        // returns 7.
        EXPECT_EQ(n, static_cast<int>(std::wstring(c.name).size()) + 1);
        // Asking with a null buffer and count 0 returns the room needed, the same value as the
        // filled call.
        EXPECT_EQ(GetLocaleInfoW(c.lcid, c.type, nullptr, 0), n) << "count 0 asks for the room";
    }
    wchar_t small[8] = {L'x'};
    // "English (United States)" needs 24 characters, so a buffer of 8 is refused with 0.
    EXPECT_EQ(GetLocaleInfoW(1033, LOCALE_SLANGUAGE, small, 8), 0) << "too small a buffer";
}

}  // namespace
