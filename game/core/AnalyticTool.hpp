#pragma once
// Analytics events go to the engine's local analytics log (engine/host): nothing leaves the device.
#include <string_view>

class AnalyticTool {
public:
    AnalyticTool() = delete;

    /// Logs one named event without parameters. A failure is written to the log behind the
    /// "Analytics : " label and the game carries on; there is no retry.
    static void LogEvent(std::string_view name);

    static constexpr std::string_view kLabel = "Analytics : ";
};
