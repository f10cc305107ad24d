/*
 * Helpers for the sky props: finding the helicopter, testing tags, finding an object's colour and
 * turning a puff into its spray. The lookups accept null and answer null or false, so callers can
 * chain them without checks.
 */
#include "game/props/sky/skyTools.hpp"

#include "engine/tween/tween.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"

#include <glm/geometric.hpp>

namespace skyprops {

sky::GameObject* LevelHelicopterObject() {
    ILevel* level = ILevel::Current();
    helicopterMove* heli = level ? level->GetHelicopter().Get() : nullptr;
    return heli ? heli->GetGameObject() : nullptr;
}

bool Tagged(const sky::Component* other, const char* tag) { return other && other->Go().CompareTag(tag); }

sky::Colored* ColoredOf(const sky::GameObject* go) {
    if (!go) return nullptr;
    for (const auto& c : go->Components())
        if (auto* colored = dynamic_cast<sky::Colored*>(c.get())) return colored;
    return nullptr;
}

sky::Vec3 Normalised(const sky::Vec3& v) {
    const float len = glm::length(v);
    // The threshold avoids dividing by a length near zero. (3, 4, 0) has length 5 and gives (0.6,
    // 0.8, 0).
    return len > 1e-6f ? v / len : sky::Vec3(0);
}

sky::Color ShowSpray(sky::GameObject* front, sky::GameObject* all, float fade) {
    sky::Color c{1, 1, 1, 1};
    if (front) {
        sky::Tween::Kill(front);
        // Read at the moment of the pop, so a half-faded puff gives half-transparent pieces.
        // Without a coloured front the pieces start opaque white.
        if (sky::Colored* colored = ColoredOf(front)) c = colored->GetColor();
        front->SetActive(false);
    }
    if (!all) return c;
    all->SetActive(true);
    for (std::size_t i = 0; i < all->ChildCount(); ++i) {
        sky::GameObject* piece = all->Child(i);
        if (sky::Tween::IsTweening(piece, sky::TweenKind::Color)) continue;
        sky::Colored* colored = ColoredOf(piece);
        if (!colored) continue;
        colored->SetColor(c);
        sky::Tween::Color(piece, sky::Color{1, 1, 1, 0}, fade);
    }
    return c;
}

} // namespace skyprops
