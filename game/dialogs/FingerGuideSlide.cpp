/*
 * Moves a set of hands through an endless press, slide and reset cycle, and reads and writes their
 * data-file records. Start hides the hands, FingerGuideShow grows them in and hands `depth` and
 * `duration` to their depth tweens, and IE_Slide then loops, calling TipResetting at the end of
 * each pass. Every reference of a hand is checked before use, so a record with some parts unset
 * still plays the rest. The loop has no exit of its own; FingerGuideDestroy stops it.
 */
#include "game/dialogs/FingerGuideSlide.hpp"

#include "game/dialogs/FingerGuideClick.hpp"
#include "game/dialogs/GuideTween.hpp"

#include "engine/tween/tween.hpp"

namespace sky {
// A hand as written in a data file: {"hand": {"ref": ...}, "depthTween": {"ref": ..., "component":
// "GuideTween"}, "finger": {...}, "fingerPoint": {...}}. Read in place, member by member, because
// references are resolved later into the very record they belong to.
template <> struct Codec<MyFinger> {
    static const char* Kind() { return "MyFinger"; }
    // Members missing from the object keep the value `v` already has, while an unknown key is an
    // error.
    static void Read(const Json& j, MyFinger& v, LoadContext& ctx) {
        if (!j.is_object()) throw FieldError("expected an object with hand, depthTween, finger and fingerPoint, got " + JsonTypeName(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            try {
                if (it.key() == "hand") Codec<Ref<GameObject>>::Read(it.value(), v.hand, ctx);
                else if (it.key() == "depthTween") Codec<Ref<GuideTween>>::Read(it.value(), v.depthTween, ctx);
                else if (it.key() == "finger") Codec<Ref<GameObject>>::Read(it.value(), v.finger, ctx);
                else if (it.key() == "fingerPoint") Codec<Ref<GameObject>>::Read(it.value(), v.fingerPoint, ctx);
                else throw FieldError("no member named \"" + it.key() + "\"");
            } catch (const FieldError& e) {
                // Puts the key in front, so that a failure inside one reference tells which member
                // it came from. The unknown-key error above passes through here too.
                throw FieldError(it.key() + ": " + e.what());
            }
        }
    }
    // Writes the same four keys that Read accepts. Read rejects others, so a new member has to be
    // added to both.
    static Json Write(const MyFinger& v, SaveContext& ctx) {
        return Json{{"hand", Codec<Ref<GameObject>>::Write(v.hand, ctx)},
                    {"depthTween", Codec<Ref<GuideTween>>::Write(v.depthTween, ctx)},
                    {"finger", Codec<Ref<GameObject>>::Write(v.finger, ctx)},
                    {"fingerPoint", Codec<Ref<GameObject>>::Write(v.fingerPoint, ctx)}};
    }
};
} // namespace sky

void FingerGuideSlide::Reflect(sky::FieldList<FingerGuideSlide>& f) {
    f.Field("length", &FingerGuideSlide::length)
        .Field("depth", &FingerGuideSlide::depth)
        .Field("duration", &FingerGuideSlide::duration)
        .Field("myFinger", &FingerGuideSlide::myFinger);
}

void FingerGuideSlide::Start() {
    for (MyFinger& m : myFinger) {
        if (sky::GameObject* h = m.hand.Get()) h->GetTransform().SetLocalScale(sky::Vec3(0));
        // The rotation is set on the finger's parent, so a finger without one is left as it is.
        if (sky::GameObject* f = m.finger.Get(); f && f->Parent())
            f->Parent()->GetTransform().SetLocalRotation(sky::Quat(1, 0, 0, 0));
    }
    StartRoutine(IE_Show());
}

sky::Routine FingerGuideSlide::IE_Show() {
    co_await sky::WaitSeconds{1.0f};
    FingerGuideShow();
}

void FingerGuideSlide::FingerGuideShow() {
    for (MyFinger& m : myFinger) {
        if (sky::GameObject* h = m.hand.Get()) sky::Tween::Scale(h, sky::Vec3(1), 0.5f).SetEase(sky::Ease::InOutQuad);
        // PlayForward reads these fields when it builds its tween, so they must be set before
        // IE_Slide first plays it. They replace the authored values; `from`, delay, style and ease
        // stay as authored.
        if (GuideTween* t = m.depthTween.Get()) {
            t->to = sky::Vec3(0, depth, 0);
            t->duration = duration;
        }
    }
    StartRoutine(IE_Slide());
}

// With two hands and the default duration, a pass takes 0.5 + 0.1 + 0.3 + 0.2 + 1 = 2.1 s: the
// hands set off at 0.9 s and 1.1 s, and the first rests 0.2 s at its end while the second arrives.
sky::Routine FingerGuideSlide::IE_Slide() {
    while (true) {
        // On the first pass this also covers the 0.5 s in which the hands grow in.
        co_await sky::WaitSeconds{0.5f};
        for (MyFinger& m : myFinger)
            if (sky::GameObject* f = m.finger.Get()) sky::Tween::Scale(f, sky::Vec3(0.85f), 0.2f);
        co_await sky::WaitSeconds{0.1f};
        for (MyFinger& m : myFinger)
            if (sky::GameObject* p = m.fingerPoint.Get()) sky::Tween::Scale(p, sky::Vec3(1), 0.2f);
        co_await sky::WaitSeconds{0.3f};
        for (std::size_t i = 0; i < myFinger.size(); ++i) {
            if (i > 0) co_await sky::WaitSeconds{kHandGap};
            MyFinger& m = myFinger[i];
            // The target is a local position, not an offset: the slide covers exactly `length`
            // when the hand starts at local zero, where TipResetting leaves it.
            if (sky::GameObject* h = m.hand.Get())
                sky::Tween::LocalMove(h, sky::Vec3(length, 0, 0), duration).SetEase(sky::Ease::InOutQuad);
            if (GuideTween* t = m.depthTween.Get()) t->PlayForward();
        }
        // Counts from the start of the last hand's slide, so that hand has its full `duration`
        // before the reset.
        co_await sky::WaitSeconds{duration};
        TipResetting();
    }
}

// Each tween is killed before its value is written, since one still running would overwrite the
// value on its next step. The depth tween is stopped through its own handle, which also ends it if
// its style repeats.
void FingerGuideSlide::TipResetting() {
    for (MyFinger& m : myFinger) {
        if (sky::GameObject* h = m.hand.Get()) {
            sky::Tween::Kill(h, sky::TweenKind::Position);
            h->GetTransform().SetLocalPosition(sky::Vec3(0));
        }
        if (GuideTween* t = m.depthTween.Get()) t->ResetToBeginning();
        if (sky::GameObject* f = m.finger.Get()) {
            sky::Tween::Kill(f, sky::TweenKind::Scale);
            f->GetTransform().SetLocalScale(sky::Vec3(1));
        }
        if (sky::GameObject* p = m.fingerPoint.Get()) {
            sky::Tween::Kill(p, sky::TweenKind::Scale);
            p->GetTransform().SetLocalScale(sky::Vec3(0));
        }
    }
}

void FingerGuideSlide::FingerGuideDestroy() {
    allSprites = dialogs::ColoredParts(GetGameObject());
    // Otherwise IE_Slide would go on pressing and moving the hands during the fade.
    StopAllRoutines();
    dialogs::FadeOutAndDestroy(GetGameObject(), allSprites, 0.3f);
}
