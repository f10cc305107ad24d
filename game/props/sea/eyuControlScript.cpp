/*
 * Takes a crocodile from breathing to open jaws and at last to a dive. The jaws routine starts the
 * growling beside it and polls `isEnd`; when that is set it raises `isBreak`, which silences the
 * growling, and starts the dive. The routines are static, run on the host that sea::Host gives,
 * and hold the crocodile by reference, so they look it up again after their waits.
 */
#include "game/props/sea/eyuControlScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/sea/seaTools.hpp"

#include <cmath>

void eyuControlScript::Reflect(sky::FieldList<eyuControlScript>& f) {
    // The cast gives the pointer this class's type even if the member is inherited, when it would
    // otherwise carry the base's type.
    f.Field("isEnd", static_cast<bool eyuControlScript::*>(&eyuControlScript::isEnd))
        .Field("isIn", &eyuControlScript::isIn)
        .Field("mSkele", &eyuControlScript::mSkele)
        .Field("waterFront", &eyuControlScript::waterFront)
        .Field("crocodileList", &eyuControlScript::crocodileList)
        .Field("isBreak", &eyuControlScript::isBreak);
}

void eyuControlScript::Start() {
    isIn = true;
    if (!mSkele) mSkele = GetComponent<sky::SkeletonAnimation>();
    if (auto* sk = mSkele.Get()) sk->SetAnimation(0, "huxi2", true);
    // The first child is taken as the water front whatever the data held, so the order of children
    // matters.
    waterFront = Go().Child(0);
    sea::Host(this)->StartRoutine(jawsRoutine(sky::Ref<eyuControlScript>(this)));
}

sky::Routine eyuControlScript::jawsRoutine(sky::Ref<eyuControlScript> self) {
    // A random delay here and a random speed below keep neighbouring crocodiles from moving in
    // step.
    co_await sky::WaitSeconds{sky::Random::Range(0.2f, 1.0f)};
    if (!self) co_return;
    if (auto* sk = self->mSkele.Get()) {
        sk->timeScale = sky::Random::Range(0.7f, 1.0f);
        sk->SetAnimation(0, "zhangzui", true);
    }
    sea::Host(self.Get())->StartRoutine(growlRoutine(self));
    while (true) {
        eyuControlScript* s = self.Get();
        if (!s) co_return;
        sky::GameObject* water = s->waterFront.Get();
        if (s->isEnd) {
            s->isBreak = true;
            if (water) {
                sky::Vec3 p = water->GetTransform().LocalPosition();
                // The easing below only nears this height, so it is set exactly before the dive
                // moves the water on from it.
                water->GetTransform().SetLocalPosition(sky::Vec3(p.x, kWaterGuard, p.z));
            }
            sea::Host(s)->StartRoutine(diveRoutine(self));
            co_return;
        }
        if (water) {
            sky::Vec3 p = water->GetTransform().LocalPosition();
            // Each pass closes part of the remaining gap, about 8 % for a frame of 1/60 s. Passes
            // are 0.4 s apart, which is also how late `isEnd` may be noticed.
            water->GetTransform().SetLocalPosition(sea::Lerp(p, sky::Vec3(p.x, kWaterGuard, p.z), sky::Time::DeltaTime() * 5));
        }
        co_await sky::WaitSeconds{0.4f};
    }
}

sky::Routine eyuControlScript::growlRoutine(sky::Ref<eyuControlScript> self) {
    float timer = 0, pause = 0;
    while (true) {
        co_await sky::WaitFixedStep{};
        eyuControlScript* s = self.Get();
        if (!s || s->isBreak) co_return;
        // Counts on while the helicopter is far away or missing, so after a long absence the growl
        // comes as soon as it is near. The pause starts at 0, so the first growl does not wait
        // either.
        timer += sky::Time::DeltaTime();
        helicopterMove* heli = sea::LevelHelicopter();
        if (!heli) continue;
        if (sea::Distance2D(heli->GetTransform().Position(), s->GetTransform().Position()) < kGrowlDistance && timer > pause) {
            timer = 0;
            if (auto* audio = App::MgrAudio()) audio->RandomPlay(s->crocodileList, false);
            pause = sky::Random::Range(22, 26) * 0.1f; // 2.2 to 2.5 s
        }
    }
}

sky::Routine eyuControlScript::diveRoutine(sky::Ref<eyuControlScript> self) {
    if (auto* sk = self->mSkele.Get()) {
        sk->timeScale = 1;
        sk->SetAnimation(0, "huxizhayan", true);
    }
    co_await sky::WaitSeconds{sky::Random::Range(0.5f, 2.0f)};
    if (!self) co_return;
    if (auto* sk = self->mSkele.Get()) {
        sk->timeScale = 0.5f;
        sk->SetAnimation(0, "xiaqian", false);
    }
    if (auto* audio = App::MgrAudio()) audio->Play("crocodile_diving", false, 1, 1);
    // At half speed these 1.8 s show 0.9 s of the diving animation before the track is cleared.
    co_await sky::WaitSeconds{1.8f};
    if (!self) co_return;
    if (auto* sk = self->mSkele.Get()) sk->ClearTracks();
    while (true) {
        eyuControlScript* s = self.Get();
        if (!s) co_return;
        sky::Transform& t = s->GetTransform();
        sky::Vec3 p = t.LocalPosition();
        sky::Vec3 rest(p.x, kSunk, p.z);
        // The two points differ only in height, so this measures how far is left to sink. Easing
        // never quite arrives, so without the 0.1 margin the loop would hardly end.
        if (sea::Distance2D(p, rest) < 0.1f) co_return;
        const float dt = sky::Time::DeltaTime();
        if (sky::GameObject* water = s->waterFront.Get()) {
            sky::Vec3 w = water->GetTransform().LocalPosition();
            // A local height, measured from the sinking body. It closes its gap at ten times the
            // body's rate.
            water->GetTransform().SetLocalPosition(sea::Lerp(w, sky::Vec3(w.x, kWaterDive, w.z), dt * 2));
        }
        // With 0.02 s a step this closes 0.4 % of the gap, so sinking from 1 unit away to within
        // 0.1 takes about 575 steps, or 11.5 s.
        t.SetLocalPosition(sea::Lerp(p, rest, dt * 0.2f));
        co_await sky::WaitFixedStep{};
    }
}
