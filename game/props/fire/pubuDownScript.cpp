/*
 * Carries a helicopter through one pass of the waterfall in a single coroutine. The trigger checks
 * who came in, closes the `isIn` gate and starts the wave, which then steers the helicopter by
 * writing its velocity, state, target and smoothing, and opens the gate again as its last step.
 * Waterfall and helicopter are both held by Ref and fetched again before they are used after a
 * wait, since either may be gone by then.
 */
#include "game/props/fire/pubuDownScript.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/player/MainCameraZuv.hpp"
#include "game/props/fire/fireTools.hpp"

#include <cmath>

void pubuDownScript::Reflect(sky::FieldList<pubuDownScript>& f) {
    f.Field("rightPis", &pubuDownScript::rightPis)
        .Field("leftPis", &pubuDownScript::leftPis)
        .Field("rightPenWater", &pubuDownScript::rightPenWater)
        .Field("leftPenWater", &pubuDownScript::leftPenWater)
        .Field("isIn", &pubuDownScript::isIn)
        .Field("isFinish", &pubuDownScript::isFinish)
        .Field("holdX", &pubuDownScript::holdX)
        .Field("lowY", &pubuDownScript::lowY)
        .Field("lowHoldY", &pubuDownScript::lowHoldY)
        .Field("highY", &pubuDownScript::highY);
}

void pubuDownScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!fire::IsPlayer(other) || !isIn) return;
    helicopterMove* heli = fire::HelicopterOf(other->GetGameObject());
    if (!heli) heli = fire::LevelHelicopter();
    // The wave takes the helicopter over and gives it back flying: during a rescue, or while the
    // end zone steers it, that would break what the helicopter is doing, so only a helicopter the
    // child is flying is taken.
    if (!heli || heli->state != helicopterState::fly) return;
    // Closed before the routine starts, so another contact during the 2.2 s of the wave (0.2 + 1.5
    // + 0.5) is turned away at the top.
    isIn = false;
    // True when the helicopter comes from the left: a waterfall at x 8 and a helicopter at x 5
    // give true, hence side +1, and both kicks push it on to the right.
    const bool isLeft = GetTransform().Position().x > heli->GetTransform().Position().x;
    fire::Host(this)->StartRoutine(wave(sky::Ref<pubuDownScript>(this), sky::Ref<helicopterMove>(heli), isLeft));
}

// Static and fed by Refs, so nothing here reaches through `this` once the waterfall is destroyed.
sky::Routine pubuDownScript::wave(sky::Ref<pubuDownScript> self, sky::Ref<helicopterMove> heliRef, bool isLeft) {
    pubuDownScript* s = self.Get();
    helicopterMove* h = heliRef.Get();
    if (!s || !h) co_return;
    // The settings are read now, so the helicopter is handed back the same way even if the
    // waterfall goes away in the middle.
    const float holdX = s->holdX, lowY = s->lowY, lowHoldY = s->lowHoldY, highY = s->highY;
    const float side = isLeft ? 1.0f : -1.0f;

    s->isFinish = false;
    h->pointPosition = false;
    h->currVel.x += kPull * side;
    co_await sky::WaitSeconds{kPullTime};
    if (!(h = heliRef.Get())) co_return;

    h->state = helicopterState::control;
    if (ILevel* level = ILevel::Current())
        if (sky::GameObject* cam = level->GetMainCamera().Get())
            if (auto* zuv = cam->GetComponent<MainCameraZuv>()) zuv->setShakeCamera(sky::Vec3(0.1f, 0.1f, 0.1f), 2);
    const sky::Vec3 at = h->GetTransform().Position();
    // With the default heights, -10 is below `lowY` and becomes -9, 12 becomes 10.5, and 3 stays
    // as it is.
    const float y = at.y < lowY ? lowHoldY : (at.y > highY ? highY : at.y);
    h->targetPosition = sky::Vec3(holdX, y, h->targetPosition.z);
    h->SpeedH = kHeldSpeed;
    h->jingyabiaoqing();
    if (auto* audio = App::MgrAudio()) audio->Play("surprised", false, 1, 1);

    // Held under the water, jiggling a little whenever it has caught up with its target.
    const double until = sky::Time::GameTime() + kHold;
    // The small tolerance lets a sum of steps that ends a rounding error short of the limit count
    // as finished, instead of costing one more step.
    while (sky::Time::GameTime() < until - 1e-6) {
        co_await sky::WaitFixedStep{};
        if (!(h = heliRef.Get())) co_return;
        // Swings between -0.1 and 0.1. It is added to the target itself, so nudges add up from
        // step to step, and only while the helicopter is within 0.5 units of that target.
        const float off = fire::PingPong(2 * static_cast<float>(sky::Time::GameTime()), 0.2f) - 0.1f;
        const sky::Vec3 p = h->GetTransform().Position();
        if (std::hypot(p.x - h->targetPosition.x, p.y - h->targetPosition.y) < 0.5f) h->targetPosition.x += off;
    }
    if ((s = self.Get())) s->isFinish = true;

    // From here `s` may be null: the splash is then skipped, but the helicopter still gets its
    // speed back and is thrown.
    h->SpeedH = 1;
    const sky::Vec3 p = h->GetTransform().Position();
    if (s) {
        const sky::TemplateRef& splash = isLeft ? s->rightPis : s->leftPis;
        if (!splash.Empty()) {
            const sky::Vec3 where(isLeft ? s->rightPenWater : s->leftPenWater, p.y + 0.5f, 0);
            if (sky::GameObject* made = s->GetEngine().Instantiate(splash.name, where, sky::Quat(1, 0, 0, 0), &s->Go()))
                s->GetEngine().Destroy(made, kSplashLife);
            else
                sky::Log::Error("pubuDownScript on \"" + s->Go().Path() + "\": the splash template \"" + splash.name + "\" could not be made");
        }
    }
    h->currVel.x += kSpit * side;
    // The target has to move along with the kick, as it still lies under the water: from x 8 with
    // side -1 it becomes -2.
    h->targetPosition.x = p.x + kThrowDistance * side;
    if (auto* audio = App::MgrAudio()) audio->Play("rush_water", false, 1, 1);
    co_await sky::WaitSeconds{kSpitTime};
    if ((h = heliRef.Get())) {
        h->pointPosition = true;
        h->state = helicopterState::fly;
    }
    if ((s = self.Get())) s->isIn = true;
}
