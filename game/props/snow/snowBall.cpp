#include "game/props/snow/snowBall.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/zuvTool.hpp"
#include "game/props/snow/snowTools.hpp"

// snowPool ---------------------------------------------------------------------------------------

void snowPool::Reflect(sky::FieldList<snowPool>& f) { f.Field("poolList", &snowPool::poolList); }

sky::GameObject* snowPool::TakeInactive() const {
    for (auto& ball : poolList)
        if (ball && !ball->ActiveSelf()) return ball.Get();
    return nullptr;
}

// createSnowScript -------------------------------------------------------------------------------

void createSnowScript::Reflect(sky::FieldList<createSnowScript>& f) {
    f.Field("leftOffset", &createSnowScript::leftOffset)
        .Field("rightOffset", &createSnowScript::rightOffset)
        .Field("helicopterCom", &createSnowScript::helicopterCom)
        .Field("snowBallPrefab", &createSnowScript::snowBallPrefab)
        .Field("spList", &createSnowScript::spList);
}

void createSnowScript::OnEnable() {
    // Without a pool every ball would be a new one, forever: refuse instead of growing.
    if (!spList) {
        sky::Log::Error("createSnowScript on \"" + Go().Path() + "\" has no snowPool (spList): it drops nothing");
        return;
    }
    if (snowBallPrefab.Empty()) {
        sky::Log::Error("createSnowScript on \"" + Go().Path() + "\" has no ice-ball template (snowBallPrefab): it drops nothing");
        return;
    }
    loop_ = StartRoutine(dropLoop());
}

// A disabled component's routines would run on, so the drops stop here.
void createSnowScript::OnDisable() { StopAllRoutines(); }

sky::GameObject* createSnowScript::spawnOne() {
    snowPool* pool = spList.Get();
    if (!pool) return nullptr;
    sky::Vec3 here = GetTransform().Position();
    sky::Vec3 at(sky::Random::Range(here.x - leftOffset, here.x + rightOffset), here.y, here.z);
    if (sky::GameObject* ball = pool->TakeInactive()) {
        ball->GetTransform().SetPosition(at);
        ball->SetActive(true);
        return ball;
    }
    // Made at the root with the template's own rotation, as a scene object of the level.
    sky::GameObject* ball = GetEngine().Instantiate(snowBallPrefab.name);
    if (!ball) {
        if (!warned_)
            sky::Log::Error("createSnowScript on \"" + Go().Path() + "\": the ice-ball template \"" + snowBallPrefab.name +
                            "\" could not be made; it stops dropping");
        warned_ = true;
        return nullptr;
    }
    ball->GetTransform().SetPosition(at);
    pool->poolList.emplace_back(ball);
    return ball;
}

sky::Routine createSnowScript::dropLoop() {
    while (true) {
        if (!spawnOne()) co_return;
        // 0.2 to 0.7 s in tenths.
        co_await sky::WaitSeconds{static_cast<float>(sky::Random::Range(2, 8)) * 0.1f};
    }
}

// snowBallAScript --------------------------------------------------------------------------------

void snowBallAScript::Reflect(sky::FieldList<snowBallAScript>& f) {
    f.Field("snowBall", &snowBallAScript::snowBall)
        .Field("parSnow", &snowBallAScript::parSnow)
        .Field("mCollider", &snowBallAScript::mCollider)
        .Field("isInit", &snowBallAScript::isInit)
        .Field("hardIce", &snowBallAScript::hardIce);
}

void snowBallAScript::Start() {
    if (!mCollider) mCollider = GetComponent<sky::Collider2D>();
    if (!mCollider) sky::Log::Warning("snowBallAScript on \"" + Go().Path() + "\" has no collider: it never shatters");
    launch();
    vanish_ = StartRoutine(vanishTimer());
}

void snowBallAScript::OnEnable() {
    // The first start is Start's; later ones are a pooled ball sent out again.
    if (!isInit) return;
    launch();
    vanish_ = StartRoutine(vanishTimer());
}

void snowBallAScript::launch() {
    if (snowBall) snowBall->SetActive(true);
    if (mCollider) mCollider->SetEnabled(true);
    isInit = true;
    sky::Tween::Kill(&Go(), sky::TweenKind::Position);
    sky::Vec3 p = GetTransform().Position();
    sky::Tween::Move(&Go(), sky::Vec3(p.x, p.y - kFallDistance, p.z), kFallSpeed)
        .SetSpeedBased()
        .SetEase(sky::Ease::OutBack);
}

sky::Routine snowBallAScript::vanishTimer() {
    co_await sky::WaitSeconds{kLife};
    sky::Tween::Kill(&Go());
    snow::ResetParticles(parSnow);
    Go().SetActive(false); // back to the pool
}

void snowBallAScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!other) return;
    const sky::GameObject& go = other->Go();
    if (!go.CompareTag("Player") && !go.CompareTag("Terrain")) return;
    // A ball already broken (its collider is off from here on) cannot break twice.
    if (mCollider && !mCollider->Enabled()) return;
    shatter(other);
}

void snowBallAScript::shatter(sky::Collider2D* other) {
    sky::Tween::Kill(&Go());
    if (mCollider) mCollider->SetEnabled(false);
    if (snowBall) snowBall->SetActive(false);
    sky::Vec3 here = GetTransform().Position();
    if (sky::Camera* late = snow::LevelCamera(GetEngine(), true); late && zuvTool::IsPointInCamera(late, here))
        if (auto* audio = App::MgrAudio()) audio->RandomPlay(hardIce, false);
    snow::StartParticles(parSnow, snow::SpriteColor(snowBall.Get()));

    if (!other->Go().CompareTag("Player")) return;
    helicopterMove* heli = snow::HelicopterOf(&other->Go());
    if (!heli || heli->state != helicopterState::fly) return;
    heli->jingyabiaoqing();
    if (heli->currVel.y > -kPushDown) {
        heli->currVel.y -= kPushDown;
        heli->targetPosition = heli->GetTransform().Position();
    }
    // Tools that hang below the helicopter (the claw box, the arms) would swing wildly with a turn.
    helicopterMove* levelHeli = snow::LevelHelicopter();
    helpType tool = (levelHeli ? levelHeli : heli)->m_helpType;
    if (tool == helpType::extract || tool == helpType::hand || tool == helpType::handBox) return;
    float turn = here.x < heli->GetTransform().Position().x ? -kTurn : kTurn;
    // On the level: the ball may go back to its pool before the knock is over.
    snow::Host(this)->StartRoutine(knock(sky::Ref<helicopterMove>(heli), turn));
}

sky::Routine snowBallAScript::knock(sky::Ref<helicopterMove> heli, float turn) {
    if (!heli) co_return;
    auto angle = [&heli]() {
        helicopterMove* c = heli.Get();
        if (sky::Rigidbody2D* b = c->m_rigid.Get()) return b->Rotation();
        return c->GetTransform().EulerAngles().z;
    };
    const float target = angle() - turn;
    float elapsed = 0;
    while (elapsed <= kKnockTime) {
        co_await sky::WaitFixedStep{};
        helicopterMove* c = heli.Get();
        if (!c) co_return;
        float dt = c->GetEngine().GetClock().fixedDeltaTime;
        elapsed += dt;
        float z = snow::LerpAngle(angle(), target, kKnockRate * dt);
        if (sky::Rigidbody2D* b = c->m_rigid.Get()) {
            // The helicopter locks its body's turn again whenever it sits level and asks for its
            // own (levelling) turn in each step: the knock frees it and asks after it, so the
            // knock's turn is the one the step makes.
            b->SetFreezeRotation(false);
            b->MoveRotation(z);
        } else {
            sky::Vec3 e = c->GetTransform().EulerAngles();
            c->GetTransform().SetEulerAngles(sky::Vec3(e.x, e.y, z));
        }
    }
}
