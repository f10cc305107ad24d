/*
 * Builds a JSON snapshot from the current level, the engine's scene name and the session data.
 * Without a level, "level" is null and the other level keys are absent, so a reader must not count
 * on them. "session" is likewise present only while its data object exists.
 */
#include "game/setup/report.hpp"

#include "engine/core/engine.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrData.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/player/ILevel.hpp"

namespace skylift {

sky::Json GameReport() {
    sky::Json game = sky::Json::object();
    sky::Engine* engine = sky::Engine::Current();
    if (ILevel* level = ILevel::Current()) {
        game["level"] = engine ? engine->SceneName() : "";
        game["helicopter"] = level->GetHelicopterName();
        sky::Json dinosaurs = sky::Json::array();
        for (const auto& h : level->GetHelpers()) {
            // A listed dinosaur that is gone (destroyed) still counts, as "gone".
            sky::Json d;
            d["name"] = h ? h->Name() : "";
            IDragonHelper* dino = IDragonHelper::Of(h.Get());
            d["state"] = !h ? "gone" : dino ? dino->getCurrentFSMName() : "no controller";
            dinosaurs.push_back(d);
        }
        const auto listed = static_cast<std::int64_t>(level->GetHelpers().size());
        game["dinosaurs"] = dinosaurs;
        game["dinosaurCount"] = listed;
        game["rescued"] = level->GetHelperCount();
        // Destroyed dinosaurs stay in the listed total, so with 3 listed the rescue count must
        // reach 3 even if one is gone. A level that lists none is not reported as finished.
        game["finished"] = listed > 0 && level->GetHelperCount() >= listed;
    } else {
        game["level"] = nullptr;
    }
    // Only when the root exists: a report must not build it.
    if (MgrData* data = App::m_MgrData.Get()) {
        game["session"] = {{"chooseHelicopter", data->chooseHelicopter},
                           {"saveCount", data->saveCount},
                           {"dragonIndex", data->dragonIndex}};
    }
    return game;
}

} // namespace skylift
