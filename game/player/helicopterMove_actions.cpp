// helicopterMove: cannon and aiming, shells, knock-back, shock, bubble wobble and the pilot's faces.
#include "game/player/helicopterMove.hpp"

#include "engine/animation/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/draw.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/player/FingerHelper.hpp"
#include "game/player/ILevel.hpp"

#include <algorithm>
#include <cmath>

using sky::Vec2;
using sky::Vec3;

namespace {

// Returns the first live component on the object that can be tinted. Dead components still in the
// list are passed over, and children are not searched. A null object or one with nothing to tint
// gives null.
sky::Colored* ColoredOf(sky::GameObject* go) {
    if (!go) return nullptr;
    for (auto& c : go->Components())
        if (c->IsAlive())
            if (auto* col = dynamic_cast<sky::Colored*>(c.get())) return col;
    return nullptr;
}

} // namespace

// ---- aiming and firing -----------------------------------------------------------------------------

bool helicopterMove::EnemyUnderFinger() const {
    ILevel* level = ILevel::Current();
    if (!level) return false;
    sky::Collider2D* hit = level->getInputObject(false);
    // The tag only has to contain "enemy" in lower case, so "enemy2" also counts. An empty spot
    // under the finger gives false.
    return hit && hit->Go().Tag().find("enemy") != std::string::npos;
}

// Switches between holding still on a target and normal flight. Both branches write canOperation
// and isNotRotation, which helicopterAddForce also sets, so whichever runs later decides.
void helicopterMove::AimStep() {
    if (fingerHelper && fingerHelper->getFinger() && EnemyUnderFinger()) {
        // Hold still, level and without bob on the current target while the child aims.
        pointPosition = false;
        canOperation = false;
        isNotRotation = true;
        isFloat = false;
        return;
    }
    // Only flying turns pointPosition back on; in other states it keeps the value it had.
    if (state == helicopterState::fly) pointPosition = true;
    isNotRotation = false;
    canOperation = true;
}

// Checks permission and target only; whether the cannon is loaded is decided in helicopterFire.
void helicopterMove::OnTap(const sky::Gesture&) {
    if (!canShoot || !EnemyUnderFinger()) return;
    StartRoutine(helicopterFire());
}

// Fires one shell from each live barrel, then reloads for two seconds. isCD reads the other way
// round from what one might expect: true means loaded, false means reloading.
sky::Routine helicopterMove::helicopterFire() {
    // A tap during the reload fires nothing and is not remembered.
    if (!isCD) co_return;
    // The fallback is stored in the member, so later volleys use it as well.
    if (helicopterAmmo.Empty()) helicopterAmmo.name = "Cube";
    auto& engine = GetEngine();
    for (auto& barrelRef : cannon) {
        sky::GameObject* barrel = barrelRef.Get();
        if (!barrel) continue;
        if (auto* an = barrel->GetComponent<sky::Animator>()) an->CrossFadeNormalized("cannonShoot", 0.2f);
        Play("shoot", 1);
        StartRoutine(cannonRecoil(barrel, 0.1f, 0));
        const auto& t = barrel->GetTransform();
        // repairAmmo is added as it stands and is not turned with the barrel, so it shifts the
        // shell the same way at every angle.
        sky::GameObject* shell = engine.Instantiate(helicopterAmmo.name, t.Position() + repairAmmo, t.Rotation());
        if (!shell) continue; // the engine has said what was wrong with the template
        if (auto* rb = shell->GetComponent<sky::Rigidbody2D>()) {
            Vec3 right = t.Right();
            // Being an impulse, this gives a launch speed of 20 divided by the shell's mass: a
            // mass of 2 leaves at 10 units per second along the barrel's right axis.
            rb->AddForce(Vec2(right.x, right.y) * 20.0f, sky::ForceMode2D::Impulse);
            rb->AddTorque(-0.15f, sky::ForceMode2D::Impulse);
        }
        shell->SetTag("Ammo");
        shell->SetLayer(14);
        // The fade starts after 5 seconds, which leaves it 3 seconds before the shell is removed
        // at 8. Lengthening one of these times means checking the other.
        engine.Destroy(shell, 8);
        StartRoutine(ammoStartDisAble(shell, 5));
    }
    // There is no wait between the isCD check and this line, so a second tap cannot slip in while
    // the barrels fire.
    isCD = false;
    co_await sky::WaitSeconds{2};
    isCD = true;
    // isFire is read after the reload, so clearing it during those two seconds ends the repeated
    // fire. The target is not checked again here.
    if (isFire) StartRoutine(helicopterFire());
}

sky::Routine helicopterMove::cannonRecoil(sky::Ref<sky::GameObject> item, float tweenTime, float startTime) {
    if (!item) co_return;
    sky::GameObject* target = item.Get();
    // A barrel that draws nothing itself recoils through the part that does.
    if (!target->GetComponent<sky::SpriteRenderer>() && target->Parent()) target = target->Parent();
    // The handle is made for the part actually scaled, which may be the parent, and is tested
    // after each wait because that part can be destroyed meanwhile.
    sky::Ref<sky::GameObject> go = target;
    co_await sky::WaitSeconds{startTime};
    if (!go) co_return;
    sky::Tween::Scale(go.Get(), Vec3(0.7f, 1, 1), tweenTime).SetEase(sky::Ease::Linear);
    co_await sky::WaitSeconds{tweenTime};
    if (!go) co_return;
    sky::Tween::Scale(go.Get(), Vec3(1.3f, 1, 1), tweenTime).SetEase(sky::Ease::Linear);
    co_await sky::WaitSeconds{tweenTime};
    if (!go) co_return;
    sky::Tween::Scale(go.Get(), Vec3(1, 1, 1), tweenTime).SetEase(sky::Ease::Linear);
}

// Fades the shell after waitTime by taking a share of the remaining alpha at each fixed step. At a
// step of 0.02 seconds the alpha is multiplied by 0.94 each time, so a full alpha of 1 drops below
// 0.001 after 112 steps, about 2.2 seconds.
sky::Routine helicopterMove::ammoStartDisAble(sky::Ref<sky::GameObject> ammo, float waitTime) {
    co_await sky::WaitSeconds{waitTime};
    while (ammo) {
        sky::Colored* col = ColoredOf(ammo.Get());
        if (!col) co_return;
        sky::Color c = col->GetColor();
        // Capping the share at 1 keeps a long step from pushing the alpha below zero.
        float a = c.a + (0 - c.a) * std::min(3 * sky::Time::FixedDeltaTime(), 1.0f);
        c.a = a;
        col->SetColor(c);
        // The alpha shrinks by a fraction and would hardly reach zero exactly, so a small
        // threshold ends the loop.
        if (a < 0.001f) co_return;
        co_await sky::WaitFixedStep{};
    }
}

// ---- knock-back, shock, bubble ---------------------------------------------------------------------

sky::Routine helicopterMove::helicopterAddForce(Vec3 dir, float waitTime) {
    co_await sky::WaitFixedStep{};
    // Away from where the helicopter is heading, on each axis.
    Vec3 pos = GetTransform().Position();
    // Only the size of dir counts; its signs are dropped. With the target at x 5, the helicopter
    // at x 2 and dir.x 3, the push is -3. A target at the same coordinate gives a positive push.
    Vec3 push(targetPosition.x > pos.x ? -std::fabs(dir.x) : std::fabs(dir.x),
              targetPosition.y > pos.y ? -std::fabs(dir.y) : std::fabs(dir.y), 0);
    currVel += push;
    isNotRotation = true;
    canOperation = false;
    isFloat = false;
    // Half of waitTime is left for the drift before the target is reset, then a full waitTime
    // follows. With waitTime 1 the target is reset at 0.5 seconds and control returns at 1.5.
    co_await sky::WaitSeconds{waitTime * 0.5f};
    // Settle where the jolt left it, unless a rescue or the end zone holds the helicopter: their
    // target is where the helicopter has to be, and they give the finger back themselves. Settling
    // there left a ladder swinging out of the dinosaur's reach for good.
    const bool held = state == helicopterState::help;
    if (!held) targetPosition = GetTransform().Position();
    co_await sky::WaitSeconds{waitTime};
    isNotRotation = false;
    canOperation = true;
    // The state is read again because it may have changed since held was taken, before the second
    // wait.
    if (fingerHelper && state != helicopterState::help) fingerHelper->FingerSwitch = true;
}

void helicopterMove::SetElec(bool on) {
    for (auto& e : elecList)
        if (e) e->SetActive(on);
}

// isElec is set before the first wait, so further hits are ignored for the whole 1.5 seconds: one
// with the sparks shown and half a second of rest.
sky::Routine helicopterMove::showElect() {
    if (isElec) co_return;
    isElec = true;
    if (auto* audio = App::MgrAudio()) audio->RandomPlay(lightningHitlist, false);
    jingyabiaoqing();
    SetElec(true);
    co_await sky::WaitSeconds{1};
    SetElec(false);
    co_await sky::WaitSeconds{0.5f};
    isElec = false;
}

// Waits until target comes within one unit of checkPosition, then wobbles PaoPao. Losing either
// object during the wait ends the routine without sound or wobble.
sky::Routine helicopterMove::paopaoAnimation(sky::Ref<sky::GameObject> PaoPao, sky::Ref<sky::GameObject> target,
                                             Vec2 checkPosition) {
    while (true) {
        if (!target || !PaoPao) co_return; // nothing left to wait for
        Vec3 p = target->GetTransform().Position();
        if (glm::length(Vec2(p.x, p.y) - checkPosition) <= 1) break;
        co_await sky::WaitFixedStep{};
    }
    Play("into bubble", 1);
    // The scale is read after the wait and every step is worked out from it, so errors do not add
    // up. An x scale of 2 goes through 1.8, 2.2, 1.9 and 2.1 before returning to 2.
    Vec3 s = PaoPao->GetTransform().LocalScale();
    const Vec3 steps[] = {{0.9f * s.x, 1.2f * s.y, s.z},
                          {1.1f * s.x, 0.8f * s.y, s.z},
                          {0.95f * s.x, 1.1f * s.y, s.z},
                          {1.05f * s.x, 0.9f * s.y, s.z}};
    for (const Vec3& to : steps) {
        if (!PaoPao) co_return;
        sky::Tween::Scale(PaoPao.Get(), to, 0.2f);
        co_await sky::WaitSeconds{0.2f};
    }
    if (PaoPao) sky::Tween::Scale(PaoPao.Get(), s, 0.05f);
}

// ---- faces -----------------------------------------------------------------------------------------

void helicopterMove::PlayFace(const std::string& face, bool clearAll) {
    if (!playerSkele) return;
    if (clearAll) playerSkele->ClearTracks();
    else playerSkele->ClearTrack(0);
    // The face plays once on track 0 and the looping "kaiche" is queued behind it, so the pilot
    // returns to it without a timer.
    playerSkele->SetAnimation(0, face, false);
    playerSkele->AddAnimation(0, "kaiche", true);
}

void helicopterMove::kaixinbiaoqing() {
    PlayFace("kaichekaixin", true);
    // The pointer is passed as a parameter, not captured: parameters are copied into the
    // coroutine, while captures live in the lambda object, which is gone once this statement ends.
    StartRoutine([](helicopterMove* self) -> sky::Routine {
        co_await sky::WaitSeconds{0.2f};
        if (auto* audio = App::MgrAudio()) audio->RandomPlay(self->happyAudioList, false);
    }(this));
}

void helicopterMove::jingyabiaoqing() {
    // A face still showing is not restarted, so repeated hits do not freeze it on its first
    // frames.
    if (playerSkele && playerSkele->CurrentAnimationName(0) == "kaichejingxia") return;
    PlayFace("kaichejingxia", false);
}

void helicopterMove::shengqibiaoqing() {
    if (playerSkele && playerSkele->CurrentAnimationName(0) == "kaicheshengqi") return;
    PlayFace("kaicheshengqi", false);
}

sky::Routine helicopterMove::BlinkRoutine() {
    while (true) {
        co_await sky::WaitSeconds{static_cast<float>(sky::Random::Range(5, 20))};
        // Only while the child flies and nothing else shows on the pilot's face.
        if (state == helicopterState::fly && playerSkele && playerSkele->CurrentAnimationName(0) == "kaiche") {
            // The blink is queued, not set, so it follows the running loop without cutting it off.
            playerSkele->AddAnimation(0, "kaichezhayan", false);
            playerSkele->AddAnimation(0, "kaiche", true);
        }
    }
}
