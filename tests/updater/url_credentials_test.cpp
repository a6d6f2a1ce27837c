// A user name and password in the update address: never shown in logs or
// messages, and handed to the updater program outside its command line; the
// address changed by its parts, so that they cannot cut it.
#include "updater/file_download_http.h"
#include "updater/update_runner.h"

#include "platform/net/http_download.h"
#include "platform/net/web_address.h"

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

TEST(UrlCredentials, AddressChangedByItsParts)
{
    struct Case {
        const char* url;
        std::optional<std::string> withParameters; // "&v=1" added
        std::optional<std::string> cut;
    };
    const Case cases[] = {
        {"http://upd:p&ss@127.0.0.1:8080/update.ini", "http://upd:p&ss@127.0.0.1:8080/update.ini&v=1",
         "http://upd:p&ss@127.0.0.1:8080/update.ini"},
        {"https://host/u.ini?channel=x", "https://host/u.ini?channel=x&v=1", "https://host/u.ini?channel=x"},
        {"https://host/u.ini?channel=x&y=z", "https://host/u.ini?channel=x&y=z&v=1", "https://host/u.ini?channel=x"},
        {"https://host/u.ini&a=b?q=1", "https://host/u.ini&a=b?q=1&v=1", "https://host/u.ini"},
        {"https://a:b%26c@host/u.ini?x&y", "https://a:b%26c@host/u.ini?x&y&v=1", "https://a:b%26c@host/u.ini?x"},
        {"https://host/u%3D.ini?a=%3D#f", "https://host/u%3D.ini?a=%3D&v=1#f", "https://host/u%3D.ini?a=%3D#f"},
        {"not an address", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlWithParametersAdded(c.url, "&v=1"), c.withParameters) << c.url;
        EXPECT_EQ(UrlCutAtFirstAmpersand(c.url), c.cut) << c.url;
    }
}

TEST(UrlCredentials, HostNamesInTheirAsciiForm)
{
    struct Case {
        const char* url;
        std::optional<std::string> ascii;
    };
    const Case cases[] = {
        {"http://b\xC3\xBC" "cher.example/update.ini", "http://xn--bcher-kva.example/update.ini"},
        {"https://u:p@B\xC3\x9C" "CHER.example:8443/a?b=c", "https://u:p@xn--bcher-kva.example:8443/a?b=c"},
        {"http://b\xC3\xBC" "cher.example/a%3Db", "http://xn--bcher-kva.example/a%3Db"},
        {"http://plain.example/update.ini", "http://plain.example/update.ini"},
        {"http://127.0.0.1:80/x", "http://127.0.0.1:80/x"},
        {"http://\xE2\x98\x83.example/", std::nullopt}, // a snowman is no letter of a host name
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlWithAsciiHost(c.url), c.ascii) << c.url;
}
