#pragma once
// What the helicopter and the dinosaur states ask of a rope ladder or extractor. The rope folder's
// HingeJointMove implements it next to sky::Component; the helicopter finds it on its own object
// and holds it as a Ref<sky::Component> (`helicopterMove::hingeJointMove`), so nobody here knows the
// rope's class.
//
// The three flags are data, not accessors, so the component's field list names them as authors and
// the dinosaur states do ("isRestore", "restoreSpeed", "isPlayerAudio").
//
// Routines: the operations returning sky::Routine do nothing until the caller starts them on a
// component of its choice (the dinosaur states start them on the dinosaur, so they end when the
// dinosaur is deactivated). A routine holds the rope through a Ref and ends quietly when the rope
// or the helicopter is gone. `control2` is the rescued dinosaur's controller (an IDragonHelper);
// it is checked at every step and a routine whose dinosaur is gone ends.
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody2d.hpp"

class IHingeJointMove {
public:
    virtual ~IHingeJointMove() = default;

    /// True while the ladder is being let down (set by the caller before HingeJoint2DRestore).
    bool isRestore = false;
    /// Set to 5 by the "waitJump" state; the ladder itself does not read it.
    float restoreSpeed = 10;
    /// Play a winch sound at the next winding step.
    bool isPlayerAudio = false;

    /// Physics off for every link (isTo0: side links back under the strand's first link).
    virtual void disableHingeJoint2D(bool isTo0) = 0;
    /// Stacks every link at the local position (isHMove: each x just left of the first link's).
    virtual void SetLocalPositionHingeJoint2D(const sky::Vec3& setPosition, bool isHMove) = 0;
    /// A sideways push on the side ropes (x of `dir`, scaled by each link's mass).
    virtual void AddForceHingeJoint2D(const sky::Vec3& dir, sky::ForceMode2D mode) = 0;
    /// Damping of the centre strand while a dinosaur climbs / back to normal.
    virtual void setDrag() = 0;
    virtual void resetDrag() = 0;
    /// True when no link moves or turns faster than the bounds (see the rope's comment).
    virtual bool checkHingeJoint2D(float checkMax, float checkMin) = 0;
    /// Lets the ladder down to its authored hanging shape, then hands it to physics.
    virtual sky::Routine HingeJoint2DRestore(float moveTime) = 0;
    /// One winding step after `waitSecond` (the "finished" state starts one per physics step).
    virtual sky::Routine HingeJoint2DMove(sky::Vec3 dir, sky::Ref<sky::Component> control2, float waitSecond,
                                          float moveTime, float determineValue, float upHeight) = 0;
    /// The extractor's rescue: up, the dinosaur hops in, back down, then "beSaved".
    virtual sky::Routine HingeJoint2DAllMove(sky::Ref<sky::Component> control2, float waitTime) = 0;
};
