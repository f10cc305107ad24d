#include "game/props/snow/snowTools.hpp"

#include "engine/render/sprite_renderer.hpp"

namespace snow {

sky::Color SpriteColor(sky::GameObject* go) {
    if (go)
        if (auto* sr = go->GetComponent<sky::SpriteRenderer>()) return sr->color;
    return sky::Color{1, 1, 1, 1};
}

void StartParticles(const std::vector<sky::Ref<sky::GameObject>>& list, const sky::Color& tint) {
    for (auto& p : list) {
        if (!p) continue;
        auto* ps = p->GetComponent<sky::ParticleSystem>();
        if (ps) ps->startColor = tint;
        p->SetActive(true);
        // A particle object switched on again does not start by itself (only its first awakening
        // plays on awake), so each hit restarts the burst.
        if (ps && !ps->IsPlaying()) ps->Play();
    }
}

void ResetParticles(const std::vector<sky::Ref<sky::GameObject>>& list) {
    for (auto& p : list) {
        if (!p) continue;
        if (auto* ps = p->GetComponent<sky::ParticleSystem>()) {
            ps->startColor = sky::Color{1, 1, 1, 1};
            ps->Stop(true);
        }
        p->SetActive(false);
    }
}

} // namespace snow
