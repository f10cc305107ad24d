/*
 * Plays the chain clip when a collider tagged Player or HelicopterBody enters the trigger, unless
 * that clip is already playing.
 */
#include "game/rope/chainCollider.hpp"

#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"

void chainCollider::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!other) return;
    sky::GameObject& go = other->Go();
    if (!go.CompareTag("Player") && !go.CompareTag("HelicopterBody")) return;
    auto* audio = App::MgrAudio();
    if (!audio || audio->IsPlaying(kClip)) return;
    audio->Play(kClip, false, 1, 1);
}
