/*
 * Runs a volcano's eruption from trigger to rest. Entering the trigger clears isIn and starts
 * eruption(), which shows the particles, launches one ball per direction and sets isIn again after
 * the rest. launch() makes a ball, pushes it, schedules its destruction and starts fadeLater() to
 * change its animation before that.
 */
#include "game/props/fire/huoqiuScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/fire/fireTools.hpp"

#include <glm/geometric.hpp>

void huoqiuScript::Reflect(sky::FieldList<huoqiuScript>& f) {
    f.Field("shootPosition", &huoqiuScript::shootPosition)
        .Field("fireBallPrefab", &huoqiuScript::fireBallPrefab)
        .Field("fireLizi", &huoqiuScript::fireLizi)
        .Field("isIn", &huoqiuScript::isIn);
}

void huoqiuScript::Start() {
    if (auto* p = fireLizi.Get()) p->SetActive(false);
    if (!shootPosition) sky::Log::Error("huoqiuScript on \"" + Go().Path() + "\" has no crater (shootPosition): it never erupts");
    else if (fireBallPrefab.Empty())
        sky::Log::Error("huoqiuScript on \"" + Go().Path() + "\" has no fireball template (fireBallPrefab): it never erupts");
}

void huoqiuScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!fire::IsPlayer(other) || !isIn) return;
    // Tested before isIn is cleared, so a volcano lacking its crater or template does not count as
    // busy.
    if (!shootPosition || fireBallPrefab.Empty()) return;
    isIn = false;
    StartRoutine(eruption());
}

// The vectors differ in length; launch() normalizes them. The first two keep x at exactly -1 and
// 1, which launch() tests to pick their starting point.
std::array<sky::Vec2, 4> huoqiuScript::Directions() {
    const float a = sky::Random::Range(0.5f, 1.0f), b = sky::Random::Range(0.5f, 1.0f);
    const float c = sky::Random::Range(0.3f, 1.0f), d = sky::Random::Range(0.0f, 1.0f);
    return {sky::Vec2(-1, a), sky::Vec2(1, b), sky::Vec2(-c, 1), sky::Vec2(d, 1)};
}

sky::Routine huoqiuScript::eruption() {
    if (auto* audio = App::MgrAudio()) audio->Play("eruption", false, 1, 1);
    if (auto* p = fireLizi.Get()) p->SetActive(true);
    co_await sky::WaitSeconds{kRumble};
    for (const sky::Vec2& dir : Directions()) launch(dir);
    co_await sky::WaitSeconds{kRest};
    if (auto* p = fireLizi.Get()) p->SetActive(false);
    isIn = true;
}

void huoqiuScript::launch(const sky::Vec2& dir) {
    sky::GameObject* crater = shootPosition.Get();
    if (!crater) return;
    // For (-1, 0.5) this is about 63 degrees, leaning left, and the ball starts 1.2 to the left of
    // the crater.
    const sky::Quat rotation = fire::ZRotation(fire::UpTo(dir.x, dir.y));
    sky::Vec3 at = crater->GetTransform().Position();
    // The two low balls start off to the side so they leave the crater's rim, not its middle.
    if (dir.x == -1.0f || dir.x == 1.0f) at.x += dir.x * kSideStart;
    at.z = sky::Random::Range(0.0f, 0.2f);
    sky::GameObject* ball = GetEngine().Instantiate(fireBallPrefab.name, at, rotation, crater);
    if (!ball) {
        sky::Log::Error("huoqiuScript on \"" + Go().Path() + "\": the fireball template \"" + fireBallPrefab.name + "\" could not be made");
        return;
    }
    if (auto* sk = ball->GetComponent<sky::SkeletonAnimation>()) sk->SetAnimation(0, "zha3", true);
    // The mass cancels out: a ball of mass 2 gets an impulse of 40 and still gains 20 units/s.
    // Normalizing keeps the longer direction vectors from flying faster.
    if (auto* body = ball->GetComponent<sky::Rigidbody2D>())
        body->AddForce(glm::normalize(dir) * kLaunch * body->Mass(), sky::ForceMode2D::Impulse);
    // Counted from the launch, as is the fade at 5 s, which leaves 3 s for the dying animation.
    GetEngine().Destroy(ball, kLife);
    StartRoutine(fadeLater(sky::Ref<sky::GameObject>(ball)));
}

sky::Routine huoqiuScript::fadeLater(sky::Ref<sky::GameObject> ball) {
    co_await sky::WaitSeconds{kFade};
    // The ball may have been destroyed during the wait, so the reference is read again.
    sky::GameObject* b = ball.Get();
    if (!b) co_return;
    auto* sk = b->GetComponent<sky::SkeletonAnimation>();
    // A ball that already burst on the helicopter keeps its burst.
    if (sk && sk->CurrentAnimationName(0) == "zha3") sk->SetAnimation(0, "zha2", false);
}
