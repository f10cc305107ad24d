/*
 * Checks the target and the load mode, then hands the scene change to the level loader; a bad
 * setting is logged and nothing loads.
 */
#include "app/sandbox/level_load_demo.hpp"

#include "engine/core/log.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/core/App.hpp"

namespace sky::sandbox {

void LevelLoadDemo::Start() {
    if (target.empty()) {
        Log::Error("LevelLoadDemo on \"" + GetGameObject()->Path() + "\": no target scene");
        return;
    }
    // loadType is a plain int, so its range is checked before the cast to LoadType below.
    if (loadType < 0 || loadType > 7) {
        Log::Error("LevelLoadDemo on \"" + GetGameObject()->Path() + "\": loadType " + std::to_string(loadType) +
                   " is not a load mode (0 to 7)");
        return;
    }
    Log::Info("demo: loading " + target);
    App::MgrLevel()->Load(target, delay, static_cast<LoadType>(loadType));
}

} // namespace sky::sandbox
