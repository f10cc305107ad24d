// HingeJointMoveOne: letting the single rope down and the winding steps that bring the dinosaur up.
#include "game/rope/HingeJointMoveOne.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/player/helicopterMove.hpp"
#include "game/rope/RopeLinks.hpp"

#include <algorithm>
#include <cmath>

using sky::Rigidbody2D;
using sky::Vec3;
namespace links = rope_links;

void HingeJointMoveOne::Reflect(sky::FieldList<HingeJointMoveOne>& f) {
    f.Field("ladder", &HingeJointMoveOne::ladder)
        .Field("restoreSpeed", &HingeJointMoveOne::restoreSpeed)
        .Field("isRestore", &HingeJointMoveOne::isRestore)
        .Field("rigidLadder", &HingeJointMoveOne::rigidLadder)
        .Field("helicopterCom", &HingeJointMoveOne::helicopterCom)
        .Field("initialY", &HingeJointMoveOne::initialY)
        .Field("repairDragon", &HingeJointMoveOne::repairDragon)
        .Field("addForceCoe", &HingeJointMoveOne::addForceCoe)
        .Field("restoreAngluar", &HingeJointMoveOne::restoreAngluar)
        .Field("releaseList", &HingeJointMoveOne::releaseList)
        .Field("isPlayAudio", &HingeJointMoveOne::isPlayAudio);
}

// Both lists get one entry per child, even for a child without a body, so rigidLadder[i] and
// initialY[i] describe the same link. The heights have to be read before anything moves the links,
// since HingeJoint2DRestore lowers each link to them.
void HingeJointMoveOne::Awake() {
    rigidLadder.clear();
    initialY.clear();
    if (!ladder) return;
    for (std::size_t i = 0; i < ladder->ChildCount(); ++i) {
        sky::GameObject* link = ladder->Child(i);
        rigidLadder.emplace_back(link->GetComponent<Rigidbody2D>());
        initialY.push_back(link->GetTransform().LocalPosition().y);
    }
}

void HingeJointMoveOne::Start() {
    helicopterCom = GetComponent<helicopterMove>();
    resetDrag();
}

float HingeJointMoveOne::FirstX() const {
    Rigidbody2D* f = rigidLadder.empty() ? nullptr : rigidLadder.front().Get();
    return f ? links::Local(f).x : 0.0f;
}

void HingeJointMoveOne::disableHingeJoint2D() {
    for (auto& ref : rigidLadder)
        if (Rigidbody2D* rb = ref.Get()) links::Freeze(rb, false);
}

void HingeJointMoveOne::enableHingeJoint2D() {
    for (auto& ref : rigidLadder)
        if (Rigidbody2D* rb = ref.Get()) links::Release(rb, restoreAngluar, false);
}

// With isHMove the x is read again for each link but does not drift: the first link is given its
// own x back, and the others then line up with it.
void HingeJointMoveOne::SetLocalPositionHingeJoint2D(const Vec3& setPosition, bool isHMove) {
    for (auto& ref : rigidLadder)
        if (Rigidbody2D* rb = ref.Get()) {
            Vec3 p = setPosition;
            if (isHMove) p.x = FirstX();
            rb->GetTransform().SetLocalPosition(p);
        }
}

// Scaling by mass gives light and heavy links the same push: with dir.x 2 and addForceCoe 1, a
// link of mass 0.5 gets force 1 and so acceleration 2. The y of dir is ignored.
void HingeJointMoveOne::AddForceHingeJoint2D(const Vec3& dir, sky::ForceMode2D mode) {
    for (auto& ref : rigidLadder)
        if (Rigidbody2D* rb = ref.Get()) rb->AddForce(sky::Vec2(dir.x * rb->Mass() * addForceCoe, 0), mode);
}

void HingeJointMoveOne::setDrag(float drag, float angularDrag) {
    for (auto& ref : rigidLadder)
        if (Rigidbody2D* rb = ref.Get()) {
            rb->SetDrag(drag);
            rb->SetAngularDrag(angularDrag);
        }
}

void HingeJointMoveOne::resetDrag() { setDrag(0, 0.05f); }

// The two bounds may come in either order and are inclusive. One range serves both units per
// second and degrees per second, so with -5 and 5 a link spinning at 6 fails even if it hardly
// moves sideways. An empty rope passes.
bool HingeJointMoveOne::checkHingeJoint2D(float checkMax, float checkMin) {
    float hi = std::max(checkMax, checkMin);
    float lo = std::min(checkMax, checkMin);
    for (auto& ref : rigidLadder) {
        Rigidbody2D* rb = ref.Get();
        if (!rb) continue;
        float vx = rb->Velocity().x;
        float w = rb->AngularVelocity();
        if (vx > hi || vx < lo || w > hi || w < lo) return false;
    }
    return true;
}

// The world turn comes last, so it decides the final angle when the strand's parent is itself
// rotated.
void HingeJointMoveOne::HingeJointrepairAngle() {
    for (auto& ref : rigidLadder)
        if (Rigidbody2D* rb = ref.Get()) {
            rb->GetTransform().SetLocalEulerAngles(Vec3(0, 0, restoreAngluar));
            rb->SetAngularVelocity(0);
            links::TurnTo(rb, restoreAngluar);
        }
}

// Lowers the links one step per physics step until none is above its authored height. It does not
// freeze them itself, so physics should already be off. moveTime works as a speed: 5 with a 0.02 s
// step gives a step of 0.1.
sky::Routine HingeJointMoveOne::HingeJoint2DRestore(float moveTime) {
    sky::Ref<HingeJointMoveOne> self(this);
    if (auto* audio = App::MgrAudio()) audio->RandomPlay(releaseList, false);
    while (true) {
        if (!self || !Go().IsAlive()) co_return;
        float step = moveTime * links::Step();
        float x = FirstX();
        bool allInPlace = true;
        for (std::size_t i = 0; i < rigidLadder.size(); ++i) {
            Rigidbody2D* rb = rigidLadder[i].Get();
            if (!rb) continue;
            // At or below its authored height counts: a link is never pulled back up.
            if (links::Local(rb).y - initialY[i] < 0.01f) continue;
            allInPlace = false;
            links::StepTowards(rb, x, initialY[i], step);
        }
        // Hinges and gravity come back for all links at once, since a link released early would
        // swing while its neighbours are still being placed. A rope without links gets here on the
        // first pass and still clears isRestore.
        if (allInPlace) {
            enableHingeJoint2D();
            isRestore = false;
            co_return;
        }
        co_await sky::WaitFixedStep{};
    }
}

// Makes a single winding step, so the caller has to start it repeatedly to bring the rope up. The
// links stay kinematic afterwards and hold their height between steps.
sky::Routine HingeJointMoveOne::HingeJoint2DMove(Vec3 dir, sky::Ref<sky::Component> control2, float waitSecond,
                                                 float moveTime, float determineValue, float upHeight) {
    sky::Ref<HingeJointMoveOne> self(this);
    co_await sky::WaitSeconds{waitSecond};
    // The rope or the dinosaur may have been destroyed during the wait, so both are checked before
    // any member is used.
    if (!self || !Go().IsAlive() || !IDragonHelper::Of(control2)) co_return;
    if (isPlayAudio) {
        if (auto* audio = App::MgrAudio()) audio->RandomPlay(releaseList, false);
        isPlayAudio = false;
    }
    disableHingeJoint2D();
    float step = moveTime * links::Step();
    float x = FirstX();
    for (auto& ref : rigidLadder)
        if (Rigidbody2D* rb = ref.Get()) links::StepTowards(rb, x, upHeight, step);
    // The last link, measured after its move, decides whether the rope is up: with upHeight 2, a y
    // of 1.95 is close enough. Until then the dinosaur is not drawn in.
    Rigidbody2D* last = rigidLadder.empty() ? nullptr : rigidLadder.back().Get();
    if (last && std::fabs(links::Local(last).y - upHeight) < 0.1f) {
        // The routine waits one physics step before touching the dinosaur, so the links are
        // straight and frozen by then.
        StartRoutine(moveSavePosition(control2, moveTime));
        HingeJointrepairAngle();
        disableHingeJoint2D();
    }
}

sky::Routine HingeJointMoveOne::moveSavePosition(sky::Ref<sky::Component> control2, float moveTime) {
    sky::Ref<HingeJointMoveOne> self(this);
    co_await sky::WaitFixedStep{};
    IDragonHelper* dino = IDragonHelper::Of(control2);
    // A step started just before the dinosaur was saved (and hidden) has nothing left to do: it
    // must not tell the dinosaur a second time.
    if (!self || !dino || !control2->Go().ActiveInHierarchy()) co_return;
    sky::Transform& t = control2->GetTransform();
    if (links::FacesBack(t)) {
        // Turned round on the hook: face forward first and start from the save point itself.
        Vec3 e = t.LocalEulerAngles();
        t.SetLocalEulerAngles(Vec3(e.x, 0, e.z));
        t.SetLocalPosition(Vec3(0, 0, 0));
    }
    // Covers a fraction of the remaining way, so each step is shorter than the last: moveTime 5
    // and a 0.02 s step give 0.1, taking a distance of 1 to 0.9, then 0.81. The seat is approached
    // but not hit exactly, hence the 0.1 tolerance below, reached after 22 such steps.
    t.SetLocalPosition(links::LerpXY(t.LocalPosition(), repairDragon.x, repairDragon.y, moveTime * links::Step()));
    if (links::DistanceXY(t.LocalPosition(), repairDragon) < 0.1f) dino->GetEvents().Trigger("beSaved");
}
