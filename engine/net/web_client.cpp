/*
 * Fetches web addresses with libcurl on one worker thread and hands the results back on the thread
 * that calls Pump. A request gets an id and an entry in the pending map, passes a scheme and
 * offline check, and goes to the worker as a Transfer. The worker answers with a Completion of the
 * same id, which Pump matches to the entry before running the callback. Refusals and cache hits
 * skip the worker but return the same way. One mutex guards the lists both threads exchange.
 * Shutdown has to join the worker before the curl multi handle is freed.
 */
#include "engine/net/web_client.hpp"

#include "engine/core/log.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace sky {

namespace {

std::once_flag gCurlInit;

// Changes ASCII letters only, whatever the locale, so the result can be compared with literals
// such as "http".
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The scheme of `url` in lower case, or empty when it does not start with one ("name:" where name
// is a letter followed by letters, digits, "+", "-" or ".").
std::string SchemeOf(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0])) return {};
    for (std::size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return Lower(url.substr(0, colon));
}

// 64-bit FNV-1a: a stable name for a cache file, the same on every run and every machine.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    // Bytes are read unsigned: as signed char, a byte of 0x80 or more would be sign-extended and
    // hash differently on some machines. The product wraps modulo 2^64. A change here renames the
    // cache files, so earlier downloads would no longer be found.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The last path segment of an address, reduced to characters safe in a file name, so a person
// looking into the cache can tell "ex1.skypack" from "title.skypack".
std::string ReadableTail(std::string_view url) {
    auto end = url.find_first_of("?#");
    if (end != std::string_view::npos) url = url.substr(0, end);
    auto slash = url.find_last_of('/');
    if (slash != std::string_view::npos) url = url.substr(slash + 1);
    std::string out;
    // At most 48 bytes are kept, counted from the front, so a longer name loses its ending.
    // Telling files apart is left to the hash in CachePathFor.
    for (char c : url.substr(0, 48))
        out += (IsAlpha(c) || IsDigit(c) || c == '.' || c == '-' || c == '_') ? c : '_';
    return out.empty() ? "download" : out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Work of one request on the worker thread. Created on the main thread, then owned by the worker.
struct Transfer {
    std::uint64_t id = 0;
    WebRequestKind kind = WebRequestKind::Text;
    std::string url;
    bool post = false;
    std::string postBody;
    std::filesystem::path destination; // file kinds
    std::filesystem::path temp;        // file kinds: "<destination>.part-<id>"
    // Open from Start to CommitFile for a File request. OnData writes to it when it is set and
    // collects the answer in body otherwise.
    std::FILE* file = nullptr;
    std::string body;
    std::size_t maxBody = 0;
    long connectMs = 0;
    long totalMs = 0;
    std::string userAgent;
    std::filesystem::path extraCaFile;
    // OnData sets this or writeErrno before it aborts, since curl reports both cases as the same
    // write error; Describe reads them.
    bool tooLarge = false;
    int writeErrno = 0;
    CURL* easy = nullptr;
    // curl keeps pointers to this buffer and to the Transfer itself, so a started Transfer must
    // not change its address. The unique_ptr around it can move between containers without doing
    // so.
    char errbuf[CURL_ERROR_SIZE] = {};

    // Drops the handle and any half-written file; used for failures, cancellation and shutdown.
    void Discard() {
        // A handle that was added to the multi handle must be removed from it before this runs.
        // After a committed download temp is empty, so the finished file stays.
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
        if (!temp.empty()) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
        }
        if (easy) {
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
    }
};

// A finished request on its way from the worker to Pump.
struct Completion {
    std::uint64_t id = 0;
    std::string error; // the whole text, address included; empty on success
    long status = 0;
    std::string body;
    std::string contentType;
    bool fromCache = false;
};

// Leaves the id at 0. Finish or Run fills it in; without it Pump would find no entry to answer.
Completion Failed(std::string error) {
    Completion c;
    c.error = std::move(error);
    return c;
}

// curl calls this on the worker thread with each piece of the answer. Returning less than the full
// length aborts the transfer.
std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t len = size * count;
    if (t->file) {
        if (std::fwrite(data, 1, len, t->file) != len) {
            t->writeErrno = errno;
            return 0; // curl turns this into CURLE_WRITE_ERROR
        }
        return len;
    }
    // The check comes before the append, so the body does not grow past the limit: with maxBody 10
    // and 8 bytes held, 2 more fit and 3 are refused. It also catches an answer that announced no
    // length beforehand.
    if (t->body.size() + len > t->maxBody) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, len);
    return len;
}

std::string Describe(const Transfer& t, CURLcode code) {
    // curl's own message is the detail, or its general text for the code when the buffer is empty.
    // The handle must still be alive here, because the failed-connection case asks it for the
    // system's error number.
    std::string detail = t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(code));
    std::string what;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: what = "timed out"; break;
    case CURLE_COULDNT_CONNECT: {
        long osErrno = 0;
        curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno);
        what = osErrno == ECONNREFUSED ? "connection refused" : "cannot connect";
        break;
    }
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: what = "unknown host"; break;
    case CURLE_PARTIAL_FILE: what = "answer cut off"; break;
    case CURLE_GOT_NOTHING: what = "empty answer"; break;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: what = "connection broken"; break;
    case CURLE_UNSUPPORTED_PROTOCOL: what = "scheme not allowed"; break; // a redirect to one
    case CURLE_TOO_MANY_REDIRECTS: what = "too many redirects"; break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: what = "secure connection failed"; break;
    case CURLE_FILESIZE_EXCEEDED: what = "answer too large"; break;
    case CURLE_FILE_COULDNT_READ_FILE: what = "cannot read the file"; break;
    case CURLE_WRITE_ERROR:
        // Both reasons OnData has for aborting arrive as this one code, so its flags choose the
        // message. These two texts go out without curl's detail.
        if (t.tooLarge)
            return "answer larger than " + std::to_string(t.maxBody) + " bytes";
        if (t.writeErrno)
            return "cannot write " + t.temp.string() + ": " + std::strerror(t.writeErrno);
        what = "write error";
        break;
    default: what = curl_easy_strerror(code); break;
    }
    return what + " (" + detail + ")";
}

// Skips an XML prolog (declaration, comments, doctype, white space) and tells whether an <svg>
// element comes first. A page that merely mentions "<svg" further down is not a picture.
bool LooksLikeSvg(std::string_view s) {
    // A UTF-8 byte order mark may stand before the prolog.
    if (StartsWith(s, "\xEF\xBB\xBF")) s.remove_prefix(3);
    // Each round skips white space and one prolog item, for at most 64 rounds. With a declaration,
    // a comment and then the svg element, two rounds skip and the third stops. An item without its
    // end gives false.
    for (int guard = 0; guard < 64; ++guard) {
        auto first = s.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos) return false;
        s.remove_prefix(first);
        std::string_view close;
        // The comment opener has to be tried before the plain "<!", or a ">" inside a comment
        // would end it too early.
        if (StartsWith(s, "<?"))
            close = "?>";
        else if (StartsWith(s, "<!--"))
            close = "-->";
        else if (StartsWith(s, "<!"))
            close = ">";
        else
            break;
        auto end = s.find(close);
        if (end == std::string_view::npos) return false;
        s.remove_prefix(end + close.size());
    }
    // The character after the name must end it, so a longer element name that merely begins with
    // "svg" does not match. Neither does a text cut off right after the name.
    return StartsWith(s, "<svg") && s.size() > 4 &&
           (s[4] == ' ' || s[4] == '>' || s[4] == '\t' || s[4] == '\r' || s[4] == '\n' || s[4] == '/');
}

// Writes the file to the disk and moves it over the destination. Empty on success.
std::string CommitFile(Transfer& t) {
    std::string why;
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an incomplete file. If fflush fails, fsync is not tried.
    if (std::fflush(t.file) != 0 || ::fsync(::fileno(t.file)) != 0)
        why = "cannot write " + t.temp.string() + ": " + std::strerror(errno);
    // Closing can report a late write error too; the first error found is kept. The file is closed
    // in either case, and clearing the pointer stops Discard from closing it again.
    if (std::fclose(t.file) != 0 && why.empty())
        why = "cannot write " + t.temp.string() + ": " + std::strerror(errno);
    t.file = nullptr;
    if (why.empty()) {
        std::error_code ec;
        // Start puts the temporary file in the destination's own folder, so the rename replaces an
        // older file in one step and a reader sees either the old or the new one. On failure temp
        // stays set and Discard deletes that file.
        std::filesystem::rename(t.temp, t.destination, ec);
        if (ec)
            why = "cannot move the download to " + t.destination.string() + ": " + ec.message();
        else
            t.temp.clear(); // nothing left to remove
    }
    return why;
}

} // namespace

// State and work behind WebClient, with the fields grouped by the thread that may touch them. A
// shared_ptr holds it so that requests can keep a weak reference for Cancel.
struct WebClient::Impl {
    // Holding the request here keeps it alive until its answer is delivered, even when the caller
    // drops its own pointer.
    struct Entry {
        WebRequestPtr request;
        Callback callback;
    };

    explicit Impl(WebClientDef d) : def(std::move(d)) {}

    WebClientDef def;

    // Main thread only.
    std::unordered_map<std::uint64_t, Entry> pending;
    // Ids are not reused, so a late completion or cancel cannot hit another request.
    std::uint64_t nextId = 1;
    bool shutDown = false;

    // Shared with the worker, under `mutex`.
    std::mutex mutex;
    // The main thread fills submitted and cancelled and then calls Wake; without that the worker
    // could notice up to a second late. Both threads add to completed, which Pump empties.
    std::vector<std::unique_ptr<Transfer>> submitted;
    std::vector<std::uint64_t> cancelled;
    std::vector<Completion> completed;
    bool stop = false;

    // Made and cleaned up on the main thread; between those only the worker uses it, apart from the
    // thread-safe curl_multi_wakeup.
    CURLM* multi = nullptr;
    std::thread worker;

    // Worker only.
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active;

    WebRequestPtr Make(const std::shared_ptr<Impl>& self, WebRequestKind kind, std::string url,
                       Callback callback);
    // Refuses what must not be fetched; true when the request may go on.
    // `network` false: only the scheme is checked (a cache lookup, which sends nothing).
    bool Admit(const WebRequest& request, bool network = true);
    std::unique_ptr<Transfer> NewTransfer(const WebRequest& request) const;
    void Submit(std::unique_ptr<Transfer> transfer);
    void Finish(std::uint64_t id, Completion completion);
    void CancelId(std::uint64_t id);
    // curl remembers a wake-up sent while the worker is busy and ends its next poll at once, so
    // none is lost between taking the lists and going to sleep. There is no handle after Shutdown
    // or a failed curl_multi_init.
    void Wake() {
        if (multi) curl_multi_wakeup(multi);
    }

    void Run();
    std::string Start(Transfer& t);
    Completion Complete(Transfer& t, CURLcode code);
};

WebRequestPtr WebClient::Impl::Make(const std::shared_ptr<Impl>& self, WebRequestKind kind, std::string url,
                                    Callback callback) {
    auto request = std::make_shared<WebRequest>();
    request->id_ = nextId++;
    request->kind_ = kind;
    request->url_ = std::move(url);
    // A strong pointer would tie Impl and its pending requests into a ring, and a request kept by
    // the caller would hold Impl alive. With the weak one, cancelling after the client is gone
    // does nothing.
    std::weak_ptr<Impl> weak = self;
    request->cancel_ = [weak](std::uint64_t id) {
        if (auto impl = weak.lock()) impl->CancelId(id);
    };
    // The entry exists before Admit or Submit can queue an answer, because Pump drops a completion
    // whose id it cannot find.
    pending.emplace(request->id_, Entry{request, std::move(callback)});
    return request;
}

std::unique_ptr<Transfer> WebClient::Impl::NewTransfer(const WebRequest& request) const {
    // Copies what the worker needs, so it reads neither def nor the request, which the main thread
    // may change meanwhile. Limits and timeouts are therefore fixed at this point, and filePath_
    // must be set before the call.
    auto t = std::make_unique<Transfer>();
    t->id = request.id_;
    t->kind = request.kind_;
    t->url = request.url_;
    t->destination = request.filePath_;
    t->maxBody = def.maxBodyBytes;
    t->connectMs = static_cast<long>(def.connectTimeout.count());
    t->totalMs = static_cast<long>(def.totalTimeout.count());
    t->userAgent = def.userAgent;
    t->extraCaFile = def.extraCaFile;
    return t;
}

void WebClient::Impl::Submit(std::unique_ptr<Transfer> transfer) {
    // Also set when curl_multi_init failed in the constructor. The refusal goes through the
    // completed list, so the callback still runs from Pump and not inside the caller's own call.
    if (shutDown) {
        Finish(transfer->id, Failed("web request " + transfer->url + " refused: the web client has shut down"));
        return;
    }
    {
        std::lock_guard lock(mutex);
        submitted.push_back(std::move(transfer));
    }
    Wake();
}

// A result known on the main thread (refusal, cache hit): it still waits for the next Pump.
void WebClient::Impl::Finish(std::uint64_t id, Completion completion) {
    completion.id = id;
    std::lock_guard lock(mutex);
    completed.push_back(std::move(completion));
}

void WebClient::Impl::CancelId(std::uint64_t id) {
    // Erasing the entry drops the callback unrun, and the request reads as done at once. If the
    // worker finishes it before hearing of the cancel, Pump finds no entry and skips the
    // completion. An id already answered is not in the map and is ignored.
    auto it = pending.find(id);
    if (it == pending.end()) return;
    WebRequest& r = *it->second.request;
    r.done_ = true;
    r.cancelled_ = true;
    r.error_ = "web request " + r.url_ + " cancelled";
    pending.erase(it);
    // After shutdown there is no worker left to empty the list.
    if (shutDown) return;
    {
        std::lock_guard lock(mutex);
        cancelled.push_back(id);
    }
    Wake();
}

// Runs on the worker and returns the reason for a failure, or an empty text. Run calls Discard
// after a failure, so the early returns need not free the handle or the file.
std::string WebClient::Impl::Start(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return "cannot start (out of memory)";
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L); // no SIGALRM from a worker thread
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server may send us to another web address, never to a file on this machine.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.extraCaFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, t.extraCaFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.connectMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.totalMs);
    curl_easy_setopt(e, CURLOPT_USERAGENT, t.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    if (t.post) {
        // The size must be set before the body: curl copies the body in the next call and would
        // otherwise measure it only up to the first zero byte.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, t.postBody.c_str());
    }
    if (t.kind == WebRequestKind::File) {
        // A folder that cannot be made is not reported here; opening the file then fails and gives
        // the reason.
        std::error_code ec;
        std::filesystem::create_directories(t.destination.parent_path(), ec);
        t.temp = t.destination;
        // The id keeps two downloads to one destination from writing into the same file. The
        // constructor and ClearCache recognise unfinished downloads by the ".part-" mark.
        t.temp += ".part-" + std::to_string(t.id);
        t.file = std::fopen(t.temp.c_str(), "wb");
        if (!t.file) {
            std::string why = "cannot write " + t.temp.string() + ": " + std::strerror(errno);
            t.temp.clear(); // nothing was created
            return why;
        }
    } else {
        // Lets curl refuse early when the server announces a larger answer. File downloads are not
        // held to maxBody.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody));
    }
    if (curl_multi_add_handle(multi, e) != CURLM_OK) return "cannot start the transfer";
    return {};
}

Completion WebClient::Impl::Complete(Transfer& t, CURLcode code) {
    // Judges in order: transfer error, HTTP status, then picture check or file commit, so an error
    // page is neither taken for a picture nor moved to the destination. The easy handle must still
    // be alive, since curl owns the texts behind type and scheme.
    Completion c;
    c.id = t.id;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &c.status);
    char* type = nullptr;
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) c.contentType = type;
    char* scheme = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_SCHEME, &scheme);
    // The status range applies to http and https alone. A file address has no HTTP status, and its
    // 0 would otherwise count as a failure.
    bool http = scheme && Lower(scheme).rfind("http", 0) == 0;

    std::string why;
    if (code != CURLE_OK) {
        why = Describe(t, code);
    } else if (http && (c.status < 200 || c.status >= 300)) {
        why = "HTTP status " + std::to_string(c.status);
    } else if (t.kind == WebRequestKind::Picture) {
        // The type found in the bytes replaces the server's Content-Type, so a PNG sent as
        // "text/plain" is reported as "image/png".
        std::string picture = DetectPictureType(t.body);
        if (picture.empty())
            why = "the answer is not a PNG, JPEG or SVG picture (" + std::to_string(t.body.size()) +
                  " bytes, Content-Type \"" + c.contentType + "\")";
        else
            c.contentType = picture;
    } else if (t.kind == WebRequestKind::File) {
        why = CommitFile(t);
    }
    // On failure the body is left behind: the caller gets the error, the status and the content
    // type, but not the text of an error page.
    if (why.empty()) {
        c.body = std::move(t.body);
    } else {
        c.error = "web request " + t.url + " failed: " + why;
    }
    return c;
}

void WebClient::Impl::Run() {
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        std::vector<std::uint64_t> cancels;
        {
            // The lock covers just the stop check and the swaps, so network and disk work does not
            // hold up the main thread. On stop, work not yet taken stays in the lists, and
            // Shutdown clears the submitted ones.
            std::lock_guard lock(mutex);
            if (stop) break;
            incoming.swap(submitted);
            cancels.swap(cancelled);
        }
        std::vector<Completion> finished;
        for (auto& t : incoming) {
            std::string why = Start(*t);
            if (!why.empty()) {
                finished.push_back(Failed("web request " + t->url + " failed: " + why));
                finished.back().id = t->id;
                t->Discard();
                continue;
            }
            active.emplace(t->id, std::move(t));
        }
        // Cancels come after the starts, so a request submitted and cancelled before this round is
        // already in active and gets dropped. An id not found there has ended already and needs
        // nothing more.
        for (auto id : cancels) {
            auto it = active.find(id);
            if (it == active.end()) continue;
            curl_multi_remove_handle(multi, it->second->easy);
            it->second->Discard();
            active.erase(it);
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            CURLcode code = msg->data.result; // read before removing the handle
            // The order matters: Complete reads from the handle, then the handle leaves the multi
            // handle, then Discard frees it, and last the Transfer itself goes.
            finished.push_back(Complete(*t, code));
            curl_multi_remove_handle(multi, t->easy);
            t->Discard();
            active.erase(t->id);
        }
        // Published after Complete has moved the files into place, so a callback finds its
        // download under the final name.
        if (!finished.empty()) {
            std::lock_guard lock(mutex);
            for (auto& c : finished) completed.push_back(std::move(c));
        }
        // Sleeps until a socket is ready, curl's own timer is due, or Wake() is called.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Reached on stop. Transfers still running get no completion; Shutdown marks their requests as
    // abandoned.
    for (auto& [id, t] : active) {
        curl_multi_remove_handle(multi, t->easy);
        t->Discard();
    }
    active.clear();
}

// ---------------------------------------------------------------------------------------------

void WebRequest::Cancel() {
    // Does nothing once the request is done. That includes a call from its own callback, as Pump
    // sets done_ first.
    if (!done_ && cancel_) cancel_(id_);
}

WebClient::WebClient(WebClientDef def) : impl_(std::make_shared<Impl>(std::move(def))) {
    // curl's global set-up belongs to the process, so it runs once however many clients are made,
    // and before the first curl handle.
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto& d = impl_->def;
    if (!d.cacheFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(d.cacheFolder, ec);
        // Half downloads from an earlier run that ended mid-transfer.
        for (auto it = std::filesystem::directory_iterator(d.cacheFolder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            if (it->path().filename().string().find(".part-") != std::string::npos) {
                std::error_code rm;
                std::filesystem::remove(it->path(), rm);
            }
        }
    }
    impl_->multi = curl_multi_init();
    if (!impl_->multi) {
        Log::Error("web client cannot start: curl_multi_init failed; every request will fail");
        // With this set, Submit answers requests with a failure, to be delivered by Pump, and no
        // worker is started.
        impl_->shutDown = true;
        return;
    }
    // A plain pointer is enough, because the destructor calls Shutdown, which joins the thread
    // before impl_ is released.
    Impl* impl = impl_.get();
    impl_->worker = std::thread([impl] { impl->Run(); });
}

WebClient::~WebClient() { Shutdown(); }

void WebClient::Shutdown() {
    auto& impl = *impl_;
    // Requests still pending end with an error and without their callback, even those whose answer
    // was only waiting for Pump. A repeated call, such as the destructor's after an explicit one,
    // finds no worker and no multi handle and skips both.
    impl.shutDown = true;
    if (impl.worker.joinable()) {
        {
            std::lock_guard lock(impl.mutex);
            impl.stop = true;
        }
        impl.Wake();
        impl.worker.join(); // the worker drops its transfers and their half-written files
    }
    // Comes after the join, because the worker uses the handle until its last transfer is dropped.
    if (impl.multi) curl_multi_cleanup(impl.multi);
    impl.multi = nullptr;
    {
        std::lock_guard lock(impl.mutex);
        impl.submitted.clear(); // never started: no handle, no file
        impl.completed.clear();
    }
    for (auto& [id, entry] : impl.pending) {
        WebRequest& r = *entry.request;
        r.done_ = true;
        r.error_ = "web request " + r.url_ + " abandoned: the web client shut down";
    }
    impl.pending.clear();
}

bool WebClient::Impl::Admit(const WebRequest& request, bool network) {
    // A false result means the refusal is already queued as the answer, so the caller just returns
    // the request and Pump delivers the error.
    std::string scheme = SchemeOf(request.url_);
    if (network && def.offline && (scheme == "http" || scheme == "https")) {
        // Offline means nothing leaves the process; a file address and a cache hit stay inside it.
        Finish(request.id_, Failed("web request " + request.url_ + " refused: the game runs offline"));
        return false;
    }
    if (scheme == "http" || scheme == "https" || scheme == "file") return true;
    Finish(request.id_, Failed("web request " + request.url_ +
                                " refused: only http, https and file addresses are fetched" +
                                (scheme.empty() ? std::string(" (no scheme)") : " (scheme \"" + scheme + "\")")));
    return false;
}

WebRequestPtr WebClient::GetText(std::string url, Callback done) {
    auto request = impl_->Make(impl_, WebRequestKind::Text, std::move(url), std::move(done));
    if (impl_->Admit(*request)) impl_->Submit(impl_->NewTransfer(*request));
    return request;
}

WebRequestPtr WebClient::GetPicture(std::string url, Callback done) {
    auto request = impl_->Make(impl_, WebRequestKind::Picture, std::move(url), std::move(done));
    if (impl_->Admit(*request)) impl_->Submit(impl_->NewTransfer(*request));
    return request;
}

WebRequestPtr WebClient::GetFile(std::string url, std::filesystem::path destination, Callback done) {
    auto request = impl_->Make(impl_, WebRequestKind::File, std::move(url), std::move(done));
    request->filePath_ = std::move(destination);
    if (impl_->Admit(*request)) impl_->Submit(impl_->NewTransfer(*request));
    return request;
}

WebRequestPtr WebClient::GetCachedFile(std::string url, Callback done) {
    auto request = impl_->Make(impl_, WebRequestKind::File, std::move(url), std::move(done));
    // This first check looks at the scheme alone, so a cached file is found even offline. The
    // second Admit, after a miss, applies the offline rule.
    if (!impl_->Admit(*request, false)) return request;
    if (impl_->def.cacheFolder.empty()) {
        impl_->Finish(request->id_,
                      Failed("web request " + request->url_ + " failed: no download cache folder is set"));
        return request;
    }
    request->filePath_ = CachePathFor(request->url_);
    std::error_code ec;
    // Downloads get this name by a rename once complete, so one still in progress is not mistaken
    // for a hit. The age of the file is not checked, and a hit reports status 0.
    if (std::filesystem::is_regular_file(request->filePath_, ec)) {
        Completion hit;
        hit.fromCache = true;
        impl_->Finish(request->id_, std::move(hit));
        return request;
    }
    if (!impl_->Admit(*request)) return request;
    impl_->Submit(impl_->NewTransfer(*request));
    return request;
}

WebRequestPtr WebClient::PostForm(std::string url, const Form& form, Callback done) {
    auto request = impl_->Make(impl_, WebRequestKind::Text, std::move(url), std::move(done));
    if (!impl_->Admit(*request)) return request;
    auto t = impl_->NewTransfer(*request);
    t->post = true;
    for (auto& [key, value] : form) {
        // The pairs ("a b", "c&d") and ("e", "") become "a%20b=c%26d&e=". Encoding keeps a "&" or
        // "=" inside a value from reading as a separator.
        if (!t->postBody.empty()) t->postBody += '&';
        t->postBody += EncodeComponent(key) + "=" + EncodeComponent(value);
    }
    impl_->Submit(std::move(t));
    return request;
}

void WebClient::Cancel(WebRequest& request) { request.Cancel(); }

void WebClient::Pump() {
    std::vector<Completion> finished;
    {
        std::lock_guard lock(impl_->mutex);
        // The lock is released before the callbacks run: they may start or cancel requests, which
        // takes it again and would deadlock. Answers queued by a callback wait for the next Pump.
        finished.swap(impl_->completed);
    }
    for (auto& c : finished) {
        auto it = impl_->pending.find(c.id);
        if (it == impl_->pending.end()) continue; // cancelled meanwhile
        // The entry leaves the map before the callback, which may add requests and so invalidate
        // the iterator. From here on Pending() no longer counts this one.
        Impl::Entry entry = std::move(it->second);
        impl_->pending.erase(it);
        WebRequest& r = *entry.request;
        r.done_ = true;
        r.status_ = c.status;
        r.error_ = std::move(c.error);
        r.body_ = std::move(c.body);
        r.contentType_ = std::move(c.contentType);
        r.fromCache_ = c.fromCache;
        if (!entry.callback) continue;
        // One faulty callback must not keep the others from hearing of their requests.
        try {
            entry.callback(r);
        } catch (const std::exception& e) {
            Log::Error("callback of web request " + r.url_ + " threw: " + e.what());
        } catch (...) {
            Log::Error("callback of web request " + r.url_ + " threw");
        }
    }
}

std::size_t WebClient::Pending() const { return impl_->pending.size(); }

bool WebClient::WaitForAnswers(std::chrono::milliseconds limit) {
    // Delivers nothing itself: results stay queued until Pump is called. With nothing pending it
    // returns true at once, and with a limit of 0 it checks once without sleeping.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (true) {
        std::size_t answered;
        {
            std::lock_guard lock(impl_->mutex);
            answered = impl_->completed.size();
        }
        if (answered >= impl_->pending.size()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void WebClient::ClearCache() {
    auto& folder = impl_->def.cacheFolder;
    if (folder.empty()) return;
    // A file a request has fetched but not yet handed to its caller stays: the caller is about to
    // open it (a level's archive fetched while the loading scene comes in, say).
    std::vector<std::filesystem::path> undelivered;
    // Paths are normalised so that "a/./b" and "a/b" compare equal. The protection ends when Pump
    // takes the entry out, just before the callback runs.
    for (const auto& [id, entry] : impl_->pending)
        if (!entry.request->filePath_.empty()) undelivered.push_back(entry.request->filePath_.lexically_normal());
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // A download in flight keeps its ".part-" file and still lands in the cache.
        if (it->path().filename().string().find(".part-") != std::string::npos) continue;
        if (std::find(undelivered.begin(), undelivered.end(), it->path().lexically_normal()) != undelivered.end()) continue;
        // A separate error code, so an entry that cannot be removed is logged and the loop goes on
        // to the rest.
        std::error_code rm;
        std::filesystem::remove_all(it->path(), rm);
        if (rm) Log::Warning("download cache: cannot remove " + it->path().string() + ": " + rm.message());
    }
}

std::filesystem::path WebClient::CachePathFor(std::string_view url) const {
    // Room for 16 hex digits and the closing zero. The hash covers the whole address, so
    // "a.png?v=1" and "a.png?v=2" get separate files that share the readable ending "a.png".
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(url)));
    return impl_->def.cacheFolder / (std::string(hash) + "-" + ReadableTail(url));
}

void WebClient::SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    // NewTransfer copies both values, so a change affects later requests and not those already
    // submitted.
    impl_->def.connectTimeout = connect;
    impl_->def.totalTimeout = total;
}

std::string WebClient::EncodeComponent(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (IsAlpha(char(c)) || IsDigit(char(c)) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            // The high and low halves of the byte become two hex digits: a space, 0x20, gives
            // "%20", and the byte 0xC3 gives "%C3".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string DetectPictureType(std::string_view bytes) {
    // Goes by the leading bytes, not by a name or header. The SVG test has to search past a
    // prolog, so it sees just the first 64 KiB; an element that starts later is not recognised.
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return "image/png";
    if (StartsWith(bytes, "\xFF\xD8\xFF")) return "image/jpeg";
    if (LooksLikeSvg(bytes.substr(0, 64 * 1024))) return "image/svg+xml";
    return {};
}

} // namespace sky
