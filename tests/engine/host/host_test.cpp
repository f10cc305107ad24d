// Host services: locale mapping, the --lang override, address refusal, analytics lines, the
// reachability check against a local socket, the back key, store settings.
#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/host/host.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

using namespace sky;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Deletes whatever an earlier run left under this name and makes the folder anew. A second call
// with the same name wipes it again, so a test that runs two hosts on the same data keeps the
// returned path and passes that.
fs::path Scratch(const std::string& name) {
    fs::path p = fs::path(SKYLIFT_TEST_SCRATCH) / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// A script subtag outranks the region: zh-Hans-HK is Simplified although zh-HK alone is
// Traditional, and zh-Hant-CN is Traditional although zh-CN is Simplified. With neither a script
// nor a telling region (zh, zh-US) the answer is plain Chinese. Letter case, "-" against "_", and
// a trailing ".UTF-8" or "@euro" make no difference. A tag without a known language part, such as
// "-CN", is Unknown.
TEST(Language, LocaleTagsMapToLanguages) {
    const std::pair<const char*, Language> cases[] = {
        {"zh-Hans", Language::ChineseSimplified},     {"zh-CN", Language::ChineseSimplified},
        {"zh-SG", Language::ChineseSimplified},       {"zh_CN.UTF-8", Language::ChineseSimplified},
        {"zh-Hans-HK", Language::ChineseSimplified},  {"ZH-hans", Language::ChineseSimplified},
        {"zh-Hant", Language::ChineseTraditional},    {"zh-TW", Language::ChineseTraditional},
        {"zh-HK", Language::ChineseTraditional},      {"zh-MO", Language::ChineseTraditional},
        {"zh_TW.Big5", Language::ChineseTraditional}, {"zh-Hant-CN", Language::ChineseTraditional},
        {"zh", Language::Chinese},                    {"zh-US", Language::Chinese},
        {"en", Language::English},                    {"en-GB", Language::English},
        {"en_US.UTF-8", Language::English},           {"ja-JP", Language::Japanese},
        {"ko_KR", Language::Korean},                  {"fr-CA", Language::French},
        {"de_DE@euro", Language::German},             {"es-419", Language::Spanish},
        {"pt-BR", Language::Portuguese},              {"ru", Language::Russian},
        {"nb-NO", Language::Norwegian},               {"iw", Language::Hebrew},
        {"", Language::Unknown},                      {"C", Language::Unknown},
        {"POSIX", Language::Unknown},                 {"tlh", Language::Unknown},
        {"-CN", Language::Unknown},
    };
    // EXPECT rather than ASSERT, so one wrong tag does not hide the rows after it.
    for (auto& [tag, expected] : cases)
        EXPECT_EQ(LanguageFromLocale(tag), expected) << "\"" << tag << "\" gave " << LanguageName(LanguageFromLocale(tag));
}

// The override accepts either a locale tag or a language name, and names match in any letter case
// ("french"). The result is an optional: a refusal is empty and leaves its reason in the error
// string.
TEST(Language, OverrideTakesTagsAndNamesAndRefusesTheRest) {
    std::string error;
    EXPECT_EQ(ParseLanguage("zh-Hant", error), Language::ChineseTraditional);
    EXPECT_EQ(ParseLanguage("ChineseSimplified", error), Language::ChineseSimplified);
    EXPECT_EQ(ParseLanguage("french", error), Language::French);
    EXPECT_EQ(ParseLanguage("en", error), Language::English);
    EXPECT_FALSE(ParseLanguage("klingon", error).has_value());
    EXPECT_NE(error.find("unknown language \"klingon\""), std::string::npos) << error;
    // "Unknown" is the name of a real enum value, yet it is refused, so an override cannot force
    // the host into having no language.
    EXPECT_FALSE(ParseLanguage("Unknown", error).has_value());
}

TEST(Language, DeviceLanguageComesFromTheSystemLocaleUnlessOverridden) {
    // On this platform SDL reads LANG, then the fallbacks in LANGUAGE.
    unsetenv("LANGUAGE");
    // The last argument makes setenv replace a LANG that is already set; without it the result
    // would depend on the machine running the test.
    setenv("LANG", "zh_TW.UTF-8", 1);
    EXPECT_EQ(DeviceLanguage(), Language::ChineseTraditional);
    fs::path data = Scratch("language");
    {
        Host host(HostDef{.dataFolder = data, .offline = true});
        EXPECT_EQ(host.GetLanguage(), Language::ChineseTraditional);
    }
    {
        // LANG still says zh_TW here, so Simplified can come only from the override.
        Host host(HostDef{.dataFolder = data, .languageOverride = "zh-CN", .offline = true});
        EXPECT_EQ(host.GetLanguage(), Language::ChineseSimplified);
    }
    // Clears the counters so that the single warning counted below belongs to the host built next.
    Log::Reset();
    {
        // An override that cannot be parsed does not stop the host from starting: it warns once
        // and falls back to the device language, still Traditional from zh_TW.
        Host host(HostDef{.dataFolder = data, .languageOverride = "xx-YY", .offline = true});
        EXPECT_EQ(host.GetLanguage(), Language::ChineseTraditional);
        EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
    }
    setenv("LANG", "de_AT.UTF-8", 1);
    EXPECT_EQ(DeviceLanguage(), Language::German);
    // A first choice the game has no value for gives way to the next one it knows.
    setenv("LANG", "tlh_XX.UTF-8", 1);
    // LANGUAGE is a colon-separated list in order of preference. tlh maps to Unknown, so the
    // search moves on to ko_KR and stops there; en_US is not needed.
    setenv("LANGUAGE", "ko_KR:en_US", 1);
    EXPECT_EQ(DeviceLanguage(), Language::Korean);
    // The environment belongs to the whole process, so the Korean fallback is taken out before
    // other tests run.
    unsetenv("LANGUAGE");
}

// Replaces the system's address opener with one that records what it is given, so a test can tell
// an address refused by the host from one the system failed to open.
class HostUrls : public ::testing::Test {
protected:
    // The openUrl function captures the fixture, so a Host built from this must not outlive it;
    // hosts local to a test body end first. Each call also empties the "urls" folder.
    HostDef Def() {
        HostDef d;
        d.dataFolder = Scratch("urls");
        d.offline = true;
        d.store.urlSchemes = {"market", "itms-apps"};
        d.openUrl = [this](const std::string& url, std::string& error) {
            // Recorded before the failure test, so an address that fails to open still counts as
            // having reached the system.
            opened.push_back(url);
            if (url.find("fail") != std::string::npos) {
                error = "no handler";
                return false;
            }
            return true;
        };
        return d;
    }
    std::vector<std::string> opened;
};

TEST_F(HostUrls, OnlyWebAndStoreSchemesReachTheSystem) {
    Host host(Def());
    // Schemes compare without regard to case, and the store schemes allowed are the two listed in
    // Def(). Being allowed is not enough: a space or line break anywhere, nothing after "https:",
    // or a scheme starting with a digit is refused as well.
    const std::pair<std::string, bool> cases[] = {
        {"https://example.invalid/app", true},
        {"http://example.invalid/app", true},
        {"HTTPS://example.invalid/app", true},
        {"market://details?id=org.example.game", true},
        {"itms-apps://itunes.example.invalid/app/id1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"amzn://apps/android?p=x", false}, // a store scheme, but not one this build lists
        {"ftp://example.invalid/", false},
        {"", false},
        {"example.invalid/app", false},
        {"https://example.invalid/a b", false},
        {"https://example.invalid/\nmarket://x", false},
        {"https:", false},
        {"1http://x", false},
    };
    for (auto& [url, allowed] : cases) {
        // Log and record start empty for each address, so the exact counts below speak of this one
        // alone.
        Log::Reset();
        opened.clear();
        EXPECT_EQ(host.OpenUrl(url), allowed) << url;
        if (allowed) {
            EXPECT_EQ(opened, std::vector<std::string>{url});
            EXPECT_EQ(Log::Count(LogLevel::Warning), 0u) << url;
        } else {
            EXPECT_TRUE(opened.empty()) << url;
            // ASSERT, because front() on an empty list below would be undefined behaviour.
            ASSERT_EQ(Log::Count(LogLevel::Warning), 1u) << url;
            std::string line = Log::Last(1).front().text;
            EXPECT_NE(line.find("refused to open"), std::string::npos) << line;
            // The address with a line break is exempt, which leaves open how the log shows it; the
            // others must appear in quotes exactly as given.
            if (url.find('\n') == std::string::npos) EXPECT_NE(line.find("\"" + url + "\""), std::string::npos) << line;
        }
    }
    // The system failing to open an allowed address is a warning, not a crash.
    Log::Reset();
    EXPECT_FALSE(host.OpenUrl("https://example.invalid/fail"));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
    EXPECT_NE(Log::Last(1).front().text.find("no handler"), std::string::npos);
}

TEST(Analytics, EventsAreAppendedAsJsonLines) {
    fs::path data = Scratch("analytics");
    {
        // The inner block ends this writer before the host opens the same file, so the line count
        // below tests appending across two writers, one after the other.
        Analytics a(data);
        EXPECT_TRUE(a.LogEvent("Enter_title"));
        EXPECT_TRUE(a.LogEvent("End_Exp1", {{"saved", 3}, {"island", "ex1"}}));
    }
    {
        Host host(HostDef{.dataFolder = data, .offline = true});
        EXPECT_TRUE(host.LogEvent("Exit_title"));
        EXPECT_TRUE(host.LogEvent("bad\xff" "name")); // not UTF-8: written with a replacement character
        // An empty name is refused and adds no line, which is why four lines are expected from
        // five calls.
        EXPECT_FALSE(host.LogEvent(""));
    }
    std::ifstream in(data / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    // parse() throws on malformed text, so each line has to be a complete JSON document by itself.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 4u); // the second writer appended, nothing was overwritten
    EXPECT_EQ(lines[0]["event"], "Enter_title");
    // An event without parameters has no "params" key at all, rather than an empty or null one.
    EXPECT_FALSE(lines[0].contains("params"));
    EXPECT_EQ(lines[1]["event"], "End_Exp1");
    EXPECT_EQ(lines[1]["params"]["saved"], 3);
    EXPECT_EQ(lines[2]["event"], "Exit_title");
    // EF BF BD is the replacement character U+FFFD in UTF-8: the single bad byte has become one
    // character and the rest of the name is kept.
    EXPECT_EQ(lines[3]["event"], "bad\xEF\xBF\xBDname");
    for (auto& l : lines) {
        std::string t = l["time"];
        // 10 for the date, 1 for the T, 12 for the time with milliseconds and 1 for the Z make 24.
        EXPECT_EQ(t.size(), 24u) << t; // 2024-05-01T09:30:12.345Z
        EXPECT_EQ(t.back(), 'Z');
    }
}

TEST(Analytics, AWriteFailureWarnsOnceAndTheGameGoesOn) {
    fs::path data = Scratch("analytics_fail");
    // Opening a folder for writing fails even for root, which a file with its write permission
    // removed would not guarantee.
    fs::create_directories(data / "analytics.jsonl"); // a folder where the file should be
    Log::Reset();
    Analytics a(data);
    // Each lost event returns false and is counted as dropped, but the three together give one
    // warning, so a full disk would not flood the log.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(a.LogEvent("Enter_title"));
    EXPECT_EQ(a.Dropped(), 3u);
    ASSERT_EQ(Log::Count(LogLevel::Warning), 1u);
    EXPECT_NE(Log::Last(1).front().text.find((data / "analytics.jsonl").string()), std::string::npos);
    // Once the file can be written again, events go through.
    fs::remove(data / "analytics.jsonl");
    // The same object recovers without being rebuilt, so a failed write must not switch logging
    // off for good. The warning count stays at one.
    EXPECT_TRUE(a.LogEvent("Enter_title"));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
}

// A listening socket on 127.0.0.1 with an ephemeral port.
struct Listener {
    // -1 means there is no socket to close.
    int fd = -1;
    int port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd, 8), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        // The bind above asked for port 0, so the kernel chose one; getsockname has just written
        // it into the address.
        port = ntohs(a.sin_port);
    }
    void Close() {
        if (fd >= 0) ::close(fd);
        // Forgetting the descriptor keeps the destructor from closing it a second time, when the
        // number might already belong to another file or socket.
        fd = -1;
    }
    ~Listener() { Close(); }
};

bool WaitForChecks(const ReachabilityMonitor& m, std::uint64_t n) {
    auto end = std::chrono::steady_clock::now() + 5s;
    while (m.Checks() < n && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
    // The count is read once more, so a check that finished right at the deadline still succeeds.
    return m.Checks() >= n;
}

TEST(Reachability, LocalListenerIsReachableAndAClosedPortIsNot) {
    Listener server;
    // The 60 s interval is far beyond the 5 s that WaitForChecks allows, so a second check within
    // this test has to come from Refresh().
    ReachabilityMonitor m({.host = "127.0.0.1", .port = server.port, .timeout = 1000ms, .interval = 60s});
    ASSERT_TRUE(WaitForChecks(m, 1));
    EXPECT_EQ(m.State(), Reachability::Reachable) << m.LastError();

    // The server goes away; a refreshed check sees it.
    server.Close();
    m.Refresh();
    ASSERT_TRUE(WaitForChecks(m, 2));
    EXPECT_EQ(m.State(), Reachability::NotReachable);
    EXPECT_NE(m.LastError().find("refused"), std::string::npos) << m.LastError();

    std::string why;
    // Probe makes one attempt on the calling thread, without a monitor. The port number is still
    // known after Close(), which resets just the descriptor.
    EXPECT_FALSE(ReachabilityMonitor::Probe("127.0.0.1", server.port, 500ms, why));
    EXPECT_FALSE(why.empty());
    // Names under .invalid are reserved never to resolve, so this fails at the lookup, before any
    // connection is tried.
    EXPECT_FALSE(ReachabilityMonitor::Probe("no-such-host.invalid", 443, 500ms, why));
    EXPECT_NE(why.find("no such host"), std::string::npos) << why;
}

TEST(Reachability, ARefreshAskedForDuringACheckIsNotLost) {
    // A listener whose accept queue is full: the kernel drops further connection attempts, so a
    // check against it runs until its time-out and a Refresh lands while it is in flight.
    Listener server;
    ::listen(server.fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(server.port));
    std::vector<int> clients;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise hold up the
        // test itself.
        int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
        clients.push_back(c);
    }
    std::this_thread::sleep_for(50ms);
    // The look at 200 ms falls well inside the 800 ms time-out. The first check ends near 800 ms
    // and the one owed to Refresh() near 1600 ms, within the 5 s wait; the regular interval could
    // not supply it.
    ReachabilityMonitor m({.host = "127.0.0.1", .port = server.port, .timeout = 800ms, .interval = 60s});
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m.Checks(), 0u) << "the first check should still be waiting for its time-out";
    m.Refresh(); // the player asks again, say after turning the network on
    // The refresh is served by a check of its own soon after the first, not a minute later.
    EXPECT_TRUE(WaitForChecks(m, 2)) << "checks: " << m.Checks();
    EXPECT_NE(m.LastError().find("timed out"), std::string::npos) << m.LastError();
    for (int c : clients) ::close(c);
}

TEST(Reachability, OfflineOrNoHostIsNeverReachableAndTriesNothing) {
    Listener server;
    // The listener would accept a connection, so NotReachable here comes from the offline flag and
    // not from a failed attempt.
    ReachabilityMonitor offline({.host = "127.0.0.1", .port = server.port, .offline = true});
    EXPECT_EQ(offline.State(), Reachability::NotReachable);
    offline.Refresh();
    // Leaves time for a wrongly started check to finish, which over loopback takes far less than
    // this.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(offline.Checks(), 0u);
    EXPECT_EQ(offline.State(), Reachability::NotReachable);

    ReachabilityMonitor nohost({.host = "", .port = 443});
    EXPECT_EQ(nohost.State(), Reachability::NotReachable);

    Host host(HostDef{.dataFolder = Scratch("offline"),
                      .offline = true,
                      .store = {.reachabilityHost = "127.0.0.1", .reachabilityPort = server.port}});
    EXPECT_FALSE(host.NetworkReachable());
    // The same address without the offline flag is reachable, which shows that the store settings
    // do reach the monitor. The first check runs in the background, so its result has to be
    // awaited.
    Host online(HostDef{.dataFolder = Scratch("online"),
                        .store = {.reachabilityHost = "127.0.0.1", .reachabilityPort = server.port}});
    ASSERT_TRUE(WaitForChecks(online.ReachabilityCheck(), 1));
    EXPECT_TRUE(online.NetworkReachable());
}

TEST(HostKeys, BackKeyQuitFrameRateAndActivity) {
    // The host is not handed this engine, yet host.BackPressedThisFrame() answers from its input,
    // so the engine has to be alive for the calls below.
    Engine engine;
    Host host(HostDef{.dataFolder = Scratch("keys"), .offline = true});
    EXPECT_TRUE(Host::IsBackKey(SDLK_ESCAPE));
    EXPECT_TRUE(Host::IsBackKey(SDLK_AC_BACK));
    EXPECT_FALSE(Host::IsBackKey(SDLK_BACKSPACE));

    InputEvent space{.type = InputEvent::Type::Key, .key = "space"};
    engine.Input().Push(space);
    engine.Input().Deliver(0);
    EXPECT_FALSE(host.BackPressedThisFrame());
    InputEvent back{.type = InputEvent::Type::Key, .time = 0.5, .key = "back"};
    engine.Input().Push(back);
    // Deliver makes events up to the given time part of the current frame, the limit included: the
    // key is stamped 0.5.
    engine.Input().Deliver(0.5);
    EXPECT_TRUE(host.BackPressedThisFrame());
    EXPECT_TRUE(Host::BackPressedThisFrame(engine.Input()));
    // Nothing new was pushed, so this frame is empty and the back key of the previous one no
    // longer counts.
    engine.Input().Deliver(1.0);
    EXPECT_FALSE(host.BackPressedThisFrame()); // only in the frame it came

    EXPECT_FALSE(host.QuitRequested());
    // Quit() raises a flag for the main loop to read; it does not end the process.
    host.Quit();
    EXPECT_TRUE(host.QuitRequested());

    EXPECT_EQ(host.TargetFrameSeconds(), 0.0);
    host.SetTargetFrameRate(60);
    EXPECT_EQ(host.TargetFrameRate(), 60);
    EXPECT_DOUBLE_EQ(host.TargetFrameSeconds(), 1.0 / 60);
    // A negative rate is stored as 0, the same as having no target, so TargetFrameSeconds() never
    // divides by it.
    host.SetTargetFrameRate(-1);
    EXPECT_EQ(host.TargetFrameRate(), 0);

    Log::Reset();
    // Without an activity function the calls go to the log, written as name(arguments) with ", "
    // between them. Last(2) returns the older line first.
    host.CallActivityMethod("HWCheckUpdate");
    host.CallActivityMethod("Share", {"title", "3"});
    auto lines = Log::Last(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("HWCheckUpdate()"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[1].text.find("Share(title, 3)"), std::string::npos) << lines[1].text;

    // Declared before the host because the function given to it holds a reference to this list.
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    Host bridged(HostDef{.dataFolder = Scratch("keys2"),
                         .offline = true,
                         .activity = [&](const std::string& m, const std::vector<std::string>& a) { calls.emplace_back(m, a); }});
    bridged.CallActivityMethod("HWCheckUpdate");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "HWCheckUpdate");
}

TEST(StoreSettingsFile, TheShippedFileLoadsAndBadOnesAreNamed) {
    Resources::Instance().SetRoot(SKYLIFT_TEST_ASSETS);
    StoreSettings s;
    std::string error;
    ASSERT_TRUE(StoreSettings::Load(Resources::Instance(), s, error)) << error;
    EXPECT_NE(std::find(s.urlSchemes.begin(), s.urlSchemes.end(), "market"), s.urlSchemes.end());
    EXPECT_NE(std::find(s.urlSchemes.begin(), s.urlSchemes.end(), "itms-apps"), s.urlSchemes.end());

    // Each row pairs a faulty file with a piece of the error it must give. Items count from 0, so
    // the number 3 in second place is "item 1". Scheme names are lowered before they are judged,
    // hence "javascript" in the message. Port 70000 is above the limit of 65535.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"urlSchemes": "market"})", "must be a list"},
        {R"({"urlSchemes": ["market", 3]})", "item 1"},
        {R"({"urlSchemes": ["file"]})", "\"file\" is refused"},
        {R"({"urlSchemes": ["JavaScript"]})", "\"javascript\" is refused"},
        {R"({"urlSchemes": ["no scheme"]})", "is not a scheme name"},
        {R"({"reachability": {"host": "x", "port": 70000}})", "reachability.port"},
        {R"([])", "expected an object"},
    };
    for (auto& [text, expected] : bad) {
        StoreSettings out;
        // A marker value: a load that fails must leave the caller's settings as they were, not
        // half filled.
        out.reachabilityPort = 7;
        EXPECT_FALSE(StoreSettings::FromJson(nlohmann::json::parse(text), "StoreSettings.json", out, error)) << text;
        EXPECT_NE(error.find("StoreSettings.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << text << ": " << error;
        EXPECT_EQ(out.reachabilityPort, 7); // untouched
    }

    // Read from the resources, a number beyond a double is an error naming the file, not an abort.
    int provider = Resources::Instance().AddProvider([](const std::string& p) -> std::optional<std::string> {
        // 1e400 is beyond the largest double, about 1.8e308, and the JSON library reports that by
        // throwing; Load has to turn it into an ordinary error.
        if (p == StoreSettings::kFileName) return std::string(R"({"reachability": {"host": "x", "port": 1e400}})");
        return std::nullopt;
    });
    // Starts true, so the check below cannot pass merely because Load threw before assigning it.
    bool loaded = true;
    EXPECT_NO_THROW(loaded = StoreSettings::Load(Resources::Instance(), s, error));
    // The resources are shared by the whole process; a provider left in place would feed the bad
    // file to later tests.
    Resources::Instance().RemoveProvider(provider);
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("StoreSettings.json: a number is out of range"), std::string::npos) << error;
}

} // namespace
