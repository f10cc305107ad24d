/*
 * Turns the words of a command line into a RunOptions, and holds the fixed version and help texts.
 * ParseRunOptions walks the arguments once from left to right; an option that takes a value pulls
 * in the next word, which is converted, split or checked as that option needs. The first bad
 * argument ends the walk with false and a message in error, and what was stored before it stays in
 * the RunOptions. The rule that spans two options is checked after the walk.
 */
#include "app/run_options.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sky::app {

namespace {

// Accepts the text only when the number uses up all of it: "2.5" passes, "2.5s" leaves p short of
// end and fails. from_chars also reads "inf" and "nan", which isfinite turns away; a NaN would
// otherwise slip past a caller's test such as s < 0.
bool ToDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// from_chars takes no minus sign for an unsigned type, so "-1" fails instead of wrapping to a huge
// number. A value too big for 64 bits fails too, and out then keeps its old value.
bool ToUInt(const std::string& s, std::uint64_t& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Negative numbers pass here, so the caller has to check the range.
bool ToInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

} // namespace

const char* VersionText() {
#ifdef SKYLIFT_VERSION
    // SKYLIFT_VERSION has to be defined as a quoted string, since it is joined to its neighbours
    // as adjacent literals.
    return "skylift " SKYLIFT_VERSION "\n";
#else
    return "skylift (development build)\n";
#endif
}

// Written by hand, apart from the parser: an option added to or changed in ParseRunOptions needs
// its line here too.
const char* UsageText() {
    return "usage: skylift [options]\n"
           "  --headless             run without a window or sound card\n"
           "  --seconds S            stop after S seconds of run time\n"
           "  --frames N             stop after N frames\n"
           "  --seed N               seed of the random source (default 1)\n"
           "  --frame-time S         headless frame length in seconds (default 1/60)\n"
           "  --scene NAME           start in this scene (Scenes/NAME.json)\n"
           "  --input FILE           scripted touches and keys (JSON list), or a --record file to replay\n"
           "                         (with the scene, seed, size and frame times it was played with)\n"
           "  --record FILE          write this session's touches, keys and frame times for --input\n"
           "  --watch PATH:Type.field  sample a field every physics step (repeatable)\n"
           "  --watch-out FILE.csv   where the samples go\n"
           "  --report FILE.json     write a report when the run ends\n"
           "  --screenshot T:FILE.png  save the screen at run time T (repeatable)\n"
           "  --assets DIR           resource folder\n"
           "  --data-dir DIR         folder for settings, caches and the log (skylift.log);\n"
           "                         default: skylift in the user's data folder (~/.local/share/skylift)\n"
           "  --lang CODE            language instead of the device's (en, zh-Hans, zh-Hant ...)\n"
           "  --offline              behave as if there were no network\n"
           "  --skip-waits           the splash and logo scenes do not wait: straight on to the title\n"
           "  --helicopter NAME      fly this helicopter (helicopter-ladder1 ... helicopter-line3)\n"
           "  --asset-type Resource|Bundle  scenes and templates from the package or from archives\n"
           "  --export-type NAME     store variant (GoogleFree, HuaWeiFree, ApplePay ...)\n"
           "  --debug-physics        outline colliders, triggers and joints\n"
           "  --fullscreen           start in full screen\n"
           "  --size WxH             window size (headless: picture size) in pixels\n"
           "  --quiet                nothing on the terminal (the log file is still written)\n"
           "  --version, --help\n"
           "In a window: F11 switches full screen on and off; Escape is the back key; the game\n"
           "pauses while its window is in the background. Ctrl-C (SIGINT) or SIGTERM ends a run\n"
           "cleanly, writing its report.\n";
}

// Splits "Heli.v2/Body:Rigidbody2D.velocity" into "Heli.v2/Body", "Rigidbody2D" and "velocity".
// out is filled only after both splits have succeeded, so a failure leaves it as it was.
bool ParseWatchedField(const std::string& text, WatchedField& out, std::string& error) {
    // The object path may itself contain dots ("Heli.v2/Body"), so the type and field are split off
    // the part after the last colon.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        error = "--watch '" + text + "': expected PATH:Component.field";
        return false;
    }
    std::string rest = text.substr(colon + 1);
    // The first dot ends the type, so later dots stay in the field: "Transform.position.x" gives
    // "Transform" and "position.x". A first dot at either end would leave the type or the field
    // empty, and is refused.
    auto dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) {
        error = "--watch '" + text + "': expected PATH:Component.field";
        return false;
    }
    out.text = text;
    out.objectPath = text.substr(0, colon);
    out.componentType = rest.substr(0, dot);
    out.field = rest.substr(dot + 1);
    return true;
}

// args must not include the program's name, which would be refused as an unknown option. A
// repeated option overwrites its earlier value, except --watch and --screenshot, which add to
// their lists. --help and --version only set a flag, so a bad argument after them still fails.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the option's value, so the loop does not read that word as an option
        // itself. The next word is taken whatever it looks like, even with leading dashes.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--debug-physics") o.debugPhysics = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--skip-waits") o.skipWaits = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--seconds") {
            double s;
            if (!value(v)) return false;
            if (!ToDouble(v, s) || s < 0) {
                error = "--seconds '" + v + "': expected a number of seconds, 0 or more";
                return false;
            }
            o.seconds = s;
        } else if (a == "--frames") {
            std::uint64_t n;
            if (!value(v)) return false;
            if (!ToUInt(v, n)) {
                error = "--frames '" + v + "': expected a whole number of frames";
                return false;
            }
            o.frames = n;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ToUInt(v, o.seed)) {
                error = "--seed '" + v + "': expected a whole number";
                return false;
            }
        } else if (a == "--frame-time") {
            double s;
            if (!value(v)) return false;
            if (!ToDouble(v, s) || s <= 0 || s > 1) {
                error = "--frame-time '" + v + "': expected seconds between 0 and 1";
                return false;
            }
            o.frameTime = static_cast<float>(s);
        } else if (a == "--size") {
            if (!value(v)) return false;
            auto x = v.find('x');
            // For "1280x720" x is 4, so the halves are "1280" and "720". "1280x720x2" fails
            // because "720x2" is not all number, and "1280x" because its second half is empty.
            // Both sides may run from 64 to 16384 inclusive. The numbers go straight into o, so a
            // refused size can leave them changed.
            if (x == std::string::npos || !ToInt(v.substr(0, x), o.width) || !ToInt(v.substr(x + 1), o.height) ||
                o.width < 64 || o.height < 64 || o.width > 16384 || o.height > 16384) {
                error = "--size '" + v + "': expected WIDTHxHEIGHT in pixels, such as 1280x720";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--input") {
            if (!value(o.inputScript)) return false;
        } else if (a == "--watch") {
            WatchedField w;
            if (!value(v) || !ParseWatchedField(v, w, error)) return false;
            o.watches.push_back(w);
        } else if (a == "--watch-out") {
            if (!value(o.watchOut)) return false;
        } else if (a == "--report") {
            if (!value(o.report)) return false;
        } else if (a == "--record") {
            if (!value(o.record)) return false;
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--lang") {
            if (!value(o.lang)) return false;
        } else if (a == "--helicopter") {
            if (!value(o.helicopter)) return false;
        } else if (a == "--asset-type") {
            if (!value(o.assetType)) return false;
            if (o.assetType != "Resource" && o.assetType != "Bundle") {
                error = "--asset-type '" + o.assetType + "': expected Resource or Bundle";
                return false;
            }
        } else if (a == "--export-type") {
            if (!value(o.exportType)) return false;
            static const char* kinds[] = {"GoogleFree", "GooglePaid", "AmazonFree", "AmazonPaid",
                                          "HuaWeiFree", "HuaWeiPaid", "ApplePay"};
            // o.exportType is a std::string, so the search compares text, not pointers, and case
            // counts. A new kind has to go into kinds and into the message below.
            if (std::find(std::begin(kinds), std::end(kinds), o.exportType) == std::end(kinds)) {
                error = "--export-type '" + o.exportType + "': expected one of GoogleFree, GooglePaid, AmazonFree, "
                        "AmazonPaid, HuaWeiFree, HuaWeiPaid, ApplePay";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            // The first colon splits here, not the last as in --watch: a time has no colon, while
            // the file name may. "2.5:out/a:b.png" gives 2.5 and "out/a:b.png".
            auto colon = v.find(':');
            ScreenshotAt s;
            if (colon == std::string::npos || !ToDouble(v.substr(0, colon), s.at) || s.at < 0 ||
                colon + 1 == v.size()) {
                error = "--screenshot '" + v + "': expected TIME:FILE.png";
                return false;
            }
            s.file = v.substr(colon + 1);
            o.screenshots.push_back(s);
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    // Tested after the loop so that --watch and --watch-out can come in either order. --watch-out
    // without a --watch passes.
    if (!o.watches.empty() && o.watchOut.empty()) {
        error = "--watch needs --watch-out FILE.csv for its samples";
        return false;
    }
    return true;
}

} // namespace sky::app
