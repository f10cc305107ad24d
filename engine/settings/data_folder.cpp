#include "engine/settings/data_folder.hpp"

#include "engine/core/log.hpp"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <system_error>

namespace sky {

namespace {
// Creates `dir` if needed; the reason of a failure goes into `why`.
bool EnsureFolder(const std::filesystem::path& dir, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        why = "not a folder";
        return false;
    }
    return true;
}
} // namespace

std::filesystem::path ResolveDataFolder(const std::filesystem::path& overrideDir) {
    std::string why;
    if (!overrideDir.empty()) {
        if (EnsureFolder(overrideDir, why)) return overrideDir;
        // The caller asked for this folder on purpose: keep it, so that the pieces writing there
        // report their own failures against the path the user gave, rather than writing elsewhere.
        Log::Warning("data folder " + overrideDir.string() + " cannot be created: " + why);
        return overrideDir;
    }
    if (char* pref = SDL_GetPrefPath("Skylift", "Skylift")) {
        std::filesystem::path dir(pref);
        SDL_free(pref);
        return dir;
    }
    std::error_code ec;
    std::filesystem::path fallback = std::filesystem::current_path(ec) / "skylift-data";
    Log::Warning(std::string("no user data folder (") + SDL_GetError() + "); using " + fallback.string());
    if (!EnsureFolder(fallback, why))
        Log::Warning("data folder " + fallback.string() + " cannot be created: " + why);
    return fallback;
}

} // namespace sky
