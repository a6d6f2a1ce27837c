// HTTP and HTTPS transfers: a GET into a file or into memory, with time-outs,
// connection retries, a few redirects, a size limit, progress and cancel. Only
// http and https are spoken (a transfer begun over https stays on https through
// redirects) and TLS peers and host names are always verified.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

struct HttpRequestOptions {
    std::string url;
    // PEM bundle of the certificate authorities to trust for https; empty: the
    // system's store.
    std::filesystem::path caFile;
    long connectTimeoutMs = 5000;
    // The transfer fails when no byte arrives for this long.
    long receiveTimeoutMs = 5000;
    // The whole transfer must be over within this, however slowly the bytes
    // come; 0: no limit.
    long totalTimeoutMs = 0;
    // Further attempts when the connection cannot be made.
    int connectRetries = 5;
    int maxRedirects = 3;
    // The largest body accepted; a longer one fails the transfer. 0: no limit.
    std::uint64_t maxBytes = 0;
    // Told on the transfer's thread, once: whether a connection to the server
    // was made.
    std::function<void(bool made)> onConnection;
    // Told on the transfer's thread, once, before any of the body is stored:
    // whether the successful answer carries any bytes. False cancels the
    // transfer.
    std::function<bool(bool hasBytes)> onAnswer;
};

enum class HttpOutcome { Done, Failed, Cancelled };

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::Failed;
    long status = 0;            // the last response's status; 0 when none came
    std::uint64_t received = 0; // body bytes received
    std::string error;          // why it failed, for the log
};

// Called with the bytes received so far and the expected total (0 when unknown);
// returning false cancels the transfer.
using HttpProgress = std::function<bool(std::uint64_t received, std::uint64_t total)>;

// Downloads `options.url` into `destination`. The body goes to a fresh private
// file beside the destination, which replaces the destination only when the
// answer was 200 and the whole body arrived (as many bytes as Content-Length
// announced). Otherwise the destination is left as it was and nothing is left
// behind.
HttpResult HttpDownloadFile(const HttpRequestOptions& options, const std::filesystem::path& destination,
                            const HttpProgress& progress = {});

// Fetches `options.url` into `body`, at most `maxBytes` of it (a longer answer
// fails). The same rules of success as for a file.
HttpResult HttpGetText(const HttpRequestOptions& options, std::string& body, std::size_t maxBytes,
                       const HttpProgress& progress = {});

// `url` without its user name and password, for logs and messages; a text that
// does not parse as an address is given back with everything up to its last
// "@" before the host left out.
std::string UrlWithoutCredentials(const std::string& url);

// Splits the user name and password off `url`: the address without them, and
// "user:password" as they stood in it (empty when there were none).
std::pair<std::string, std::string> SplitUrlCredentials(const std::string& url);

// `url` with "user:password" (as SplitUrlCredentials gives it) put back in.
std::string UrlWithCredentials(const std::string& url, const std::string& credentials);

// Whether `url` parses as an absolute http or https address with a host.
bool IsWebAddress(const std::string& url);

// `text` with every byte outside the unreserved set percent-encoded, for a value
// put into a query string.
std::string UrlEncode(const std::string& text);
