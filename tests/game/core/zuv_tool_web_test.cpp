// zuvTool's web requests against a real HTTP server on 127.0.0.1 inside the test: the address
// built from a form, the callback contract on success and failure, posts, and a routine whose
// component goes away before the answer.
#include "game/core/zuvTool.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/net/net_system.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Handlers run on the server's own threads while the test reads from the main thread, so what they
// share is either atomic or behind the mutex.
class Server {
public:
    Server() {
        server_.Get("/AdConfig.json", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The lock covers just the assignment and is released before the response is
                // filled in.
                std::lock_guard lock(mutex_);
                lastTarget_ = req.target;
            }
            res.set_content("{\"apps\": []}", "application/json");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back for up to 3 s, 300 waits of 10 ms, unless the destructor
            // releases it sooner. That leaves time to cancel a request that is still unanswered.
            for (int i = 0; i < 300 && !release_; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "text/plain");
        });
        // One request per connection, so a connection kept open by a client does not occupy a
        // server thread.
        server_.set_keep_alive_max_count(1);
        // Takes whichever port is free. Binding happens here, before the thread starts, so the
        // port is known by the time Url is called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits at most 1 s, 200 times 5 ms, and then returns whether the server is up or not;
        // Running tells which.
        for (int i = 0; i < 200 && !server_.is_running(); ++i) std::this_thread::sleep_for(5ms);
    }
    ~Server() {
        // Set first, so that a handler waiting in /slow leaves its loop and does not hold up the
        // join. The join itself is required, because destroying a joinable thread ends the
        // program.
        release_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Returns a copy made under the lock, so the caller's string is not affected by later
    // requests.
    std::string LastTarget() {
        std::lock_guard lock(mutex_);
        return lastTarget_;
    }
    bool Running() const { return port_ > 0 && server_.is_running(); }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::atomic<bool> release_{false};
    std::mutex mutex_;
    std::string lastTarget_;
};

struct Asker : sky::Component {};

// The callback captures this object's address, so an Answer has to stay in place until its routine
// has ended. The call counter tells a repeated callback from a single one, which the overwritten
// texts could not.
struct Answer {
    int calls = 0;
    std::string error, text;
    zuvTool::WebCallback Callback() {
        return [this](const std::string& e, const std::string& t) {
            ++calls;
            error = e;
            text = t;
        };
    }
};

class Web : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no request is sent to a server that did
        // not start.
        ASSERT_TRUE(server.Running());
        engine.AddSystem(std::make_unique<sky::NetSystem>());
        sky::Log::SetEcho(false);
    }
    void TearDown() override { sky::Log::SetEcho(true); }
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            // The limit is real time, because the answer comes from other threads and does not
            // depend on the frame step.
            if (std::chrono::steady_clock::now() > end) return false;
            engine.Frame(0.016f);
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // Declared before the engine and so destroyed after it: the server is still up while the
    // engine shuts down.
    Server server;
    sky::Engine engine;
    Asker* asker = engine.CreateGameObject("asker")->AddComponent<Asker>();
};

} // namespace

TEST(zuvToolWeb, TheGetAddressCarriesTheFormEncodedWithATrailingAmpersand) {
    const std::string url = "http://example.invalid/AdConfig.json";
    // No form leaves the address as it is, while a form without entries still adds the question
    // mark.
    EXPECT_EQ(zuvTool::BuildGetUrl(url, std::nullopt), url);
    EXPECT_EQ(zuvTool::BuildGetUrl(url, zuvTool::Form{}), url + "?");
    // Each pair is added as name=value& in the given order. Names and values are percent-encoded:
    // a space becomes %20, & becomes %26, = becomes %3D, and é becomes its two UTF-8 bytes,
    // %C3%A9.
    EXPECT_EQ(zuvTool::BuildGetUrl(url, zuvTool::Form{{"r", "0.25"}, {"app id", "7&8=9"}, {"z", "é"}}),
              url + "?r=0.25&app%20id=7%268%3D9&z=%C3%A9&");
}

TEST_F(Web, SendGetDeliversTheBodyOnceWhenTheRoutineEnds) {
    Answer answer;
    // `answer` is a local that outlives the routine, because the test waits below for the routine
    // to end.
    auto handle = asker->StartRoutine(
        zuvTool::SendGet(server.Url("/AdConfig.json"), zuvTool::Form{{"r", "0.5"}, {"name", "a b"}}, answer.Callback()));
    EXPECT_TRUE(handle.Running());
    EXPECT_EQ(answer.calls, 0);
    // Waits for the end of the routine instead of the first callback, so a second call made before
    // the end would be counted too.
    ASSERT_TRUE(FramesUntil([&] { return !handle.Running(); }));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.error, "");
    EXPECT_EQ(answer.text, "{\"apps\": []}");
    // The server saw the address exactly as built, with the space encoded and the last ampersand
    // kept.
    EXPECT_EQ(server.LastTarget(), "/AdConfig.json?r=0.5&name=a%20b&");

    Answer plain;
    auto again = asker->StartRoutine(zuvTool::SendGet(server.Url("/AdConfig.json"), std::nullopt, plain.Callback()));
    ASSERT_TRUE(FramesUntil([&] { return !again.Running(); }));
    EXPECT_EQ(server.LastTarget(), "/AdConfig.json");
    EXPECT_EQ(plain.calls, 1);
}

TEST_F(Web, AFailedRequestReportsAndLogsTheErrorWithAnEmptyText) {
    Answer answer;
    const auto errors = sky::Log::Count(sky::LogLevel::Error);
    auto handle = asker->StartRoutine(zuvTool::SendGet(server.Url("/missing"), std::nullopt, answer.Callback()));
    ASSERT_TRUE(FramesUntil([&] { return !handle.Running(); }));
    EXPECT_EQ(answer.calls, 1);
    // The server did answer, but a 404 status counts as a failure and is reported as an error.
    EXPECT_NE(answer.error.find("HTTP status 404"), std::string::npos) << answer.error;
    EXPECT_EQ(answer.text, "");
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), errors + 1);
    // The log and the callback get the same text, so the newest log line equals the reported
    // error.
    EXPECT_EQ(sky::Log::Last(1).back().text, answer.error);

    // An empty callback is allowed.
    auto silent = asker->StartRoutine(zuvTool::SendGet(server.Url("/missing"), std::nullopt, nullptr));
    // With a null callback the routine still has to run to its end.
    EXPECT_TRUE(FramesUntil([&] { return !silent.Running(); }));
}

TEST_F(Web, SendPostSendsTheForm) {
    Answer answer;
    auto handle = asker->StartRoutine(
        zuvTool::SendPost(server.Url("/echo"), {{"app id", "7"}, {"lang", "zh-Hans"}}, answer.Callback()));
    ASSERT_TRUE(FramesUntil([&] { return !handle.Running(); }));
    EXPECT_EQ(answer.error, "");
    // The echoed body shows how a posted form is written: encoded like the address, but with no
    // ampersand after the last pair.
    EXPECT_EQ(answer.text, "app%20id=7&lang=zh-Hans");
}

TEST_F(Web, ARoutineWhoseComponentGoesAwayCancelsTheRequestAndNeverCallsBack) {
    Answer answer;
    auto handle = asker->StartRoutine(zuvTool::SendGet(server.Url("/slow"), std::nullopt, answer.Callback()));
    // Runs a frame with the request unanswered, since /slow holds its reply back.
    engine.Frame(0.016f);
    engine.DestroyImmediate(asker->GetGameObject());
    // The routine ends together with its component, without needing another frame.
    EXPECT_FALSE(handle.Running());
    auto& client = engine.GetSystem<sky::NetSystem>()->Client();
    EXPECT_EQ(client.Pending(), 0u); // cancelled, not left in flight
    // Gives a late answer ten frames in which it could still reach the callback.
    for (int i = 0; i < 10; ++i) engine.Frame(0.016f);
    EXPECT_EQ(answer.calls, 0);
}

TEST(zuvToolWebWithoutNet, FailsThroughTheCallbackOnALaterFrame) {
    sky::Engine engine; // no NetSystem
    Asker* asker = engine.CreateGameObject("asker")->AddComponent<Asker>();
    sky::Log::SetEcho(false);
    Answer answer;
    asker->StartRoutine(zuvTool::SendGet("http://127.0.0.1:1/x", std::nullopt, answer.Callback()));
    // The failure is not reported from inside StartRoutine, so a caller can finish its own setup
    // before the callback runs.
    EXPECT_EQ(answer.calls, 0);
    // One frame is enough for the error to arrive.
    engine.Frame(0.016f);
    EXPECT_EQ(answer.calls, 1);
    // The error names the missing system, which tells this failure from an unreachable address.
    EXPECT_NE(answer.error.find("NetSystem"), std::string::npos) << answer.error;
    EXPECT_EQ(answer.text, "");
    sky::Log::SetEcho(true);
}
