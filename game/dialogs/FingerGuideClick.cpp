/*
 * Runs a tap hint that starts at scale zero, grows in after a wait and then plays the GuideTweens
 * of its four parts. Start, IE_Show, FingerGuideShow and IE_Tap form one chain, each starting the
 * next. The two helpers in `dialogs` gather the colourable parts of a tree and fade them before
 * the tree is destroyed; FingerGuideSlide removes itself through the same pair.
 */
#include "game/dialogs/FingerGuideClick.hpp"

#include "game/dialogs/GuideTween.hpp"

#include "engine/render/draw.hpp"
#include "engine/tween/tween.hpp"

namespace dialogs {

std::vector<sky::Ref<sky::Component>> ColoredParts(sky::GameObject* root) {
    std::vector<sky::Ref<sky::Component>> out;
    if (!root) return out;
    std::vector<sky::GameObject*> stack{root};
    // Visits `root` itself and everything below it. Children come off the back of the stack, so
    // the result is not in child order.
    while (!stack.empty()) {
        sky::GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->Components())
            if (c->IsAlive() && dynamic_cast<sky::Colored*>(c.get())) {
                out.emplace_back(c.get());
                break; // an alpha tween drives the object's first colourable part
            }
        for (std::size_t i = 0; i < g->ChildCount(); ++i) stack.push_back(g->Child(i));
    }
    return out;
}

void FadeOutAndDestroy(sky::GameObject* root, const std::vector<sky::Ref<sky::Component>>& parts, float seconds) {
    if (!root) return;
    for (auto& p : parts)
        if (sky::Component* c = p.Get()) {
            // The guide's own looping alpha tweens would fight the fade.
            sky::Tween::Kill(c->GetGameObject(), sky::TweenKind::Color);
            // Puts the alpha back to the tween's `from`, so the fade starts there and not from
            // wherever the loop happened to be.
            for (GuideTween* t : c->GetGameObject()->GetComponents<GuideTween>())
                if (t->kind == GuideTweenKind::Alpha) t->ResetToBeginning();
            sky::Tween::Alpha(c->GetGameObject(), 0, seconds);
        }
    // Runs even when `parts` is empty: the object still goes after `seconds`, just without a fade.
    root->GetEngine().Destroy(root, seconds);
}

} // namespace dialogs

void FingerGuideClick::Reflect(sky::FieldList<FingerGuideClick>& f) {
    f.Field("finger", &FingerGuideClick::finger)
        .Field("fingerPoint", &FingerGuideClick::fingerPoint)
        .Field("circular1", &FingerGuideClick::circular1)
        .Field("circular2", &FingerGuideClick::circular2);
}

void FingerGuideClick::Start() {
    GetTransform().SetLocalScale(sky::Vec3(0));
    StartRoutine(IE_Show());
}

sky::Routine FingerGuideClick::IE_Show() {
    co_await sky::WaitSeconds{kHidden};
    FingerGuideShow();
}

void FingerGuideClick::FingerGuideShow() {
    sky::Tween::Scale(GetGameObject(), sky::Vec3(1), kShow).SetEase(sky::Ease::InOutQuad);
    StartRoutine(IE_Tap());
}

sky::Routine FingerGuideClick::IE_Tap() {
    // kTapWait equals kShow and both count from FingerGuideShow, so the tap begins as the growing
    // ends; change them together.
    co_await sky::WaitSeconds{kTapWait};
    if (GuideTween* t = GuideTween::Find(finger.Get(), GuideTweenKind::Scale)) t->PlayForward();
    for (const auto* part : {&fingerPoint, &circular1, &circular2}) {
        if (GuideTween* t = GuideTween::Find(part->Get(), GuideTweenKind::Scale)) t->PlayForward();
        if (GuideTween* t = GuideTween::Find(part->Get(), GuideTweenKind::Alpha)) t->PlayForward();
    }
}

void FingerGuideClick::FingerGuideDestroy() {
    allSprites = dialogs::ColoredParts(GetGameObject());
    // Without this a pending IE_Show or IE_Tap could start new tweens in the middle of the fade.
    StopAllRoutines();
    dialogs::FadeOutAndDestroy(GetGameObject(), allSprites, 0.3f);
}
