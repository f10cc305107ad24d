/*
 * Finds the game's folders starting from the folder the program lies in. ProgramFolder asks SDL
 * for that folder; FindGamePaths tries the installed layout first and then climbs towards the root
 * until it meets the build marker, which ReadMarker resolves. Only the resource folder is
 * required: the audio and archives paths stay empty when their folders do not exist.
 */
#include "app/game_paths.hpp"

#include <nlohmann/json.hpp>

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <fstream>
#include <sstream>
#include <system_error>

#ifndef SKYLIFT_INSTALLED_DATA_REL
// Relative to the program's folder: from /opt/game/bin it leads to /opt/game/share/skylift. The
// build may define another path.
#define SKYLIFT_INSTALLED_DATA_REL "../share/skylift"
#endif

namespace sky::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBuildMarker = "skylift-build.json";
// A program of the build tree lies at most this deep under the build folder
// (build/app/skylift, build/tests/app/sandbox/sandbox_test ...).
constexpr int kMaxBuildDepth = 4;

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Resolves links and ".." as far as the path exists; if that fails, the path is only tidied as
// text.
fs::path Clean(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

// Reads the marker the build writes at its top: {"assets": "../assets", "audio": "Audios", ...}.
bool ReadMarker(const fs::path& marker, GamePaths& out, std::string& error) {
    std::ifstream in(marker);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, an empty or malformed file gives a discarded value, which is no object,
    // so the check below refuses it too.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object() || !j.contains("assets") || !j["assets"].is_string()) {
        error = marker.string() + ": expected an object naming \"assets\" (and \"audio\", \"archives\")";
        return false;
    }
    const fs::path base = marker.parent_path();
    auto folder = [&](const char* key) -> fs::path {
        if (!j.contains(key) || !j[key].is_string()) return {};
        fs::path p = base / j[key].get<std::string>();
        return IsFolder(p) ? Clean(p) : fs::path();
    };
    out.assets = folder("assets");
    out.audio = folder("audio");
    out.archives = folder("archives");
    out.layout = "build tree";
    if (out.assets.empty()) {
        error = marker.string() + " names the resource folder " + (base / j["assets"].get<std::string>()).string() +
                ", which does not exist";
        return false;
    }
    return true;
}

} // namespace

fs::path ProgramFolder() {
    // SDL hands over the string, so it is freed once the path has its own copy.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    fs::path p(base);
    SDL_free(base);
    return p;
}

bool FindGamePaths(const fs::path& programFolder, GamePaths& out, std::string& error) {
    out = {};
    if (programFolder.empty()) {
        error = "the system cannot say where the program lies, so its resource folder cannot be found (give --assets DIR)";
        return false;
    }
    std::string looked;
    // Installed first: an installed copy never reads a build tree it may have been made in.
    const fs::path share = programFolder / SKYLIFT_INSTALLED_DATA_REL;
    if (IsFolder(share / "assets")) {
        out.assets = Clean(share / "assets");
        if (IsFolder(share / "Audios")) out.audio = Clean(share / "Audios");
        if (IsFolder(share / "StreamingAssets")) out.archives = Clean(share / "StreamingAssets");
        out.layout = "installed";
        return true;
    }
    looked = Clean(share / "assets").string();
    fs::path dir = programFolder;
    for (int depth = 0; depth <= kMaxBuildDepth && !dir.empty(); ++depth) {
        std::error_code ec;
        // The first marker met ends the search, even a bad one: its error is returned and no
        // higher folder is tried.
        if (fs::is_regular_file(dir / kBuildMarker, ec)) return ReadMarker(dir / kBuildMarker, out, error);
        looked += ", " + Clean(dir / kBuildMarker).string();
        fs::path up = dir.parent_path();
        // The root is its own parent; without this stop it would be looked at again.
        if (up == dir) break;
        dir = up;
    }
    error = "the game's resource folder was not found (looked for " + looked + "); give --assets DIR";
    return false;
}

} // namespace sky::app
