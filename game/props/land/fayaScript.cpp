/*
 * Grows a plant by one of two routes picked by `isControl`: a routine that polls `isShow`, or the
 * visibility callbacks. For a free plant track 0 doubles as its state, and an empty track means it
 * is ready to grow.
 */
#include "game/props/land/fayaScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"

void fayaScript::Reflect(sky::FieldList<fayaScript>& f) {
    f.Field("isControl", &fayaScript::isControl).Field("mSkele", &fayaScript::mSkele).Field("isShow", &fayaScript::isShow);
}

void fayaScript::Start() {
    if (!mSkele) mSkele = GetComponent<sky::SkeletonAnimation>();
    if (mSkele) mSkele->ClearTracks();
    if (isControl) StartRoutine(waitForRescue());
}

sky::Routine fayaScript::waitForRescue() {
    while (!isShow) co_await sky::WaitFixedStep{};
    grow();
}

void fayaScript::grow() {
    App::MgrAudio()->Play("plant");
    if (mSkele) {
        mSkele->SetAnimation(0, "shengzhang", false);
        // Queued behind the one-shot growth, so the loop takes over when that ends.
        mSkele->AddAnimation(0, "daiji", true);
    }
}

void fayaScript::OnBecameVisible() {
    if (isControl || !mSkele) return;
    // A name on the track means it is growing or grown, so a repeated call does not restart it.
    if (mSkele->CurrentAnimationName(0).empty()) grow();
}

void fayaScript::OnBecameInvisible() {
    if (isControl || !mSkele) return;
    mSkele->ClearTracks();
}
