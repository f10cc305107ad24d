#pragma once
// What the helicopter asks of its rope ladder or extractor (the winch rope component of the rope
// folder implements this next to sky::Component). Declared here so the helicopter can roll the
// ladder up at start and make its side ropes trail while flying without knowing the rope's type.
#include "engine/core/math.hpp"
#include "engine/physics/rigidbody2d.hpp"

class IHingeJointMove {
public:
    virtual ~IHingeJointMove() = default;
    /// Physics off for every link (isTo0: also zero their local rotations).
    virtual void disableHingeJoint2D(bool isTo0) = 0;
    /// Stacks every link at the local position (isHMove: each x just left of the first link's).
    virtual void SetLocalPositionHingeJoint2D(const sky::Vec3& setPosition, bool isHMove) = 0;
    /// A sideways push on the side ropes (x of `dir`, scaled by each link's mass).
    virtual void AddForceHingeJoint2D(const sky::Vec3& dir, sky::ForceMode2D mode) = 0;
};
