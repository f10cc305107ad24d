#pragma once
// Ice balls: a spawner (createSnowScript) that keeps dropping them from a random point along its
// width, the pool it takes them from (snowPool), and the balls (snowBallAScript), which fall, shatter
// on the helicopter or the ground and give the helicopter a knock.
//
// Pooling: balls are never destroyed. A ball is free exactly while it is inactive; the spawner takes
// the first free one in the pool's list, or makes a new one from its template and adds it.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <string>
#include <vector>

namespace sky {
class Collider2D;
}
class helicopterMove;

/// The list of ice balls one spawner reuses (several spawners may share one pool).
class snowPool : public sky::Component {
public:
    std::vector<sky::Ref<sky::GameObject>> poolList;

    static void Reflect(sky::FieldList<snowPool>& f);

    /// The first ball of the list that is not active, or null when every one is in flight.
    sky::GameObject* TakeInactive() const;
};

class createSnowScript : public sky::Component {
public:
    /// How far left and right of the spawner a ball may start (units).
    float leftOffset = 1;
    float rightOffset = 1;
    /// Kept for the data files; the balls find the helicopter by their own contacts.
    sky::Ref<helicopterMove> helicopterCom;
    /// The ice-ball template new balls are made from.
    sky::TemplateRef snowBallPrefab;
    /// The pool to take free balls from and to add new ones to.
    sky::Ref<snowPool> spList;

    static void Reflect(sky::FieldList<createSnowScript>& f);

    void OnEnable() override;
    void OnDisable() override;

    /// One drop: reuses a free ball or makes one; the ball, or null when the template is bad.
    sky::GameObject* spawnOne();

private:
    sky::Routine dropLoop();
    sky::RoutineHandle loop_;
    bool warned_ = false;
};

class snowBallAScript : public sky::Component, public sky::ContactListener {
public:
    /// Seconds a ball lives after each start before it goes back to its pool.
    static constexpr float kLife = 5;
    /// Fall: 50 units down at 8 units per second (it overshoots a little and settles).
    static constexpr float kFallDistance = 50, kFallSpeed = 8;
    /// The push down a hit gives, and the fastest fall it is still given at.
    static constexpr float kPushDown = 5;
    /// The knock: degrees turned, seconds it lasts, how fast it turns (per second of step).
    static constexpr float kTurn = 5, kKnockTime = 0.25f, kKnockRate = 10;

    /// The visible ball, hidden when it shatters.
    sky::Ref<sky::GameObject> snowBall;
    /// The shatter effect's particle objects (inactive until a hit).
    std::vector<sky::Ref<sky::GameObject>> parSnow;
    sky::Ref<sky::Collider2D> mCollider;
    /// Set once the ball has started; a ball switched on again after that starts again.
    bool isInit = false;
    std::vector<std::string> hardIce{"hard ice hit1", "hard ice hit2", "hard ice hit3"};

    static void Reflect(sky::FieldList<snowBallAScript>& f);

    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

    /// Shows the ball, turns its trigger on and sends it falling.
    void launch();

private:
    sky::Routine vanishTimer();
    static sky::Routine knock(sky::Ref<helicopterMove> heli, float turn);
    void shatter(sky::Collider2D* other);
    sky::RoutineHandle vanish_;
};
