#pragma once
// Registers every component type of the engine (and of the game, when it is built) and adds the
// engine's systems to a new engine, in the order the frame needs them.
#include "app/run_options.hpp"
#include "engine/core/engine.hpp"

#include <filesystem>

namespace sky {
class Platform;
}

namespace sky::app {

void RegisterAllComponents();
/// False with `error` when a piece that the run needs cannot start. `platform` is already open.
bool InstallSystems(Engine& engine, const RunOptions& options, const std::filesystem::path& dataFolder,
                    Platform& platform, std::string& error);

} // namespace sky::app
