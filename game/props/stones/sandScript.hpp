#pragma once
// The sand and the drifting things. sandScript: a sand wind zone that drags the helicopter left,
// hardest next to its source (`sandObject`) and fading to nothing `totalCount` away; its sound
// fades in while the helicopter is inside and out after it leaves. broadScript: a drifting board,
// nudged along whenever it has come to rest, every 10 to 15 s. bubblebaozha: a bubble that bursts
// when the helicopter flies into it.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

#include <string>

namespace sky {
class Animator;
class AudioSource;
class Rigidbody2D;
} // namespace sky
class helicopterMove;

class sandScript : public sky::Component, public sky::ContactListener {
public:
    /// Volume fade rate (interpolation factor per second) and how close counts as there.
    static constexpr float kFade = 3, kFadeSnap = 0.01f;

    /// Where the wind comes from.
    sky::Ref<sky::GameObject> sandObject;
    float XForce = 1;
    /// The distance from `sandObject` at which the drag reaches zero.
    float totalCount = 51;
    sky::Ref<helicopterMove> helicopterCom;
    sky::Ref<sky::AudioSource> myAs;
    /// The wind's looping clip; empty: a silent wind.
    std::string sandVolume;
    sky::RoutineHandle startCoro, endCoro;

    static void Reflect(sky::FieldList<sandScript>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerStay2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;
    /// The drag for one physics step on a helicopter whose collider is `d` from the source.
    float DragStep(float d) const;

private:
    sky::Routine fade(float to);
};

class broadScript : public sky::Component {
public:
    /// Below this squared speed the board counts as at rest.
    static constexpr float kRestSpeed2 = 0.3f;
    static constexpr float kPush = 5;
    static constexpr float kWaitMin = 10, kWaitMax = 15;

    sky::Ref<sky::Rigidbody2D> mRigid;

    static void Reflect(sky::FieldList<broadScript>& f);

    void Start() override;

private:
    sky::Routine drift();
};

class bubblebaozha : public sky::Component, public sky::ContactListener {
public:
    sky::Ref<sky::Animator> mAnima;
    bool isin = true;

    static void Reflect(sky::FieldList<bubblebaozha>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
};
