#pragma once
// What the helicopter asks of its single winch rope (implemented by the rope folder's single-rope
// component next to sky::Component): switch the links' physics off and stow them at start.
#include "engine/core/math.hpp"

class IHingeJointMoveOne {
public:
    virtual ~IHingeJointMoveOne() = default;
    virtual void disableHingeJoint2D() = 0;
    virtual void SetLocalPositionHingeJoint2D(const sky::Vec3& setPosition, bool isHMove) = 0;
};
