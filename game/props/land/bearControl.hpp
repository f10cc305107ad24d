#pragma once
// bearControl: a bear drawn by a state-machine animator. While it is on screen the helicopter's
// cannon is on; a shot bounces off it, and when it is armed it plays its hurt state. It breathes on
// a fixed cycle: re-armed shortly after each breath starts, and out of "huxi2" back to normal at
// the end of each one.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"
#include "engine/render/draw.hpp"

namespace sky {
class Animator;
}
class helicopterMove;

class bearControl : public sky::Component, public sky::VisibilityListener, public sky::ContactListener {
public:
    float resetTime = 0.5f;
    float huxiTime = 5;
    /// A hit may start the hurt state.
    bool isReset = false;
    sky::Ref<sky::Animator> bearAnimator;
    /// The animator's current state on layer 0, as of the last frame.
    std::string stateInfo;
    sky::Ref<helicopterMove> helicopterCom;

    static void Reflect(sky::FieldList<bearControl>& f);

    void Start() override;
    void Update() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnCollisionEnter2D(const sky::Collision2D& c) override;

private:
    sky::Routine breathe();
    helicopterMove* helicopter();
};

// bearShootArea: a zone in which the cannon is on, for bears the helicopter may meet before it
// sees them.
class bearShootArea : public sky::Component, public sky::ContactListener {
public:
    sky::Ref<helicopterMove> helicopterCom;

    static void Reflect(sky::FieldList<bearShootArea>& f);

    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;
};
