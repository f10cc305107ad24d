#pragma once
// The command line of the game. Every option a headless run, a test or a level author needs is
// here, so a run can be repeated exactly from its command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sky::app {

/// A field sampled every physics step: "Heli/Body:Rigidbody2D.velocity".
struct WatchedField {
    std::string text;          // as given, used as the CSV column and the report key
    std::string objectPath;    // "Heli/Body"
    std::string componentType; // "Rigidbody2D"; "Transform" is the object's transform
    std::string field;         // "velocity"
};

/// A picture of the screen at a moment of the run (unscaled seconds since the run started, the
/// same clock the scripted input file uses).
struct ScreenshotAt {
    double at = 0;
    std::string file;
};

struct RunOptions {
    bool headless = false;
    std::optional<double> seconds;     // run length in unscaled seconds; none: until the window closes
    std::optional<std::uint64_t> frames;
    std::uint64_t seed = 1;
    float frameTime = 1.0f / 60.0f;    // headless: every frame lasts exactly this long
    std::string scene;                 // "" = the game's first scene
    std::string inputScript;
    std::vector<WatchedField> watches;
    std::string watchOut;              // CSV file for the watches
    std::string report;                // JSON report written at the end
    std::string record;                // the session's input and frame times, for replaying
    std::string assets;                // resource folder; "" = the built-in one
    std::string dataDir;               // settings, caches and logs; "" = the user's data folder
    std::string lang;                  // overrides the device language ("en", "zh-Hans" ...)
    std::vector<ScreenshotAt> screenshots;
    std::string helicopter;            // template name of the session's chosen helicopter
    std::string assetType;             // "Resource" or "Bundle": where scenes and templates come from
    std::string exportType;            // a store variant (GoogleFree ...); "" keeps the build's
    bool debugPhysics = false;
    bool offline = false;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool quiet = false;                // no log echo on stderr
    bool help = false;
    bool skipWaits = false;            // the splash and logo scenes do not wait (benchmarks)
    bool version = false;
};

/// "skylift 1.2.3", the program's version line.
const char* VersionText();

/// Reads the command line. On a bad argument returns false with `error` naming it.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);
bool ParseWatchedField(const std::string& text, WatchedField& out, std::string& error);
const char* UsageText();

} // namespace sky::app
