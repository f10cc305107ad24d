/*
 * Plays a fixed celebration once, as coroutines launched from Start. show() dims the background,
 * then grows the group, a second for each, and then launches stars() and sparkles() side by side.
 * Those two share no signal, only starChangeTime, so their waits have to change together to keep
 * each burst on its star.
 */
#include "game/ending/endLogoControl.hpp"

#include "engine/tween/tween.hpp"

void endLogoControl::Reflect(sky::FieldList<endLogoControl>& f) {
    f.Field("zhezhao", &endLogoControl::zhezhao)
        .Field("dragonAnimation_", &endLogoControl::dragonAnimation_)
        .Field("starLeft", &endLogoControl::starLeft)
        .Field("starCenter", &endLogoControl::starCenter)
        .Field("starRight", &endLogoControl::starRight)
        .Field("smallLightStarLeft", &endLogoControl::smallLightStarLeft)
        .Field("smallLightStarCenter", &endLogoControl::smallLightStarCenter)
        .Field("smallLightStarRight", &endLogoControl::smallLightStarRight)
        .Field("allTarget", &endLogoControl::allTarget)
        .Field("par", &endLogoControl::par)
        .Field("starChangeTime", &endLogoControl::starChangeTime);
}

void endLogoControl::Start() {
    // The sparkles wait out of sight until their star pops.
    for (auto* list : {&smallLightStarLeft, &smallLightStarCenter, &smallLightStarRight})
        for (auto& s : *list)
            if (s) s->SetActive(false);
    StartRoutine(show());
}

sky::Routine endLogoControl::show() {
    if (zhezhao) sky::Tween::Alpha(&zhezhao->Go(), 0.6f, 1);
    co_await sky::WaitSeconds{1};
    if (allTarget) sky::Tween::Scale(allTarget.Get(), 1.0f, 1);
    co_await sky::WaitSeconds{1};
    StartRoutine(stars());
    if (par) par->SetActive(true);
    if (dragonAnimation_) dragonAnimation_->SetAnimation(0, "1blow", true);
    StartRoutine(sparkles());
}

sky::Routine endLogoControl::StarPop(sky::Ref<sky::SpriteRenderer> star) {
    const float t = starChangeTime;
    if (!star) co_return;
    sky::Tween::Scale(&star->Go(), 1.4f, 0.6f * t).SetEase(sky::Ease::OutQuart);
    // The growth lasts 0.6t, so it is still running here and is killed before the shrink takes
    // over the scale.
    co_await sky::WaitSeconds{0.4f * t};
    if (!star) co_return;
    sky::Tween::Kill(&star->Go(), sky::TweenKind::Scale);
    sky::Tween::Scale(&star->Go(), 1.0f, 0.4f * t).SetEase(sky::Ease::OutQuart);
}

sky::Routine endLogoControl::stars() {
    const float t = starChangeTime;
    co_await sky::WaitSeconds{0.6f * t};
    // With t = 0.5 the pops begin at 0.3, 0.8 and 1.3 s, since StarPop returns after 0.4t while
    // its shrink still runs. An unset star returns at once, which brings the following ones 0.4t
    // forward.
    for (auto* star : {&starLeft, &starCenter, &starRight}) {
        co_await StartRoutine(StarPop(*star));
        co_await sky::WaitSeconds{0.6f * t};
    }
}

void endLogoControl::Fly(const std::vector<sky::Ref<sky::GameObject>>& list) {
    // Begins one step back because the loop adds a step first: -1.5, 0, 1.5. Empty entries still
    // use up their offset, so the others keep their places.
    float offset = kFirstSparkleOffset - kSparkleStep;
    for (auto& s : list) {
        offset += kSparkleStep;
        if (!s) continue;
        s->SetActive(true);
        StartRoutine(jumpTarget(s, offset, kSparkleFlight));
    }
}

sky::Routine endLogoControl::sparkles() {
    const float t = starChangeTime;
    // Bursts at t, 2t and 3t come 0.4t after each pop begins, just as that star starts to shrink.
    co_await sky::WaitSeconds{t};
    Fly(smallLightStarLeft);
    co_await sky::WaitSeconds{t};
    Fly(smallLightStarCenter);
    co_await sky::WaitSeconds{t};
    Fly(smallLightStarRight);
}

sky::Routine endLogoControl::jumpTarget(sky::Ref<sky::GameObject> sparkle, float offsetX, float flightTime) {
    if (!sparkle) co_return;
    sky::Tween::MoveY(sparkle.Get(), 0.5f, 0.2f * flightTime).Relative().SetEase(sky::Ease::OutQuad);
    sky::Tween::MoveX(sparkle.Get(), offsetX, flightTime).Relative().SetEase(sky::Ease::Linear);
    co_await sky::WaitSeconds{0.2f * flightTime};
    if (!sparkle) co_return;
    if (sparkle->GetComponent<sky::Colored>()) sky::Tween::Alpha(sparkle.Get(), 0, 0.5f);
    // For a 2 s flight the fall takes the remaining 1.6 s, so it ends together with the sideways
    // drift, 9.5 below the start.
    sky::Tween::MoveY(sparkle.Get(), -10, 0.8f * flightTime).Relative().SetEase(sky::Ease::InQuad);
}
