#pragma once
// The session data that crosses scene loads: which helicopter the child picked, and what the last
// level delivered. It lives on the root's "MgrData" child for the life of the process; nothing here
// survives a restart (only the settings store does).
#include "engine/core/engine.hpp"

#include <cstdint>
#include <string>

class MgrData : public sky::Component {
public:
    /// Chosen level; kept for the session, read by nobody else.
    std::string chooseScene = "Level1";
    /// Template name of the chosen helicopter: written by the helicopter select, read by the level
    /// controller to create the helicopter.
    std::string chooseHelicopter = "helicopter-ladder1";
    /// Dinosaurs the helicopter delivered in the last level (read by the ending).
    std::int32_t saveCount = 0;
    /// Index of the island's dinosaur of the last level (read by the ending).
    std::int32_t dragonIndex = 0;

    static void Reflect(sky::FieldList<MgrData>& f) {
        f.Field("chooseScene", &MgrData::chooseScene)
            .Field("chooseHelicopter", &MgrData::chooseHelicopter)
            .Field("saveCount", &MgrData::saveCount)
            .Field("dragonIndex", &MgrData::dragonIndex);
    }
};
