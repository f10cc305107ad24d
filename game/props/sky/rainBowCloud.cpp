/*
 * Lets a cloud puff sink and fade until its timed end, or burst when the player touches it. Awake
 * hides the burst pieces and finds the collider, Start begins the sinking and the timer, and
 * OnTriggerEnter2D shows the pieces and throws them outwards. The timer is not stopped by a burst.
 */
#include "game/props/sky/rainBowCloud.hpp"

#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/sky/skyTools.hpp"

void rainBowCloud::Reflect(sky::FieldList<rainBowCloud>& f) {
    f.Field("smokeChildAll", &rainBowCloud::smokeChildAll)
        .Field("smokeFront", &rainBowCloud::smokeFront)
        .Field("Rheight", &rainBowCloud::Rheight)
        .Field("mColl", &rainBowCloud::mColl);
}

void rainBowCloud::Awake() {
    if (sky::GameObject* all = smokeChildAll.Get()) all->SetActive(false);
    // Taken now rather than on the first frame: a puff can meet the helicopter in the physics step
    // before its first frame.
    if (!mColl) mColl = GetComponent<sky::Collider2D>();
}

void rainBowCloud::Start() {
    sky::GameObject* self = &Go();
    // Being speed based, the tween takes a time that grows with Rheight.
    sky::Tween::Move(self, GetTransform().Position() - sky::Vec3(0, Rheight, 0), kSinkSpeed)
        .SetSpeedBased()
        .SetEase(sky::Ease::InSine);
    if (sky::GameObject* front = smokeFront.Get()) sky::Tween::Color(front, sky::Color{1, 1, 1, 0}, kFade);
    StartRoutine(dieLater());
}

sky::Routine rainBowCloud::dieLater() {
    co_await sky::WaitSeconds{kLifeDelay};
    // The delay given here adds to the wait above, so the puff lives kLifeDelay + kLife seconds in
    // all.
    GetEngine().Destroy(&Go(), kLife);
}

void rainBowCloud::OnTriggerEnter2D(sky::Collider2D* other) {
    if (popped_ || !skyprops::Tagged(other, "Player")) return;
    // Set before anything else, so a second contact cannot burst it again even if there is no
    // collider to switch off.
    popped_ = true;
    if (sky::Collider2D* c = mColl.Get()) c->SetEnabled(false);
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("touch_ball", false, 1, 1);
    sky::GameObject* all = smokeChildAll.Get();
    skyprops::ShowSpray(smokeFront.Get(), all, kFade);
    if (!all) return;
    const sky::Vec3 centre = GetTransform().Position();
    for (std::size_t i = 0; i < all->ChildCount(); ++i) {
        sky::GameObject* piece = all->Child(i);
        const sky::Vec3 p = piece->GetTransform().Position();
        const sky::Vec3 d = skyprops::Normalised(p - centre);
        const float r1 = sky::Random::Range(kReachMin, kReachMax), r2 = sky::Random::Range(kReachMin, kReachMax);
        // Each piece flies straight out and then on and down. From (3, 4) with direction (0.6,
        // 0.8), were both reaches 1, it passes (3.6, 4.8) and ends at x 4.2, kSprayDrop below that
        // point.
        const sky::Vec3 p1 = p + d * r1;
        sky::Tween::MovePath(piece, {p, p1, p1 + sky::Vec3(d.x * r2, -kSprayDrop, 0)}, kSprayTime).SetEase(sky::Ease::OutQuad);
    }
}
