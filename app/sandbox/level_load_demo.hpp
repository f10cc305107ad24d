#pragma once
// Asks the level loader for another scene shortly after its own scene starts, so a headless run
// shows a whole scene change: fade out, the "Loading" scene, fade in, the target.
#include "engine/core/reflect.hpp"

#include <string>

namespace sky::sandbox {

class LevelLoadDemo : public Component {
public:
    std::string target;       // scene to load
    float delay = 0.5f;       // seconds of game time after the first frame
    int loadType = 6;         // a LoadType number; 6 goes through "Loading" with the download cache

    void Start() override;

    static void Reflect(FieldList<LevelLoadDemo>& f) {
        f.Field("target", &LevelLoadDemo::target).Field("delay", &LevelLoadDemo::delay).Field("loadType", &LevelLoadDemo::loadType);
    }
};

} // namespace sky::sandbox
