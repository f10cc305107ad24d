#pragma once
// What the game asks of the system it runs on: the device language, network reachability, opening
// an address, the back key, quitting, the target frame rate, calling a method of the host activity,
// and analytics events. The app makes one Host from its command line and hands it to the game.
//
// Main thread only, except that the reachability check runs on its own worker (reachability.hpp).
#include "engine/host/analytics.hpp"
#include "engine/host/language.hpp"
#include "engine/host/reachability.hpp"
#include "engine/host/store_settings.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class InputQueue;

struct HostDef {
    /// The data folder (ResolveDataFolder): analytics.jsonl is written there.
    std::filesystem::path dataFolder;
    /// The app's --lang: a locale tag or a language name; empty for the device's own language.
    std::string languageOverride;
    /// The app's --offline: the network is never reachable and nothing is tried.
    bool offline = false;
    /// From StoreSettings.json: the store schemes and the host the reachability check connects to.
    StoreSettings store;
    std::chrono::milliseconds reachabilityTimeout{2000};
    std::chrono::milliseconds reachabilityInterval{30000};
    /// Opens an address with the system. Empty: SDL_OpenURL. Answers false with `error` on failure.
    /// Tests put their own here, so no browser starts.
    std::function<bool(const std::string& url, std::string& error)> openUrl;
    /// Runs a named method of the host activity (a phone build's bridge). Empty: the call is logged,
    /// which is all a desktop has to offer.
    std::function<void(const std::string& method, const std::vector<std::string>& args)> activity;
};

class Host {
public:
    explicit Host(HostDef def);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Language -----------------------------------------------------------------------------------
    /// The override when one was given (an unknown one is warned about once and ignored), else the
    /// device language as it was when the Host was made.
    Language GetLanguage() const { return language_; }

    // Network ------------------------------------------------------------------------------------
    /// The last answer of the reachability check (Unknown until the first check ends).
    Reachability NetworkReachability() const { return reachability_->State(); }
    bool NetworkReachable() const { return NetworkReachability() == Reachability::Reachable; }
    void RefreshReachability() { reachability_->Refresh(); }
    const ReachabilityMonitor& ReachabilityCheck() const { return *reachability_; }

    // Addresses ----------------------------------------------------------------------------------
    /// Opens http and https addresses and those of the store schemes with the system. Anything else
    /// (no scheme, "file:", "javascript:", an address with spaces or control characters) is refused
    /// with a warning naming it. False when refused or when the system could not open it.
    bool OpenUrl(std::string_view url);
    /// Whether OpenUrl would pass `url` to the system; `why` says why not.
    bool UrlAllowed(std::string_view url, std::string& why) const;

    // Keys, quitting, frame rate -----------------------------------------------------------------
    /// The back key was pressed this frame (the platform turns Escape and the Android back key into
    /// the key "back").
    static bool BackPressedThisFrame(const InputQueue& input);
    /// The same for the current engine's input (false when there is no engine).
    bool BackPressedThisFrame() const;
    /// The SDL key codes that are the back key.
    static bool IsBackKey(int sdlKeycode);

    /// Asks the app to end after this frame; the app's loop reads QuitRequested. When SDL's event
    /// queue is running a quit event is pushed too, so a loop waiting on events wakes.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

    /// Frames per second the app's loop aims at; 0 or less is "as the platform paces it" (vsync).
    void SetTargetFrameRate(int fps);
    int TargetFrameRate() const { return targetFps_; }
    /// Seconds one frame should take at least (0 when the platform paces it).
    double TargetFrameSeconds() const { return targetFps_ > 0 ? 1.0 / targetFps_ : 0.0; }

    // Host activity and analytics ----------------------------------------------------------------
    /// Calls a named method of the host activity ("HWCheckUpdate"); no result comes back.
    void CallActivityMethod(const std::string& method, const std::vector<std::string>& args = {});
    /// Appends an analytics event to analytics.jsonl (see analytics.hpp).
    bool LogEvent(std::string_view name, const nlohmann::json& params = nullptr) { return analytics_.LogEvent(name, params); }
    Analytics& GetAnalytics() { return analytics_; }

private:
    HostDef def_;
    Language language_ = Language::Unknown;
    std::unique_ptr<ReachabilityMonitor> reachability_;
    Analytics analytics_;
    bool quitRequested_ = false;
    int targetFps_ = 0;
};

} // namespace sky
