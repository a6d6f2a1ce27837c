#include "platform/net/web_address.h"

#include <curl/curl.h>
#include <idn2.h>

#include <memory>

namespace {

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlFree>;

UrlHandle Parse(const std::string& url)
{
    UrlHandle handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return nullptr;
    return handle;
}

// A part as it stands in the address (still percent-encoded); empty when missing.
std::string Part(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text)
        return {};
    std::string value = text;
    curl_free(text);
    return value;
}

// An address in its pieces as written: the origin ("scheme://user@host:port")
// as the parser gives it, path, query and fragment as they stood (the
// parser would rewrite percent signs in a part it is given).
struct Pieces {
    std::string origin;
    std::string path;
    std::string query;
    std::string fragment;

    std::string Joined() const
    {
        return origin + path + (query.empty() ? "" : "?" + query) + (fragment.empty() ? "" : "#" + fragment);
    }
};

// `asciiHost`, when set, replaces the host.
std::optional<Pieces> Split(const std::string& url, const std::string& asciiHost = {})
{
    UrlHandle handle = Parse(url);
    if (!handle)
        return std::nullopt;
    Pieces pieces{{}, Part(handle.get(), CURLUPART_PATH), Part(handle.get(), CURLUPART_QUERY),
                  Part(handle.get(), CURLUPART_FRAGMENT)};
    if ((!asciiHost.empty() && curl_url_set(handle.get(), CURLUPART_HOST, asciiHost.c_str(), 0) != CURLUE_OK) ||
        curl_url_set(handle.get(), CURLUPART_PATH, "/", 0) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_QUERY, nullptr, 0) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK)
        return std::nullopt;
    pieces.origin = Part(handle.get(), CURLUPART_URL);
    if (pieces.origin.empty() || pieces.origin.back() != '/')
        return std::nullopt;
    pieces.origin.pop_back();
    return pieces;
}

} // namespace

std::optional<std::string> UrlWithParametersAdded(const std::string& url, const std::string& parameters)
{
    std::optional<Pieces> pieces = Split(url);
    if (!pieces)
        return std::nullopt;
    (pieces->query.empty() ? pieces->path : pieces->query) += parameters;
    return pieces->Joined();
}

std::optional<std::string> UrlCutAtFirstAmpersand(const std::string& url)
{
    std::optional<Pieces> pieces = Split(url);
    if (!pieces)
        return std::nullopt;
    if (const size_t at = pieces->path.find('&'); at != std::string::npos) {
        pieces->path.erase(at);
        pieces->query.clear();
    } else if (const size_t at = pieces->query.find('&'); at != std::string::npos) {
        pieces->query.erase(at);
    }
    return pieces->Joined();
}

std::optional<std::string> UrlWithAsciiHost(const std::string& url)
{
    UrlHandle handle = Parse(url);
    if (!handle)
        return std::nullopt;
    const std::string host = Part(handle.get(), CURLUPART_HOST);
    bool ascii = true;
    for (unsigned char c : host)
        ascii = ascii && c < 0x80;
    if (ascii)
        return url;
    // The conversion of the system's transfer library reads the host in the
    // process's locale; this one always reads UTF-8.
    char* converted = nullptr;
    if (idn2_lookup_u8(reinterpret_cast<const uint8_t*>(host.c_str()), reinterpret_cast<uint8_t**>(&converted),
                       IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL) != IDN2_OK)
        return std::nullopt;
    const std::string asciiHost = converted;
    idn2_free(converted);
    const std::optional<Pieces> pieces = Split(url, asciiHost);
    return pieces ? std::optional<std::string>(pieces->Joined()) : std::nullopt;
}
