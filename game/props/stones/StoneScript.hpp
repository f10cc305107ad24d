#pragma once
// The stones. StoneScript: a single falling stone that knocks the helicopter down once when it
// lands on it, with a knock. centerStroneScript: a pile (its grandchildren are the stones, held
// still) that bursts outwards from the helicopter when it flies in: the near stones fly hardest,
// the far ones just start to fall. topStoneTrigger: a zone under a ceiling; the helicopter's body
// entering it lets the ceiling's stones drop one after another.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

#include <string>
#include <vector>

namespace sky {
class Rigidbody2D;
}
class helicopterMove;

class StoneScript : public sky::Component, public sky::ContactListener {
public:
    /// Below this vertical drift the helicopter is falling already and gets no more.
    static constexpr float kDriftFloor = -5;

    sky::Ref<sky::Collider2D> mCollider;
    bool isIn = true;
    float force = 1;
    /// Knock the helicopter down.
    bool isDrop = true;
    /// The pilot looks cross about it.
    bool isjingya = false;
    /// Play `audioName` on the hit.
    bool isVolume = false;
    std::string audioName = "fruit_impact";

    static void Reflect(sky::FieldList<StoneScript>& f);

    void Start() override;
    void OnCollisionEnter2D(const sky::Collision2D& collision) override;
    /// The hit itself, for a helicopter met by this stone.
    void Hit(helicopterMove* heli);
};

class centerStroneScript : public sky::Component, public sky::ContactListener {
public:
    /// Inside this distance a stone is thrown harder the nearer it is; up to kFar it gets the plain
    /// throw; beyond it only starts to fall, a little later.
    static constexpr float kNear = 6, kFar = 8;
    /// The mark a stone carries until the burst measures it.
    static constexpr float kUnmeasured = 100;

    struct Stone {
        sky::Ref<sky::Rigidbody2D> body;
        float value = kUnmeasured;
    };

    sky::Vec2 collisionForce{1, 0.5f};
    /// Every stone with its distance to the helicopter at the burst (kUnmeasured before).
    std::vector<Stone> mStoneDic;
    sky::Ref<helicopterMove> helicopterCom;
    bool isIn = false;

    static void Reflect(sky::FieldList<centerStroneScript>& f);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    /// Throws the stones away from `c`.
    void Burst(sky::Vec2 c);
};

class topStoneTrigger : public sky::Component, public sky::ContactListener {
public:
    /// The pause between two stones, seconds.
    static constexpr float kGapMin = 0.05f, kGapMax = 0.1f;

    std::vector<sky::Ref<sky::Rigidbody2D>> StonesRig;
    bool isIn = true;

    static void Reflect(sky::FieldList<topStoneTrigger>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    sky::Routine drop();
};
