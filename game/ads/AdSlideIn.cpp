#include "game/ads/AdSlideIn.hpp"

#include "engine/tween/tween.hpp"

void AdSlideIn::Awake() { rest_ = GetTransform().LocalPosition(); }

void AdSlideIn::OnEnable() {
    sky::GameObject* go = GetGameObject();
    sky::Tween::Kill(go, sky::TweenKind::Any);
    GetTransform().SetLocalPosition(rest_ + sky::Vec3(from.x, from.y, 0));
    // Menus run on unscaled time: a paused game still shows its button arriving.
    sky::Tween::LocalMove(go, rest_, duration).SetUnscaled();
}

bool AdSlideIn::Arrived() const {
    return !sky::Tween::IsTweening(GetGameObject()) && GetTransform().LocalPosition() == rest_;
}
