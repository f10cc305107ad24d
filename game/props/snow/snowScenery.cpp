/*
 * Writes one fixed log line for each particle trigger report.
 */
#include "game/props/snow/snowScenery.hpp"

#include "engine/core/log.hpp"

void snowCollison::OnParticleTrigger() { sky::Log::Info("a"); }
