#pragma once
// The balloons. qiqiuScript: a bunch of balloons (its direct children, on the balloon layer) holding
// a load by hinges on its own object: the helicopter flying in, or a tap on one balloon, lets the
// load go; a tapped balloon bursts, its string falls, and it is hidden 10 s later.
// newqiqiuScript: a group of balloons under two parents; a tapped one bursts with a bang.
// newqiqiuSeeScript: a free balloon that floats up once seen, bursts when the helicopter touches it,
// and is removed a second after it has floated above 30.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/input/gesture.hpp"
#include "engine/physics/contact.hpp"
#include "engine/render/draw.hpp"

#include <vector>

namespace sky {
class HingeJoint2D;
class Rigidbody2D;
} // namespace sky
class helicopterMove;

class qiqiuScript : public sky::Component, public sky::ContactListener, public sky::GestureListener {
public:
    /// Seconds from a burst to hiding the balloon.
    static constexpr float kHideDelay = 10;

    std::vector<sky::Ref<sky::GameObject>> qiqiuList;
    std::vector<sky::Ref<sky::HingeJoint2D>> qiqiuJoint2D;
    sky::Ref<helicopterMove> helicopterCom;
    bool isIn = false;

    static void Reflect(sky::FieldList<qiqiuScript>& f);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTap(const sky::Gesture& g) override;

private:
    void letGo();
};

class newqiqiuScript : public sky::Component, public sky::GestureListener {
public:
    sky::Ref<sky::GameObject> balloonHave, ballonNoHave;
    std::vector<sky::Ref<sky::GameObject>> balloonList;
    sky::Ref<helicopterMove> helicopterCom;

    static void Reflect(sky::FieldList<newqiqiuScript>& f);

    void Awake() override;
    void Start() override;
    void OnTap(const sky::Gesture& g) override;

};

class newqiqiuSeeScript : public sky::Component, public sky::ContactListener, public sky::VisibilityListener {
public:
    /// Above this height the balloon has floated away and is removed a second later.
    static constexpr float kGoneHeight = 30, kGoneDelay = 1;

    sky::Ref<sky::Rigidbody2D> mRigid;
    bool isIn = true, isInC = true;

    static void Reflect(sky::FieldList<newqiqiuSeeScript>& f);

    void Start() override;
    void OnBecameVisible() override;
    void OnCollisionEnter2D(const sky::Collision2D& collision) override;

private:
    sky::Routine floatAway();
};
