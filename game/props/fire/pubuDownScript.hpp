#pragma once
// pubuDownScript: the foot of a waterfall. A helicopter flying into it is pulled in, held jiggling
// under the water for 1.5 s while the camera shakes, then spat out sideways (away from the side it
// came from) with a splash; 0.5 s later it is the child's again and the waterfall is ready for the
// next pass. The wave runs on the level, so the helicopter is always handed back.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

class helicopterMove;

class pubuDownScript : public sky::Component, public sky::ContactListener {
public:
    /// Sideways kick when pulled in and when spat out, units/s.
    static constexpr float kPull = 10, kSpit = 30;
    /// How far past itself the helicopter is aimed when spat out.
    static constexpr float kThrowDistance = 10;
    /// Seconds: pull-in before the hold, the hold, and the spit before the child steers again.
    static constexpr float kPullTime = 0.2f, kHold = 1.5f, kSpitTime = 0.5f;
    /// Seconds a splash is kept: every pass makes one, so they go again once their drops have fallen.
    static constexpr float kSplashLife = 1.5f;
    /// The slowed smoothing while held.
    static constexpr float kHeldSpeed = 0.1f;

    /// Splash templates for a helicopter spat out to the right and to the left.
    sky::TemplateRef rightPis, leftPis;
    /// World x of the splash for a throw to the right and to the left.
    float rightPenWater = 10.56f;
    float leftPenWater = 3.52f;
    /// Ready for the helicopter.
    bool isIn = true;
    /// The hold is over.
    bool isFinish = false;
    /// World x the helicopter is held at, under the falling water.
    float holdX = 8;
    /// Held heights: below `lowY` it is held at `lowHoldY`, above `highY` at `highY`.
    float lowY = -9.5f, lowHoldY = -9, highY = 10.5f;

    static void Reflect(sky::FieldList<pubuDownScript>& f);

    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    static sky::Routine wave(sky::Ref<pubuDownScript> self, sky::Ref<helicopterMove> heli, bool isLeft);
};
