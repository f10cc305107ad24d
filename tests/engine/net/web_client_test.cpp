/*
 * Runs a web client against small HTTP and TLS servers on the loopback address, checking what each
 * kind of request returns and how it fails. A request starts in one of the client's Get or Post
 * calls, is carried out in the background, and is settled when the test thread calls Pump, which
 * also runs the callback; Cancel and Shutdown settle it directly. TestServer runs the answering
 * side on its own thread and shares atomic counters and a release flag with the tests. Nothing
 * moves forward without pumping, so most tests go through WaitFor.
 */
#include "engine/net/web_client.hpp"

#include "engine/core/log.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <atomic>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sky::WebClient;
using sky::WebClientDef;
using sky::WebRequestPtr;

namespace {

// A 1×1 PNG picture.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
                       "\0\0\0\rIDATx\x9c" "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d"
                       "\0\0\0\0IEND\xae" "B`\x82",
                       67);
// Opens with an XML declaration and a comment, so picture detection has to look past both to find
// the svg element.
const std::string kSvg = "<?xml version=\"1.0\"?>\n<!-- a sun -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                         "width=\"4\" height=\"4\"><circle r=\"2\"/></svg>";
// Not a real archive: the download tests compare bytes and do not unpack it.
const std::string kArchive = std::string("PK\x03\x04", 4) + "pretend archive bytes";

// Named after the running test, so tests do not see each other's files, and emptied so that a
// rerun starts without an old cache. It must be called while a test is running.
fs::path Folder() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(SKYLIFT_TEST_SCRATCH) / info->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A missing file reads as an empty string, so a comparison with the expected bytes fails in the
// ordinary way.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A port on 127.0.0.1 where nothing listens (bound once by us, then released).
int DeadPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    // The bind asked for port 0, so this is the kernel's choice, read back before the socket was
    // closed.
    return ntohs(a.sin_port);
}

// The routes every test server answers. Unknown paths get httplib's own 404.
void AddRoutes(httplib::Server& server, std::atomic<int>& archiveHits, std::atomic<bool>& release) {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello, dinosaur", "text/plain");
    });
    server.Get("/dino.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kPng, "image/png");
    });
    server.Get("/sun.svg", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kSvg, "image/svg+xml");
    });
    // A server that calls a web page a picture.
    server.Get("/page.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body>not found</body></html>", "image/png");
    });
    // The flag is captured by reference; it lives in the TestServer, which joins its thread before
    // the flag is destroyed.
    server.Get("/slow", [&release](const httplib::Request&, httplib::Response& res) {
        // Holds the answer for up to 300 × 10 ms = 3 s, long enough to outlast the time-outs under
        // test, while a set flag lets it go within 10 ms.
        for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(10ms);
        res.set_content("late", "text/plain");
    });
    // Promises 1000 bytes, sends 100, hangs up.
    server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/octet-stream",
                                 [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     // The first call, at offset 0, sends 100 bytes. The next
                                     // comes at offset 100 and returns false, which drops the
                                     // connection with 900 promised bytes still owed.
                                     if (offset > 0) return false;
                                     std::string part(100, 'x');
                                     sink.write(part.data(), part.size());
                                     return true;
                                 });
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(5000, 'b'), "text/plain");
    });
    server.Get("/ex1.skypack", [&archiveHits](const httplib::Request&, httplib::Response& res) {
        // Lets the cache tests tell a real download from a file served out of the cache.
        ++archiveHits;
        res.set_content(kArchive, "application/octet-stream");
    });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        // Returns the raw body, so a test sees the form exactly as it was encoded on the wire.
        res.set_content(req.body, "text/plain");
    });
}

// An HTTP server on 127.0.0.1 running on its own thread for the life of the object.
class TestServer {
public:
    // Port 0 takes any free port; a fixed one serves to bring a server back on an address used
    // before. Passing an SSLServer gives the same routes over TLS.
    explicit TestServer(int port = 0, std::unique_ptr<httplib::Server> server = nullptr)
        : server_(server ? std::move(server) : std::make_unique<httplib::Server>()) {
        // Routes, logger and connection limit are set before the thread starts, so no request can
        // meet a half configured server.
        AddRoutes(*server_, archiveHits, release);
        server_->set_logger([this](const httplib::Request&, const httplib::Response&) { ++served; });
        // One request per connection: a kept-alive connection would hold Stop() for seconds.
        server_->set_keep_alive_max_count(1);
        if (port == 0) {
            port_ = server_->bind_to_any_port("127.0.0.1");
        } else {
            // A port that cannot be bound leaves -1, and then no thread is started and Running()
            // stays false.
            port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
        }
        // Binding has already happened on this thread, so the port is known and just the accept
        // loop runs in the background.
        if (port_ > 0) thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Waits up to 200 × 5 ms = 1 s for the accept loop, so that Running() is meaningful as
        // soon as the constructor returns.
        for (int i = 0; i < 200 && !server_->is_running(); ++i) std::this_thread::sleep_for(5ms);
    }
    ~TestServer() { Stop(); }
    void Stop() {
        // The flag goes first: a /slow handler still waiting would otherwise keep the join below
        // waiting too. A second call, as from the destructor after a test stopped the server
        // itself, finds no thread to join.
        release = true;
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    bool Running() const { return port_ > 0 && server_->is_running(); }
    int Port() const { return port_; }
    std::string Url(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Declared ahead of the server, so destroyed after it; the handlers hold references to these.
    // Atomic because the server's threads write them while the test reads.
    std::atomic<int> archiveHits{0};
    std::atomic<int> served{0}; // every request the server answered, on any route
    std::atomic<bool> release{false};

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = -1;
    std::thread thread_;
};

// Pumps as the main loop would, once every few milliseconds, until the request is done.
bool WaitFor(WebClient& client, const WebRequestPtr& request, std::chrono::milliseconds limit = 10s) {
    // A steady clock, so a change of the system time cannot shorten or stretch the limit.
    auto end = std::chrono::steady_clock::now() + limit;
    while (!request->Done() && std::chrono::steady_clock::now() < end) {
        // Callbacks run inside this call, on the thread that waits. It also settles other finished
        // requests of the same client, not just the one waited for.
        client.Pump();
        if (!request->Done()) std::this_thread::sleep_for(2ms);
    }
    return request->Done();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class WebClientTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a server that did not start is
    // reported once and not as a string of odd errors.
    void SetUp() override {
        dir = Folder();
        ASSERT_TRUE(server.Running());
    }
    WebClientDef Def() {
        WebClientDef def;
        def.cacheFolder = dir / "WebCache";
        return def;
    }
    fs::path dir;
    // A fixture member, so it outlives the clients that are local to a test body.
    TestServer server;
};

} // namespace

TEST_F(WebClientTest, TextArrivesThroughPumpOnTheMainThread) {
    WebClient client(Def());
    int calls = 0;
    // Stored in the callback and compared afterwards, which shows that the callback ran on the
    // pumping thread and not on a worker.
    std::thread::id callbackThread;
    auto request = client.GetText(server.Url("/hello"), [&](const sky::WebRequest& r) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        EXPECT_TRUE(r.Ok());
    });
    EXPECT_EQ(request->Kind(), sky::WebRequestKind::Text);
    // However long the answer has been in, nothing changes before the main thread pumps.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(request->Done());
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(WaitFor(client, request));
    EXPECT_TRUE(request->Ok()) << request->Error();
    EXPECT_EQ(request->Body(), "hello, dinosaur");
    EXPECT_EQ(request->Status(), 200);
    EXPECT_TRUE(request->Error().empty());
    EXPECT_TRUE(Contains(request->ContentType(), "text/plain"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(client.Pending(), 0u);
    client.Pump();
    EXPECT_EQ(calls, 1); // delivered once
}

TEST_F(WebClientTest, PicturesComeBackAsBytesWithTheirType) {
    WebClient client(Def());
    auto png = client.GetPicture(server.Url("/dino.png"));
    auto svg = client.GetPicture(server.Url("/sun.svg"));
    // Both requests are under way together; pumping for the first may settle the second as well,
    // and its WaitFor then returns at once.
    ASSERT_TRUE(WaitFor(client, png));
    ASSERT_TRUE(WaitFor(client, svg));
    EXPECT_TRUE(png->Ok()) << png->Error();
    EXPECT_EQ(png->Body(), kPng);
    EXPECT_EQ(png->ContentType(), "image/png");
    EXPECT_TRUE(svg->Ok()) << svg->Error();
    EXPECT_EQ(svg->ContentType(), "image/svg+xml");
}

// The server claims image/png, so the refusal has to come from the bytes. The HTTP exchange itself
// succeeded: the status stays 200, while Ok() is false and the unusable body is dropped.
TEST_F(WebClientTest, AnAnswerThatIsNotAPictureFailsClearly) {
    WebClient client(Def());
    auto url = server.Url("/page.png");
    auto request = client.GetPicture(url);
    ASSERT_TRUE(WaitFor(client, request));
    EXPECT_FALSE(request->Ok());
    EXPECT_EQ(request->Status(), 200);
    EXPECT_TRUE(Contains(request->Error(), url)) << request->Error();
    EXPECT_TRUE(Contains(request->Error(), "not a PNG, JPEG or SVG picture")) << request->Error();
    EXPECT_TRUE(request->Body().empty());
}

TEST_F(WebClientTest, AnHttpErrorNamesTheAddressAndTheStatus) {
    WebClient client(Def());
    auto url = server.Url("/missing");
    auto request = client.GetText(url);
    ASSERT_TRUE(WaitFor(client, request));
    EXPECT_FALSE(request->Ok());
    EXPECT_EQ(request->Status(), 404);
    EXPECT_TRUE(Contains(request->Error(), url)) << request->Error();
    EXPECT_TRUE(Contains(request->Error(), "HTTP status 404")) << request->Error();
}

TEST_F(WebClientTest, ASlowServerTimesOut) {
    WebClient client(Def());
    client.SetTimeouts(1000ms, 300ms);
    auto url = server.Url("/slow");
    auto start = std::chrono::steady_clock::now();
    auto request = client.GetText(url);
    ASSERT_TRUE(WaitFor(client, request));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(request->Ok());
    EXPECT_TRUE(Contains(request->Error(), url)) << request->Error();
    EXPECT_TRUE(Contains(request->Error(), "timed out")) << request->Error();
    // The handler may hold the answer for 3 s, so finishing within 2 s shows that the client gave
    // up by itself. The margin over 300 ms allows for a busy machine.
    EXPECT_LT(took, 2s);
}

TEST_F(WebClientTest, ACutOffAnswerFails) {
    WebClient client(Def());
    auto url = server.Url("/cut");
    auto request = client.GetText(url);
    ASSERT_TRUE(WaitFor(client, request));
    EXPECT_FALSE(request->Ok());
    EXPECT_TRUE(Contains(request->Error(), url)) << request->Error();
    EXPECT_TRUE(Contains(request->Error(), "cut off")) << request->Error();
}

TEST_F(WebClientTest, AnswersLargerThanTheLimitFail) {
    auto def = Def();
    // /big sends 5000 bytes, five times this limit.
    def.maxBodyBytes = 1000;
    WebClient client(def);
    auto request = client.GetText(server.Url("/big"));
    ASSERT_TRUE(WaitFor(client, request));
    EXPECT_FALSE(request->Ok());
    // Either wording passes, so the test does not fix which of the two the client uses.
    EXPECT_TRUE(Contains(request->Error(), "1000 bytes") || Contains(request->Error(), "too large"))
        << request->Error();
}

TEST_F(WebClientTest, OtherSchemesAreRefusedNamingTheAddress) {
    WebClient client(Def());
    int calls = 0;
    auto count = [&](const sky::WebRequest&) { ++calls; };
    auto ftp = client.GetText("ftp://127.0.0.1/AdConfig.json", count);
    auto bare = client.GetPicture("127.0.0.1/picture.png", count);
    auto script = client.GetFile("javascript:alert(1)", dir / "x", count);
    // Refused at once, but reported like any other result: in the next Pump, never inside the call.
    EXPECT_FALSE(ftp->Done());
    EXPECT_EQ(calls, 0);
    // One Pump is enough for all three, since no network is involved.
    client.Pump();
    EXPECT_EQ(calls, 3);
    for (auto& r : {ftp, bare, script}) {
        EXPECT_TRUE(r->Done());
        EXPECT_FALSE(r->Ok());
        // The address appears in the message as the caller wrote it, including the one without any
        // scheme.
        EXPECT_TRUE(Contains(r->Error(), r->Url())) << r->Error();
        EXPECT_TRUE(Contains(r->Error(), "refused")) << r->Error();
    }
    EXPECT_TRUE(Contains(ftp->Error(), "\"ftp\"")) << ftp->Error();
    EXPECT_FALSE(fs::exists(dir / "x"));
}

// The first address is plain http and passes the scheme check, so the check must apply again to
// the address the server redirects to.
TEST_F(WebClientTest, ARedirectToALocalFileIsRefused) {
    WebClient client(Def());
    auto request = client.GetText(server.Url("/to-file"));
    ASSERT_TRUE(WaitFor(client, request));
    EXPECT_FALSE(request->Ok());
    EXPECT_TRUE(Contains(request->Error(), "scheme not allowed")) << request->Error();
}

TEST_F(WebClientTest, ARefusedConnectionNamesTheAddress) {
    WebClient client(Def());
    auto url = "http://127.0.0.1:" + std::to_string(DeadPort()) + "/AdConfig.json";
    auto request = client.GetText(url);
    ASSERT_TRUE(WaitFor(client, request));
    EXPECT_FALSE(request->Ok());
    // 0 means no HTTP answer arrived; a file address reports the same, even when it succeeds.
    EXPECT_EQ(request->Status(), 0);
    EXPECT_TRUE(Contains(request->Error(), url)) << request->Error();
    EXPECT_TRUE(Contains(request->Error(), "connection refused")) << request->Error();
}

TEST_F(WebClientTest, FileAddressesAreRead) {
    WebClient client(Def());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // request reads it.
    std::ofstream(dir / "local.txt") << "from the disk";
    auto request = client.GetText("file://" + (dir / "local.txt").string());
    ASSERT_TRUE(WaitFor(client, request));
    EXPECT_TRUE(request->Ok()) << request->Error();
    EXPECT_EQ(request->Body(), "from the disk");
    EXPECT_EQ(request->Status(), 0);

    auto missing = client.GetText("file://" + (dir / "nothing.txt").string());
    ASSERT_TRUE(WaitFor(client, missing));
    EXPECT_FALSE(missing->Ok());
    EXPECT_TRUE(Contains(missing->Error(), "nothing.txt")) << missing->Error();
}

// Offline, nothing reaches the server by any kind of request; what stays inside the process (a
// file address, the download cache) still answers.
TEST_F(WebClientTest, OfflineNoRequestLeavesTheProcess) {
    // Fetched once online to fill the cache, then asked for again offline. Both clients use the
    // same cache folder, and the first is gone before the second starts.
    const auto cachedUrl = server.Url("/ex1.skypack");
    {
        WebClient online(Def());
        auto r = online.GetCachedFile(cachedUrl);
        ASSERT_TRUE(WaitFor(online, r));
        ASSERT_TRUE(r->Ok()) << r->Error();
    }
    // The online download has already been counted, so the end of the test compares against this
    // number and not against zero.
    const int servedBefore = server.served;
    WebClientDef def = Def();
    def.offline = true;
    WebClient client(def);
    // One of each kind of request, plus https. The cached one adds "?fresh": the query makes it a
    // different address, so the stored file does not answer for it.
    std::vector<WebRequestPtr> refused = {
        client.GetText(server.Url("/hello")),
        client.GetPicture(server.Url("/dino.png")),
        client.GetFile(server.Url("/to-file"), dir / "out.bin"),
        client.GetCachedFile(server.Url("/ex1.skypack?fresh")),
        client.PostForm(server.Url("/echo"), {{"a", "1"}}),
        client.GetText(server.Url("/hello", "https")),
    };
    for (auto& r : refused) {
        ASSERT_TRUE(WaitFor(client, r)) << r->Url();
        EXPECT_FALSE(r->Ok()) << r->Url();
        // The error has to give both the address and "offline", so it cannot be mistaken for a
        // server that is down.
        EXPECT_TRUE(Contains(r->Error(), r->Url()) && Contains(r->Error(), "offline")) << r->Error();
    }
    EXPECT_FALSE(fs::exists(dir / "out.bin"));
    auto hit = client.GetCachedFile(cachedUrl);
    ASSERT_TRUE(WaitFor(client, hit));
    EXPECT_TRUE(hit->Ok() && hit->FromCache()) << hit->Error();
    std::ofstream(dir / "local.txt") << "from the disk";
    auto local = client.GetText("file://" + (dir / "local.txt").string());
    ASSERT_TRUE(WaitFor(client, local));
    EXPECT_EQ(local->Body(), "from the disk") << local->Error();
    std::this_thread::sleep_for(100ms); // a request that did slip out would be logged by now
    EXPECT_EQ(server.served, servedBefore);
}

TEST_F(WebClientTest, AFileDownloadReplacesTheDestinationOnlyWhenComplete) {
    WebClient client(Def());
    // The "downloads" folder does not exist yet, so GetFile has to create it.
    fs::path dest = dir / "downloads" / "ex1.skypack";
    auto request = client.GetFile(server.Url("/ex1.skypack"), dest);
    ASSERT_TRUE(WaitFor(client, request));
    ASSERT_TRUE(request->Ok()) << request->Error();
    EXPECT_EQ(request->FilePath(), dest);
    // The bytes went to the file; the body in memory stays empty for this kind of request.
    EXPECT_TRUE(request->Body().empty());
    EXPECT_EQ(ReadFile(dest), kArchive);

    // A failing download (not found, then cut off) leaves the file there untouched and no litter.
    for (auto path : {"/missing", "/cut"}) {
        // /missing does send a body with its 404, and /cut sends 100 good bytes; neither may end
        // up in the destination.
        auto failed = client.GetFile(server.Url(path), dest);
        ASSERT_TRUE(WaitFor(client, failed));
        EXPECT_FALSE(failed->Ok());
        EXPECT_EQ(ReadFile(dest), kArchive);
    }
    // A temporary file left beside the destination would show up here under another name.
    for (auto& entry : fs::directory_iterator(dest.parent_path()))
        EXPECT_EQ(entry.path().filename(), "ex1.skypack") << entry.path();
}

TEST_F(WebClientTest, TheDownloadCacheServesAnAddressUntilCleared) {
    WebClient client(Def());
    // Kept so that a second server can be started later at exactly the same address; the cache is
    // looked up by address.
    const int port = server.Port();
    const auto url = server.Url("/ex1.skypack");

    auto first = client.GetCachedFile(url);
    ASSERT_TRUE(WaitFor(client, first));
    ASSERT_TRUE(first->Ok()) << first->Error();
    EXPECT_FALSE(first->FromCache());
    EXPECT_EQ(first->FilePath(), client.CachePathFor(url));
    EXPECT_EQ(first->FilePath().parent_path(), dir / "WebCache");
    EXPECT_EQ(ReadFile(first->FilePath()), kArchive);
    EXPECT_EQ(server.archiveHits, 1);

    // The server is gone: the cached file still answers.
    server.Stop();
    // With the server stopped, a download would fail, so success here can come only from the
    // cache.
    auto second = client.GetCachedFile(url);
    EXPECT_FALSE(second->Done()); // a hit is handed over in Pump like any result
    ASSERT_TRUE(WaitFor(client, second));
    ASSERT_TRUE(second->Ok()) << second->Error();
    EXPECT_TRUE(second->FromCache());
    EXPECT_EQ(ReadFile(second->FilePath()), kArchive);

    // After ClearCache the address is fetched again: with no server that fails...
    client.ClearCache();
    EXPECT_FALSE(fs::exists(client.CachePathFor(url)));
    auto third = client.GetCachedFile(url);
    ASSERT_TRUE(WaitFor(client, third));
    EXPECT_FALSE(third->Ok());
    EXPECT_TRUE(Contains(third->Error(), "connection refused")) << third->Error();

    // ...and with the server back on the same address it downloads anew.
    TestServer again(port);
    // Another process may have taken the port in the meantime. That says nothing about the client,
    // so the test is skipped and not failed.
    if (!again.Running()) GTEST_SKIP() << "port " << port << " could not be taken again";
    auto fourth = client.GetCachedFile(url);
    ASSERT_TRUE(WaitFor(client, fourth));
    ASSERT_TRUE(fourth->Ok()) << fourth->Error();
    EXPECT_FALSE(fourth->FromCache());
    // The new server counts from 0, so 1 means that exactly one fresh download was made.
    EXPECT_EQ(again.archiveHits, 1);
}

TEST_F(WebClientTest, ACachedRequestWithoutACacheFolderFails) {
    // A default definition has no cache folder. The request then fails with a reason of its own
    // and does not turn into an uncached download.
    WebClient client(WebClientDef{});
    auto request = client.GetCachedFile(server.Url("/ex1.skypack"));
    ASSERT_TRUE(WaitFor(client, request));
    EXPECT_FALSE(request->Ok());
    EXPECT_TRUE(Contains(request->Error(), "no download cache")) << request->Error();
}

TEST_F(WebClientTest, ACancelledRequestIsDoneAtOnceAndNeverCallsBack) {
    WebClient client(Def());
    int calls = 0;
    auto request = client.GetText(server.Url("/slow"), [&](const sky::WebRequest&) { ++calls; });
    // Gives the request time to reach the /slow handler, so the cancel normally meets a transfer
    // already under way.
    std::this_thread::sleep_for(50ms);
    // Cancelling settles the request inside the call, without a Pump, and takes it off the pending
    // count.
    request->Cancel();
    EXPECT_TRUE(request->Done());
    EXPECT_TRUE(request->Cancelled());
    EXPECT_FALSE(request->Ok());
    EXPECT_TRUE(Contains(request->Error(), "cancelled"));
    EXPECT_EQ(client.Pending(), 0u);
    // Lets the late answer go out. The 20 rounds of at least 10 ms that follow give a stray
    // callback its chance to show up.
    server.release = true;
    for (int i = 0; i < 20; ++i) {
        client.Pump();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(calls, 0);
    request->Cancel(); // a second cancel does nothing
    EXPECT_TRUE(Contains(request->Error(), "cancelled"));
}

TEST_F(WebClientTest, ACancelledFileDownloadLeavesNothingBehind) {
    WebClient client(Def());
    fs::path dest = dir / "slow.bin";
    auto request = client.GetFile(server.Url("/slow"), dest);
    std::this_thread::sleep_for(50ms);
    // The same cancel through the client instead of the request.
    client.Cancel(*request);
    server.release = true;
    std::this_thread::sleep_for(100ms);
    client.Pump();
    // The cache folder may be there or not; the loop passes either way. The destination or a
    // partial file under any other name fails it.
    for (auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "WebCache") << "the half download was not removed";
}

TEST_F(WebClientTest, ShutdownEndsTheWorkerPromptlyAndSettlesPendingRequests) {
    auto client = std::make_unique<WebClient>(Def());
    auto request = client->GetText(server.Url("/slow"));
    std::this_thread::sleep_for(50ms);
    auto start = std::chrono::steady_clock::now();
    client->Shutdown();
    // /slow would hold the answer for up to 3 s, so ending within 1 s shows that the transfer is
    // broken off and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(request->Done());
    EXPECT_FALSE(request->Ok());
    EXPECT_TRUE(Contains(request->Error(), "shut down")) << request->Error();

    // After a shutdown the client still hands back a request object, which fails at the next Pump,
    // so callers need no special case.
    auto late = client->GetText(server.Url("/hello"));
    client->Pump();
    EXPECT_TRUE(late->Done());
    EXPECT_TRUE(Contains(late->Error(), "shut down")) << late->Error();
    client.reset(); // a second shutdown in the destructor is harmless
    // The request is held by a shared handle and outlives the client, so cancelling it must not
    // reach back into the destroyed client.
    request->Cancel(); // the client is gone: nothing happens
}

TEST_F(WebClientTest, AFormIsPostedEncoded) {
    WebClient client(Def());
    auto request = client.PostForm(server.Url("/echo"), {{"app id", "7&8"}, {"lang", "zh-Hans"}});
    ASSERT_TRUE(WaitFor(client, request));
    ASSERT_TRUE(request->Ok()) << request->Error();
    // A space becomes %20, not "+", and the "&" inside a value becomes %26 so it cannot be read as
    // the separator. The hyphen stays as it is.
    EXPECT_EQ(request->Body(), "app%20id=7%268&lang=zh-Hans");
}

TEST_F(WebClientTest, ManyRequestsAtOnceAllFinish) {
    WebClient client(Def());
    std::vector<WebRequestPtr> requests;
    for (int i = 0; i < 24; ++i) requests.push_back(client.GetText(server.Url("/hello")));
    // Waited for in the order they were made, though they may finish in another; a request settled
    // while waiting for an earlier one is simply found done.
    for (auto& r : requests) {
        ASSERT_TRUE(WaitFor(client, r));
        EXPECT_TRUE(r->Ok()) << r->Error();
    }
}

TEST_F(WebClientTest, AThrowingCallbackIsLoggedAndOthersStillHear) {
    WebClient client(Def());
    bool secondCalled = false;
    // If the exception escaped from Pump, it would surface in the WaitFor below and end the test
    // before the second callback is checked.
    auto a = client.GetText(server.Url("/hello"), [](const sky::WebRequest&) { throw std::runtime_error("boom"); });
    auto b = client.GetText(server.Url("/hello"), [&](const sky::WebRequest&) { secondCalled = true; });
    // Read before the first Pump. Callbacks run nowhere else, so the throw cannot have been logged
    // yet and the count must rise by exactly one.
    auto errors = sky::Log::Count(sky::LogLevel::Error);
    ASSERT_TRUE(WaitFor(client, a));
    ASSERT_TRUE(WaitFor(client, b));
    EXPECT_TRUE(secondCalled);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), errors + 1);
}

// ----- TLS: a server with a certificate nobody vouches for -----

namespace {

// Builds a key and a certificate signed with that same key, in memory. It owns both, and they must
// stay alive while a server made from them is in use.
struct SelfSigned {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    SelfSigned() {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago until an hour from now, so a start time rounded to whole seconds
        // cannot put it in the future.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        // Issuer and subject are the same name, which is what makes the certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // The certificate is given as both issuer and subject for the extensions built below.
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The client connects by IP address, so the alternative name has to be an IP entry for the
        // address to match. CA:TRUE lets the certificate act as its own authority once it is given
        // as a trusted file.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            // X509_add_ext stores a copy, so this one still has to be freed.
            X509_EXTENSION_free(ext);
        }
        // Comes last because the signature covers the name, dates, key and extensions; a change
        // after it would make the signature wrong.
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // Writes the certificate alone, without the private key: that is all a client needs in order
    // to trust it.
    void WritePem(const fs::path& path) const {
        std::FILE* f = std::fopen(path.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
};

} // namespace

TEST(WebClientTls, AnUntrustedCertificateIsRefusedAndATrustedOneAccepted) {
    fs::path dir = Folder();
    // Declared before the server, so the key and certificate are freed after the server has
    // stopped.
    SelfSigned identity;
    TestServer tls(0, std::make_unique<httplib::SSLServer>(identity.cert, identity.key));
    ASSERT_TRUE(tls.Running());
    const auto url = tls.Url("/hello", "https");

    // No extra authority is given, so the system's own list decides, and a certificate made a
    // moment ago cannot be on it.
    WebClient strict(WebClientDef{});
    auto refused = strict.GetText(url);
    ASSERT_TRUE(WaitFor(strict, refused));
    EXPECT_FALSE(refused->Ok());
    EXPECT_TRUE(Contains(refused->Error(), url)) << refused->Error();
    EXPECT_TRUE(Contains(refused->Error(), "secure connection failed")) << refused->Error();

    identity.WritePem(dir / "test-ca.pem");
    WebClientDef def;
    // The same server and address as before; this file is the one difference between refusal and
    // success.
    def.extraCaFile = dir / "test-ca.pem";
    WebClient trusting(def);
    auto accepted = trusting.GetText(url);
    ASSERT_TRUE(WaitFor(trusting, accepted));
    EXPECT_TRUE(accepted->Ok()) << accepted->Error();
    EXPECT_EQ(accepted->Body(), "hello, dinosaur");

    // Plain HTTP spoken to where TLS is expected is a clear failure too, not a hang.
    TestServer plain;
    // The https address points at a server that speaks plain HTTP, so the handshake gets no TLS
    // reply. The client that was refused above is used again, which shows that a failed handshake
    // does not spoil it.
    auto mismatch = strict.GetText(plain.Url("/hello", "https"));
    ASSERT_TRUE(WaitFor(strict, mismatch));
    EXPECT_TRUE(Contains(mismatch->Error(), "secure connection failed")) << mismatch->Error();
}

// ----- helpers -----

TEST(DetectPictureType, TellsPicturesByTheirFirstBytes) {
    EXPECT_EQ(sky::DetectPictureType(kPng), "image/png");
    EXPECT_EQ(sky::DetectPictureType(std::string("\xFF\xD8\xFF\xE0" "JFIF", 8)), "image/jpeg");
    EXPECT_EQ(sky::DetectPictureType(kSvg), "image/svg+xml");
    // A UTF-8 byte order mark and blanks ahead of the element are skipped.
    EXPECT_EQ(sky::DetectPictureType("\xEF\xBB\xBF  <svg width='1'/>"), "image/svg+xml");
    EXPECT_EQ(sky::DetectPictureType("<!DOCTYPE svg PUBLIC \"x\" \"y\">\n<svg>"), "image/svg+xml");
    // The root element decides: an svg inside an HTML page does not make the page a picture.
    EXPECT_EQ(sky::DetectPictureType("<html><svg></svg></html>"), "");
    EXPECT_EQ(sky::DetectPictureType("<svgx>"), "");
    // The text ends right after "<svg", so nothing shows that the element name is complete; it
    // could still turn out to be "<svgx>" as in the line above.
    EXPECT_EQ(sky::DetectPictureType("<?xml version='1.0'?><svg"), "");
    EXPECT_EQ(sky::DetectPictureType("\x89PNG"), "");
    EXPECT_EQ(sky::DetectPictureType(""), "");
}

TEST(WebClientEncode, PercentEncodesAQueryComponent) {
    EXPECT_EQ(WebClient::EncodeComponent("AdConfig.json"), "AdConfig.json");
    // Encoding works byte by byte: é is the two bytes C3 A9 in UTF-8 and gives two escapes. The
    // characters ~ _ - stay as they are.
    EXPECT_EQ(WebClient::EncodeComponent("a b&c/=é~_-"), "a%20b%26c%2F%3D%C3%A9~_-");
}

TEST_F(WebClientTest, ClearingTheCacheKeepsAFileNotYetHandedToItsCaller) {
    WebClient client(Def());
    const auto url = server.Url("/ex1.skypack");
    auto request = client.GetCachedFile(url);
    // The download lands on the worker; the caller hears of it only at the next Pump. A clear in
    // between (a scene that finished loading meanwhile) must not take the file from under it.
    for (int i = 0; i < 2000 && !fs::exists(client.CachePathFor(url)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above watches the disk without pumping, so at this point the file exists while the
    // request is still waiting to be handed over.
    ASSERT_TRUE(fs::exists(client.CachePathFor(url)));
    client.ClearCache();
    ASSERT_TRUE(WaitFor(client, request));
    ASSERT_TRUE(request->Ok()) << request->Error();
    EXPECT_EQ(ReadFile(request->FilePath()), kArchive);
    // Once handed over, the file is the cache's again, and a clear takes it.
    client.ClearCache();
    // Before the handover this same call had to spare the file, so the protection ends with the
    // Pump that delivers the request.
    EXPECT_FALSE(fs::exists(client.CachePathFor(url)));
}

TEST_F(WebClientTest, WaitingForAnswersMakesTheNextPumpHandThemOver) {
    WebClient client(Def());
    auto request = client.GetCachedFile(server.Url("/ex1.skypack"));
    // Waits until answers are in without delivering them, so the single Pump that follows is
    // enough and no polling loop is needed.
    EXPECT_TRUE(client.WaitForAnswers(std::chrono::seconds(5)));
    client.Pump();
    ASSERT_TRUE(request->Done());
    EXPECT_TRUE(request->Ok()) << request->Error();
    EXPECT_EQ(client.Pending(), 0u);
    // With nothing pending it returns true at once, even with no time allowed.
    EXPECT_TRUE(client.WaitForAnswers(std::chrono::milliseconds(0))) << "nothing pending: nothing to wait for";
}
