/*
 * Keeps a stream of snowflakes in the air from a pool that grows only when no flake is free. The
 * thrower's loop runs while it is enabled and either wakes an inactive flake or makes a new one. A
 * woken flake runs two routines side by side: one moves and fades it, the other closes its hit
 * window and finally switches it off, which is what hands it back to the thrower. The first run is
 * begun by Start, later ones by OnEnable once isInit is set.
 */
#include "game/props/snow/xuehua.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/snow/snowTools.hpp"

// throwSnowScript --------------------------------------------------------------------------------

void throwSnowScript::Reflect(sky::FieldList<throwSnowScript>& f) {
    f.Field("leftPos", &throwSnowScript::leftPos)
        .Field("rightPos", &throwSnowScript::rightPos)
        .Field("m_Skele", &throwSnowScript::m_Skele)
        .Field("dir", &throwSnowScript::dir)
        .Field("xuehuaPrefabs", &throwSnowScript::xuehuaPrefabs)
        .Field("xuehuaPool", &throwSnowScript::xuehuaPool);
}

void throwSnowScript::Start() {
    if (!m_Skele) m_Skele = GetComponent<sky::SkeletonAnimation>();
}

void throwSnowScript::OnEnable() {
    if (!leftPos || !rightPos) {
        sky::Log::Error("throwSnowScript on \"" + Go().Path() + "\" lacks a throwing point (leftPos, rightPos): it throws nothing");
        return;
    }
    bool any = false;
    for (auto& t : xuehuaPrefabs) any = any || !t.Empty();
    if (!any) {
        sky::Log::Error("throwSnowScript on \"" + Go().Path() + "\" has no snowflake template (xuehuaPrefabs): it throws nothing");
        return;
    }
    StartRoutine(throwLoop());
}

// OnEnable starts a new loop each time, so the old one must end here or two loops would throw side
// by side.
void throwSnowScript::OnDisable() { StopAllRoutines(); }

sky::GameObject* throwSnowScript::throwOne() {
    if (!leftPos || !rightPos) return nullptr;
    // The first inactive flake is taken, and dir is left alone because a reused flake keeps its
    // own side. With a life of 4 s and a throw every 0.33325 s, about a dozen flakes are made
    // before the early ones come free.
    for (auto& ref : xuehuaPool) {
        sky::GameObject* flake = ref.Get();
        if (!flake || flake->ActiveSelf()) continue;
        auto* x = flake->GetComponent<xuehuaScript>();
        sky::GameObject* at = (x && x->isRight) ? rightPos.Get() : leftPos.Get();
        flake->GetTransform().SetPosition(at->GetTransform().Position());
        flake->SetActive(true);
        return flake;
    }
    // Only new flakes alternate: with dir false the first goes right and dir becomes true, so the
    // next new one goes left.
    bool right = !dir;
    dir = right;
    sky::GameObject* at = right ? rightPos.Get() : leftPos.Get();
    // The list must not be empty here; OnEnable checks that before the loop starts. It asks for
    // just one usable template, so the draw can still land on an empty entry, and then this turn
    // throws nothing.
    const sky::TemplateRef& t = xuehuaPrefabs[sky::Random::Range(0, static_cast<int>(xuehuaPrefabs.size()))];
    sky::GameObject* flake = t.Empty() ? nullptr : GetEngine().Instantiate(t.name, at->GetTransform().Position(), GetTransform().Rotation());
    if (!flake) {
        if (!warned_)
            sky::Log::Error("throwSnowScript on \"" + Go().Path() + "\": the snowflake template \"" + t.name + "\" could not be made");
        warned_ = true;
        return nullptr;
    }
    // Its flight starts with its first frame, so the side is known in time.
    if (auto* x = flake->GetComponent<xuehuaScript>()) x->isRight = right;
    xuehuaPool.emplace_back(flake);
    return flake;
}

sky::Routine throwSnowScript::throwLoop() {
    while (true) {
        // The result is ignored: after a failed throw the loop simply tries again at the next
        // interval.
        throwOne();
        co_await sky::WaitSeconds{kInterval};
    }
}

// xuehuaScript -----------------------------------------------------------------------------------

void xuehuaScript::Reflect(sky::FieldList<xuehuaScript>& f) {
    f.Field("isRight", &xuehuaScript::isRight)
        .Field("xuehuaObj", &xuehuaScript::xuehuaObj)
        .Field("parSnow", &xuehuaScript::parSnow)
        .Field("mCollider", &xuehuaScript::mCollider)
        .Field("isInit", &xuehuaScript::isInit)
        .Field("isin", &xuehuaScript::isin)
        .Field("xuehuaList", &xuehuaScript::xuehuaList);
}

void xuehuaScript::Start() {
    if (!mCollider) mCollider = GetComponent<sky::Collider2D>();
    if (!mCollider) sky::Log::Warning("xuehuaScript on \"" + Go().Path() + "\" has no collider: it never bursts");
    StartRoutine(flight());
    StartRoutine(vanishTimer());
}

void xuehuaScript::OnEnable() {
    // Still false on the first activation, which Start handles; without this check the first throw
    // would run both routines twice.
    if (!isInit) return;
    StartRoutine(flight());
    StartRoutine(vanishTimer());
}

sky::Routine xuehuaScript::flight() {
    isin = true;
    if (mCollider) mCollider->SetEnabled(true);
    sky::GameObject* flake = xuehuaObj.Get();
    if (flake) {
        flake->SetActive(true);
        // The last flight's fade lowered the alpha, so a reused flake has to be made opaque again.
        if (auto* sr = flake->GetComponent<sky::SpriteRenderer>()) sr->color.a = 1;
    }
    sky::GameObject* self = &Go();
    sky::Vec3 p = GetTransform().Position();
    float r = sky::Random::Range(10.0f, 20.0f);
    float targetX = isRight ? p.x + r : p.x - r;
    sky::Tween::LocalRotate(self, sky::Vec3(0, 0, 359), sky::Random::Range(1.0f, 5.0f)).Relative().SetEase(sky::Ease::Linear);
    sky::Tween::MoveY(self, p.y + sky::Random::Range(1.0f, 3.0f), 0.2f * kFlight).SetEase(sky::Ease::OutQuad);
    sky::Tween::MoveX(self, targetX, kFlight).SetEase(sky::Ease::Linear);
    // The rise takes 0.2 * 2 = 0.4 s. The sinking tween waits for it so that two tweens do not
    // drive y at once; it then fills the remaining 1.6 s of the sideways move.
    co_await sky::WaitSeconds{0.2f * kFlight};
    sky::Tween::MoveY(self, kFloorY, 0.8f * kFlight).SetEase(sky::Ease::InQuad);
    co_await sky::WaitSeconds{0.2f * kFlight};
    // The fade begins 0.8 s into the flight and takes 3 s, so it is over at 3.8 s, just before the
    // flake is switched off at 4 s.
    if (sky::GameObject* f = xuehuaObj.Get()) sky::Tween::Alpha(f, 0, kFade);
}

sky::Routine xuehuaScript::vanishTimer() {
    co_await sky::WaitSeconds{kHittable};
    isin = false;
    co_await sky::WaitSeconds{kLife - kHittable};
    isInit = true;
    // The glitter was left where the hit happened; it comes home for the next throw.
    for (auto& p : parSnow) {
        if (!p) continue;
        if (auto* ps = p->GetComponent<sky::ParticleSystem>()) {
            ps->startColor = sky::Color{1, 1, 1, 1};
            ps->Stop(true);
        }
        // Reparenting comes before the local position is cleared, so that zero means the flake's
        // own centre.
        p->SetParent(&Go(), false);
        p->GetTransform().SetLocalPosition(sky::Vec3(0, 0, 0));
        p->SetActive(false);
    }
    // A spin can be drawn as long as 5 s and outlast the 4 s life, so tweens are ended before the
    // flake is pooled. The fade runs on xuehuaObj, a separate target that needs its own call.
    sky::Tween::Kill(&Go(), sky::TweenKind::Any, true);
    if (sky::GameObject* f = xuehuaObj.Get()) sky::Tween::Kill(f, sky::TweenKind::Any, true);
    Go().SetActive(false); // back to the pool
}

void xuehuaScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!other || !isin || !other->Go().CompareTag("Player")) return;
    if (auto* audio = App::MgrAudio()) audio->RandomPlay(xuehuaList, false);
    // Prevents a second burst in the same flight, since isin stays true until its time is up;
    // flight() turns the collider on again.
    if (mCollider) mCollider->SetEnabled(false);
    sky::Color tint = snow::SpriteColor(xuehuaObj.Get());
    if (xuehuaObj) xuehuaObj->SetActive(false);
    // The flake's tweens and life timer run on after a hit, so the glitter is detached to stay
    // behind at the place of contact.
    for (auto& p : parSnow)
        if (p) p->SetParent(nullptr, true);
    snow::StartParticles(parSnow, tint);
}
