#pragma once
// starTween: one of the star cloud's stars. Drawn behind the cloud (sprite -20, trail -21) while it
// waits; in flight it bounces off the helicopter's body ("HelicopterBody") in a high arc that drops
// away, and when its flight or bounce has ended it goes back to its cloud to be thrown again.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

namespace sky {
class SpriteRenderer;
class TrailRenderer;
}

class starTween : public sky::Component, public sky::ContactListener {
public:
    /// Sorting orders that keep a waiting star and its trail behind the cloud.
    static constexpr int kSpriteOrder = -20, kTrailOrder = -21;
    /// The bounce: seconds, the delay before it, and its two later points from where it was hit.
    static constexpr float kBounceTime = 3, kBounceDelay = 0.01f;
    static constexpr float kBounceUpX = 6, kBounceUpY = 1.68f, kBounceFarX = 17, kBounceDropY = -40;
    /// Where a returning star sits: the cloud's position moved sideways by up to this, units.
    static constexpr float kRestSpread = 3;

    /// The star cloud it belongs to.
    sky::Ref<sky::GameObject> cloud;
    /// In flight and able to bounce.
    bool isCanIn = false;
    sky::Ref<sky::SpriteRenderer> m_Sprite;
    /// The trail on its first child.
    sky::Ref<sky::TrailRenderer> m_Trail;

    static void Reflect(sky::FieldList<starTween>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

    /// Its flight has ended: it starts, on itself, the return routine of the shootStar on `t`.
    void AnimationEnd(sky::GameObject* t);
    /// Back at `t` at once, up to 3 units to either side.
    void restoreStar(sky::GameObject* t);
};
