/*
 * Moves a smoke puff upwards while it grows, fades it and destroys it, unless the helicopter pops
 * it into a spray first. Awake prepares what a collision needs, and Start collects the pieces and
 * launches the tweens and the fadeAndGo routine. OnTriggerEnter2D handles the pop, using ShowSpray
 * for the colours and its own path tweens for the movement. The destruction timer in fadeAndGo
 * runs on whether the puff popped or not.
 */
#include "game/props/sky/smokeInt.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/tween/tween.hpp"
#include "game/props/sky/skyTools.hpp"

void smokeInt::Reflect(sky::FieldList<smokeInt>& f) {
    f.Field("cloudLizi", &smokeInt::cloudLizi)
        .Field("smokeChildAll", &smokeInt::smokeChildAll)
        .Field("smokeFront", &smokeInt::smokeFront)
        .Field("Rheight", &smokeInt::Rheight)
        .Field("smokeChild", &smokeInt::smokeChild)
        .Field("mColl", &smokeInt::mColl);
}

void smokeInt::Awake() {
    if (sky::GameObject* all = smokeChildAll.Get()) all->SetActive(false);
    // Taken now: a puff can meet the helicopter in the physics step before its first frame.
    if (!mColl) mColl = GetComponent<sky::Collider2D>();
}

void smokeInt::Start() {
    smokeChild.clear();
    if (sky::GameObject* all = smokeChildAll.Get())
        for (std::size_t i = 0; i < all->ChildCount(); ++i) smokeChild.emplace_back(all->Child(i));
    sky::GameObject* self = &Go();
    sky::Tween::Move(self, GetTransform().Position() + sky::Vec3(0, Rheight, 0), kRise);
    sky::Tween::Scale(self, sky::Vec3(1, 1, 1), kRise);
    StartRoutine(fadeAndGo());
}

sky::Routine smokeInt::fadeAndGo() {
    co_await sky::WaitSeconds{kFadeDelay};
    if (sky::GameObject* front = smokeFront.Get()) sky::Tween::Color(front, sky::Color{1, 1, 1, 0}, kFade);
    // Counted from the start of the fade: 0.58 + 4 gives 4.58 s in all. A puff popped at 1 s has
    // pieces that are fully faded at 3 s, before this removal.
    GetEngine().Destroy(&Go(), kLife);
}

void smokeInt::OnTriggerEnter2D(sky::Collider2D* other) {
    if (popped_ || !skyprops::Tagged(other, "Player")) return;
    // The collider below may be missing, so this flag is what limits the puff to one pop.
    popped_ = true;
    if (sky::Collider2D* c = mColl.Get()) c->SetEnabled(false);
    // It stops growing where it is; it keeps rising with its pieces.
    sky::Tween::Kill(&Go(), sky::TweenKind::Scale);
    const sky::Color c = skyprops::ShowSpray(smokeFront.Get(), smokeChildAll.Get(), kFade);
    const sky::Vec3 centre = GetTransform().Position();
    for (auto& ref : smokeChild) {
        sky::GameObject* piece = ref.Get();
        if (!piece) continue;
        const sky::Vec3 p = piece->GetTransform().Position();
        // Pieces fly straight away from the puff's centre. With the centre at (10, 5), a piece at
        // (11, 5) heads for (13, 5); one exactly on the centre gets a zero direction and stays.
        const sky::Vec3 d = skyprops::Normalised(p - centre);
        sky::Tween::MovePath(piece, {p, p + d * kSprayReach}, kSprayTime).SetEase(sky::Ease::OutQuad);
    }
    if (cloudLizi.Empty()) return;
    sky::GameObject* lizi = GetEngine().Instantiate(cloudLizi.name);
    if (!lizi) {
        sky::Log::Error("smokeInt on \"" + Go().Path() + "\": the particle template \"" + cloudLizi.name + "\" could not be made");
        return;
    }
    // At the puff, keeping the template's own rotation, and carried along with the puff.
    lizi->GetTransform().SetPosition(centre);
    lizi->SetParent(&Go(), true);
    // Both start colours get the same value, so the burst has no spread between them.
    if (auto* ps = lizi->GetComponent<sky::ParticleSystem>()) ps->startColor = ps->startColor2 = c;
    GetEngine().Destroy(lizi, kLiziLife);
}
