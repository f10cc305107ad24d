/*
 * Three kinds of falling or breakable stones, each armed by an isIn flag that is cleared on the
 * first accepted contact so it reacts once. A single stone pushes the helicopter down when struck.
 * A pile gathers its bodies in Awake and, when the player enters its trigger, throws them
 * according to their distance from the helicopter. A ceiling trigger releases a list of stones one
 * after another. The pile also looks for the single-stone component on its bodies, to decide which
 * may become triggers.
 */
#include "game/props/stones/StoneScript.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/zuvTool.hpp"
#include "game/props/stones/stonesTools.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

// ---- the single stone -----------------------------------------------------------------------------

void StoneScript::Reflect(sky::FieldList<StoneScript>& f) {
    f.Field("mCollider", &StoneScript::mCollider)
        .Field("isIn", &StoneScript::isIn)
        .Field("force", &StoneScript::force)
        .Field("isDrop", &StoneScript::isDrop)
        .Field("isjingya", &StoneScript::isjingya)
        .Field("isVolume", &StoneScript::isVolume)
        .Field("audioName", &StoneScript::audioName);
}

void StoneScript::Start() {
    if (!mCollider) mCollider = GetComponent<sky::Collider2D>();
    if (!mCollider) sky::Log::Warning("StoneScript on \"" + Go().Path() + "\" has no collider: it never hits anything");
    // Arms the stone whatever value the data file loaded into isIn.
    isIn = true;
}

void StoneScript::OnCollisionEnter2D(const sky::Collision2D& collision) {
    if (!isIn || !stones::IsPlayer(collision.gameObject)) return;
    Hit(stones::HelicopterOf(collision.gameObject));
}

// Checks isIn itself, so it is also sound to call without going through the collision callback. A
// null helicopter still uses up the stone and plays its sound, but nothing is pushed.
void StoneScript::Hit(helicopterMove* heli) {
    if (!isIn) return;
    if (auto* c = mCollider.Get()) c->SetEnabled(false);
    isIn = false;
    if (isDrop && heli) {
        if (isjingya) heli->shengqibiaoqing();
        // A helicopter already dropping fast, or one the child is not flying, keeps its drift.
        if (heli->currVel.y > kDriftFloor && heli->state == helicopterState::fly) {
            // The floor is tested before the subtraction, so a helicopter just above kDriftFloor
            // can end up almost a full force below it. Its target becomes the present position,
            // replacing whatever it was set to before the hit.
            heli->currVel.y -= force;
            heli->targetPosition = heli->GetTransform().Position();
        }
    }
    // Independent of isDrop and of whether the push was applied.
    if (isVolume)
        if (auto* audio = App::MgrAudio()) audio->Play(audioName, false, 1, 1);
}

// ---- the pile -------------------------------------------------------------------------------------

void centerStroneScript::Reflect(sky::FieldList<centerStroneScript>& f) {
    f.Field("collisionForce", &centerStroneScript::collisionForce)
        .Field("helicopterCom", &centerStroneScript::helicopterCom)
        .Field("isIn", &centerStroneScript::isIn);
}

void centerStroneScript::Awake() {
    mStoneDic.clear();
    // Only grandchildren are collected: a body on a direct child, or one nested deeper, is not
    // part of the burst. Distances stay at kUnmeasured until Burst fills them in.
    for (std::size_t i = 0; i < Go().ChildCount(); ++i) {
        sky::GameObject* child = Go().Child(i);
        for (std::size_t j = 0; j < child->ChildCount(); ++j)
            if (auto* body = child->Child(j)->GetComponent<sky::Rigidbody2D>())
                mStoneDic.push_back({sky::Ref<sky::Rigidbody2D>(body), kUnmeasured});
    }
    if (mStoneDic.empty())
        sky::Log::Warning("centerStroneScript on \"" + Go().Path() + "\" has no stones (bodies two levels down): its burst throws nothing");
}

void centerStroneScript::Start() { isIn = true; }

void centerStroneScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isIn || !stones::IsPlayer(other)) return;
    // A helicopter set in the data wins, then the level's, then the one the touching collider
    // belongs to. If none is found the burst still happens, centred on the touching object.
    if (!helicopterCom) helicopterCom = stones::LevelHelicopter();
    if (!helicopterCom) helicopterCom = stones::HelicopterOf(&other->Go());
    if (auto* own = GetComponent<sky::Collider2D>()) own->SetEnabled(false);
    if (auto* audio = App::MgrAudio()) audio->Play("stone break", false, 1, 1);
    helicopterMove* heli = helicopterCom.Get();
    if (heli) heli->jingyabiaoqing();
    isIn = false;
    sky::Vec3 c = heli ? heli->GetTransform().Position() : other->Go().GetTransform().Position();
    Burst(sky::Vec2(c.x, c.y));
}

// Works in two passes: first every remaining stone changes layer and is measured from c, then the
// stones are released from nearest to farthest. Nothing starts moving until all distances are
// known.
void centerStroneScript::Burst(sky::Vec2 c) {
    for (Stone& s : mStoneDic) {
        sky::Rigidbody2D* body = s.body.Get();
        if (!body) continue;
        body->Go().SetLayer(stones::kDebrisLayer);
        s.value = glm::length(body->Position() - c);
    }
    // Sorting a copy leaves mStoneDic in child order, and the stable sort keeps that order for
    // stones at equal distance.
    std::vector<Stone> order = mStoneDic;
    std::stable_sort(order.begin(), order.end(), [](const Stone& a, const Stone& b) { return a.value < b.value; });
    for (const Stone& s : order) {
        sky::Rigidbody2D* body = s.body.Get();
        if (!body) continue;
        const float d = s.value;
        // The mass must be set before the impulses, which multiply by it. An impulse divided by
        // mass is a change of speed, so the random mass cancels out of the throw and matters only
        // for spin and later contacts.
        body->SetMass(sky::Random::Range(0.9f, 1.1f));
        if (d < kNear) {
            // Impulses act only on dynamic bodies, so the type changes first.
            body->SetBodyType(sky::RigidbodyType2D::Dynamic);
            // The direction comes from collisionForce alone, not from where the stone lies. A
            // stone 0.5 inside kNear with a draw of 2 gains 2 * 0.5 = 1 times collisionForce in
            // velocity.
            body->AddForce(collisionForce * sky::Random::Range(2.0f, 3.0f) * (kNear - d) * body->Mass(), sky::ForceMode2D::Impulse);
            body->AddTorque(sky::Random::Range(1.0f, 5.0f), sky::ForceMode2D::Impulse);
        } else if (d < kFar) {
            body->SetBodyType(sky::RigidbodyType2D::Dynamic);
            // In this middle ring the push no longer depends on distance, and the spin is weaker.
            body->AddForce(collisionForce * sky::Random::Range(2.0f, 3.0f) * body->Mass(), sky::ForceMode2D::Impulse);
            body->AddTorque(sky::Random::Range(0.1f, 1.0f), sky::ForceMode2D::Impulse);
        } else {
            // Far stones get no push; they just start to fall within half a second. The reference
            // is looked up again after the delay because the stone may be gone by then.
            sky::Ref<sky::Rigidbody2D> later = s.body;
            zuvTool::YieldMethod(this, sky::Random::Range(0.0f, 0.5f), [later] {
                if (auto* b = later.Get()) b->SetBodyType(sky::RigidbodyType2D::Dynamic);
            });
        }
        // The stones above the helicopter must not land on it and knock it about as well.
        if (body->Position().y > c.y)
            if (body->Go().GetComponent<StoneScript>())
                if (auto* col = body->Go().GetComponent<sky::Collider2D>()) col->SetTrigger(true);
    }
}

// ---- the ceiling ----------------------------------------------------------------------------------

void topStoneTrigger::Reflect(sky::FieldList<topStoneTrigger>& f) {
    f.Field("StonesRig", &topStoneTrigger::StonesRig).Field("isIn", &topStoneTrigger::isIn);
}

void topStoneTrigger::Start() {
    // Unlike the other two kinds, isIn is not set here, so its default or loaded value decides
    // whether the trigger is armed.
    if (StonesRig.empty()) sky::Log::Warning("topStoneTrigger on \"" + Go().Path() + "\" has no stones (StonesRig): nothing drops");
}

void topStoneTrigger::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isIn || !other || other->Go().Tag() != "HelicopterBody") return;
    // Cleared before the routine starts, so another contact during the drop cannot begin a second
    // one.
    isIn = false;
    StartRoutine(drop());
}

sky::Routine topStoneTrigger::drop() {
    // List order is drop order. The first stone falls at once and the fifth after four random
    // gaps, between 4 * kGapMin and 4 * kGapMax seconds. An empty entry still takes up its gap.
    for (std::size_t i = 0; i < StonesRig.size(); ++i) {
        if (auto* b = StonesRig[i].Get()) b->SetBodyType(sky::RigidbodyType2D::Dynamic);
        co_await sky::WaitSeconds{sky::Random::Range(kGapMin, kGapMax)};
    }
}
