#pragma once
// What the two swinging electric balls (impactLeft, impactRight) share: each hangs at the end of its
// own chain of bodies. The left one is pushed away from its partner when the level starts; when a
// ball swings into the other (both are tagged "thunderBall") it crackles, throws a star and a bolt
// out of the meeting point, flashes its effect objects and pushes its partner away in turn, so the
// two knock each other for the whole level. The pushes run on the level, so they carry on while a
// ball's own object is off.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <vector>

#include "engine/animation/skeleton_animation.hpp"
#include "engine/physics/rigidbody2d.hpp"

class impactBall : public sky::Component, public sky::ContactListener {
public:
    /// Speed of a push (units per second given to the ball, as an impulse of 10 × its mass).
    static constexpr float kPush = 10;
    /// A push arms the pushed ball for a knock this much later, seconds.
    static constexpr float kArm = 0.1f;

    /// The partner ball's object.
    sky::Ref<sky::GameObject> beForceTarget;
    /// Spark thrown out of the meeting point (rigid body and a colour), and the bolt shown there.
    sky::TemplateRef star, Thunder;
    /// Objects switched on at each knock and off 1.5 s later.
    std::vector<sky::Ref<sky::GameObject>> thunderEffectObject;
    /// The arc between the balls ("lighting").
    sky::Ref<sky::SkeletonAnimation> elecAnima;
    /// Armed for a knock.
    bool isCheck = false;

    void OnCollisionEnter2D(const sky::Collision2D& c) override;

    /// The push of this ball's side: its chain stopped, the ball kicked away from its partner, and
    /// 0.1 s later it is armed. Runs on the level's routine host.
    static sky::Routine Push(sky::Ref<impactBall> ball);
    /// Starts this ball's push on the level (on the ball outside a level).
    void StartPush();

protected:
    /// -1 for the left ball (pushed left), +1 for the right one.
    virtual float Side() const = 0;
    virtual sky::Rigidbody2D* OwnBody() = 0;
    virtual std::vector<sky::Ref<sky::Rigidbody2D>>& Chain() = 0;
    virtual sky::GameObject* EffectsParent() = 0;
    /// Collects the bodies of `all`'s direct children into `out`.
    static void Collect(sky::GameObject* all, std::vector<sky::Ref<sky::Rigidbody2D>>& out);
};
