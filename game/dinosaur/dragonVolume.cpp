/*
 * Starts one looping voice and from then on only switches its volume between 0 and 1, so entering
 * and leaving the area never restarts the cry.
 */
#include "game/dinosaur/dragonVolume.hpp"

#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"

namespace {
bool IsPlayer(sky::Collider2D* other) {
    return other && other->GetGameObject() && other->GetGameObject()->CompareTag("Player");
}
} // namespace

void dragonVolume::Start() {
    if (auto* audio = App::MgrAudio()) myAs = audio->Play(audioName, true, 0, 1);
}

void dragonVolume::OnTriggerEnter2D(sky::Collider2D* other) {
    // Without an audio manager myAs stays empty and both callbacks do nothing.
    if (IsPlayer(other) && myAs && myAs->Volume() < 1) myAs->SetVolume(1);
}

void dragonVolume::OnTriggerExit2D(sky::Collider2D* other) {
    if (IsPlayer(other) && myAs && myAs->Volume() > 0) myAs->SetVolume(0);
}
