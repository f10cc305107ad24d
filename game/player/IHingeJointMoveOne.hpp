#pragma once
// What the helicopter and the dinosaur states ask of the single winch rope of the line helicopters.
// The rope folder's HingeJointMoveOne implements it next to sky::Component; see IHingeJointMove.hpp
// for how routines, `control2` and the flags work.
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody2d.hpp"

class IHingeJointMoveOne {
public:
    virtual ~IHingeJointMoveOne() = default;

    bool isRestore = false;
    float restoreSpeed = 10;
    /// Play a winch sound at the next winding step.
    bool isPlayAudio = false;

    virtual void disableHingeJoint2D() = 0;
    virtual void SetLocalPositionHingeJoint2D(const sky::Vec3& setPosition, bool isHMove) = 0;
    virtual void AddForceHingeJoint2D(const sky::Vec3& dir, sky::ForceMode2D mode) = 0;
    virtual void setDrag(float drag, float angularDrag) = 0;
    virtual void resetDrag() = 0;
    virtual bool checkHingeJoint2D(float checkMax, float checkMin) = 0;
    virtual sky::Routine HingeJoint2DRestore(float moveTime) = 0;
    virtual sky::Routine HingeJoint2DMove(sky::Vec3 dir, sky::Ref<sky::Component> control2, float waitSecond,
                                          float moveTime, float determineValue, float upHeight) = 0;
};
