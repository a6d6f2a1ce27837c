// Web addresses taken apart and put together by their parts, never by text
// search, so that a user name or password holding "&", "?" or a non-ASCII host
// name cannot change what the rest of the address says.
#pragma once

#include <optional>
#include <string>

// `url` with `parameters` ("&name=value…") added to its query, or to its path
// when it has no query; empty when `url` is not an address.
std::optional<std::string> UrlWithParametersAdded(const std::string& url, const std::string& parameters);

// `url` with its path and query ended before their first "&" (a path holding
// one loses its query too); empty when `url` is not an address.
std::optional<std::string> UrlCutAtFirstAmpersand(const std::string& url);

// `url` with its host name in its ASCII form (IDNA 2008, "bücher.example" to
// "xn--bcher-kva.example"); the same text for an ASCII host, empty when `url`
// is not an address or its host name cannot be converted.
std::optional<std::string> UrlWithAsciiHost(const std::string& url);
