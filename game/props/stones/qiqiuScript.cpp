/*
 * Bursts balloons on a tap or a touch of the helicopter, and frees what a bunch carries. The bunch
 * and the group subscribe to taps in Awake and list their balloons in Start; a tap then leads to a
 * collider, the collider to a listed balloon, and that balloon to the shared burst. The free
 * balloon takes no taps: being seen sets its body moving and starts a height watch, and a
 * collision bursts it.
 */
#include "game/props/stones/qiqiuScript.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/props/stones/stonesTools.hpp"

// ---- the bunch ------------------------------------------------------------------------------------

void qiqiuScript::Reflect(sky::FieldList<qiqiuScript>& f) {
    f.Field("helicopterCom", &qiqiuScript::helicopterCom).Field("isIn", &qiqiuScript::isIn);
}

// Taps anywhere come here: the balloons are found by what lies under the finger.
void qiqiuScript::Awake() {
    if (auto* input = sky::InputSystem::Find(GetEngine())) input->Subscribe(this);
}

void qiqiuScript::Start() {
    // Both lists are rebuilt from the object itself: the hinges on this object alone, and its
    // direct children as the balloons.
    qiqiuJoint2D.clear();
    for (sky::HingeJoint2D* j : Go().GetComponents<sky::HingeJoint2D>()) qiqiuJoint2D.emplace_back(j);
    qiqiuList.clear();
    for (std::size_t i = 0; i < Go().ChildCount(); ++i) qiqiuList.emplace_back(Go().Child(i));
    if (qiqiuJoint2D.empty()) sky::Log::Warning("qiqiuScript on \"" + Go().Path() + "\" has no HingeJoint2D: it holds nothing to let go");
    isIn = true;
}

// The joints are disabled, not destroyed, so calling this again from the trigger or from another
// tap changes nothing.
void qiqiuScript::letGo() {
    for (const auto& j : qiqiuJoint2D)
        if (auto* joint = j.Get()) joint->SetEnabled(false);
}

void qiqiuScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isIn || !stones::IsPlayer(other)) return;
    if (!helicopterCom) helicopterCom = stones::LevelHelicopter();
    letGo();
}

void qiqiuScript::OnTap(const sky::Gesture& g) {
    if (!helicopterCom) helicopterCom = stones::LevelHelicopter();
    sky::Collider2D* hit = stones::BalloonUnder(GetEngine(), g);
    // The collider may sit on a part of the balloon, so OneOf climbs to the listed object. A
    // balloon from another bunch gives null, and this bunch ignores the tap.
    sky::GameObject* balloon = hit ? stones::OneOf(&hit->Go(), qiqiuList) : nullptr;
    if (!balloon) return;
    // This shuts the trigger path only. Taps do not look at isIn, so the other balloons of the
    // bunch can still be burst one by one.
    isIn = false;
    letGo();
    stones::BurstBalloon(balloon);
    sky::Ref<sky::GameObject> held(balloon);
    if (auto* tool = App::MgrTool())
        tool->YieldMethod(kHideDelay, [held] {
            if (auto* b = held.Get()) b->SetActive(false);
        });
}

// ---- the group ------------------------------------------------------------------------------------

void newqiqiuScript::Reflect(sky::FieldList<newqiqiuScript>& f) {
    f.Field("balloonHave", &newqiqiuScript::balloonHave)
        .Field("ballonNoHave", &newqiqiuScript::ballonNoHave)
        .Field("helicopterCom", &newqiqiuScript::helicopterCom);
}

// Taps anywhere come here: the balloons are found by what lies under the finger.
void newqiqiuScript::Awake() {
    if (auto* input = sky::InputSystem::Find(GetEngine())) input->Subscribe(this);
}

void newqiqiuScript::Start() {
    balloonList.clear();
    // Both parents feed one list, so a tap treats their balloons alike. Either parent may be
    // missing; the warning comes only when both are.
    for (sky::GameObject* parent : {balloonHave.Get(), ballonNoHave.Get()})
        if (parent)
            for (std::size_t i = 0; i < parent->ChildCount(); ++i) balloonList.emplace_back(parent->Child(i));
    if (!balloonHave && !ballonNoHave)
        sky::Log::Warning("newqiqiuScript on \"" + Go().Path() + "\" has no balloon parents (balloonHave, ballonNoHave): no tap bursts anything");
}

void newqiqiuScript::OnTap(const sky::Gesture& g) {
    if (!helicopterCom) helicopterCom = stones::LevelHelicopter();
    sky::Collider2D* hit = stones::BalloonUnder(GetEngine(), g);
    sky::GameObject* balloon = hit ? stones::OneOf(&hit->Go(), balloonList) : nullptr;
    if (!balloon) return;
    stones::BurstBalloon(balloon);
    if (auto* audio = App::MgrAudio()) audio->MultPlay("balloon_blast", 1, 1);
}

// ---- the free balloon -----------------------------------------------------------------------------

void newqiqiuSeeScript::Reflect(sky::FieldList<newqiqiuSeeScript>& f) {
    f.Field("mRigid", &newqiqiuSeeScript::mRigid).Field("isIn", &newqiqiuSeeScript::isIn).Field("isInC", &newqiqiuSeeScript::isInC);
}

void newqiqiuSeeScript::Start() {
    if (!mRigid) mRigid = GetComponent<sky::Rigidbody2D>();
    if (!mRigid) sky::Log::Warning("newqiqiuSeeScript on \"" + Go().Path() + "\" has no Rigidbody2D: it never floats up");
    isIn = isInC = true;
}

void newqiqiuSeeScript::OnBecameVisible() {
    if (!isIn) return;
    sky::Rigidbody2D* body = mRigid.Get();
    if (!body) return;
    // Only the body type changes here, so the rise has to come from forces set up elsewhere, such
    // as the body's gravity scale.
    body->SetBodyType(sky::RigidbodyType2D::Dynamic);
    isIn = false;
    StartRoutine(floatAway());
}

sky::Routine newqiqiuSeeScript::floatAway() {
    while (true) {
        co_await sky::WaitFixedStep{};
        if (GetTransform().Position().y > kGoneHeight) {
            // The routine ends right after this, so the removal is requested once and not on every
            // step of the delay.
            GetEngine().Destroy(&Go(), kGoneDelay);
            co_return;
        }
    }
}

void newqiqiuSeeScript::OnCollisionEnter2D(const sky::Collision2D& collision) {
    if (!isInC || !stones::IsPlayer(collision.gameObject)) return;
    // isInC is separate from isIn, so the balloon can burst whether or not it has begun to float,
    // but only once.
    isInC = false;
    stones::BurstBalloon(&Go());
    if (auto* audio = App::MgrAudio()) audio->MultPlay("balloon_blast", 1, 1);
}
