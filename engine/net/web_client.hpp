#pragma once
// Web requests for texts, pictures and files (asset archives), on libcurl's multi interface driven by
// one worker thread per client.
//
// Threads: the worker only moves bytes. Every request object is read and changed on the main thread
// alone, and only inside WebClient::Pump, which the main loop calls once per frame: that is where a
// finished request becomes Done() and where its callback runs. Game code is never called from the
// worker. A routine waits on `Done()` (the core's WaitUntil), then reads Ok(), Error() and Body().
//
// Safety: only http, https and file addresses are fetched, and a redirect may lead only to http or
// https (a server can never make us read a local file). TLS peers and host names are always verified.
// Connect and total time-outs (10 s and 30 s unless set) make a dead server fail a request rather
// than hang a scene.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sky {

enum class WebRequestKind {
    Text,    ///< the answer's body as text
    Picture, ///< the answer's bytes, which must be a PNG, JPEG or SVG picture
    File,    ///< the answer written to a file (an archive), replacing the destination atomically
};

class WebRequest;
using WebRequestPtr = std::shared_ptr<WebRequest>;

/// Settings of a client. Units: milliseconds and bytes.
struct WebClientDef {
    /// Folder of the download cache (normally "<data folder>/WebCache"). Empty: no cache, and cached
    /// file requests fail with an error saying so.
    std::filesystem::path cacheFolder;
    /// Longest wait for a connection to be made.
    std::chrono::milliseconds connectTimeout{10'000};
    /// Longest time a whole request may take, connection included.
    std::chrono::milliseconds totalTimeout{30'000};
    /// Largest answer kept in memory (texts and pictures); a larger one fails the request.
    std::size_t maxBodyBytes = 64u << 20;
    /// Extra certificates to trust beside the system's (a PEM file), for a test or a staging server.
    /// This adds trust; it never switches verification off.
    std::filesystem::path extraCaFile;
    std::string userAgent = "Skylift";
    /// The app's --offline: every http and https request fails at once (in the next Pump) and
    /// nothing is sent; file addresses and download-cache hits still answer.
    bool offline = false;
};

class WebClient {
public:
    using Callback = std::function<void(const WebRequest&)>;
    /// Form fields of a POST, sent in this order as application/x-www-form-urlencoded.
    using Form = std::vector<std::pair<std::string, std::string>>;

    explicit WebClient(WebClientDef def = {});
    /// Shuts the worker down (see Shutdown).
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// Each request starts at once on the worker. A request refused before it starts (a scheme other
    /// than http, https or file; a client already shut down) and a cache hit still finish in the next
    /// Pump, never inside this call, so a caller's follow-up code always runs before its callback.
    WebRequestPtr GetText(std::string url, Callback done = {});
    WebRequestPtr GetPicture(std::string url, Callback done = {});
    /// Downloads to `destination` through "<destination>.part-<n>" in the same folder, renamed over
    /// the destination only when the whole answer arrived, so a failure leaves any old file as it was.
    WebRequestPtr GetFile(std::string url, std::filesystem::path destination, Callback done = {});
    /// A file through the download cache: a cached file for this exact address is reused, without a
    /// request, until ClearCache; otherwise it is downloaded into the cache (as GetFile).
    WebRequestPtr GetCachedFile(std::string url, Callback done = {});
    /// POSTs a form; the answer is read as text.
    WebRequestPtr PostForm(std::string url, const Form& form, Callback done = {});

    /// See WebRequest::Cancel.
    void Cancel(WebRequest& request);

    /// Hands finished requests over: marks them done and calls their callbacks, in the order they
    /// finished. Main thread, once per frame. A callback that throws is logged as an error.
    void Pump();

    /// Requests not yet handed over by Pump.
    std::size_t Pending() const;
    /// Waits (main thread) until every pending request has its answer ready for the next Pump, or
    /// `limit` has passed; true when all are ready. A headless run, whose frames take no real time,
    /// waits here so that a local file or server answers within the same frame however busy the
    /// machine is, and the run comes out the same each time.
    bool WaitForAnswers(std::chrono::milliseconds limit);

    /// Empties the download cache. Downloads in flight still finish into it.
    void ClearCache();
    /// The cache file used for `url` (whether or not it exists yet).
    std::filesystem::path CachePathFor(std::string_view url) const;

    /// Time-outs for requests started from now on.
    void SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);

    /// Stops the worker and waits for it. Requests still pending become Done(), not Ok(), with an
    /// error saying the client shut down; their callbacks are not called. Later requests fail at once.
    /// Called by the destructor; safe to call twice.
    void Shutdown();

    /// Percent-encodes `text` for a URL query component: letters, digits and "-_.~" stay, every other
    /// byte becomes "%XX".
    static std::string EncodeComponent(std::string_view text);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

/// One request. Made by WebClient; shared between the client and whoever waits for it. Main thread only.
class WebRequest {
public:
    const std::string& Url() const { return url_; }
    WebRequestKind Kind() const { return kind_; }

    /// Finished: answered, failed, cancelled or abandoned at shutdown. After that nothing changes.
    bool Done() const { return done_; }
    /// Done with a usable answer.
    bool Ok() const { return done_ && error_.empty(); }
    /// Why it failed, always naming the address and what went wrong (HTTP status, time-out, refused
    /// connection, refused scheme, cut-off answer, not a picture, ...). Empty unless done and failed.
    const std::string& Error() const { return error_; }
    /// The HTTP status of the final answer; 0 when there was none (file address, cache hit, no
    /// connection, refused before sending).
    long Status() const { return status_; }
    /// Text and picture requests: the answer's bytes. File requests: empty (see FilePath).
    const std::string& Body() const { return body_; }
    /// Pictures: "image/png", "image/jpeg" or "image/svg+xml", told by the bytes themselves. Other
    /// kinds: the server's Content-Type header, or empty.
    const std::string& ContentType() const { return contentType_; }
    /// File requests: where the file is once Ok() (the destination, or the file in the download cache).
    const std::filesystem::path& FilePath() const { return filePath_; }
    /// A cached file request answered from the download cache without going to the network.
    bool FromCache() const { return fromCache_; }
    bool Cancelled() const { return cancelled_; }

    /// Stops the request: it is Done() at once, not Ok(), and its callback is never called. Does
    /// nothing when it is already done or its client is gone. Same as WebClient::Cancel.
    void Cancel();

private:
    friend class WebClient;
    friend struct WebClient::Impl;
    std::uint64_t id_ = 0;
    WebRequestKind kind_ = WebRequestKind::Text;
    std::string url_;
    bool done_ = false;
    bool cancelled_ = false;
    bool fromCache_ = false;
    long status_ = 0;
    std::string error_;
    std::string body_;
    std::string contentType_;
    std::filesystem::path filePath_;
    std::function<void(std::uint64_t)> cancel_; // reaches the client while it lives
};

/// The picture type told by the first bytes: "image/png", "image/jpeg", "image/svg+xml", or empty
/// when the bytes are none of them.
std::string DetectPictureType(std::string_view bytes);

} // namespace sky
