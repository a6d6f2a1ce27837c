// Messages registered by name: one number per name, whatever its case.
#include "platform/window/registered_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(RegisteredMessages, SameNameSameNumber)
{
    const UINT upgrade = RegisterWindowMessageW(L"Upgrade-{15D9F76E-2CB3-4fe5-A1AC-D81C1473E299}");
    EXPECT_GE(upgrade, kFirstRegisteredMessage);
    EXPECT_LE(upgrade, kLastRegisteredMessage);
    EXPECT_EQ(RegisterWindowMessageW(L"UPGRADE-{15d9f76e-2cb3-4FE5-a1ac-d81c1473e299}"), upgrade);
    EXPECT_NE(RegisterWindowMessageW(L"Registered test message B"), upgrade);
    EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
    EXPECT_EQ(RegisterWindowMessageW(nullptr), 0u);
}

TEST(RegisteredMessages, RunsOutQuietly)
{
    std::set<UINT> seen;
    UINT last = 1;
    for (int i = 0; i < 0x4100 && last != 0; ++i) {
        last = RegisterWindowMessageW((L"filler " + std::to_wstring(i)).c_str());
        if (last) {
            EXPECT_TRUE(seen.insert(last).second);
        }
    }
    EXPECT_EQ(last, 0u);
    EXPECT_EQ(RegisterWindowMessageW(L"filler 0"), *seen.begin());
}
