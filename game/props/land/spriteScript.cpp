/*
 * Runs one appearance per trigger: the trigger closes `isIn` and starts the pop-out routine, which
 * starts the voice routine beside it, hides the monster again and reopens `isIn`. The turn and the
 * offset are applied to the current pose, so the pose has to be restored before the next
 * appearance, or offsets would add up.
 */
#include "game/props/land/spriteScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/random.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/land/landTools.hpp"

void spriteScript::Reflect(sky::FieldList<spriteScript>& f) {
    f.Field("isOffset", &spriteScript::isOffset)
        .Field("Offset", &spriteScript::Offset)
        .Field("mSkele", &spriteScript::mSkele)
        .Field("isIn", &spriteScript::isIn)
        .Field("startPos", &spriteScript::startPos)
        .Field("showPopup", &spriteScript::showPopup)
        .Field("yaoPopup", &spriteScript::yaoPopup)
        .Field("isBreak", &spriteScript::isBreak);
}

void spriteScript::Start() {
    if (!mSkele) mSkele = GetComponent<sky::SkeletonAnimation>();
    isIn = true;
    // Replaces any value from the data, so the place where the monster stands at start is the one
    // it returns to.
    startPos = GetTransform().Position();
}

void spriteScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isIn || !land::HasTag(other, "Player")) return;
    // Closed here rather than in the routine, so a second "Player" collider entering right after
    // cannot start another pop-out.
    isIn = false;
    if (mSkele) {
        mSkele->SetAnimation(0, "maochu", false);
        mSkele->AddAnimation(0, "daiji", true);
    }
    if (helicopterMove* heli = land::FindHelicopter(GetEngine())) heli->jingyabiaoqing();
    StartRoutine(popOut());
}

sky::Routine spriteScript::voice() {
    isBreak = false;
    float length = 0;
    if (sky::AudioSource* s = App::MgrAudio()->RandomPlay(showPopup, false))
        if (auto clip = s->Clip()) length = float(clip->Length());
    // The shout follows when the popup voice has ended, or without a delay if there was no voice
    // or clip to measure.
    co_await sky::WaitSeconds{length};
    App::MgrAudio()->RandomPlay(yaoPopup, false);
}

sky::Routine spriteScript::popOut() {
    StartRoutine(voice());
    auto& t = GetTransform();
    // The upper bound of the whole-number range is left out, so this draws 0 or 1 and turns the
    // monster about half the time.
    if (sky::Random::Range(0, 2) == 1) {
        t.SetRotation(sky::QuatFromEuler(sky::Vec3(0, 0, 180)));
        if (isOffset) t.SetPosition(t.Position() + Offset);
    }
    App::MgrAudio()->Play("monster_hands");
    co_await sky::WaitSeconds{4};
    isBreak = true;
    if (mSkele) mSkele->SetAnimation(0, "shuohui", false);
    App::MgrAudio()->Play("monster_disappear");
    // The turn and offset stay on during this wait, so the hiding animation begins in the pose the
    // monster popped out in.
    co_await sky::WaitSeconds{sky::Random::Range(0.5f, 1.5f)};
    GetTransform().SetRotation(sky::Quat(1, 0, 0, 0));
    GetTransform().SetPosition(startPos);
    // Skins are named "1" to "5", and the one just worn can be drawn again.
    if (mSkele) mSkele->SetSkin(std::to_string(sky::Random::Range(1, kSkins + 1)));
    isIn = true;
}
