#pragma once
// HingeJointMoveOne: the single winch rope of the line helicopters, on the helicopter object. One
// strand of hinged links under `ladder`: stowed with physics off while flying, let down to its
// authored hanging shape for a rescue, and wound up again with the dinosaur hanging on it.
#include "engine/core/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/player/IHingeJointMoveOne.hpp"

#include <string>
#include <vector>

class helicopterMove;

class HingeJointMoveOne : public sky::Component, public IHingeJointMoveOne {
public:
    /// Parent of the rope links.
    sky::Ref<sky::GameObject> ladder;
    // restoreSpeed, isRestore (IHingeJointMoveOne)
    std::vector<sky::Ref<sky::Rigidbody2D>> rigidLadder;
    sky::Ref<helicopterMove> helicopterCom;
    /// Each link's local y in the authored hanging shape.
    std::vector<float> initialY;
    /// The seat: local point under the helicopter's save point the dinosaur is drawn to.
    sky::Vec3 repairDragon{0, 0, 0};
    float addForceCoe = 1;
    /// World z angle of every link when physics comes on and when the rope is wound up.
    float restoreAngluar = 0;
    std::vector<std::string> releaseList{"release pull1", "release pull2"};
    // isPlayAudio (IHingeJointMoveOne)

    static void Reflect(sky::FieldList<HingeJointMoveOne>& f);

    void disableHingeJoint2D() override;
    void SetLocalPositionHingeJoint2D(const sky::Vec3& setPosition, bool isHMove) override;
    void AddForceHingeJoint2D(const sky::Vec3& dir, sky::ForceMode2D mode) override;
    void setDrag(float drag, float angularDrag) override;
    /// Drag 0, angular drag 0.05.
    void resetDrag() override;
    /// True when every link's horizontal and angular velocity lie within [lo, hi].
    bool checkHingeJoint2D(float checkMax, float checkMin) override;
    sky::Routine HingeJoint2DRestore(float moveTime) override;
    sky::Routine HingeJoint2DMove(sky::Vec3 dir, sky::Ref<sky::Component> control2, float waitSecond, float moveTime,
                                  float determineValue, float upHeight) override;
    /// Physics on for every link, turned to restoreAngluar.
    void enableHingeJoint2D();
    /// Straightens every link (restoreAngluar, no spin).
    void HingeJointrepairAngle();

    void Awake() override;
    void Start() override;

private:
    sky::Routine moveSavePosition(sky::Ref<sky::Component> control2, float moveTime);
    float FirstX() const;
};
