/*
 * Handles a thrown star's bounce and its return to the cloud. shootStar moves the star and sets
 * isCanIn; a hit on the helicopter's body then replaces the flight with a bounce path. The end of
 * either movement calls AnimationEnd, which runs makeReady on the star, and that calls restoreStar
 * after its wait.
 */
#include "game/props/sky/starTween.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/core/random.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "game/props/sky/shootStar.hpp"
#include "game/props/sky/skyTools.hpp"

void starTween::Reflect(sky::FieldList<starTween>& f) {
    f.Field("cloud", &starTween::cloud)
        .Field("isCanIn", &starTween::isCanIn)
        .Field("m_Sprite", &starTween::m_Sprite)
        .Field("m_Trail", &starTween::m_Trail);
}

void starTween::Start() {
    m_Sprite = GetComponent<sky::SpriteRenderer>();
    if (sky::GameObject* first = Go().Child(0)) m_Trail = first->GetComponent<sky::TrailRenderer>();
    if (sky::SpriteRenderer* s = m_Sprite.Get()) s->sortingOrder = kSpriteOrder;
    if (sky::TrailRenderer* t = m_Trail.Get()) t->sortingOrder = kTrailOrder;
    // A waiting star ignores the helicopter until shootStar sets this flag at the throw.
    isCanIn = false;
}

void starTween::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isCanIn || !skyprops::Tagged(other, "HelicopterBody")) return;
    sky::GameObject* self = &Go();
    // The flight has to stop first: otherwise two tweens would move the star, and both ends would
    // call AnimationEnd and list it as ready twice.
    sky::Tween::Kill(self);
    const sky::Vec3 p = GetTransform().Position();
    sky::Ref<starTween> me(this);
    // A bounced star goes home through its own cloud field, so that must be set; an undisturbed
    // flight passes in the cloud that threw it.
    sky::Ref<sky::GameObject> home = cloud;
    // A hit at (100, 20) sends the star through (106, 21.68) and down to (117, -20).
    sky::Tween::MovePath(self, {p, sky::Vec3(p.x + kBounceUpX, p.y + kBounceUpY, 0), sky::Vec3(p.x + kBounceFarX, p.y + kBounceDropY, 0)},
                         kBounceTime)
        .SetEase(sky::Ease::OutQuad)
        .SetDelay(kBounceDelay)
        .OnComplete([me, home] {
            if (starTween* s = me.Get()) s->AnimationEnd(home.Get());
        });
    isCanIn = false;
}

void starTween::AnimationEnd(sky::GameObject* t) {
    shootStar* owner = t ? t->GetComponent<shootStar>() : nullptr;
    if (!owner) {
        sky::Log::Error("starTween on \"" + Go().Path() + "\" has no star cloud (cloud) to go back to: it stays where it is");
        return;
    }
    StartRoutine(shootStar::makeReady(sky::Ref<shootStar>(owner), sky::Ref<starTween>(this)));
}

void starTween::restoreStar(sky::GameObject* t) {
    if (!t) return;
    // Uses the cloud's position at the time of return. With the cloud at x = 40 the star lands
    // between 37 and 43, at the cloud's own height.
    GetTransform().SetPosition(t->GetTransform().Position() + sky::Vec3(sky::Random::Range(-kRestSpread, kRestSpread), 0, 0));
    // A jump home, not a flight: no ribbon from where it fell back to the cloud.
    if (sky::TrailRenderer* trail = m_Trail.Get()) trail->Clear();
}
