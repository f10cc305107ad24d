#pragma once
// Snowflakes: a thrower (throwSnowScript) that tosses one every third of a second, left and right
// in turn, and the flakes (xuehuaScript), which fly up and off to one side, sink, fade, and burst
// into glitter when the helicopter touches them in their first two seconds.
//
// Pooling: flakes are never destroyed. A flake is free exactly while it is inactive; the thrower
// sends a free one out again on the side it was first thrown to.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <string>
#include <vector>

namespace sky {
class Collider2D;
class SkeletonAnimation;
}

class throwSnowScript : public sky::Component {
public:
    /// Seconds between two throws.
    static constexpr float kInterval = 0.33325f;

    sky::Ref<sky::GameObject> leftPos, rightPos;
    sky::Ref<sky::SkeletonAnimation> m_Skele;
    /// Side of the next new flake: false throws it right.
    bool dir = false;
    /// The snowflake templates, each as likely.
    std::vector<sky::TemplateRef> xuehuaPrefabs;
    std::vector<sky::Ref<sky::GameObject>> xuehuaPool;

    static void Reflect(sky::FieldList<throwSnowScript>& f);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    /// One throw: a free flake sent out again, or a new one; null when none could be made.
    sky::GameObject* throwOne();

private:
    sky::Routine throwLoop();
    bool ready_ = false;
    bool warned_ = false;
};

class xuehuaScript : public sky::Component, public sky::ContactListener {
public:
    /// D: the flight's base time; the flake can be hit for kHittable s and is gone after kLife s.
    static constexpr float kFlight = 2, kHittable = 2, kLife = 4;
    /// Where a flake sinks to (world y) and how long it takes to fade.
    static constexpr float kFloorY = -36, kFade = 3;

    bool isRight = false;
    /// The visible flake (its sprite fades out and hides on a hit).
    sky::Ref<sky::GameObject> xuehuaObj;
    std::vector<sky::Ref<sky::GameObject>> parSnow;
    sky::Ref<sky::Collider2D> mCollider;
    bool isInit = false;
    /// Can still be hit.
    bool isin = false;
    std::vector<std::string> xuehuaList{"soft ice hit1", "soft ice hit2", "soft ice hit3"};

    static void Reflect(sky::FieldList<xuehuaScript>& f);

    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    sky::Routine flight();
    sky::Routine vanishTimer();
};
