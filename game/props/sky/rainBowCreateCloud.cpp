/*
 * Runs two endless loops, one for each end of the rainbow, that instantiate bursts of puff
 * templates. OnEnable starts startEmitters on the level's routine host, and that routine starts
 * leftEmitter and then rightEmitter on the rainbow itself. Both loops await blow, which makes one
 * burst and then rests. The left loop decides on the pauses and steers the right one through the
 * shared flag isRight. OnEnable does nothing until Start has set isInit, so the component has to
 * be enabled again after Start.
 */
#include "game/props/sky/rainBowCreateCloud.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/render/camera.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/zuvTool.hpp"
#include "game/player/ILevel.hpp"

#include <algorithm>

void rainBowCreateCloud::Reflect(sky::FieldList<rainBowCreateCloud>& f) {
    f.Field("leftTran", &rainBowCreateCloud::leftTran)
        .Field("rightTran", &rainBowCreateCloud::rightTran)
        .Field("createPositionOffset", &rainBowCreateCloud::createPositionOffset)
        .Field("createInterval", &rainBowCreateCloud::createInterval)
        .Field("waitCreateTime", &rainBowCreateCloud::waitCreateTime)
        .Field("createCount", &rainBowCreateCloud::createCount)
        .Field("startWait", &rainBowCreateCloud::startWait)
        .Field("smokePrefabs", &rainBowCreateCloud::smokePrefabs)
        .Field("isRight", &rainBowCreateCloud::isRight)
        .Field("mAnimation", &rainBowCreateCloud::mAnimation)
        .Field("isInit", &rainBowCreateCloud::isInit);
}

void rainBowCreateCloud::Start() {
    // A count of 7 with 5 templates becomes 5. The templates are still drawn at random, so the
    // same one can appear twice in a burst.
    createCount = std::min(createCount, static_cast<float>(smokePrefabs.size()));
    sky::GameObject* parent = Go().Parent();
    sky::SkeletonAnimation* sk = parent ? parent->GetComponent<sky::SkeletonAnimation>() : nullptr;
    if (!sk) sk = GetComponent<sky::SkeletonAnimation>();
    mAnimation = sk;
    std::string missing;
    if (!sk) missing += " a skeleton (on its parent or itself)";
    if (smokePrefabs.empty()) missing += " puff templates (smokePrefabs)";
    if (!leftTran) missing += " leftTran";
    if (!rightTran) missing += " rightTran";
    if (!missing.empty()) {
        sky::Log::Error("rainBowCreateCloud on \"" + Go().Path() + "\" lacks" + missing + ": it never blows");
        // isInit is not set on this path, so a later OnEnable returns early instead of running
        // with missing parts.
        SetEnabled(false);
        return;
    }
    isInit = true;
}

void rainBowCreateCloud::OnEnable() {
    if (!isInit) return;
    ILevel* level = ILevel::Current();
    sky::Component* host = level ? level->RoutineHost() : nullptr;
    if (!host) {
        sky::Log::Warning("rainBowCreateCloud on \"" + Go().Path() + "\" is outside a level: it does not blow");
        return;
    }
    // Kept because OnDisable has to stop start_ on the same host that started it.
    host_ = host;
    start_ = host->StartRoutine(startEmitters(sky::Ref<rainBowCreateCloud>(this)));
}

void rainBowCreateCloud::OnDisable() {
    // Disabling a component alone would leave its routines running; a rainbow switched off is quiet.
    StopAllRoutines();
    if (sky::Component* host = host_.Get()) host->StopRoutine(start_);
}

// Static and given a Ref because it runs on the level: the rainbow may be destroyed or switched
// off during startWait, so it is looked up and checked afresh after the wait.
sky::Routine rainBowCreateCloud::startEmitters(sky::Ref<rainBowCreateCloud> self) {
    rainBowCreateCloud* r = self.Get();
    if (!r) co_return;
    if (r->IsActiveAndEnabled()) r->StartRoutine(r->leftEmitter());
    co_await sky::WaitSeconds{r->startWait};
    r = self.Get();
    if (r && r->isRight && r->IsActiveAndEnabled()) r->StartRoutine(r->rightEmitter());
}

sky::Routine rainBowCreateCloud::rightAgain(sky::Ref<rainBowCreateCloud> self, float wait) {
    co_await sky::WaitSeconds{wait};
    if (rainBowCreateCloud* r = self.Get()) r->isRight = true;
}

void rainBowCreateCloud::play(const char* name) {
    if (sky::SkeletonAnimation* sk = mAnimation.Get()) sk->SetAnimation(0, name, true);
}

sky::Routine rainBowCreateCloud::blow(sky::Ref<sky::GameObject> from) {
    ILevel* level = ILevel::Current();
    sky::GameObject* late = level ? level->GetLateCamera().Get() : nullptr;
    sky::Camera* cam = late ? late->GetComponent<sky::Camera>() : nullptr;
    // The view test uses the rainbow's own position, not the end that blows, and is made once per
    // burst.
    if (cam && zuvTool::IsPointInCamera(cam, GetTransform().Position()))
        if (MgrAudio* audio = App::MgrAudio()) audio->MultPlay("rainbow insufflation", 1, 1);
    float t = 0;
    for (float i = 0; i < createCount; ++i) {
        sky::GameObject* end = from.Get();
        if (!end) break;
        // The last template is the spare the level keeps for itself: bursts never use it.
        const int pick = sky::Random::Range(0, static_cast<int>(smokePrefabs.size()) - 1);
        const float r = sky::Random::Range(createPositionOffset.x, createPositionOffset.y);
        // The end's local position is added as a plain offset, so the rainbow's rotation and scale
        // play no part. With the rainbow at (100, 20), an end at local (-5, 0) and a scatter of
        // 0.3, the puff appears at (95.3, 20).
        const sky::Vec3 at = end->GetTransform().LocalPosition() + GetTransform().Position() + sky::Vec3(r, 0, 0);
        if (!GetEngine().Instantiate(smokePrefabs[pick].name, at, end->GetTransform().Rotation()))
            sky::Log::Error("rainBowCreateCloud on \"" + Go().Path() + "\": the puff template \"" + smokePrefabs[pick].name +
                            "\" could not be made");
        const float wait = sky::Random::Range(createInterval.x, createInterval.y);
        co_await sky::WaitSeconds{wait};
        t += wait;
    }
    // Fills the burst up to its period. Seven puffs 0.2 s apart take 1.4 s and leave a rest of 0.6
    // s; if the waits add up to 2.3 s the difference is negative and the short rest is used.
    const float rest = kBurstPeriod - t;
    co_await sky::WaitSeconds{rest > 0 ? rest : kShortRest};
}

sky::Routine rainBowCreateCloud::leftEmitter() {
    while (true) {
        // Awaiting the routine holds the loop until the burst and its rest are over, so the bursts
        // of one end do not overlap.
        co_await StartRoutine(blow(leftTran));
        // The draw gives 0 or 1, so about half of the bursts are followed by the next one without
        // a pause.
        if (sky::Random::Range(0, 2) == 0) {
            co_await sky::WaitFixedStep{};
            continue;
        }
        // A pause: the right end stops, and starts again startWait after the rainbow blows again.
        co_await sky::WaitEndOfFrame{};
        // The right loop reads isRight between bursts, so a burst already under way there still
        // finishes.
        isRight = false;
        play("animation");
        co_await sky::WaitSeconds{sky::Random::Range(waitCreateTime.x, waitCreateTime.y)};
        // Runs on the host, so switching the rainbow off during this wait does not keep isRight
        // from being set again.
        if (sky::Component* host = host_.Get()) host->StartRoutine(rightAgain(sky::Ref<rainBowCreateCloud>(this), startWait));
        play("animation2");
        co_await sky::WaitFixedStep{};
    }
}

sky::Routine rainBowCreateCloud::rightEmitter() {
    while (true) {
        // The fixed-step wait below runs on every pass, so the loop still yields while isRight is
        // false.
        if (isRight) co_await StartRoutine(blow(rightTran));
        co_await sky::WaitFixedStep{};
    }
}
