#pragma once
// HingeJointMove: the winch of a rope ladder or an extractor, on the helicopter object.
//
// The ladder is three strands of hinged links (right rope, left rope, centre strand with the
// rungs) under one assembly object. While the helicopter flies, the links sit stacked at a hidden
// height with physics off; for a rescue they are let down to the shape they were authored in and
// handed to physics; after the dinosaur has hopped on, winding steps bring them up again while the
// dinosaur is drawn to its seat. The extractor variant moves the whole assembly up and back with
// its links held in their authored shape.
//
// Link positions are local to the link's strand parent. Every link list is filled when the
// component is created, in child order; a child without a body leaves an empty entry.
#include "engine/core/engine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/player/IHingeJointMove.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class helicopterMove;

class HingeJointMove : public sky::Component, public IHingeJointMove {
public:
    /// Parents of the right rope, the left rope and the centre strand.
    sky::Ref<sky::GameObject> ladderRight, ladderLeft, ladderCenter;
    // isRestore (IHingeJointMove)
    std::vector<sky::Ref<sky::Rigidbody2D>> rigidRight, rigidLeft, rigidCenter;
    /// The helicopter on the same object (first frame).
    sky::Ref<helicopterMove> helicopterCom;
    /// Each link's local y and x in the authored hanging shape.
    std::vector<float> initialYR, initialYL, initialYC;
    std::vector<float> initialXR, initialXL, initialXC;
    // restoreSpeed (IHingeJointMove)
    /// The seat: local point under the helicopter's save point a rescued dinosaur is drawn to.
    sky::Vec3 repairDragon{0, 0, 0};
    /// Multiplier of the sideways push.
    float addForceCoe = 1;
    /// World z angle given to the side-rope links when physics comes back on.
    float restoreAngle = -179;
    /// The whole assembly (first frame: the parent of ladderRight) and its rest height.
    sky::Ref<sky::GameObject> ladderAll;
    float initialYAll = 0;
    // isPlayerAudio (IHingeJointMove)
    std::vector<std::string> releaseList{"release pull1", "release pull2"};
    /// Local y the extractor assembly is raised to.
    float HingeExtractHeight = 1.6f;
    std::vector<std::string> jumpAudioList{"jump1", "jump2", "jump3"};
    /// Saved joint limits of the side links by link object id (setLimits / resetLimits).
    std::unordered_map<std::uint64_t, sky::Vec2> limitDic;

    static void Reflect(sky::FieldList<HingeJointMove>& f);

    // IHingeJointMove --------------------------------------------------------------------------
    void disableHingeJoint2D(bool isTo0) override;
    void SetLocalPositionHingeJoint2D(const sky::Vec3& setPosition, bool isHMove) override;
    void AddForceHingeJoint2D(const sky::Vec3& dir, sky::ForceMode2D mode) override;
    /// Centre strand: drag 15, angular drag 2 / drag 4, angular drag 0.05.
    void setDrag() override;
    void resetDrag() override;
    /// False as soon as a link's horizontal velocity leaves [lo, hi] or its angular velocity
    /// (degrees per second) leaves [lo + 1, hi], lo and hi being the smaller and larger argument.
    bool checkHingeJoint2D(float checkMax, float checkMin) override;
    sky::Routine HingeJoint2DRestore(float moveTime) override;
    sky::Routine HingeJoint2DMove(sky::Vec3 dir, sky::Ref<sky::Component> control2, float waitSecond, float moveTime,
                                  float determineValue, float upHeight) override;
    sky::Routine HingeJoint2DAllMove(sky::Ref<sky::Component> control2, float waitTime) override;

    // The rest of the winch ------------------------------------------------------------------
    /// Gravity scale 0 / 1 for every link.
    void hingeJointClearGravity();
    void hingeJointSetGravity();
    /// Physics on for every link: side links turned to restoreAngle, centre links to restoreCenter.
    void enableHingeJoint2D(float restoreCenter);
    /// All links drag 15 (angular drag 1 centre and left, 2 right) / drag 4, angular drag 0.05.
    void setAllDrag();
    void resetAllDrag();
    /// Side links' joint limits to -45..45, the old ones kept in limitDic / put back.
    void setLimits();
    void resetLimits();
    /// One link: still, kinematic, every joint's enabled flag = isenAble, no gravity.
    void disableHingeJoint2D(sky::Rigidbody2D* item, bool isenAble);
    /// One link: dynamic, world z angle -179, every joint on, gravity 1.
    void enableHingeJoint2D(sky::Rigidbody2D* item, bool isenAble);
    /// Every link to a world position (isHMove: x back to the strand's first link's local x).
    void SetPositionHingeJoint2D(const sky::Vec3& setPosition, bool isHMove);

    void Awake() override;
    void Start() override;

private:
    sky::Routine moveSavePosition(sky::Ref<sky::Component> control2, float moveTime);
    sky::Routine dragonMove2D(sky::Ref<sky::Component> control2);
    sky::Routine HingeJoint2DAllResotre(sky::Ref<sky::Component> control2);
    /// Every link: local and body angle -179.9, no spin.
    void HingeJointrepairAngle();

    /// Every link back at its authored local x-y.
    void HoldAuthoredShape();
    /// Gives the helicopter the body type it had before the extractor held it still.
    void ReleaseHelicopterBody();
    bool heldStill_ = false;
    sky::RigidbodyType2D bodyTypeBeforeExtract_ = sky::RigidbodyType2D::Dynamic;
    /// The helicopter is still there (this component lives on it).
    bool HelicopterAlive() const;
};
