/*
 * Drives the octopus by a state number that visibility callbacks, shell hits and the hurt()
 * routine share. The first hit starts hurt(), which sets state 2 and half a second later opens
 * jishu; a hit in that window moves on to state 3. The end of hurt() goes back to state 1 and
 * allows a new sequence. Coming into and going out of view also switches the helicopter's
 * canShoot.
 */
#include "game/props/sea/octopusShootControl.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/generic/VisibleEvent.hpp"
#include "game/props/sea/seaTools.hpp"

void octopusShootControl::Reflect(sky::FieldList<octopusShootControl>& f) {
    f.Field("playAudio", &octopusShootControl::playAudio)
        .Field("skeleton", &octopusShootControl::skeleton)
        .Field("helicopterCom", &octopusShootControl::helicopterCom)
        .Field("state", &octopusShootControl::state)
        .Field("canIn", &octopusShootControl::canIn)
        .Field("isReset", &octopusShootControl::isReset)
        .Field("jishu", &octopusShootControl::jishu)
        .Field("cryList", &octopusShootControl::cryList);
}

void octopusShootControl::Start() {
    playAudio = true;
    isReset = true;
    state = 0;
    if (!skeleton) skeleton = GetComponent<sky::SkeletonAnimation>();
    sky::Ref<octopusShootControl> self(this);
    if (auto* relay = VisibleEvent::Get(GetGameObject())) {
        visibleId_ = relay->Event_BecameVisible.Add([self] {
            if (auto* s = self.Get()) s->BecameVisible();
        });
        invisibleId_ = relay->Event_BecameInvisible.Add([self] {
            if (auto* s = self.Get()) s->BecameInvisible();
        });
    }
}

void octopusShootControl::OnDestroy() {
    if (auto* relay = GetComponent<VisibleEvent>()) {
        relay->Event_BecameVisible.Remove(visibleId_);
        relay->Event_BecameInvisible.Remove(invisibleId_);
    }
}

void octopusShootControl::BecameVisible() {
    if (!helicopterCom) helicopterCom = sea::LevelHelicopter();
    helicopterMove* heli = helicopterCom.Get();
    // Returning before playAudio is cleared keeps the appearing sound for the next time it comes
    // into view with a helicopter present.
    if (!heli) return;
    if (playAudio) {
        playAudio = false;
        if (auto* audio = App::MgrAudio()) audio->Play("octopus appear", false, 1, 1);
    }
    heli->canShoot = true;
    canIn = true;
    // States 2 and 3 belong to the hurt sequence, whose animation must not be replaced here.
    if (state != 2 && state != 3) {
        state = 1;
        if (auto* sk = skeleton.Get()) sk->SetAnimation(0, "wanneng2", true);
    }
}

void octopusShootControl::BecameInvisible() {
    helicopterMove* heli = helicopterCom.Get();
    if (!heli) return;
    // Off screen the cannon goes quiet and the steering is the child's again.
    heli->canShoot = false;
    heli->isNotRotation = false;
    heli->canOperation = true;
    state = 0;
    canIn = false;
}

void octopusShootControl::OnCollisionEnter2D(const sky::Collision2D& collision) {
    sky::GameObject* shell = collision.gameObject;
    if (!shell || shell->Tag() != "Ammo") return;
    auto* audio = App::MgrAudio();
    if (audio) audio->Play("hit", false, 1, 1);
    shell->SetLayer(kBouncedLayer);
    // An impulse changes the speed by itself divided by the mass: a shell of mass 1 is stopped,
    // one of mass 0.5 flies back as fast as it came.
    if (auto* rb = collision.rigidbody) rb->AddForce(-rb->Velocity(), sky::ForceMode2D::Impulse);
    // isReset stays false until hurt() ends, so two sequences cannot overlap and reset each
    // other's flags.
    if (isReset) {
        StartRoutine(hurt());
        isReset = false;
    }
    // The hit that starts the sequence cannot count here, since jishu opens only later. Moving to
    // state 3 makes this branch run once per sequence, and it does not lengthen the wait in
    // hurt().
    if (jishu && state == 2) {
        if (audio) audio->RandomPlay(cryList, false);
        if (auto* sk = skeleton.Get()) sk->SetAnimation(0, "wutou2", true);
        state = 3;
    }
}

sky::Routine octopusShootControl::hurt() {
    if (auto* audio = App::MgrAudio()) audio->RandomPlay(cryList, false);
    state = 2;
    if (auto* sk = skeleton.Get()) sk->SetAnimation(0, "wutou", true);
    co_await sky::WaitSeconds{0.5f};
    jishu = true;
    co_await sky::WaitSeconds{8};
    if (auto* sk = skeleton.Get()) sk->SetAnimation(0, "wanneng2", true);
    state = 1;
    jishu = false;
    isReset = true;
}
