#pragma once
// The one place where a Skylift engine is put together: every component type of the engine and of
// every game folder registered, and the engine's systems installed in the order the frame needs
// them. The app, every test and every benchmark call these two, so a new game folder is one line
// in game/CMakeLists.txt's folder list and nothing else.
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sky {
class Platform;
}

namespace skylift {

/// What differs between the app, a test and a benchmark.
struct SetupDef {
    /// The user's data folder: the settings store, the web cache, analytics.
    std::filesystem::path dataFolder;
    /// The open window or headless surface; null installs no renderer (logic-only tests, benches
    /// that measure the game without drawing).
    sky::Platform* platform = nullptr;
    bool debugPhysics = false;
    /// Install the physics world (it reads ProjectSettings.json, which fixture folders of content
    /// tests do not have).
    bool physics = true;
    /// The sound device; empty installs no audio system (a few content tests need none).
    std::optional<sky::AudioOutput> audio = sky::AudioOutput::Silent;
    /// The host: language override, offline switch, and the hooks tests replace.
    std::string language;
    bool offline = false;
    std::function<bool(const std::string& url, std::string& error)> openUrl;
    std::function<void(const std::string& method, const std::vector<std::string>& args)> activity;
    /// Read StoreSettings.json from the resource folder (a fixture folder may have none: then the
    /// defaults are used).
    bool loadStoreSettings = true;
};

/// Registers every component type of the engine pieces and of every game folder. Idempotent.
void RegisterAllComponents();

/// Adds the engine's systems and the game's own to a new engine. False with `error` when a piece
/// the run needs cannot start (a damaged StoreSettings.json).
bool InstallSystems(sky::Engine& engine, const SetupDef& def, std::string& error);

} // namespace skylift
