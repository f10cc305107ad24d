/*
 * Switches a snowman between his looping idle "daiji" and two one-off animations: a jump when he
 * is in the camera's view and a hat trick when he is touched. isShow selects the branch in
 * FixedUpdate: true means ready to jump, false means resetCD is still counting down, and touches
 * are answered only then. Both reactions require the idle animation, and the restore routine
 * brings it back after each of them.
 */
#include "game/props/snow/SnowManControl.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/zuvTool.hpp"
#include "game/props/snow/snowTools.hpp"

namespace {
void PlayOnce(const char* clip) {
    // Skipping a clip that is already playing lets several routines ask for it in quick succession
    // without stacking the sound.
    if (auto* audio = App::MgrAudio())
        if (!audio->IsPlaying(clip)) audio->Play(clip, false, 1, 1);
}
} // namespace

void SnowManControl::Reflect(sky::FieldList<SnowManControl>& f) {
    f.Field("m_skele", &SnowManControl::m_skele)
        .Field("jumpTime", &SnowManControl::jumpTime)
        .Field("jumpCD", &SnowManControl::jumpCD)
        .Field("isShow", &SnowManControl::isShow)
        .Field("playerMain", &SnowManControl::playerMain)
        .Field("animatorDistance", &SnowManControl::animatorDistance)
        .Field("resetCD", &SnowManControl::resetCD)
        .Field("checkPosition", &SnowManControl::checkPosition);
}

void SnowManControl::Start() {
    if (!m_skele) m_skele = GetComponent<sky::SkeletonAnimation>();
    if (!m_skele) m_skele = Go().GetComponentInChildren<sky::SkeletonAnimation>();
    if (!m_skele) sky::Log::Warning("SnowManControl on \"" + Go().Path() + "\" has no SkeletonAnimation: he never moves");
    if (helicopterMove* heli = snow::LevelHelicopter()) playerMain = sky::Ref<sky::GameObject>(&heli->Go());
    resetCD = 0;
    // The point tested against the camera lies one unit above his origin. It is taken once, so it
    // does not follow him if he is moved later.
    checkPosition = GetTransform().Position() + sky::Vec3(0, 1, 0);
}

void SnowManControl::play(const char* animation) {
    if (sky::SkeletonAnimation* sk = m_skele.Get()) {
        sk->loop = false;
        sk->SetAnimationName(animation);
    }
}

void SnowManControl::FixedUpdate() {
    sky::SkeletonAnimation* sk = m_skele.Get();
    if (!sk) return;
    if (!isShow) {
        resetCD -= GetEngine().GetClock().fixedDeltaTime;
        // With a jumpTime of 3 and a step of 0.02 s this takes about 150 steps. The jump branch
        // below is then tried in the same step.
        if (resetCD < 0) isShow = true;
    }
    if (isShow) {
        sky::Camera* cam = snow::LevelCamera(GetEngine(), false);
        if (cam && zuvTool::IsPointInCamera(cam, checkPosition) && sk->CurrentAnimationName() == "daiji") {
            // The time to the idle animation counts from this request, not from the start of the
            // jump, which comes kJumpDelay later.
            StartRoutine(restore(kJumpRestore));
            StartRoutine(jumpSounds());
            // Every step of this short wait sees him still idle and asks again; the later calls
            // only repeat the same settings and the sounds are not restarted while they play.
            zuvTool::YieldMethod(this, kJumpDelay, [this] {
                play("dianji4");
                // Cleared only when the jump really starts, so the cooldown does not run while he
                // waits out of view.
                isShow = false;
                resetCD = jumpTime;
            });
        }
        return;
    }
    // A touch during a jump or hat trick is ignored, so neither animation is cut short by it.
    if (sk->CurrentAnimationName() != "daiji") return;
    ILevel* level = ILevel::Current();
    sky::Collider2D* touched = level ? level->getInputObject(false) : nullptr;
    // The touch is matched by name, so the collider to press has to sit on an object called
    // "snower".
    if (!touched || touched->Go().Name() != "snower") return;
    StartRoutine(restore(kHatRestore));
    PlayOnce("snow man hat");
    play("dianji");
}

sky::Routine SnowManControl::restore(float seconds) {
    co_await sky::WaitSeconds{seconds};
    // The skeleton is looked up again because it may have gone during the wait.
    if (sky::SkeletonAnimation* sk = m_skele.Get()) {
        sk->loop = true;
        sk->SetAnimationName("daiji");
    }
}

// The landing sound is timed by a fixed delay after the jump sound, not by the animation itself.
sky::Routine SnowManControl::jumpSounds() {
    PlayOnce("snow man jump");
    co_await sky::WaitSeconds{kDropDelay};
    PlayOnce("snow man drop");
}
