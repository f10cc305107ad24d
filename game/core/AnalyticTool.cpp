/*
 * Sends each event to the current host and turns a missing host, a refused write or a thrown
 * std::exception into a labelled warning, so callers get no result and have nothing to handle.
 */
#include "game/core/AnalyticTool.hpp"

#include "engine/core/log.hpp"
#include "engine/host/host_system.hpp"

#include <exception>
#include <string>

void AnalyticTool::LogEvent(std::string_view name) {
    const std::string label(kLabel);
    try {
        sky::Host* host = sky::HostSystem::Current();
        if (!host) {
            sky::Log::Warning(label + "no analytics service in this run; the event \"" + std::string(name) + "\" was dropped");
            return;
        }
        if (!host->LogEvent(name))
            sky::Log::Warning(label + "the event \"" + std::string(name) + "\" could not be written");
    } catch (const std::exception& e) {
        sky::Log::Warning(label + e.what());
    }
}
