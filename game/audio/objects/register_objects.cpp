/*
 * Ties each sound controller class to the type name by which the component registry knows it.
 */
#include "game/audio/objects/register_objects.hpp"

#include "engine/core/reflect.hpp"
#include "game/audio/objects/audioControl.hpp"
#include "game/audio/objects/controlNearAudio.hpp"

void RegisterAudioObjectComponents() {
    auto& r = sky::ComponentRegistry::Instance();
    r.Register<audioControl>("audioControl");
    r.Register<controlNearAudio>("controlNearAudio");
}
