// A user name and password in the update address: never shown in logs or
// messages, and handed to the updater program outside its command line.
#include "updater/file_download_http.h"
#include "updater/update_runner.h"

#include "platform/net/http_download.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(UrlCredentials, SplitOffAndPutBack)
{
    struct Case {
        const char* url;
        const char* plain;
        const char* credentials;
    };
    const Case cases[] = {
        {"https://user:s3cret@updates.example/update.ini", "https://updates.example/update.ini", "user:s3cret"},
        {"http://user@127.0.0.1:8080/u.ini?a=b&c=d", "http://127.0.0.1:8080/u.ini?a=b&c=d", "user"},
        {"https://a%40b:p@ss@host/x", "https://host/x", "a%40b:p@ss"},
        {"https://host/path@with-at", "https://host/path@with-at", ""},
        {"https://host", "https://host", ""},
        {"not an address", "not an address", ""},
    };
    for (const Case& c : cases) {
        const auto [plain, credentials] = SplitUrlCredentials(c.url);
        EXPECT_EQ(plain, c.plain) << c.url;
        EXPECT_EQ(credentials, c.credentials) << c.url;
        EXPECT_EQ(UrlWithoutCredentials(c.url), c.plain) << c.url;
        EXPECT_EQ(UrlWithCredentials(plain, credentials), c.url) << c.url;
        EXPECT_EQ(ShownUrl(std::wstring(c.url, c.url + std::strlen(c.url))).find(L"s3cret"), std::wstring::npos);
    }
}

TEST(UrlCredentials, HandedToTheUpdaterThroughItsEnvironment)
{
    setenv(kUpdateCredentialsVariable, "user:s3cret", 1);
    const std::vector<std::wstring> arguments =
        WithHandedCredentials({L"Updater", L"/s", L"https://updates.example/update.ini", L"/pid", L"12"});
    EXPECT_EQ(arguments, (std::vector<std::wstring>{L"Updater", L"/s", L"https://user:s3cret@updates.example/update.ini",
                                                    L"/pid", L"12"}));
    EXPECT_EQ(std::getenv(kUpdateCredentialsVariable), nullptr) << "the variable is not passed on";
    // Without the variable the arguments stay as they are.
    EXPECT_EQ(WithHandedCredentials({L"Updater", L"https://host/u.ini"}),
              (std::vector<std::wstring>{L"Updater", L"https://host/u.ini"}));
}
