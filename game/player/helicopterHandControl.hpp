#pragma once
// helicopterHandControl: the jointed grabbing hand of the hand and box-hand helicopters. It reads
// the hand's links (children of frontHand and behindHand that carry a body and a hinge) and lets the
// dinosaur states bend them to an angle, lock or free their hinges, and switch their physics.
// An index outside a list does nothing.
#include "engine/core/engine.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

#include <vector>

/// One link of the hand.
struct handData {
    sky::Ref<sky::GameObject> handTransform;
    sky::Ref<sky::HingeJoint2D> handHinge;
    sky::Ref<sky::Rigidbody2D> handRigid;
    /// The hinge's limits (lower, upper, degrees) when the hand was first read.
    sky::Vec2 initialLimit{0, 0};
    /// Whether the hinge's limits were switched on then: a lock switches them on, and unlocking
    /// gives the hinge back its own setting (a free joint must swing freely again).
    bool initialUseLimits = false;
    /// Angle the link is driven to, degrees.
    float rotationValue = 0;
    /// Keep driving the link every physics step.
    bool isRotation = false;
};

class helicopterHandControl : public sky::Component {
public:
    sky::Ref<sky::GameObject> frontHand, behindHand;
    /// The object carrying the hinges that connect the hand.
    sky::Ref<sky::GameObject> connectJoint;
    /// Where the dinosaur states hang a held dinosaur or box.
    sky::Ref<sky::GameObject> frontTemporaryParent, behindTemporaryParent, boxTemporaryParent;
    std::vector<handData> frontHandDataList, behindHandDataList;

    static void Reflect(sky::FieldList<helicopterHandControl>& f);

    handData* getFrontHandData(int index);
    handData* getBehindHandData(int index);
    int getFrontHandDataCount() const { return static_cast<int>(frontHandDataList.size()); }
    int getBehindHandDataCount() const { return static_cast<int>(behindHandDataList.size()); }
    /// Drives a link to `rotationValue`: after this physics step, and with `isRotation` after every
    /// later one until a call sets it false.
    void setFrontHandRotation(int index, float rotationValue, bool isRotation);
    void setBehindHandRotation(int index, float rotationValue, bool isRotation);
    /// Changes the driven angle, only while the link is being driven.
    void setFrontRotationValue(int index, float rotationValue);
    void setBehindRotationValue(int index, float rotationValue);
    /// Locks the front and back link of `index` at one angle; only when both hands have that link.
    void setHandLimit(int index, float rotationValue);
    void setFrontHandLimit(int index, float rotationValue);
    void setBehindHandLimit(int index, float rotationValue);
    void restoreFrontLimits(int index);
    void restoreBehindLimits(int index);
    /// Enables or disables hinge number `index` of the hinges on connectJoint.
    void handHingeJointControl(int index, bool enabledValue);
    /// Every back link, then every front link: body type (0 dynamic, 1 kinematic, 2 static), gravity
    /// scale, hinge enabled.
    void setGravityAndEnableHingeJoint(float gravityScaleValue, bool enabledValue, int rigid2D);

    /// Creation: without both hands the component switches itself off.
    void Awake() override;
    /// Reads the links.
    void Start() override;

private:
    void ReadLinks(const sky::Ref<sky::GameObject>& parent, std::vector<handData>& out);
    void Drive(std::vector<handData>& list, int index, float rotationValue, bool isRotation);
    sky::Routine DriveRoutine(bool front, int index);
    static void Lock(handData* d, float rotationValue);
    static void Restore(handData* d);
    bool read_ = false;
};
