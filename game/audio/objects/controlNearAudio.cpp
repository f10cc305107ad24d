/*
 * Sets an audio source's volume from the helicopter's distance to a centre, falling in a straight
 * line from 1 to 0 at checkDistance. Start sets it once whatever controlSwitch says; Update
 * follows the helicopter only while the switch is on.
 */
#include "game/audio/objects/controlNearAudio.hpp"

#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"

#include <cmath>
#include <glm/geometric.hpp>

void controlNearAudio::Reflect(sky::FieldList<controlNearAudio>& f) {
    f.Field("helicopterPlayer", &controlNearAudio::helicopterPlayer)
        .Field("checkDistance", &controlNearAudio::checkDistance)
        .Field("checkCenter", &controlNearAudio::checkCenter)
        .Field("nearAudio", &controlNearAudio::nearAudio)
        // "type" names the component itself in the data files, so the kind of band is "bandType".
        .Field("bandType", &controlNearAudio::type)
        .Field("controlSwitch", &controlNearAudio::controlSwitch);
}

void controlNearAudio::OnEnable() {
    if (auto* as = nearAudio.Get()) as->SetVolume(0);
}

void controlNearAudio::Start() { UpdateVolume(); }

void controlNearAudio::Update() {
    if (controlSwitch) UpdateVolume();
}

void controlNearAudio::UpdateVolume() {
    // Looked up again on each call until found, so the helicopter may appear later than this
    // component.
    if (!helicopterPlayer)
        if (ILevel* level = ILevel::Current())
            if (helicopterMove* heli = level->GetHelicopter().Get()) helicopterPlayer = heli->GetGameObject();
    sky::GameObject* heli = helicopterPlayer.Get();
    sky::AudioSource* as = nearAudio.Get();
    if (!heli || !as) return;
    sky::Vec3 h = heli->GetTransform().Position();
    float volume = 0;
    if (type == 0 || type == 1) {
        float v = type == 0 ? h.y : h.x;
        float off = std::fabs(v - checkCenter);
        // With centre -28 and distance 14, a height of -21 is 7 off and gives 0.5. A distance of
        // zero or less gives silence and never reaches the division.
        volume = off > checkDistance || !(checkDistance > 0) ? 0 : 1 - off / checkDistance;
    } else if (type == 2) {
        sky::Vec3 me = GetTransform().Position();
        float d = glm::length(sky::Vec2(h.x - me.x, h.y - me.y));
        // The >= also keeps a zero radius away from the division.
        volume = d >= checkDistance ? 0 : 1 - d / checkDistance;
    } else {
        return; // no such kind of band: leave the volume alone
    }
    as->SetVolume(volume);
}
