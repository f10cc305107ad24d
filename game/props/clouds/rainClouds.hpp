#pragma once
// The clouds that rain.
//   rainCloudDisappear  touched by the helicopter, the rain cloud splits in three, the parts drift
//                       apart and fade, the rain stops and its sound fades; it stays that way.
//   sadCloudShoot       while it is on screen the helicopter's cannon is on; a shot cheers it up:
//                       it is hit, cries, smiles, and its rain stops for the rest of the level.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"
#include "engine/render/draw.hpp"

#include <vector>

namespace sky {
class Collider2D;
class ParticleSystem;
class PolygonCollider2D;
class SkeletonAnimation;
}
class audioControl;
class helicopterMove;

class rainCloudDisappear : public sky::Component, public sky::ContactListener {
public:
    /// How far the parts drift: sideways for the two sides, up for the centre.
    static constexpr float kSideDrift = 4, kCentreRise = 1.5f;

    sky::Ref<sky::ParticleSystem> rainPS;
    sky::Ref<sky::GameObject> rainLeft, rainCenter, rainRight;
    sky::Ref<sky::GameObject> particleSystemObject;
    float animaTime = 1;
    float disAppearTime = 1;
    sky::Ref<sky::Collider2D> bigCloudCollider;
    sky::Ref<audioControl> controlAudio;
    std::vector<sky::Ref<sky::GameObject>> rcdList;

    static void Reflect(sky::FieldList<rainCloudDisappear>& f);
    void OnEnable() override;
    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

    /// True once the helicopter has split it.
    bool Split() const { return split_; }

private:
    bool ready_ = false, split_ = false;
};

class sadCloudShoot : public sky::Component, public sky::ContactListener, public sky::VisibilityListener {
public:
    /// The length of the hit and of the smile before the next mood starts.
    static constexpr float kMoodStep = 0.833f;
    /// Where a shot that cheered the cloud goes: a layer that meets nothing, so it falls away.
    static constexpr int kSpentShotLayer = 15;

    sky::Ref<audioControl> controlAudio;
    sky::Ref<sky::SkeletonAnimation> skeleton;
    sky::Ref<helicopterMove> helicopterCom;
    sky::Ref<sky::PolygonCollider2D> PyCollision2D;
    sky::Ref<sky::ParticleSystem> sadCloudPS;
    int state = 0;
    bool canIn = false;

    static void Reflect(sky::FieldList<sadCloudShoot>& f);
    void Start() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnCollisionEnter2D(const sky::Collision2D& collision) override;

private:
    sky::Routine mood();
};
