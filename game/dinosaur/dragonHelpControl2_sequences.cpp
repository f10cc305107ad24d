// dragonHelpControl2: the scripted rescues. The absorb beam floats the dinosaur up into the saucer;
// the grab box takes the dinosaur in, is lifted into the helicopter and goes back to rest.
//
// The path tweens here move either the dinosaur or the helicopter's box. A tween of the dinosaur
// ends silently with it; a tween of the box does not, so its completion calls hold the dinosaur
// through a Ref and do nothing once it is gone (the helicopter was given back by then).
#include "game/dinosaur/dragonHelpControl2.hpp"

#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/dinosaur/dragonAnimation.hpp"
#include "game/player/helicopterHandControl.hpp"
#include "game/player/helicopterMove.hpp"

using sky::Vec2;
using sky::Vec3;

namespace {
void MultPlay(const char* clip) {
    if (auto* audio = App::MgrAudio()) audio->MultPlay(clip, 1, 1);
}
helicopterHandControl* HandOf(helicopterMove* heli) { return heli ? heli->handControl.Get() : nullptr; }
} // namespace

// ---- absorb ----------------------------------------------------------------------------------------

sky::Routine dragonHelpControl2::helpDragon() {
    // The beam opens over one second while the routine goes on. Nothing waits for the tween, so
    // the sound, the thank-you figure and the absorb animation overlap its start as the waits
    // allow.
    if (helicopterMove* heli = Heli())
        if (heli->helicopterShining) sky::Tween::Scale(heli->helicopterShining.Get(), Vec3(1, 1, 1), 1);
    MultPlay("ufo");
    co_await sky::WaitSeconds{0.3f};

    // The figure is placed and given its playing speed before it is switched on, so it first shows
    // at the right spot and already at speed.
    if (mThanks) {
        PlaceThanks(false);
        if (auto* sa = mThanks->GetComponent<sky::SkeletonAnimation>()) sa->timeScale = 1.2f;
        mThanks->SetActive(true);
    }
    if (auto* sa = Skeleton())
        if (auto* anim = Animation()) sa->SetAnimation(0, anim->absorbAnimation, false);
    PlayVoiceLater(0.4f);
    co_await sky::WaitSeconds{0.7f};

    // The slot is looked up after the waits, since the helicopter may have gone meanwhile.
    // Reparenting comes before the local position is read, because the path below runs in the new
    // parent's space. Without a slot both ends of the path are the same point, and the dinosaur
    // stays where it is while the rescue still completes.
    sky::GameObject* slot = HeliSavePoint();
    if (slot) Go().SetParent(slot, true);
    Events.Trigger("FinishMove", true);
    Vec3 from = GetTransform().LocalPosition();
    Vec3 to = slot ? slot->GetTransform().LocalPosition() : from;
    sky::Ref<dragonHelpControl2> self(this);
    sky::Ref<sky::GameObject> me(&Go());
    sky::Tween::LocalMovePath(&Go(), {from, to}, 2.5f).SetEase(sky::Ease::OutQuad).OnComplete([self, me] {
        if (self) self->AnimationEnd(me.Get());
    });
    // Only the beginning of this shrink is seen: the path takes 2.5 seconds and helpDragonEnd
    // waits one more, so about 3.5 of the 20 seconds have run when "saved" is entered.
    sky::Tween::Scale(&Go(), Vec3(0.2f, 0.2f, 0.2f), 20);
}

void dragonHelpControl2::AnimationEnd(sky::GameObject*) { StartRoutine(helpDragonEnd()); }

sky::Routine dragonHelpControl2::helpDragonEnd() {
    // Only x goes to zero, so the beam narrows to a line instead of shrinking as a whole. The
    // tween lasts as long as the wait below, which lets it close before "saved".
    if (helicopterMove* heli = Heli())
        if (heli->helicopterShining) sky::Tween::Scale(heli->helicopterShining.Get(), Vec3(0, 1, 1), 1);
    co_await sky::WaitSeconds{1};
    FSM.Enter("saved");
}

// ---- grab box ----------------------------------------------------------------------------------------

sky::Routine dragonHelpControl2::helpDragonHandBox() {
    // The hop and the closing of the box run side by side. The hop lasts 1.0 second; restoreBox
    // starts after 0.1, sets the hand limits at about 0.4 and drives the hinge at about 0.7, so
    // both come before the landing enters "finished".
    if (sky::GameObject* slot = HeliSavePoint()) Go().SetParent(slot, true);
    dragonAnimation* anim = Animation();
    if (auto* sa = Skeleton(); sa && anim) {
        sa->timeScale = 1.2f;
        sa->SetAnimation(0, anim->jumpAnimation, false);
        // Queued on the same track, so the looping idle takes over once the single jump has
        // played.
        sa->AddAnimation(0, anim->idleAnimation, true);
    }
    if (auto* audio = App::MgrAudio()) audio->RandomPlay(jumpAudioList, false);
    sky::Ref<dragonHelpControl2> self(this);
    sky::Ref<sky::GameObject> me(&Go());
    sky::Tween::LocalMovePath(&Go(), {GetTransform().LocalPosition(), Vec3(0)}, 1.0f)
        .SetEase(sky::Ease::OutQuad)
        .OnComplete([self, me] {
            if (self) self->AnimationEndHandBox(me.Get());
        });
    co_await sky::WaitSeconds{0.1f};
    co_await StartRoutine(restoreBox());
}

sky::Routine dragonHelpControl2::restoreBox() {
    co_await sky::WaitSeconds{0.3f};
    MultPlay("glass2");
    // The hand is fetched anew after each wait; a pointer kept across a wait could outlive the
    // helicopter.
    if (auto* hand = HandOf(Heli())) hand->setHandLimit(0, 0);
    co_await sky::WaitSeconds{0.3f};
    if (auto* hand = HandOf(Heli())) hand->handHingeJointControl(1, true);
}

// The end of the hop decides when "finished" begins, not restoreBox.
void dragonHelpControl2::AnimationEndHandBox(sky::GameObject*) { FSM.Enter("finished"); }

// The two arms turn in opposite directions, 45 degrees here and -49 for the behind one. The turns
// go to temporary parents, which helpDragonHandBoxMoveRestore later brings back to zero.
sky::Routine dragonHelpControl2::helpDragonHandBoxfrontHinge() {
    co_await sky::WaitSeconds{0.02f};
    if (auto* hand = HandOf(Heli()))
        if (hand->frontTemporaryParent) sky::Tween::Rotate(hand->frontTemporaryParent.Get(), Vec3(0, 0, 45), 2);
}

sky::Routine dragonHelpControl2::helpDragonHandBoxbehindHinge() {
    co_await sky::WaitSeconds{0.02f};
    if (auto* hand = HandOf(Heli()))
        if (hand->behindTemporaryParent) sky::Tween::Rotate(hand->behindTemporaryParent.Get(), Vec3(0, 0, -49), 2);
}

sky::Routine dragonHelpControl2::helpDragonHandBoxMove() {
    co_await sky::WaitSeconds{0.02f};
    auto* hand = HandOf(Heli());
    if (hand && hand->boxTemporaryParent) {
        sky::GameObject* box = hand->boxTemporaryParent.Get();
        sky::Ref<dragonHelpControl2> self(this);
        sky::Ref<sky::GameObject> boxRef(box);
        // The lift ends half a unit above the parent's origin, and its completion is what starts
        // the dinosaur's walk inside the box.
        sky::Tween::LocalMovePath(box, {box->GetTransform().LocalPosition(), Vec3(0, 0.5f, 0)}, 1.0f)
            .SetEase(sky::Ease::OutQuad)
            .OnComplete([self, boxRef] {
                if (self) self->AnimationEndHandBoxMove(boxRef.Get());
            });
    }
    MultPlay("glass1");
}

void dragonHelpControl2::AnimationEndHandBoxMove(sky::GameObject*) {
    // The tween belongs to the box, so it can complete while the dinosaur still exists but is
    // switched off; no routine is started then.
    if (IsActiveAndEnabled()) StartRoutine(dragonMove());
}

sky::Routine dragonHelpControl2::dragonMove() {
    dragonAnimation* anim = Animation();
    if (auto* sa = Skeleton(); sa && anim) {
        sa->timeScale = 1.4f;
        sa->SetAnimation(0, anim->jumpAnimation, false);
    }
    if (auto* audio = App::MgrAudio()) audio->RandomPlay(jumpAudioList, false);
    sky::Tween::Scale(&Go(), ScaleFinished, 2);
    while (true) {
        sky::Transform& t = GetTransform();
        Vec3 p = t.LocalPosition();
        Vec2 xy(p.x, p.y);
        // Each step covers a fixed share of the remaining way, so the walk slows as it nears
        // handBoxPos. With a 0.02 second step that share is 6 percent: from a distance of 1, about
        // 38 steps (0.76 seconds) bring it under 0.1. The z coordinate is left alone.
        xy += (handBoxPos - xy) * (3 * sky::Time::FixedDeltaTime());
        t.SetLocalPosition(Vec3(xy.x, xy.y, p.z));
        // The approach gets ever closer without a definite arrival, so a small distance has to
        // count as being there.
        if (glm::length(handBoxPos - xy) < 0.1f) {
            // The dinosaur is in: the carrying slot goes back to the helicopter, taking it along.
            if (helicopterMove* heli = Heli())
                if (sky::GameObject* slot = HeliSavePoint()) slot->SetParent(&heli->Go(), true);
            StartRoutine(helpDragonHandBoxMoveRestore());
            co_return;
        }
        // Waiting for the physics step keeps the pace in line with the FixedDeltaTime used above.
        co_await sky::WaitFixedStep{};
    }
}

sky::Routine dragonHelpControl2::helpDragonHandBoxMoveRestore() {
    co_await sky::WaitSeconds{0.02f};
    auto* hand = HandOf(Heli());
    if (!hand) co_return;
    // Zero rotation and zero position undo the arms' 45 and -49 degrees and the box's 0.5 lift.
    // "saved" follows from the box path's completion.
    if (hand->behindTemporaryParent) sky::Tween::Rotate(hand->behindTemporaryParent.Get(), Vec3(0), 2);
    if (hand->frontTemporaryParent) sky::Tween::Rotate(hand->frontTemporaryParent.Get(), Vec3(0), 2);
    if (hand->boxTemporaryParent) {
        sky::GameObject* box = hand->boxTemporaryParent.Get();
        sky::Ref<dragonHelpControl2> self(this);
        sky::Ref<sky::GameObject> boxRef(box);
        sky::Tween::LocalMovePath(box, {box->GetTransform().LocalPosition(), Vec3(0)}, 1.0f)
            .SetEase(sky::Ease::OutQuad)
            .OnComplete([self, boxRef] {
                if (self) self->AnimationEndHandBoxMoveRestore(boxRef.Get());
            });
    }
    MultPlay("glass3");
}

void dragonHelpControl2::AnimationEndHandBoxMoveRestore(sky::GameObject*) {
    if (auto* hand = HandOf(Heli())) {
        // Both hands on each side go back under their own frontHand or behindHand before the hinge
        // joints are switched on again. Each lookup may yield null, and that hand is then skipped.
        for (int i : {1, 2}) {
            if (handData* d = hand->getFrontHandData(i))
                if (d->handTransform && hand->frontHand) d->handTransform->SetParent(hand->frontHand.Get(), true);
            if (handData* d = hand->getBehindHandData(i))
                if (d->handTransform && hand->behindHand) d->handTransform->SetParent(hand->behindHand.Get(), true);
        }
        hand->setGravityAndEnableHingeJoint(1, true, 0);
    }
    // Entered last because "saved" deactivates the dinosaur, and the helicopter's hands must be
    // back in order by then.
    FSM.Enter("saved");
}
