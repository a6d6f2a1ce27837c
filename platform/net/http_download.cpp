/*
 * Fetches HTTP(S) answers with libcurl, either into a temporary file beside the destination or
 * into a size-capped string. Perform converts the address, configures one easy handle whose
 * callbacks all share a BodySink, and retries only attempts that never connected. It then maps
 * curl's code, the status (only 200 succeeds) and the announced length to an HttpResult. The sink
 * carries the per-transfer state that the callbacks set and Perform reads afterwards. The
 * remaining functions split, join, check and percent-encode addresses.
 */
#include "platform/net/http_download.h"

#include "platform/net/web_address.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <strings.h>
#include <unistd.h>

namespace {

void InitialiseCurlOnce()
{
    // call_once runs the global initialisation once, even when transfers start on several threads
    // at the same time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// Where the body goes: a file descriptor or a string with a limit.
struct BodySink {
    int fd = -1;
    // When set, the body goes into this string and fd is not used.
    std::string* text = nullptr;
    std::uint64_t maxBytes = 0; // 0: no limit
    std::uint64_t received = 0;
    // Set when storing fails or the limit is crossed; it tells a curl write error apart from other
    // errors.
    bool failed = false;
    bool tooLarge = false;
    // Set when onAnswer refused the answer.
    bool cancelled = false;
    const HttpProgress* progress = nullptr;
    // For the milestones the caller is told of.
    CURL* curl = nullptr;
    const HttpRequestOptions* options = nullptr;
    // Set by OnConnected; Perform reports onConnection(false) when no attempt ever connected.
    bool connected = false;
    // Makes sure onAnswer is asked at most once per sink.
    bool answered = false;
};

// The answer's first bytes: told before they are stored.
bool TellAnswer(BodySink& sink, bool hasBytes)
{
    if (sink.answered)
        return true;
    sink.answered = true;
    return !sink.options || !sink.options->onAnswer || sink.options->onAnswer(hasBytes);
}

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    const size_t bytes = size * count;
    long status = 0;
    // onAnswer is asked with the first non-empty chunk of a 2xx answer, so redirect and error
    // bodies never reach it. Returning 0 makes curl stop with a write error, and cancelled marks
    // that as the caller's choice.
    if (bytes > 0 && !sink->answered && sink->curl &&
        curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status / 100 == 2 &&
        !TellAnswer(*sink, true)) {
        sink->cancelled = true;
        return 0;
    }
    // The check comes before storing, so a chunk that would cross the limit stores nothing: a
    // limit of 100 with 90 received refuses a 20-byte chunk.
    if (sink->maxBytes != 0 && sink->received + bytes > sink->maxBytes) {
        sink->failed = true;
        sink->tooLarge = true;
        return 0;
    }
    if (sink->text) {
        sink->text->append(data, bytes);
    } else {
        size_t done = 0;
        // Short writes are continued and EINTR retried; a zero-byte write counts as failure.
        while (done < bytes) {
            ssize_t n = write(sink->fd, data + done, bytes - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                sink->failed = true;
                return 0;
            }
            done += static_cast<size_t>(n);
        }
    }
    sink->received += bytes;
    return bytes;
}

// Called once a connection is made (or reused), before each request is sent.
int OnConnected(void* user, char*, char*, int, int)
{
    auto* sink = static_cast<BodySink*>(user);
    // Reported once, even when redirects or retries make new connections.
    if (!sink->connected && sink->options && sink->options->onConnection)
        sink->options->onConnection(true);
    sink->connected = true;
    return CURL_PREREQFUNC_OK;
}

int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t)
{
    auto* sink = static_cast<BodySink*>(user);
    if (!sink->progress || !*sink->progress)
        return 0;
    // An unknown total is reported as 0 expected. The count passed on is bytes stored, not curl's
    // own figure. A false answer makes curl stop with CURLE_ABORTED_BY_CALLBACK.
    const std::uint64_t expected = total > 0 ? static_cast<std::uint64_t>(total) : 0;
    return (*sink->progress)(sink->received, expected) ? 0 : 1;
}

void Configure(CURL* curl, const HttpRequestOptions& options, BodySink& sink)
{
    curl_easy_setopt(curl, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secured address is never followed to a plain one.
    const bool secured = options.url.size() >= 8 && strncasecmp(options.url.c_str(), "https://", 8) == 0;
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secured ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The given file replaces the default certificate store, and the directory is cleared so only
    // that file is used.
    if (!options.caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    if (sink.maxBytes != 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.maxBytes));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    // "Nothing for receiveTimeoutMs" as curl's low-speed rule: under one byte a
    // second for that many whole seconds.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounded up to whole seconds with at least one: 2500 ms gives 3 s and 0 gives 1 s.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, (options.receiveTimeoutMs + 999) / 1000));
    if (options.totalTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, OnConnected);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &sink);
    // WriteBody reads the status through this handle.
    sink.curl = curl;
    sink.options = &options;
}

// Starts the body afresh before another attempt.
bool Rewind(BodySink& sink)
{
    // answered, connected and cancelled are kept, so onAnswer and onConnection are not told again
    // on a retry.
    sink.received = 0;
    sink.failed = false;
    sink.tooLarge = false;
    if (sink.text) {
        sink.text->clear();
        return true;
    }
    // The file is emptied and the offset moved back so the next attempt writes from byte 0.
    return ftruncate(sink.fd, 0) == 0 && lseek(sink.fd, 0, SEEK_SET) == 0;
}

HttpResult Perform(const HttpRequestOptions& given, BodySink& sink)
{
    HttpResult result;
    // A copy, so the address can carry the ASCII host form. Configure keeps a pointer to this
    // copy, which lives until the transfer ends.
    HttpRequestOptions options = given;
    if (const std::optional<std::string> ascii = UrlWithAsciiHost(given.url)) {
        options.url = *ascii;
    } else {
        result.error = "not a web address, or its host name cannot be used";
        return result;
    }
    InitialiseCurlOnce();
    CurlHandle curl(curl_easy_init());
    if (!curl) {
        result.error = "cannot start a transfer";
        return result;
    }
    Configure(curl.get(), options, sink);

    CURLcode code = CURLE_OK;
    // Only attempts that never connected are retried: a refused connection, or a timeout with zero
    // connect time. At most connectRetries + 1 transfers run, so 2 retries means up to 3. Between
    // attempts, progress is asked with (0, 0) to allow cancelling.
    for (int attempt = 0;; ++attempt) {
        code = curl_easy_perform(curl.get());
        curl_off_t connectTime = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_CONNECT_TIME_T, &connectTime);
        const bool neverConnected =
            code == CURLE_COULDNT_CONNECT || (code == CURLE_OPERATION_TIMEDOUT && connectTime == 0);
        if (!neverConnected || attempt >= options.connectRetries)
            break;
        if (sink.progress && *sink.progress && !(*sink.progress)(0, 0)) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (!Rewind(sink)) {
            result.error = "cannot empty the download file";
            return result;
        }
    }

    if (!sink.connected && options.onConnection)
        options.onConnection(false);
    result.received = sink.received;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
    // The order matters. Cancelling wins over size, size over other curl errors, and those over
    // the status check and the length check.
    if (code == CURLE_ABORTED_BY_CALLBACK || sink.cancelled) {
        result.outcome = HttpOutcome::Cancelled;
        result.error = "cancelled";
        return result;
    }
    if (code == CURLE_FILESIZE_EXCEEDED || sink.tooLarge) {
        result.error = "the answer is larger than the " + std::to_string(sink.maxBytes) + " bytes allowed";
        return result;
    }
    if (code != CURLE_OK) {
        // A write error caused by WriteBody is reported as a storage failure rather than curl's
        // text.
        result.error = sink.failed ? "cannot store the body" : curl_easy_strerror(code);
        return result;
    }
    if (result.status != 200) {
        result.error = "HTTP status " + std::to_string(result.status);
        return result;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Even after CURLE_OK, a body whose size differs from the announced length is refused.
    if (length >= 0 && static_cast<std::uint64_t>(length) != sink.received) {
        result.error = "body shorter or longer than announced";
        return result;
    }
    // An empty 200 body never calls WriteBody, so onAnswer is asked here with hasBytes false.
    if (sink.received == 0 && !TellAnswer(sink, false)) {
        result.outcome = HttpOutcome::Cancelled;
        result.error = "cancelled";
        return result;
    }
    result.outcome = HttpOutcome::Done;
    return result;
}

} // namespace

HttpResult HttpDownloadFile(const HttpRequestOptions& options, const std::filesystem::path& destination,
                            const HttpProgress& progress)
{
    HttpResult result;
    std::string pattern = destination.string() + ".XXXXXX";
    // mkostemp fills in the XXXXXX. The file is in the destination's directory, so the final
    // rename stays within it.
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        result.error = "cannot create a file beside " + destination.string() + ": " + std::strerror(errno);
        return result;
    }
    BodySink sink;
    sink.fd = fd;
    sink.maxBytes = options.maxBytes;
    sink.progress = &progress;
    result = Perform(options, sink);
    // The data is flushed before the rename, so a file appears under the destination name only
    // with its body stored. close runs even when fsync fails.
    bool stored = fsync(fd) == 0;
    stored = close(fd) == 0 && stored;
    if (result.outcome == HttpOutcome::Done && (!stored || rename(pattern.c_str(), destination.c_str()) != 0)) {
        result.outcome = HttpOutcome::Failed;
        result.error = "cannot put the download in place: " + std::string(std::strerror(errno));
    }
    // On any outcome other than Done the temporary file is removed and the destination is left as
    // it was.
    if (result.outcome != HttpOutcome::Done)
        unlink(pattern.c_str());
    return result;
}

HttpResult HttpGetText(const HttpRequestOptions& options, std::string& body, std::size_t maxBytes,
                       const HttpProgress& progress)
{
    body.clear();
    BodySink sink;
    sink.text = &body;
    sink.progress = &progress;
    // The smaller limit wins: options 1000 with maxBytes 500 gives 500. options.maxBytes 0 leaves
    // maxBytes alone, and 0 there as well means no limit.
    sink.maxBytes = options.maxBytes != 0 ? std::min<std::uint64_t>(options.maxBytes, maxBytes) : maxBytes;
    HttpResult result = Perform(options, sink);
    // The caller never sees part of a failed body.
    if (result.outcome != HttpOutcome::Done)
        body.clear();
    return result;
}

std::pair<std::string, std::string> SplitUrlCredentials(const std::string& url)
{
    // "scheme://userinfo@host...": the user information ends at the last "@"
    // before the path.
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return {url, {}};
    const size_t authority = schemeEnd + 3;
    const size_t pathStart = url.find_first_of("/?#", authority);
    const std::string_view hostPart =
        std::string_view(url).substr(authority, pathStart == std::string::npos ? std::string::npos : pathStart - authority);
    const size_t at = hostPart.rfind('@');
    if (at == std::string_view::npos)
        return {url, {}};
    return {url.substr(0, authority) + url.substr(authority + at + 1), std::string(hostPart.substr(0, at))};
}

std::string UrlWithoutCredentials(const std::string& url)
{
    return SplitUrlCredentials(url).first;
}

std::string UrlWithCredentials(const std::string& url, const std::string& credentials)
{
    const size_t schemeEnd = url.find("://");
    // Credentials are inserted right after "://"; any already present are not removed.
    if (credentials.empty() || schemeEnd == std::string::npos)
        return url;
    return url.substr(0, schemeEnd + 3) + credentials + "@" + url.substr(schemeEnd + 3);
}

bool IsWebAddress(const std::string& url)
{
    CURLU* handle = curl_url();
    if (!handle)
        return false;
    bool web = false;
    // CURLU_NON_SUPPORT_SCHEME lets any scheme parse, so the scheme test below decides, along with
    // a non-empty host.
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK)
            web = (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0) && host[0];
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(handle);
    return web;
}

std::string UrlEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // Unreserved characters are kept. Every other byte, each byte of a multibyte character
        // included, becomes %XX in upper-case hex: a space becomes %20.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
