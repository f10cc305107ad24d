/*
 * Throws stars from a cloud at the helicopter for as long as it stays in the trigger. Entering
 * starts shot, which throws at most one star, pauses and starts itself again while isStay holds. A
 * thrown star leaves starAlreadyList; when its flight ends, starTween runs makeReady, which puts
 * it back. starCount is changed together with that list and must keep matching its size.
 */
#include "game/props/sky/shootStar.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/core/random.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/sky/skyTools.hpp"
#include "game/props/sky/starTween.hpp"

void shootStar::Reflect(sky::FieldList<shootStar>& f) {
    f.Field("starList", &shootStar::starList)
        .Field("starCount", &shootStar::starCount)
        .Field("starAlreadyList", &shootStar::starAlreadyList)
        .Field("isStay", &shootStar::isStay)
        .Field("isIn", &shootStar::isIn)
        .Field("audioList", &shootStar::audioList);
}

void shootStar::Awake() { isIn = true; }

void shootStar::Start() {
    // The ready list and its count are rebuilt from starList here, so authored values for them are
    // dropped.
    starAlreadyList.clear();
    for (auto& ref : starList) {
        sky::GameObject* star = ref.Get();
        if (!star) continue;
        if (!star->GetComponent<starTween>()) {
            // Without it the star could never come back; better never thrown than lost.
            sky::Log::Error("shootStar on \"" + Go().Path() + "\": the star \"" + star->Path() + "\" has no starTween; it is not thrown");
            continue;
        }
        starAlreadyList.push_back(ref);
    }
    starCount = static_cast<int>(starAlreadyList.size());
}

void shootStar::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isIn || !skyprops::Tagged(other, "Player")) return;
    isIn = false;
    sky::GameObject* heli = skyprops::LevelHelicopterObject();
    if (!heli) heli = &other->Go();
    // isStay may be set after this call because shot reads it only once its wait is over.
    StartRoutine(shot(sky::Ref<sky::GameObject>(heli), kFirstWait));
    isStay = true;
}

void shootStar::OnTriggerExit2D(sky::Collider2D* other) {
    if (!skyprops::Tagged(other, "Player")) return;
    isStay = false;
    isIn = true;
}

void shootStar::AnimationStart() {
    if (MgrAudio* audio = App::MgrAudio()) audio->RandomPlay(audioList, false);
}

sky::Routine shootStar::shot(sky::Ref<sky::GameObject> target, float wait) {
    co_await sky::WaitSeconds{wait};
    if (starCount > 0 && isStay && !starAlreadyList.empty() && target) {
        sky::Ref<sky::GameObject> ref = starAlreadyList.front();
        // Taken off the front here and put back at the end by makeReady, so the stars take turns.
        // A star that no longer exists is dropped for good.
        starAlreadyList.erase(starAlreadyList.begin());
        starCount -= 1;
        sky::GameObject* star = ref.Get();
        starTween* st = star ? star->GetComponent<starTween>() : nullptr;
        if (st) {
            const sky::Vec3 from = star->GetTransform().Position();
            // The aim is taken once, so the star does not follow the helicopter. From (0, 0)
            // towards (6, -8) the direction is (0.6, -0.8) and the flight ends at (30, -40), well
            // past the target.
            const sky::Vec3 d = skyprops::Normalised(target->GetTransform().Position() - from);
            // The callbacks hold Refs rather than pointers because the cloud or the star may be
            // destroyed during the flight.
            sky::Ref<shootStar> cloud(this);
            sky::Ref<sky::GameObject> cloudObject(&Go());
            sky::Ref<starTween> starRef(st);
            sky::Tween::Move(star, from + d * kFlight, kFlightTime)
                .SetEase(sky::Ease::Linear)
                .OnStart([cloud] {
                    if (shootStar* c = cloud.Get()) c->AnimationStart();
                })
                .OnComplete([starRef, cloudObject] {
                    if (starTween* s = starRef.Get()) s->AnimationEnd(cloudObject.Get());
                });
            st->isCanIn = true;
        }
    }
    co_await sky::WaitSeconds{sky::Random::Range(kPauseMin, kPauseMax)};
    // The chain goes on even when no star was ready, so throwing resumes once one has come back.
    if (isStay) StartRoutine(shot(target, sky::Random::Range(kNextMin, kNextMax)));
}

sky::Routine shootStar::makeReady(sky::Ref<shootStar> cloud, sky::Ref<starTween> star) {
    co_await sky::WaitSeconds{sky::Random::Range(kReadyMin, kReadyMax)};
    // Both are looked up after the wait, since either may have gone during those seconds.
    shootStar* c = cloud.Get();
    starTween* s = star.Get();
    if (!c || !s) co_return;
    s->restoreStar(&c->Go());
    c->starAlreadyList.emplace_back(&s->Go());
    c->starCount += 1;
}
