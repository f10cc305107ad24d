/*
 * Connects the game to the system around it: language, reachability, opening addresses, the back
 * key, quitting and calls to a host activity. The constructor settles the definition and fills in
 * defaults, and the other methods then read it. OpenUrl passes an address through UrlAllowed
 * before it reaches the opener, while Quit and SetTargetFrameRate store requests in members.
 */
#include "engine/host/host.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace sky {

namespace {
bool SystemOpenUrl(const std::string& url, std::string& error) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

// An address for a message: control characters shown, not obeyed.
std::string Shown(std::string_view s) { return ShowControlChars(s); }
} // namespace

// The analytics folder is read from def_ because the parameter has been moved from; def_ therefore
// has to be declared before analytics_ in the class.
Host::Host(HostDef def) : def_(std::move(def)), analytics_(def_.dataFolder) {
    language_ = DeviceLanguage();
    if (!def_.languageOverride.empty()) {
        std::string error;
        if (auto l = ParseLanguage(def_.languageOverride, error)) language_ = *l;
        else Log::Warning("host: " + error + "; the device language " + std::string(LanguageName(language_)) + " is used");
    }
    ReachabilityDef r;
    r.host = def_.store.reachabilityHost;
    r.port = def_.store.reachabilityPort;
    r.timeout = def_.reachabilityTimeout;
    r.interval = def_.reachabilityInterval;
    r.offline = def_.offline;
    reachability_ = std::make_unique<ReachabilityMonitor>(r);
    // With this default in place, OpenUrl can call the opener without testing whether one was
    // given.
    if (!def_.openUrl) def_.openUrl = SystemOpenUrl;
}

Host::~Host() = default;

bool Host::UrlAllowed(std::string_view url, std::string& why) const {
    // Read as unsigned char, so the bytes of UTF-8 letters are not negative and do not fall under
    // the 0x20 test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) {
            why = "it contains a space or a control character";
            return false;
        }
    auto colon = url.find(':');
    std::string scheme(url.substr(0, colon == std::string_view::npos ? 0 : colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string allowed = "http, https";
    for (auto& s : def_.store.urlSchemes) allowed += ", " + s;
    if (colon == std::string_view::npos || !ValidUrlScheme(scheme)) {
        why = "it has no scheme (only " + allowed + " addresses are opened)";
        return false;
    }
    bool ok = scheme == "http" || scheme == "https" ||
              std::find(def_.store.urlSchemes.begin(), def_.store.urlSchemes.end(), scheme) != def_.store.urlSchemes.end();
    if (!ok) {
        why = "\"" + scheme + ":\" addresses are not opened (only " + allowed + ")";
        return false;
    }
    if (colon + 1 == url.size()) {
        why = "it is a scheme with nothing after it";
        return false;
    }
    return true;
}

bool Host::OpenUrl(std::string_view url) {
    std::string why;
    if (!UrlAllowed(url, why)) {
        Log::Warning("host: refused to open \"" + Shown(url) + "\": " + why);
        return false;
    }
    std::string error;
    if (!def_.openUrl(std::string(url), error)) {
        // The address is printed directly here, since UrlAllowed has already turned away those
        // with characters up to 0x20 or 0x7f.
        Log::Warning("host: the system could not open \"" + std::string(url) + "\": " + error);
        return false;
    }
    return true;
}

bool Host::BackPressedThisFrame(const InputQueue& input) { return input.KeyPressedThisFrame("back"); }

bool Host::BackPressedThisFrame() const {
    Engine* e = Engine::Current();
    return e && BackPressedThisFrame(e->Input());
}

bool Host::IsBackKey(int sdlKeycode) { return sdlKeycode == SDLK_ESCAPE || sdlKeycode == SDLK_AC_BACK; }

void Host::Quit() {
    quitRequested_ = true;
    // The flag is set even when SDL's event system is not running. When it is, the quit event also
    // reaches code that watches the queue; SDL copies the event, so a local is enough.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

// Zero and negative rates are stored as 0, and larger ones are capped: -5 gives 0, 60 stays 60,
// 5000 gives 1000.
void Host::SetTargetFrameRate(int fps) { targetFps_ = fps <= 0 ? 0 : std::min(fps, 1000); }

void Host::CallActivityMethod(const std::string& method, const std::vector<std::string>& args) {
    if (def_.activity) {
        def_.activity(method, args);
        return;
    }
    // Without an activity callback the call is only logged, with its arguments joined: "a" and "b"
    // become "a, b".
    std::string list;
    for (auto& a : args) list += (list.empty() ? "" : ", ") + a;
    Log::Info("host activity: " + method + "(" + list + ") (no host activity on this platform)");
}

} // namespace sky
