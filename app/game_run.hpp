#pragma once
// One run of the game: the engine with every piece installed, the first scene, the frame loop
// (real time in a window, a fixed frame time headless), watches, screenshots and the report.
#include "app/run_options.hpp"

#include <nlohmann/json.hpp>

namespace sky::app {

/// Runs to the end (window closed, --seconds or --frames reached) and returns the exit code:
/// 0 for a run that ended normally, 2 for bad options or a run that could not start.
int RunGame(const RunOptions& options);

/// The report of the last RunGame in this process (also written to --report): deterministic for a
/// headless run, so two runs with the same command line give equal reports.
const nlohmann::json& LastReport();

} // namespace sky::app
